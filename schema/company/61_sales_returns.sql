-- Sales returns as the point-of-sale program writes them against a posted
-- invoice, and what their posting records on the invoice's lines.

-- Return header: its cost (the inventory document's amount) and fiscal receipt.
ALTER TABLE devoluciones_ventas ADD COLUMN dev_costo NUMERIC(18,4) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_ncf VARCHAR(19);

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
