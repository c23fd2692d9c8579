-- Company database: purchase orders. An order is entered pending ('P', flag
-- 'N'), approved ('A', 'S') or declined ('P', 'D', its lines 'R' with the
-- unreceived quantity cancelled); posted purchase receipts raise the lines'
-- received quantities.

CREATE TABLE orden_compra (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  tri_fecha DATE,
  tri_fecha_estimada_entrega DATE,
  tri_fecha_recepcion DATE,
  tri_fecha_cancelacion DATE,
  tri_concepto VARCHAR(250),
  alm_codigo VARCHAR(10),
  sup_codigo VARCHAR(20),
  cpa_codigo VARCHAR(10),
  mon_codigo VARCHAR(10),
  mon_tasa DOUBLE PRECISION DEFAULT 1,
  tri_costo_bruto DOUBLE PRECISION DEFAULT 0,
  tri_total_descuento DOUBLE PRECISION DEFAULT 0,
  tri_total_itbis DOUBLE PRECISION DEFAULT 0,
  tri_costo_neto DOUBLE PRECISION DEFAULT 0,
  tri_estado VARCHAR(1) DEFAULT 'P',
  tri_ind_revisada VARCHAR(1) DEFAULT 'N',
  tri_ind_autorizada VARCHAR(1) DEFAULT 'N',
  usr_codigo_autoriza VARCHAR(20),
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)
);
CREATE INDEX ix_orden_compra_fecha ON orden_compra (cia_codigo, tri_fecha);

-- Order lines. The unit cost before ITBIS is kept at full precision so that
-- totals and the 4-decimal print agree. dti_cantidad_recibida is raised by
-- each posted receipt of the article on the order; dti_cantidad_cancelada is
-- set by a decline; dti_cantidad_pendiente is the quantity at insert only
-- (readers take the open quantity from vieworden_compra_detalle).
CREATE TABLE orden_compra_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  dti_item INTEGER NOT NULL,
  dti_fecha DATE,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  art_descripcion VARCHAR(150),
  unm_codigo VARCHAR(8),
  dti_cantidad DOUBLE PRECISION DEFAULT 0,
  dti_costo_digitado DOUBLE PRECISION DEFAULT 0,
  dti_costo_unitario DOUBLE PRECISION DEFAULT 0,
  dti_costo_total DOUBLE PRECISION DEFAULT 0,
  dti_descuento DOUBLE PRECISION DEFAULT 0,
  dti_monto_descuento DOUBLE PRECISION DEFAULT 0,
  dti_monto_itbis DOUBLE PRECISION DEFAULT 0,
  dti_costo_neto DOUBLE PRECISION DEFAULT 0,
  dti_cantidad_recibida DOUBLE PRECISION DEFAULT 0,
  dti_cantidad_cancelada DOUBLE PRECISION DEFAULT 0,
  dti_cantidad_pendiente DOUBLE PRECISION DEFAULT 0,
  dti_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item)
);
CREATE INDEX ix_orden_compra_detalle_art ON orden_compra_detalle (cia_codigo, art_codigo);

-- One row per order header with its division (from the location) and the
-- names the search frames, the monitor and the summary report show.
CREATE VIEW vieworden_compra AS
select oc.*,
       loc.div_codigo,
       cia.cia_descripcion,
       loc.loc_descripcion,
       tdo.tdo_descripcion,
       tdo.tdo_tipo,
       sup.sup_nombre,
       cpa.cpa_descripcion,
       alm.alm_descripcion
  from orden_compra oc
       left join companias cia on cia.cia_codigo = oc.cia_codigo
       left join localidades loc on loc.cia_codigo = oc.cia_codigo and loc.loc_codigo = oc.loc_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = oc.cia_codigo and tdo.tdo_codigo = oc.tdo_codigo
       left join suplidores sup on sup.cia_codigo = oc.cia_codigo and sup.sup_codigo = oc.sup_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = oc.cia_codigo and cpa.cpa_codigo = oc.cpa_codigo
       left join almacenes alm on alm.cia_codigo = oc.cia_codigo and alm.alm_codigo = oc.alm_codigo;

-- One row per order line with its header, the names the form and its print
-- show, the article's pricing columns the receipt import reads, and the stock
-- and last cost (ITBIS included) of the line's warehouse. dti_cantidad_pendiente
-- here is the open quantity: ordered - received - cancelled.
CREATE VIEW vieworden_compra_detalle AS
select oc.cia_codigo, oc.loc_codigo, oc.tdo_codigo, oc.tri_codigo, oc.tri_fecha,
       oc.tri_fecha_estimada_entrega, oc.tri_fecha_recepcion, oc.tri_fecha_cancelacion, oc.tri_concepto,
       oc.sup_codigo, oc.cpa_codigo, oc.mon_codigo, oc.mon_tasa, oc.tri_costo_bruto, oc.tri_total_descuento,
       oc.tri_total_itbis, oc.tri_costo_neto, oc.tri_estado, oc.tri_ind_revisada, oc.tri_ind_autorizada,
       oc.usr_codigo_autoriza, oc.usr_codigo_add, oc.fecha_add, oc.hora_add, oc.usr_codigo_mod, oc.fecha_mod,
       oc.hora_mod,
       od.dti_item, od.dti_fecha, od.alm_codigo, od.tpi_codigo, od.art_codigo, od.art_descripcion, od.unm_codigo,
       od.dti_cantidad, od.dti_costo_digitado, od.dti_costo_unitario, od.dti_costo_total, od.dti_descuento,
       od.dti_monto_descuento, od.dti_monto_itbis, od.dti_costo_neto, od.dti_cantidad_recibida,
       od.dti_cantidad_cancelada, od.dti_estado,
       coalesce(od.dti_cantidad, 0)
         - (coalesce(od.dti_cantidad_recibida, 0) + coalesce(od.dti_cantidad_cancelada, 0)) dti_cantidad_pendiente,
       loc.div_codigo,
       cia.cia_descripcion,
       cia.cia_slogan,
       loc.loc_descripcion,
       loc.loc_direccion,
       loc.loc_telefono,
       loc.loc_fax,
       loc.loc_rnc,
       tdo.tdo_descripcion,
       tdo.tdo_tipo,
       tdo.tdo_requiere_autorizacion,
       tdo.tdo_requiere_revision,
       tdo.tdo_ind_logo,
       tdo.tdo_formato_impresion,
       sup.sup_nombre,
       sup.sup_direccion,
       sup.sup_telefono,
       sup.sup_fax,
       sup.sup_contacto,
       cpa.cpa_descripcion,
       cpa.cpa_dias,
       alm.alm_descripcion,
       art.art_referencia,
       art.art_ind_impuesto,
       art.art_porciento_itbis,
       art.art_markup,
       art.art_markup_costo,
       art.art_precio,
       coalesce(ara.ara_existencia, 0) ara_existencia,
       coalesce(ara.ara_ultimo_costo, 0) * (1 + coalesce(art.art_porciento_itbis, 0) / 100) ara_ultimo_costo_masitbis
  from orden_compra_detalle od
       inner join orden_compra oc
               on oc.cia_codigo = od.cia_codigo and oc.loc_codigo = od.loc_codigo
              and oc.tdo_codigo = od.tdo_codigo and oc.tri_codigo = od.tri_codigo
       left join companias cia on cia.cia_codigo = oc.cia_codigo
       left join localidades loc on loc.cia_codigo = oc.cia_codigo and loc.loc_codigo = oc.loc_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = oc.cia_codigo and tdo.tdo_codigo = oc.tdo_codigo
       left join suplidores sup on sup.cia_codigo = oc.cia_codigo and sup.sup_codigo = oc.sup_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = oc.cia_codigo and cpa.cpa_codigo = oc.cpa_codigo
       left join almacenes alm on alm.cia_codigo = od.cia_codigo and alm.alm_codigo = od.alm_codigo
       left join articulos art
              on art.cia_codigo = od.cia_codigo and art.tpi_codigo = od.tpi_codigo and art.art_codigo = od.art_codigo
       left join articulos_almacen ara
              on ara.cia_codigo = od.cia_codigo and ara.alm_codigo = od.alm_codigo
             and ara.tpi_codigo = od.tpi_codigo and ara.art_codigo = od.art_codigo;
