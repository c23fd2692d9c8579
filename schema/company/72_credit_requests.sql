-- Credit requests: clt_codigo is the request number (digits as text, from
-- the company's "SCR" counter), the customer is codigo_cliente. clt_estado
-- 'P' pending, 'A' approved, 'N' declined ('R' from older programs reads as
-- declined too); clt_iniciada 'S' once processing started. The amount to
-- finance and the instalment keep the division's decimals.
CREATE TABLE solicitud_credito (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  codigo_cliente VARCHAR(20),
  clt_fecha_ingreso DATE,
  clt_nombres VARCHAR(100),
  clt_apellidos VARCHAR(100),
  clt_apodo VARCHAR(50),
  clt_cedula VARCHAR(20),
  clt_telefono VARCHAR(30),
  clt_celular VARCHAR(30),
  clt_direccion VARCHAR(250),
  clt_descripcion VARCHAR(200),
  loc_codigo VARCHAR(10),
  pro_codigo VARCHAR(10),
  sec_codigo VARCHAR(10),
  cob_codigo VARCHAR(10),
  ven_codigo VARCHAR(10),
  tcl_codigo VARCHAR(10),
  cgr_codigo VARCHAR(10),
  stc_codigo VARCHAR(10),
  cpa_codigo VARCHAR(10),
  clt_paga_itbis VARCHAR(1),
  clt_sexo VARCHAR(20),
  clt_estado_civil VARCHAR(20),
  clt_fecha_nacimiento DATE,
  clt_casa_propia_alquilada VARCHAR(10),
  clt_limite_credito NUMERIC(18,2) DEFAULT 0,
  monto_inicial NUMERIC(18,2) DEFAULT 0,
  monto_completivo_inicial NUMERIC(18,2) DEFAULT 0,
  fecha_vence_completivo_inicial DATE,
  monto_inicial_nopagado NUMERIC(18,2) DEFAULT 0,
  fecha_vence_inicial_nopagado DATE,
  monto_pendiente NUMERIC(20,6) DEFAULT 0,
  cuotas INTEGER DEFAULT 1,
  monto_cuota NUMERIC(20,6) DEFAULT 0,
  clt_estado VARCHAR(1) DEFAULT 'P',
  clt_iniciada VARCHAR(1) DEFAULT 'N',
  clt_ind_facturada VARCHAR(1) DEFAULT 'N',
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  usr_codigo_iniciada VARCHAR(20),
  clt_fecha_iniciada DATE,
  usr_codigo_autoriza VARCHAR(20),
  clt_fecha_autorizacion DATE,
  usr_codigo_anula VARCHAR(20),
  clt_fecha_anulacion DATE,
  PRIMARY KEY (cia_codigo, clt_codigo)
);
CREATE INDEX ix_solicitud_credito_fecha ON solicitud_credito (cia_codigo, clt_fecha_ingreso);
CREATE INDEX ix_solicitud_credito_estado ON solicitud_credito (clt_estado, clt_iniciada);

-- The goods a request asks for; one article may come twice, so each line
-- has an id of its own.
CREATE TABLE solicitud_credito_articulo (
  sca_id AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  art_codigo VARCHAR(20),
  tpi_codigo VARCHAR(10),
  descripcion_articulo VARCHAR(200),
  referencia_articulo VARCHAR(100),
  alm_codigo VARCHAR(10),
  art_cantidad NUMERIC(18,4) DEFAULT 1,
  art_precio NUMERIC(18,4) DEFAULT 0,
  art_total NUMERIC(18,4) DEFAULT 0
);
CREATE INDEX ix_solicitud_credito_articulo ON solicitud_credito_articulo (cia_codigo, clt_codigo);

-- One row per request with its division and location name, who sent,
-- started, approved and declined it, and its status as a word.
CREATE VIEW viewsolicitud_credito AS
select scr.*,
       loc.div_codigo,
       loc.loc_descripcion,
       coalesce(scr.clt_nombres, '') || ' ' || coalesce(scr.clt_apellidos, '') clt_nombre_completo,
       scr.usr_codigo_add usr_envia,
       scr.usr_codigo_iniciada usr_inicia,
       scr.usr_codigo_autoriza usr_autoriza,
       scr.usr_codigo_anula usr_anula,
       case when scr.clt_estado = 'A' then 'Aprobada'
            when scr.clt_estado in ('N', 'R') then 'Declinada'
            when scr.clt_iniciada = 'S' then 'En proceso'
            else 'Pendiente' end estado
  from solicitud_credito scr
       left join localidades loc on loc.cia_codigo = scr.cia_codigo and loc.loc_codigo = scr.loc_codigo;
