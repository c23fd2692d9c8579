-- What the entries of seized or voluntarily returned goods read of a credit
-- sale: the invoice's customer, amounts and cost, and per line the quantity,
-- prices and cost the goods were sold at.
ALTER TABLE facturas ADD COLUMN clt_codigo VARCHAR(20);
ALTER TABLE facturas ADD COLUMN fac_fecha DATE;
ALTER TABLE facturas ADD COLUMN fac_neto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN fac_costo NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN fac_inicial NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_cantidad NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_precio NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_precio_itbis NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_neto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_costo_unitario NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_costo_total NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_proporcion_inicial NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_bruto_sin_interes NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_precio_sin_interes NUMERIC(18,4) DEFAULT 0;
-- Receivable instalments record what was paid of them.
ALTER TABLE transacciones_cxc ADD COLUMN cxc_fecha_ultimo_pago DATE;

-- One row per credit invoice's receivable: its instalments summed, what is
-- overdue today, and the investment recovered (the down payment plus what
-- was paid of the instalments).
CREATE VIEW viewincaute AS
select cxc.cia_codigo,
       cxc.loc_codigo,
       cxc.tdo_codigo,
       cxc.cxc_codigo,
       cia.cia_descripcion,
       loc.loc_descripcion,
       fac.clt_codigo,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) clt_nombre_completo,
       cxc.cxc_fecha,
       cxc.cxc_fecha_vence,
       cxc.fecha_ultimo_pago,
       coalesce(fac.fac_neto, 0) fac_neto,
       coalesce(fac.fac_costo, 0) fac_costo,
       coalesce(fac.fac_inicial, 0) fac_inicial,
       cxc.cxc_monto_pagado,
       cxc.cxc_balance,
       cxc.monto_vencido,
       cxc.cuotas_vencidas,
       coalesce(fac.fac_inicial, 0) + cxc.cxc_monto_pagado invercion_recuperada
  from (select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,
               min(cxc_fecha) cxc_fecha,
               max(cxc_fecha_vence) cxc_fecha_vence,
               max(cxc_fecha_ultimo_pago) fecha_ultimo_pago,
               sum(coalesce(cxc_monto_original, 0) - coalesce(cxc_balance, 0)) cxc_monto_pagado,
               sum(coalesce(cxc_balance, 0)) cxc_balance,
               sum(case when cxc_fecha_vence < current_date and cxc_balance > 0 then cxc_balance else 0 end)
                 monto_vencido,
               sum(case when cxc_fecha_vence < current_date and cxc_balance > 0 then 1 else 0 end)
                 cuotas_vencidas
          from transacciones_cxc
         where coalesce(cxc_estado, 'P') <> 'R'
         group by cia_codigo, loc_codigo, tdo_codigo, cxc_codigo) cxc
       inner join facturas fac
          on fac.cia_codigo = cxc.cia_codigo and fac.loc_codigo = cxc.loc_codigo
         and fac.tdo_codigo = cxc.tdo_codigo and fac.fac_codigo = cxc.cxc_codigo
       left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo
       left join companias cia on cia.cia_codigo = cxc.cia_codigo
       left join localidades loc on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo;
