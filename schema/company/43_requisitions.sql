-- Company database: merchandise requisitions. A warehouse of a location asks
-- for articles and quantities; nothing posts a requisition, purchase orders
-- copy its lines. Header and lines are keyed by company, location, type
-- (class 'RM') and number.

CREATE TABLE requisicion_mercancia (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  rem_codigo INTEGER NOT NULL,
  rem_fecha DATE,
  rem_concepto VARCHAR(250),
  alm_codigo VARCHAR(10),
  rem_estado VARCHAR(1) DEFAULT 'P',
  -- Raised by every save: a save made meanwhile in another session is never overwritten.
  rem_version INTEGER DEFAULT 0,
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, rem_codigo)
);
CREATE INDEX ix_requisicion_mercancia_fecha ON requisicion_mercancia (cia_codigo, rem_fecha);

CREATE TABLE requisicion_mercancia_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  rem_codigo INTEGER NOT NULL,
  rmd_item INTEGER NOT NULL,
  rmd_estado VARCHAR(1) DEFAULT 'P',
  rmd_fecha DATE,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  rmd_cantidad NUMERIC(18,4) DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rmd_item)
);

-- One row per header, with the texts of its warehouse, division and location
-- (the requisition search).
CREATE VIEW viewrequisicion_mercancia AS
select rem.*,
       loc.div_codigo,
       alm.alm_descripcion,
       dvi.descripcion div_descripcion,
       loc.loc_descripcion,
       cia.cia_descripcion,
       tdo.tdo_descripcion
  from requisicion_mercancia rem
       left join companias cia on cia.cia_codigo = rem.cia_codigo
       left join localidades loc on loc.cia_codigo = rem.cia_codigo and loc.loc_codigo = rem.loc_codigo
       left join divisiones dvi on dvi.cia_codigo = loc.cia_codigo and dvi.div_codigo = loc.div_codigo
       left join almacenes alm on alm.cia_codigo = rem.cia_codigo and alm.alm_codigo = rem.alm_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = rem.cia_codigo and tdo.tdo_codigo = rem.tdo_codigo;

-- One row per line with its header repeated (reload, print, import into a
-- purchase order). A header without lines still has one row, with no item,
-- so that it can be reloaded.
CREATE VIEW viewrequisicion_mercancia_detalle AS
select rem.cia_codigo, rem.loc_codigo, rem.tdo_codigo, rem.rem_codigo, rem.rem_fecha, rem.rem_concepto,
       rem.rem_estado, rem.rem_version, rem.alm_codigo,
       rmd.rmd_item, rmd.rmd_estado, rmd.rmd_fecha, rmd.tpi_codigo, rmd.art_codigo, rmd.rmd_cantidad,
       alm.alm_descripcion,
       art.art_descripcion,
       art.art_referencia,
       art.unm_codigo,
       tdo.tdo_descripcion,
       tdo.tdo_formato_impresion,
       tdo.tdo_ind_logo,
       cia.cia_descripcion,
       loc.div_codigo,
       loc.loc_descripcion,
       loc.loc_direccion,
       loc.loc_telefono
  from requisicion_mercancia rem
       left join requisicion_mercancia_detalle rmd
              on rmd.cia_codigo = rem.cia_codigo and rmd.loc_codigo = rem.loc_codigo
             and rmd.tdo_codigo = rem.tdo_codigo and rmd.rem_codigo = rem.rem_codigo
       left join articulos art
              on art.cia_codigo = rmd.cia_codigo and art.tpi_codigo = rmd.tpi_codigo and art.art_codigo = rmd.art_codigo
       left join almacenes alm on alm.cia_codigo = rem.cia_codigo and alm.alm_codigo = rem.alm_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = rem.cia_codigo and tdo.tdo_codigo = rem.tdo_codigo
       left join companias cia on cia.cia_codigo = rem.cia_codigo
       left join localidades loc on loc.cia_codigo = rem.cia_codigo and loc.loc_codigo = rem.loc_codigo;
