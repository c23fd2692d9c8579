-- Sales returns as the point-of-sale program writes them against a posted
-- invoice, and what their posting records on the invoice's lines.

-- Return lines: date, cost carried into the inventory line, price and total
-- shown to the supervisor, and the status the posting or annulment sets.
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_fecha DATE;
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_costo_unitario NUMERIC(18,4) DEFAULT 0;
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_costo_total NUMERIC(18,4) DEFAULT 0;
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_precio_itbis NUMERIC(18,4) DEFAULT 0;
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_neto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE devoluciones_ventas_detalle ADD COLUMN dde_estado VARCHAR(1) DEFAULT 'P';

-- Invoice lines: how much of each was returned, delivered and is still to
-- deliver. A return beyond what was delivered counts as delivered and comes
-- off what was pending.
ALTER TABLE facturas_detalle ADD COLUMN dfa_cantidad_devuelta NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_entregadas NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_pendientes NUMERIC(18,4) DEFAULT 0;

-- One row per return line with its header, type, article and the names the
-- return monitor shows: what the posting and the monitor read.
CREATE VIEW viewdevoluciones_ventas_detalle AS
select dde.*,
       dev.dev_fecha,
       dev.dev_estado,
       dev.dev_ncf,
       dev.clt_codigo,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) nombre_completo,
       dev.ven_codigo,
       ven.ven_nombre,
       dev.cpa_codigo,
       cpa.cpa_descripcion,
       dev.mon_codigo,
       dev.alm_codigo alm_codigo_devolucion,
       dev.tdo_codigo_referencia,
       dev.fac_codigo_referencia,
       dev.dev_subtotal,
       dev.dev_impuesto,
       dev.dev_neto,
       dev.dev_costo,
       loc.div_codigo,
       loc.loc_descripcion,
       tdo.tdo_descripcion,
       tdo.tdo_afecta_existencia,
       tdo.tdo_entrada_salida,
       art.art_descripcion,
       art.art_referencia,
       art.unm_codigo unm_articulo,
       art.art_controla_existencia,
       art.art_ind_ensamblado
  from devoluciones_ventas_detalle dde
       inner join devoluciones_ventas dev
          on dev.cia_codigo = dde.cia_codigo and dev.loc_codigo = dde.loc_codigo
         and dev.tdo_codigo = dde.tdo_codigo and dev.dev_codigo = dde.dev_codigo
       left join localidades loc on loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo
       left join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo
       left join vendedores ven on ven.cia_codigo = dev.cia_codigo and ven.ven_codigo = dev.ven_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = dev.cia_codigo and cpa.cpa_codigo = dev.cpa_codigo
       left join articulos art
          on art.cia_codigo = dde.cia_codigo and art.tpi_codigo = dde.tpi_codigo and art.art_codigo = dde.art_codigo;
