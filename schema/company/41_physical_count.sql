-- Company database: physical counts (up to three counting passes of a
-- warehouse, kept side by side per line until one is posted) and the
-- inventory closing snapshots of the warehouses' stock rows.

-- Count header. con_tipo 'S' selective, 'G' total; con_estado 'P' pending,
-- 'A' posted, 'R' annulled. con_toma is the pass saved last.
CREATE TABLE conteo_fisico (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  con_codigo INTEGER NOT NULL,
  con_fecha DATE,
  alm_codigo VARCHAR(10),
  con_toma INTEGER DEFAULT 1,
  lin_codigo VARCHAR(10) DEFAULT '',
  sbl_codigo VARCHAR(10) DEFAULT '',
  mar_codigo VARCHAR(10) DEFAULT '',
  con_tipo VARCHAR(1) DEFAULT 'S',
  con_sumar_existencia VARCHAR(1) DEFAULT 'N',
  con_observacion VARCHAR(200),
  con_estado VARCHAR(1) DEFAULT 'P',
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, con_codigo)
);

-- Count lines, matched by item number. A pass not yet counted holds 0, so a
-- line added in a later pass counts nothing in the earlier ones.
CREATE TABLE conteo_fisico_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  con_codigo INTEGER NOT NULL,
  dco_item INTEGER NOT NULL,
  dco_fecha DATE,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  unm_codigo VARCHAR(8),
  dco_toma1 DOUBLE PRECISION DEFAULT 0,
  dco_toma2 DOUBLE PRECISION DEFAULT 0,
  dco_toma3 DOUBLE PRECISION DEFAULT 0,
  dco_estado VARCHAR(1) DEFAULT 'P',
  ara_costo DOUBLE PRECISION DEFAULT 0,
  ara_costo_total DOUBLE PRECISION DEFAULT 0,
  ara_existencia DOUBLE PRECISION DEFAULT 0,
  ara_costo_actual DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, con_codigo, dco_item)
);
-- @postgresql
-- Deciding a count sets the state of every line: with room left on each page
-- the new versions stay beside the old ones and the key's index is not
-- written again.
ALTER TABLE conteo_fisico_detalle SET (fillfactor = 50);
-- @end

CREATE VIEW vwconteo_fisico AS
select con.cia_codigo, con.loc_codigo, con.con_codigo, con.con_fecha, con.alm_codigo, con.con_toma,
       con.lin_codigo, con.sbl_codigo, con.mar_codigo, con.con_tipo, con.con_sumar_existencia,
       coalesce(con.con_observacion, '') con_observacion, con.con_estado,
       con.usr_codigo_add, con.fecha_add, con.hora_add, con.usr_codigo_mod, con.fecha_mod, con.hora_mod,
       case when con.con_tipo = 'S' then 'Selectivo' else 'Total' end tipo_inventario,
       cia.cia_descripcion, loc.loc_descripcion, alm.alm_descripcion
  from conteo_fisico con
       left join companias cia on cia.cia_codigo = con.cia_codigo
       left join localidades loc on loc.cia_codigo = con.cia_codigo and loc.loc_codigo = con.loc_codigo
       left join almacenes alm on alm.cia_codigo = con.cia_codigo and alm.alm_codigo = con.alm_codigo;

-- One row per line with its header and article; the line's own warehouse.
CREATE VIEW vwconteo_fisico_detalle AS
select dco.cia_codigo, dco.loc_codigo, dco.con_codigo, dco.dco_item, dco.dco_fecha, dco.alm_codigo,
       dco.tpi_codigo, dco.art_codigo, dco.unm_codigo, dco.dco_toma1, dco.dco_toma2, dco.dco_toma3,
       dco.dco_estado, dco.ara_costo, dco.ara_costo_total, dco.ara_existencia, dco.ara_costo_actual,
       con.con_fecha, con.con_toma, con.lin_codigo, con.sbl_codigo, con.mar_codigo, con.con_tipo,
       con.con_sumar_existencia, coalesce(con.con_observacion, '') con_observacion, con.con_estado,
       cia.cia_descripcion, loc.loc_descripcion, alm.alm_descripcion,
       art.art_descripcion, coalesce(art.art_referencia, '') art_referencia,
       coalesce(art.art_porciento_itbis, 0) art_porciento_itbis
  from conteo_fisico_detalle dco
       inner join conteo_fisico con
               on con.cia_codigo = dco.cia_codigo and con.loc_codigo = dco.loc_codigo
              and con.con_codigo = dco.con_codigo
       left join companias cia on cia.cia_codigo = dco.cia_codigo
       left join localidades loc on loc.cia_codigo = dco.cia_codigo and loc.loc_codigo = dco.loc_codigo
       left join almacenes alm on alm.cia_codigo = dco.cia_codigo and alm.alm_codigo = dco.alm_codigo
       left join articulos art
              on art.cia_codigo = dco.cia_codigo and art.tpi_codigo = dco.tpi_codigo
             and art.art_codigo = dco.art_codigo;

-- Closing snapshots: a warehouse's stock rows frozen at a closing date. The
-- key makes a second closing of one warehouse and date fail as a whole.
CREATE TABLE articulos_almacen_historico (
  cia_codigo VARCHAR(10) NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  fecha_cierre DATE NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  fecha_proceso DATE,
  hora_proceso VARCHAR(5),
  usr_codigo VARCHAR(20),
  ara_existencia DOUBLE PRECISION,
  ara_existencia_minima NUMERIC(18,4),
  ara_existencia_maxima NUMERIC(18,4),
  ara_punto_reorden NUMERIC(18,4),
  ara_entradas_transito NUMERIC(18,4),
  ara_salidas_transito NUMERIC(18,4),
  ara_costo_estandar DOUBLE PRECISION,
  ara_costo_promedio DOUBLE PRECISION,
  ara_ultimo_costo DOUBLE PRECISION,
  ara_backorder NUMERIC(18,4),
  ara_fecha_fin_existencia DATE,
  art_ind_toma_fisica VARCHAR(1),
  PRIMARY KEY (cia_codigo, alm_codigo, fecha_cierre, tpi_codigo, art_codigo)
);

