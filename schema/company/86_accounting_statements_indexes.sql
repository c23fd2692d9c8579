-- The accounting lines as the accounting statements read them: per company,
-- location, account and date, with the status and the amounts in the index
-- itself, so that a range's lines are summed per account in index order,
-- without sorting them or reading the lines' rows.
CREATE INDEX ix_transacciones_inv_contable_cuenta
  ON transacciones_inv_contable (cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_estado, tdc_debito, tdc_credito);
CREATE INDEX ix_transacciones_cxc_contable_cuenta
  ON transacciones_cxc_contable (cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_estado, tdc_debito, tdc_credito);
CREATE INDEX ix_facturas_detalle_contable_cuenta
  ON facturas_detalle_contable (cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_estado, tdc_debito, tdc_credito);
CREATE INDEX ix_devolucion_compra_detalle_cont_cuenta
  ON devolucion_compra_detalle_cont (cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_estado, tdc_debito, tdc_credito);
CREATE INDEX ix_desembolsos_caja_dcontable_cuenta
  ON desembolsos_caja_dcontable (cia_codigo, loc_codigo, cat_codigo, dec_fecha, dec_estado, dec_debito, dec_credito);
