-- Inventory document views: one row per header (the document picker and the
-- purchase forms) and one row per line with its header, type, supplier,
-- article, company and location (reload, print, posting and reports).

CREATE VIEW vwtransacciones_inv AS
select tri.*,
       loc.div_codigo,
       cia.cia_descripcion,
       loc.loc_descripcion,
       tdo.tdo_descripcion,
       tdo.tdo_tipo,
       tdo.tdo_entrada_salida,
       alm.alm_descripcion,
       sup.sup_nombre,
       coalesce(tri.tri_costo_neto, 0) - coalesce(tri.tri_total_itbis, 0) tri_subtotal
  from transacciones_inv tri
       left join companias cia on cia.cia_codigo = tri.cia_codigo
       left join localidades loc on loc.cia_codigo = tri.cia_codigo and loc.loc_codigo = tri.loc_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo
       left join almacenes alm on alm.cia_codigo = tri.cia_codigo and alm.alm_codigo = tri.alm_codigo
       left join suplidores sup on sup.cia_codigo = tri.cia_codigo and sup.sup_codigo = tri.sup_codigo;

-- The line's warehouse column is the line's own (alm_codigo); its destination
-- is the line's own when it has one, else the document's, which is where the
-- transfer form keeps it. The header's destination location stays loc_destino.
CREATE VIEW vwtransacciones_inv_detalle AS
select vw.cia_codigo, vw.loc_codigo, vw.tdo_codigo, vw.tri_codigo, vw.tri_fecha, vw.tri_referencia,
       vw.cdc_codigo, vw.tri_concepto, vw.sup_codigo, vw.tri_costo_bruto, vw.tri_total_descuento,
       vw.tri_total_itbis, vw.tri_costo_neto, vw.mon_codigo, vw.mon_tasa, vw.tri_estado,
       vw.tri_entrada_generada, vw.tri_ind_revisada, vw.tri_ind_autorizada, vw.tri_ind_impresa, vw.tri_tipo,
       vw.tdo_codigo_entrada, vw.tri_codigo_entrada, vw.loc_destino, vw.mtr_codigo, vw.cho_codigo,
       vw.art_codigo_origen, vw.tdo_codigo_orden, vw.ord_codigo, vw.tri_ncf, vw.tri_fecha_recepcion,
       vw.cpa_codigo, vw.tri_cantidad_cuotas, vw.tri_monto_cuota, vw.tri_markup_adicional, vw.tri_margen_venta,
       vw.tri_ind_cambiocosto, vw.usr_codigo_add, vw.fecha_add, vw.hora_add, vw.usr_codigo_mod, vw.fecha_mod,
       vw.hora_mod, vw.tri_version, vw.ncf_codigo, vw.tri_fecha_vence, vw.ccg_codigo, vw.div_codigo, vw.cia_descripcion,
       vw.loc_descripcion, vw.tdo_descripcion, vw.tdo_tipo, vw.tdo_entrada_salida, vw.alm_descripcion,
       vw.sup_nombre, vw.tri_subtotal,
       dti.dti_item, dti.dti_estado, dti.dti_fecha, dti.alm_codigo,
       coalesce(nullif(dti.alm_destino, ''), vw.alm_destino) alm_destino, dti.tpi_codigo,
       dti.art_codigo, dti.unm_codigo, dti.dti_cantidad, dti.dti_cantidad_bonificada, dti.dti_costo_bruto,
       dti.dti_costo_unitario, dti.dti_costo_total, dti.dti_monto_descuento, dti.dti_descuento,
       dti.dti_monto_itbis, dti.dti_costo_neto, dti.art_markup, dti.art_precio_actual, dti.art_precio_sugerido,
       dti.art_codigo_destino, dti.dti_crear_articulo, dti.dti_costo_unitario_nuevo,
       dti.dti_costo_unitario_anterior,
       coalesce(dti.dti_costo_neto, 0) - coalesce(dti.dti_monto_itbis, 0) dti_subtotal,
       art.art_descripcion,
       art.art_referencia,
       concat(art.art_descripcion, ' ', art.art_referencia) art_descripcion_referencia,
       art.lin_codigo,
       art.sbl_codigo,
       art.art_porciento_itbis,
       art.unm_codigo unm_codigo_base,
       tdo.tdo_afecta_existencia,
       tdo.tdo_afecta_costo,
       tdo.tdo_afecta_cxp,
       tdo.tdo_autorizar_imprimir,
       tdo.tdo_ind_logo,
       tdo.tdo_formato_impresion,
       sup.sup_ind_itbis,
       sup.sup_ind_informal,
       sup.sup_transparentar_itbis,
       sup.sup_direccion,
       sup.sup_telefono,
       sup.sup_fax,
       sup.sup_contacto,
       cpa.cpa_descripcion,
       cpa.cpa_dias,
       cia.cia_slogan,
       loc.loc_direccion,
       loc.loc_telefono,
       loc.loc_fax,
       loc.loc_rnc
  from vwtransacciones_inv vw
       inner join transacciones_inv_detalle dti
               on dti.cia_codigo = vw.cia_codigo and dti.loc_codigo = vw.loc_codigo
              and dti.tdo_codigo = vw.tdo_codigo and dti.tri_codigo = vw.tri_codigo
       left join articulos art
              on art.cia_codigo = dti.cia_codigo and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = vw.cia_codigo and tdo.tdo_codigo = vw.tdo_codigo
       left join suplidores sup on sup.cia_codigo = vw.cia_codigo and sup.sup_codigo = vw.sup_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = vw.cia_codigo and cpa.cpa_codigo = vw.cpa_codigo
       left join companias cia on cia.cia_codigo = vw.cia_codigo
       left join localidades loc on loc.cia_codigo = vw.cia_codigo and loc.loc_codigo = vw.loc_codigo;
