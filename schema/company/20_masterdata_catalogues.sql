-- Company database: master data catalogues.
-- The small code tables that documents and master records refer to and that
-- the session core does not already keep. Codes are typed by the user; no
-- foreign keys, since other programs write these tables too.

-- Payment means. fpa_tipo is one of EFECTIVO, CREDITO, TARJETA, BANCO, OTROS.
-- fpa_aplicar_cargo 'S' once a surcharge percentage has been saved;
-- fpa_afecta_cxc 'N' for CREDITO (the amount stays owed), 'S' otherwise.
CREATE TABLE formas_pago (
  cia_codigo VARCHAR(10) NOT NULL,
  fpa_codigo VARCHAR(10) NOT NULL,
  fpa_descripcion VARCHAR(100),
  fpa_tipo VARCHAR(10),
  fpa_porciento_cargo NUMERIC(9,4) DEFAULT 0,
  fpa_aplicar_cargo VARCHAR(1) DEFAULT 'N',
  fpa_porciento_itbis NUMERIC(9,4) DEFAULT 0,
  fpa_afecta_cxc VARCHAR(1) DEFAULT 'S',
  fpa_control_cheque VARCHAR(1) DEFAULT 'N',
  cat_codigo VARCHAR(20),
  mon_codigo VARCHAR(10),
  fpa_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, fpa_codigo)
);

-- Supplier types. cat_codigo: the liability account proposed to suppliers of
-- the type (a detail account of class 2). tsu_ind_relacionado 'S': related party.
CREATE TABLE tipos_suplidores (
  cia_codigo VARCHAR(10) NOT NULL,
  tsu_codigo VARCHAR(10) NOT NULL,
  tsu_descripcion VARCHAR(100),
  tsu_ind_relacionado VARCHAR(1) DEFAULT 'N',
  cat_codigo VARCHAR(20),
  mon_codigo VARCHAR(10),
  tsu_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, tsu_codigo)
);

-- Debit and credit concepts of inventory adjustments and cost changes;
-- cat_codigo is the counter account of their accounting split.
CREATE TABLE conceptos_debitos_creditos (
  cia_codigo VARCHAR(10) NOT NULL,
  cdc_codigo VARCHAR(10) NOT NULL,
  cdc_descripcion VARCHAR(100),
  cat_codigo VARCHAR(20),
  cdc_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cdc_codigo)
);

-- Reasons given when a document is annulled.
CREATE TABLE concepto_anulacion (
  cia_codigo VARCHAR(10) NOT NULL,
  can_codigo VARCHAR(10) NOT NULL,
  can_descripcion VARCHAR(100),
  can_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, can_codigo)
);

-- Provinces and towns, and the sectors of each. loc_codigo holds the
-- company code (not a location), as the customer forms have always read it.
CREATE TABLE provincias_pueblos (
  cia_codigo VARCHAR(10) NOT NULL,
  pro_codigo VARCHAR(10) NOT NULL,
  pro_descripcion VARCHAR(100),
  loc_codigo VARCHAR(10),
  pro_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, pro_codigo)
);

CREATE TABLE sectores (
  cia_codigo VARCHAR(10) NOT NULL,
  pro_codigo VARCHAR(10) NOT NULL,
  sec_codigo VARCHAR(10) NOT NULL,
  sec_descripcion VARCHAR(100),
  loc_codigo VARCHAR(10),
  sec_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, pro_codigo, sec_codigo)
);

-- The sector pick list of the customer forms: each sector with its name and
-- its province's.
CREATE VIEW viewsectores AS
SELECT s.cia_codigo, s.sec_codigo, s.sec_descripcion AS sector, s.pro_codigo, p.pro_descripcion,
       s.sec_estado
  FROM sectores s
  JOIN provincias_pueblos p ON p.cia_codigo = s.cia_codigo AND p.pro_codigo = s.pro_codigo;
