-- What a month of the demo company needs beyond its working day: two credit
-- invoices posted in the last weeks with their instalments, the receipt,
-- notes and payment agreement the collection program left pending on them
-- today, a second collector with a receipt he handed in, late charges that
-- show on overdue instalments, the cash area (disbursement and other-income
-- types with their counters, concepts, cost and expense classes, the cash
-- parameters), the accounting of the posted sales and of a disbursement,
-- two accounting statements, and a physical count to compare with the
-- stock. Loaded by the first-run set-up and by create-company --demo, after
-- demo_workday.sql; the tests' fixture leaves it out. Dates are counted back
-- from the day the demo is loaded.

-- The accounts the month posts to, each class of a statement among them.
INSERT INTO catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase, cat_estado) VALUES
  ('01', '2-1-02', 'ITBIS por pagar', 'D', '2', 'A'),
  ('01', '3', 'Capital', 'G', '3', 'A'),
  ('01', '3-1-01', 'Capital social', 'D', '3', 'A'),
  ('01', '4', 'Ingresos', 'G', '4', 'A'),
  ('01', '4-1-01', 'Ventas de mercancía', 'D', '4', 'A'),
  ('01', '4-1-02', 'Otros ingresos', 'D', '4', 'A'),
  ('01', '5', 'Costos', 'G', '5', 'A'),
  ('01', '5-1-02', 'Costo de ventas', 'D', '5', 'A'),
  ('01', '6', 'Gastos', 'G', '6', 'A'),
  ('01', '6-1-02', 'Gastos de cobranza', 'D', '6', 'A');

-- The office takes part in statistics and statements, as the store does.
UPDATE localidades SET loc_indicador_estadisticas = 'S' WHERE cia_codigo = '01' AND loc_codigo = '01';

-- Late charges: 5 % of an instalment's balance once it is more than five
-- days overdue.
UPDATE parametros_cxc
   SET par_cargos_auto = 'S', par_cargos = 5, par_cargos_gracia = 5, cargo_acumulativo = 'N', cargo_base_ultimo_pago = 'N'
 WHERE cia_codigo = '01';

-- The office's salesperson earns 2 % of what he sells for cash and 3 % of
-- what he sells on credit, before ITBIS.
UPDATE vendedores SET ven_comision = 2, ven_comision_credito = 3 WHERE cia_codigo = '01' AND ven_codigo = 'V01';

-- A collector in the street, paid a commission on what he collects and on
-- the late charges.
INSERT INTO cobradores (cia_codigo, cob_codigo, cob_nombre, cob_telefono, cob_comision, cob_comision_mora, cob_estado)
  VALUES ('01', 'C02', 'Marta Peralta', '809-555-0600', 5, 10, 'A');

-- The document types of the month: payment agreements, the collectors'
-- receipts, disbursements paid from a box and other income taken into one.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_entrada_salida,
                              tdo_ediario_banco, tdo_afecta_existencia, tdo_afecta_cxc, tdo_ind_cuadre_caja, tdo_ind_ncf,
                              tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'AC', 'Acuerdo de pago', 'AC', 'D', NULL, 'N', 'N', 'S', 'N', 'N', 'M', 'A'),
         ('01', 'RC', 'Recibo de cobrador', 'RC', 'C', NULL, 'N', 'N', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'DE', 'Desembolso de caja', 'DV', 'C', NULL, 'N', 'N', 'N', 'S', 'N', 'C', 'A'),
         ('01', 'OI', 'Otros ingresos', 'OI', 'D', NULL, 'N', 'N', 'N', 'S', 'N', 'C', 'A');

-- The cash area: what a box's disbursements and other income are for, the
-- classes of cost and expense they are filed under, and the cash parameters.
INSERT INTO desembolsos_conceptos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo, cdc_estado)
  VALUES ('01', 'CB', 'Gastos de cobranza', '6-1-02', 'A'),
         ('01', 'IV', 'Ingresos varios', '4-1-02', 'A');
INSERT INTO clasificacion_costos_gastos (cia_codigo, ccg_codigo, ccg_descripcion, ccg_estado)
  VALUES ('01', 'ADM', 'Gastos administrativos', 'A'),
         ('01', 'VEN', 'Gastos de ventas', 'A'),
         ('01', 'COS', 'Costo de la mercancía', 'A');
INSERT INTO parametro_caja (cia_codigo, tdo_codigo_desembolso, tdo_codigo_otroingreso, fpa_codigo)
  VALUES ('01', 'DE', 'OI', 'EF');

-- The catalogues' credit invoice is paid by instalments coded as the
-- collection program codes them.
UPDATE transacciones_cxc SET pag_codigo = '01', cxc_autorizada = 'S', cob_codigo = 'C01', ven_codigo = 'V01'
 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo = 'FT' AND cxc_codigo = 1 AND cxc_item = 1;
UPDATE transacciones_cxc SET pag_codigo = '02', cxc_autorizada = 'S', cob_codigo = 'C01', ven_codigo = 'V01'
 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo = 'FT' AND cxc_codigo = 1 AND cxc_item = 2;
UPDATE transacciones_cxc SET cxc_estado = 'A'
 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo = 'FT' AND cxc_codigo = 1;

-- Two credit invoices posted at the office in the last weeks, each in two
-- instalments, the first of them already overdue: a sofa to the hardware
-- store 25 days ago and two microwaves to Juana Martínez 20 days ago. Prices
-- carry 18 % ITBIS.
INSERT INTO facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, clt_nombres, ven_codigo, caj_codigo,
                      mon_codigo, mon_tasa, cpa_codigo, fac_fecha, fac_bruto, fac_descuento, fac_subtotal, fac_impuesto,
                      fac_neto, fac_costo, usr_codigo_add, fecha_add)
  VALUES ('01', '01', 'FT', 2, 'A', 'CL-3', 'Ferretería Los Pinos, S.R.L.', 'V01', '01', 'DOP', 1, '30D',
          dateadd('day', -25, CURRENT_DATE), 18000, 0, 18000, 3240, 21240, 12000, 'DEMO', dateadd('day', -25, CURRENT_DATE)),
         ('01', '01', 'FT', 3, 'A', 'CL-1', 'Juana Martínez', 'V01', '01', 'DOP', 1, '30D',
          dateadd('day', -20, CURRENT_DATE), 10400, 0, 10400, 1872, 12272, 7600, 'DEMO', dateadd('day', -20, CURRENT_DATE));
INSERT INTO facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo, alm_codigo, unm_codigo,
                              dfa_fecha, dfa_cantidad, dfa_precio, dfa_precio_itbis, dfa_descuento, dfa_itbis, dfa_neto,
                              dfa_costo_unitario, dfa_costo_total, dfa_despacho_conduce, dfa_estado)
  VALUES ('01', '01', 'FT', 2, 1, '01', 'SOF-2', '01', 'UND', dateadd('day', -25, CURRENT_DATE), 1, 18000, 21240, 0, 3240, 21240,
          12000, 12000, 'N', 'A'),
         ('01', '01', 'FT', 3, 1, '01', 'MIC-1', '01', 'UND', dateadd('day', -20, CURRENT_DATE), 2, 5200, 6136, 0, 1872, 12272,
          3800, 7600, 'N', 'A');
INSERT INTO transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo, cob_codigo,
                               ven_codigo, cxc_fecha, cxc_fecha_vence, cxc_concepto, cxc_monto_original, cxc_monto_pagado,
                               cxc_balance, mon_codigo, mon_tasa, cxc_estado, cxc_autorizada, cxc_entrada_generada)
  VALUES ('01', '01', 'FT', 2, 1, '01', 'CL-3', 'C02', 'V01', dateadd('day', -25, CURRENT_DATE),
          dateadd('day', -15, CURRENT_DATE), 'Factura FT-2', 10620, 0, 10620, 'DOP', 1, 'A', 'S', 'N'),
         ('01', '01', 'FT', 2, 2, '02', 'CL-3', 'C02', 'V01', dateadd('day', -25, CURRENT_DATE),
          dateadd('day', 5, CURRENT_DATE), 'Factura FT-2', 10620, 0, 10620, 'DOP', 1, 'A', 'S', 'N'),
         ('01', '01', 'FT', 3, 1, '01', 'CL-1', 'C01', 'V01', dateadd('day', -20, CURRENT_DATE),
          dateadd('day', -10, CURRENT_DATE), 'Factura FT-3', 6136, 0, 6136, 'DOP', 1, 'A', 'S', 'N'),
         ('01', '01', 'FT', 3, 2, '02', 'CL-1', 'C01', 'V01', dateadd('day', -20, CURRENT_DATE),
          dateadd('day', 10, CURRENT_DATE), 'Factura FT-3', 6136, 0, 6136, 'DOP', 1, 'A', 'S', 'N');
UPDATE clientes SET clt_balance = 24772 WHERE cia_codigo = '01' AND clt_codigo = 'CL-1';
UPDATE clientes SET clt_balance = 21240 WHERE cia_codigo = '01' AND clt_codigo = 'CL-3';

-- What the collection program left pending today, as it writes it (status
-- 'P', not authorised, one row, its application lines and payment means):
-- a cash receipt of Juana Martínez for 5,000.00 of the catalogues' overdue
-- instalment, a credit note of 1,000.00 and a debit note of 250.00 on the
-- hardware store's invoice, and an agreement to pay the rest of her
-- microwaves in three months.
INSERT INTO transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cob_codigo, ven_codigo,
                               cxc_fecha, cxc_concepto, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado,
                               cxc_autorizada, cxc_entrada_generada, usr_codigo_add)
  VALUES ('01', '01', 'RI', 1, 1, 'CL-1', 'C01', 'V01', CURRENT_DATE, 'Abono a la factura FT-1', 5000, 0, 5000, 'P', 'N', 'N',
          'COBROS'),
         ('01', '01', 'NC', 1, 1, 'CL-3', 'C02', 'V01', CURRENT_DATE, 'Descuento por pronto pago', 1000, 0, 1000, 'P', 'N', 'N',
          'COBROS'),
         ('01', '01', 'ND', 1, 1, 'CL-3', 'C02', 'V01', CURRENT_DATE, 'Gastos de cobranza', 250, 0, 250, 'P', 'N', 'N', 'COBROS');
INSERT INTO transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item, dcc_fecha, tdo_codigo_referencia,
                                       cxc_codigo_referencia, pag_codigo_referencia, dcc_fecha_vence, dcc_monto, dcc_descuento,
                                       dcc_cargo, dcc_descuento_cargo, dcc_estado)
  VALUES ('01', '01', 'RI', 1, 1, CURRENT_DATE, 'FT', 1, '02', '2026-03-15', 5000, 0, 0, 0, 'P'),
         ('01', '01', 'NC', 1, 1, CURRENT_DATE, 'FT', 2, '01', dateadd('day', -15, CURRENT_DATE), 1000, 0, 0, 0, 'P'),
         ('01', '01', 'ND', 1, 1, CURRENT_DATE, 'FT', 2, '02', dateadd('day', 5, CURRENT_DATE), 250, 0, 0, 0, 'P');
INSERT INTO transacciones_cxc_formas_pago (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, fpa_item, fpa_codigo, fpa_monto, fpa_estado)
  VALUES ('01', '01', 'RI', 1, 1, 'EF', 5000, 'P');
INSERT INTO facturas_cxc (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo, clt_codigo, cob_codigo, fcc_fecha, fcc_monto,
                          tdo_codigo_referencia, cxc_codigo_referencia, fcc_estado, usr_codigo_add)
  VALUES ('01', '01', 'AC', 1, 'CL-1', 'C01', CURRENT_DATE, 12272, 'FT', 3, 'P', 'COBROS');
INSERT INTO facturas_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo, fcd_cuota_numero, fcd_fecha_vence,
                                  fcd_monto_cuota, fcd_estado)
  VALUES ('01', '01', 'AC', 1, 1, dateadd('month', 1, CURRENT_DATE), 4090, 'P'),
         ('01', '01', 'AC', 1, 2, dateadd('month', 2, CURRENT_DATE), 4091, 'P'),
         ('01', '01', 'AC', 1, 3, dateadd('month', 3, CURRENT_DATE), 4091, 'P');

-- What the street collector handed in ten days ago and the office took in:
-- 3,000.00 of the hardware store's overdue instalment.
INSERT INTO cobrador_recibo (cia_codigo, loc_codigo, tdo_codigo, cre_codigo, cob_codigo, cre_fecha, cre_estado, cre_monto,
                             usr_codigo_add)
  VALUES ('01', '01', 'RC', 1, 'C02', dateadd('day', -10, CURRENT_DATE), 'A', 3000, 'COBROS');
INSERT INTO cobrador_recibo_detalle (cia_codigo, loc_codigo, tdo_codigo, cre_codigo, crd_item, clt_codigo, crd_numero_manual,
                                     tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia, crd_monto)
  VALUES ('01', '01', 'RC', 1, 1, 'CL-3', '0001', 'FT', 2, '01', 3000);

-- A disbursement authorised twelve days ago from the office's box: the
-- messenger's trips to collect, filed under sales expenses.
INSERT INTO desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, caj_turno, dec_fecha, dec_beneficiario,
                              cdc_codigo, ccg_codigo, dec_concepto, dec_subtotal, dec_itbis, dec_otros_impuestos, dec_monto,
                              fpa_codigo, dec_estado, usr_codigo_add, fecha_add, hora_add)
  VALUES ('01', '01', 'DE', 1, '01', '1', dateadd('day', -12, CURRENT_DATE), 'Mensajería El Rayo', 'CB', 'VEN',
          'Viajes de cobro del mes', 600, 0, 0, 600, 'EF', 'A', 'DEMO', dateadd('day', -12, CURRENT_DATE), '10:00:00');
INSERT INTO desembolsos_caja_dcontable (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dcd_item, caj_codigo, cat_codigo, cco_codigo,
                                        dec_fecha, dec_debito, dec_credito, dec_entrada_generada, dec_estado)
  VALUES ('01', '01', 'DE', 1, 1, '01', '6-1-02', '', dateadd('day', -12, CURRENT_DATE), 600, 0, 'N', 'A'),
         ('01', '01', 'DE', 1, 2, '01', '1-1-01', '', dateadd('day', -12, CURRENT_DATE), 0, 600, 'N', 'A');
INSERT INTO cuadre_caja_detalle (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero, ccd_item, usr_codigo, trs_fecha,
                                 trs_hora, trs_monto, mon_codigo, fpa_codigo, ccd_estado, ccd_turno,
                                 cliente_suplidor_beneficiario, trs_estado)
  VALUES ('01', '01', '01', 'DE', 1, 1, 'DEMO', dateadd('day', -12, CURRENT_DATE), '10:00:00', 600, 'DOP', 'EF', 'A', '1',
          'Mensajería El Rayo', 'A');

-- The accounting of the posted sales: the catalogues' invoice of January,
-- the two credit invoices of the month and the store's cash invoice of
-- today (receivable or cash, sales, ITBIS; cost of sales against stock).
INSERT INTO facturas_detalle_contable (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, tdc_item, tdc_fecha, cat_codigo, cco_codigo,
                                       tdc_debito, tdc_credito, tdc_estado)
  VALUES ('01', '01', 'FT', 1, 1, '2026-01-15', '1-1-02', '', 30000, 0, 'A'),
         ('01', '01', 'FT', 1, 2, '2026-01-15', '4-1-01', '', 0, 30000, 'A'),
         ('01', '01', 'FT', 1, 3, '2026-01-15', '5-1-02', '', 18000, 0, 'A'),
         ('01', '01', 'FT', 1, 4, '2026-01-15', '1-1-0301', '', 0, 18000, 'A'),
         ('01', '01', 'FT', 2, 1, dateadd('day', -25, CURRENT_DATE), '1-1-02', '', 21240, 0, 'A'),
         ('01', '01', 'FT', 2, 2, dateadd('day', -25, CURRENT_DATE), '4-1-01', '', 0, 18000, 'A'),
         ('01', '01', 'FT', 2, 3, dateadd('day', -25, CURRENT_DATE), '2-1-02', '', 0, 3240, 'A'),
         ('01', '01', 'FT', 2, 4, dateadd('day', -25, CURRENT_DATE), '5-1-02', '', 12000, 0, 'A'),
         ('01', '01', 'FT', 2, 5, dateadd('day', -25, CURRENT_DATE), '1-1-0302', '', 0, 12000, 'A'),
         ('01', '01', 'FT', 3, 1, dateadd('day', -20, CURRENT_DATE), '1-1-02', '', 12272, 0, 'A'),
         ('01', '01', 'FT', 3, 2, dateadd('day', -20, CURRENT_DATE), '4-1-01', '', 0, 10400, 'A'),
         ('01', '01', 'FT', 3, 3, dateadd('day', -20, CURRENT_DATE), '2-1-02', '', 0, 1872, 'A'),
         ('01', '01', 'FT', 3, 4, dateadd('day', -20, CURRENT_DATE), '5-1-02', '', 7600, 0, 'A'),
         ('01', '01', 'FT', 3, 5, dateadd('day', -20, CURRENT_DATE), '1-1-0301', '', 0, 7600, 'A'),
         ('01', '02', 'FC', 203, 1, CURRENT_DATE, '1-1-01', '', 4484, 0, 'A'),
         ('01', '02', 'FC', 203, 2, CURRENT_DATE, '4-1-01', '', 0, 3800, 'A'),
         ('01', '02', 'FC', 203, 3, CURRENT_DATE, '2-1-02', '', 0, 684, 'A'),
         ('01', '02', 'FC', 203, 4, CURRENT_DATE, '5-1-02', '', 2400, 0, 'A'),
         ('01', '02', 'FC', 203, 5, CURRENT_DATE, '1-1-0301', '', 0, 2400, 'A');

-- Two statements: the income statement over any range, against the same
-- range a year earlier ("Reportes preconfigurados", accounts by their
-- first digits), and the month-end balances of cash, receivables and sales
-- ("Reportes preconfigurados por mes", accounts by their whole code).
INSERT INTO reporte_contable (rc_codigo, rc_nombre, tipo)
  VALUES (1, 'Estado de resultados', 'auxiliar'),
         (2, 'Caja, cuentas por cobrar y ventas por mes', 'mayor');
INSERT INTO reporte_contable_detalle (rc_codigo, rcd_orden, rcd_descripcion, rcd_formula, rcd_indicador_negrita)
  VALUES (1, 1, 'Ingresos', '', 'S'),
         (1, 2, 'Ventas de mercancía', '@4-1-01@', 'N'),
         (1, 3, 'Otros ingresos', '@4-1-02@', 'N'),
         (1, 4, 'Costo de ventas', '@5-1-02@', 'N'),
         (1, 5, 'Margen bruto', '@4@-@5-1-02@', 'S'),
         (1, 6, 'Gastos', '@6@', 'N'),
         (1, 7, 'Resultado del período', '@4@-@5@-@6@', 'S'),
         (2, 1, 'Efectivo en caja', '@1-1-01@', 'N'),
         (2, 2, 'Cuentas por cobrar clientes', '@1-1-02@', 'N'),
         (2, 3, 'Ventas de mercancía', '@4-1-01@', 'S');

-- A general count of the main warehouse taken today and not yet
-- authorised: the fridges and the fans are short of what the books hold,
-- the bulbs over.
INSERT INTO conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_fecha, alm_codigo, con_toma, con_tipo, con_sumar_existencia,
                           con_observacion, con_estado, usr_codigo_add, fecha_add, hora_add)
  VALUES ('01', '01', 1, CURRENT_DATE, '01', 1, 'G', 'N', 'Conteo de fin de mes', 'P', 'DEMO', CURRENT_DATE, '18:00:00');
-- Its lines as the count form saves them: the counted quantity at the
-- warehouse's average cost, and the stock and cost the warehouse held then.
INSERT INTO conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, dco_fecha, alm_codigo, tpi_codigo, art_codigo,
                                   unm_codigo, dco_toma1, dco_estado, ara_costo, ara_costo_total, ara_existencia,
                                   ara_costo_actual)
  SELECT '01', '01', 1, c.dco_item, CURRENT_DATE, '01', '01', c.art_codigo, 'UND', c.dco_toma1, 'P',
         ara.ara_costo_promedio, c.dco_toma1 * ara.ara_costo_promedio, ara.ara_existencia, ara.ara_costo_promedio
    FROM (SELECT 1 dco_item, 'NEV-14' art_codigo, 7 dco_toma1
          UNION ALL SELECT 2, 'ABA-16', 23
          UNION ALL SELECT 3, 'BOM-9', 252
          UNION ALL SELECT 4, 'MIC-1', 12) c
    JOIN articulos_almacen ara
      ON ara.cia_codigo = '01' AND ara.alm_codigo = '01' AND ara.tpi_codigo = '01' AND ara.art_codigo = c.art_codigo;

-- Every type numbered at both locations; the invoice counters stand where
-- the point-of-sale program left them, the others past the documents above.
INSERT INTO secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)
  SELECT t.cia_codigo, l.loc_codigo, t.tdo_codigo, 0
    FROM tipos_documentos t
    JOIN localidades l ON l.cia_codigo = t.cia_codigo
   WHERE t.cia_codigo = '01'
  ON CONFLICT DO NOTHING;
UPDATE secuencia_documentos_loc SET tdo_secuencia = 102 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo = 'FC';
UPDATE secuencia_documentos_loc SET tdo_secuencia = 203 WHERE cia_codigo = '01' AND loc_codigo = '02' AND tdo_codigo = 'FC';
UPDATE secuencia_documentos_loc SET tdo_secuencia = 202 WHERE cia_codigo = '01' AND loc_codigo = '02' AND tdo_codigo = 'FT';
UPDATE secuencia_documentos_loc SET tdo_secuencia = 3 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo = 'FT';
UPDATE secuencia_documentos_loc SET tdo_secuencia = 201 WHERE cia_codigo = '01' AND loc_codigo = '02' AND tdo_codigo = 'DV';
UPDATE secuencia_documentos_loc SET tdo_secuencia = 1
 WHERE cia_codigo = '01' AND loc_codigo = '01' AND tdo_codigo IN ('RI', 'NC', 'ND', 'AC', 'RC', 'DE');
