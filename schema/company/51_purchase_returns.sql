-- Purchase returns: the goods of a purchase sent back to its supplier. A
-- return is saved pending ('P') in its own tables; approval copies it into
-- the inventory ledger as a posted exit, takes the stock out and credits the
-- purchase's instalments; annulment only marks it 'R'.

CREATE TABLE devolucion_compra (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  tri_fecha DATE,
  tri_referencia VARCHAR(20),
  tri_concepto VARCHAR(50),
  alm_codigo VARCHAR(10),
  sup_codigo VARCHAR(20),
  cpa_codigo VARCHAR(10),
  tdo_codigo_orden VARCHAR(10),
  ord_codigo INTEGER,
  ord_fecha DATE,
  tri_ncf_afectado VARCHAR(19),
  tri_ncf VARCHAR(19),
  tri_costo_bruto DOUBLE PRECISION DEFAULT 0,
  tri_total_descuento DOUBLE PRECISION DEFAULT 0,
  tri_total_itbis DOUBLE PRECISION DEFAULT 0,
  tri_costo_neto DOUBLE PRECISION DEFAULT 0,
  mon_codigo VARCHAR(10),
  mon_tasa DOUBLE PRECISION DEFAULT 1,
  ccg_codigo VARCHAR(10),
  tri_estado VARCHAR(1) DEFAULT 'P',
  tri_entrada_generada VARCHAR(1) DEFAULT 'N',
  tri_ind_revisada VARCHAR(1) DEFAULT 'S',
  tri_ind_autorizada VARCHAR(1) DEFAULT 'S',
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)
);
CREATE INDEX ix_devolucion_compra_orden ON devolucion_compra (cia_codigo, tdo_codigo_orden, ord_codigo);

CREATE TABLE devolucion_compra_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  dti_item INTEGER NOT NULL,
  dti_estado VARCHAR(1) DEFAULT 'P',
  dti_fecha DATE,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  unm_codigo VARCHAR(10),
  dti_cantidad DOUBLE PRECISION DEFAULT 0,
  dti_costo_bruto DOUBLE PRECISION DEFAULT 0,
  dti_costo_unitario DOUBLE PRECISION DEFAULT 0,
  dti_costo_total DOUBLE PRECISION DEFAULT 0,
  dti_descuento DOUBLE PRECISION DEFAULT 0,
  dti_monto_descuento DOUBLE PRECISION DEFAULT 0,
  dti_monto_itbis DOUBLE PRECISION DEFAULT 0,
  dti_costo_neto DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item)
);
CREATE INDEX ix_devolucion_compra_detalle_art ON devolucion_compra_detalle (cia_codigo, art_codigo);

-- The accounting breakdown of a return, rebuilt by every save.
CREATE TABLE devolucion_compra_detalle_cont (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  tdc_item INTEGER NOT NULL,
  tdc_fecha DATE,
  cco_codigo VARCHAR(10),
  cat_codigo VARCHAR(20),
  tdc_debito NUMERIC(18,2) DEFAULT 0,
  tdc_credito NUMERIC(18,2) DEFAULT 0,
  tdc_referencia VARCHAR(50),
  tdc_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item)
);

-- Applications of a payables credit to an instalment: the date, the
-- balance and the charges beside the amount.
ALTER TABLE transacciones_cxp_detalle ADD COLUMN dcp_fecha DATE;
ALTER TABLE transacciones_cxp_detalle ADD COLUMN dcp_balance_actual DOUBLE PRECISION DEFAULT 0;
ALTER TABLE transacciones_cxp_detalle ADD COLUMN dcp_cargo DOUBLE PRECISION DEFAULT 0;

CREATE VIEW viewdevolucion_compra AS
select dev.*,
       loc.div_codigo,
       cia.cia_descripcion,
       loc.loc_descripcion,
       tdo.tdo_descripcion,
       alm.alm_descripcion,
       sup.sup_nombre,
       coalesce(dev.tri_costo_neto, 0) - coalesce(dev.tri_total_itbis, 0) tri_subtotal
  from devolucion_compra dev
       left join companias cia on cia.cia_codigo = dev.cia_codigo
       left join localidades loc on loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo
       left join almacenes alm on alm.cia_codigo = dev.cia_codigo and alm.alm_codigo = dev.alm_codigo
       left join suplidores sup on sup.cia_codigo = dev.cia_codigo and sup.sup_codigo = dev.sup_codigo;

CREATE VIEW viewdevolucion_compra_detalle AS
select vw.cia_codigo, vw.loc_codigo, vw.tdo_codigo, vw.tri_codigo, vw.tri_fecha, vw.tri_referencia,
       vw.tri_concepto, vw.sup_codigo, vw.cpa_codigo, vw.tdo_codigo_orden, vw.ord_codigo, vw.ord_fecha,
       vw.tri_ncf_afectado, vw.tri_ncf, vw.tri_costo_bruto, vw.tri_total_descuento, vw.tri_total_itbis,
       vw.tri_costo_neto, vw.mon_codigo, vw.mon_tasa, vw.ccg_codigo, vw.tri_estado, vw.tri_entrada_generada,
       vw.tri_ind_revisada, vw.tri_ind_autorizada, vw.usr_codigo_add, vw.fecha_add, vw.hora_add,
       vw.usr_codigo_mod, vw.fecha_mod, vw.hora_mod, vw.div_codigo, vw.cia_descripcion, vw.loc_descripcion,
       vw.tdo_descripcion, vw.alm_descripcion, vw.sup_nombre, vw.tri_subtotal,
       dti.dti_item, dti.dti_estado, dti.dti_fecha, dti.alm_codigo, dti.tpi_codigo, dti.art_codigo,
       dti.unm_codigo, dti.dti_cantidad, dti.dti_costo_bruto, dti.dti_costo_unitario, dti.dti_costo_total,
       dti.dti_descuento, dti.dti_monto_descuento, dti.dti_monto_itbis, dti.dti_costo_neto,
       coalesce(dti.dti_costo_neto, 0) - coalesce(dti.dti_monto_itbis, 0) dti_subtotal,
       case when coalesce(dti.dti_cantidad, 0) = 0 then 0
            else coalesce(dti.dti_costo_neto, 0) / dti.dti_cantidad end dti_costo_masitbis,
       art.art_descripcion,
       art.art_referencia,
       concat(art.art_descripcion, ' ', art.art_referencia) art_descripcion_referencia,
       art.art_ind_impuesto,
       art.unm_codigo unm_codigo_base,
       tdo.tdo_tipo,
       tdo.tdo_debito_credito,
       tdo.tdo_entrada_salida,
       tdo.tdo_afecta_existencia,
       tdo.tdo_requiere_revision,
       tdo.tdo_ind_logo,
       tdo.tdo_autorizar_imprimir,
       tdo.tdo_autorizar,
       tdo.tdo_afecta_cxp,
       tdo.tdo_afecta_costo,
       tdo.tdo_formato_impresion,
       sup.sup_direccion,
       sup.sup_telefono,
       sup.sup_fax,
       sup.sup_contacto,
       sup.sup_rnc,
       sup.sup_ind_itbis,
       sup.sup_ind_informal,
       sup.sup_transparentar_itbis,
       cpa.cpa_descripcion,
       cpa.cpa_dias,
       cia.cia_direccion,
       cia.cia_rnc,
       cia.cia_telefono,
       cia.cia_slogan,
       loc.loc_direccion,
       loc.loc_rnc,
       loc.loc_telefono,
       loc.loc_fax
  from viewdevolucion_compra vw
       inner join devolucion_compra_detalle dti
               on dti.cia_codigo = vw.cia_codigo and dti.loc_codigo = vw.loc_codigo
              and dti.tdo_codigo = vw.tdo_codigo and dti.tri_codigo = vw.tri_codigo
       left join articulos art
              on art.cia_codigo = dti.cia_codigo and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = vw.cia_codigo and tdo.tdo_codigo = vw.tdo_codigo
       left join suplidores sup on sup.cia_codigo = vw.cia_codigo and sup.sup_codigo = vw.sup_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = vw.cia_codigo and cpa.cpa_codigo = vw.cpa_codigo
       left join companias cia on cia.cia_codigo = vw.cia_codigo
       left join localidades loc on loc.cia_codigo = vw.cia_codigo and loc.loc_codigo = vw.loc_codigo;
