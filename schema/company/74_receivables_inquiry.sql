-- The receivables inquiry's follow-up and without-payment lists ask, for
-- each listed instalment, whether its customer has a posted receipt in a
-- period: the customer's rows by date answer it without reading them all.
CREATE INDEX ix_transacciones_cxc_cliente_fecha ON transacciones_cxc (cia_codigo, clt_codigo, cxc_fecha);

-- The follow-up list leaves out the customers with a receipt posted in the
-- last days: the company's rows by date find those receipts without reading
-- every instalment of the company.
CREATE INDEX ix_transacciones_cxc_fecha ON transacciones_cxc (cia_codigo, cxc_fecha);
