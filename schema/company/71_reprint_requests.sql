-- Reprint requests: written by the point-of-sale programs when a document has
-- to be printed again, decided here. A request is open while both indicators
-- are 'N'; authorising sets indicador_autorizada to 'S', declining sets both
-- indicators to 'X'. The same document may be asked for more than once, so
-- each request has an id of its own.
CREATE TABLE autorizacion_reimpresion (
  ari_id AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  numero_transaccion INTEGER NOT NULL,
  fecha_transaccion DATE,
  cliente VARCHAR(200),
  monto_transaccion NUMERIC(18,2) DEFAULT 0,
  solicitado_por VARCHAR(20),
  fecha_solicitud DATE,
  causa_reimpresion VARCHAR(1000),
  indicador_impresa VARCHAR(1) DEFAULT 'N',
  indicador_autorizada VARCHAR(1) DEFAULT 'N',
  autorizada_por VARCHAR(20),
  fecha_autorizacion DATE,
  hora_autorizacion VARCHAR(8)
);
CREATE INDEX ix_autorizacion_reimpresion_abiertas
  ON autorizacion_reimpresion (cia_codigo, indicador_autorizada, indicador_impresa, loc_codigo);
