-- The receivables inquiry's follow-up and without-payment lists ask, for
-- each listed instalment, whether its customer has a posted receipt in a
-- period: the customer's rows by date answer it without reading them all.
CREATE INDEX ix_transacciones_cxc_cliente_fecha ON transacciones_cxc (cia_codigo, clt_codigo, cxc_fecha);
