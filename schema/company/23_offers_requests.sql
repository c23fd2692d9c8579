-- ---------------------------------------------------------------------------
-- Company database: sales price offers.

-- A promotional condition on one article for a period: a discount, an offer
-- price or a minimum sales margin for sales of at least cantidad_vendida
-- units. Generation finds an offer by article and period, so that identifies it.
CREATE TABLE oferta_articulo (
  cia_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  porciento_descuento NUMERIC(9,4) DEFAULT 0,
  precio NUMERIC(18,4) DEFAULT 0,
  margen_minimo_venta NUMERIC(9,4) DEFAULT 0,
  cantidad_vendida NUMERIC(18,4) DEFAULT 0,
  cantidad_adicional NUMERIC(18,4) DEFAULT 0,
  estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, art_codigo, fecha_inicio, fecha_fin)
);
