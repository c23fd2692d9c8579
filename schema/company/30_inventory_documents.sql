-- Company database: inventory documents (adjustments, seizures, transfers,
-- revaluations, divisions, purchases). The three ledger tables are created by
-- the core; this file adds what the entry forms, purchasing and posting read.

-- The views are rebuilt in 31_inventory_documents_views.sql; the old header
-- view goes first so that the server lets the columns below change type.
DROP VIEW vwtransacciones_inv;

-- Fiscal receipt type and due date of purchases; accounting group of the
-- document (ccg_codigo).
ALTER TABLE transacciones_inv ADD COLUMN ncf_codigo VARCHAR(11);
ALTER TABLE transacciones_inv ADD COLUMN tri_fecha_vence DATE;
ALTER TABLE transacciones_inv ADD COLUMN ccg_codigo VARCHAR(10);

-- Raised by every save of an entry form: a save writes the header only while
-- the document is still pending and still at the version it loaded, so a
-- save made meanwhile in another session is never overwritten.
ALTER TABLE transacciones_inv ADD COLUMN tri_version INTEGER DEFAULT 0;

-- Destination warehouse of a transfer line.
ALTER TABLE transacciones_inv_detalle ADD COLUMN alm_destino VARCHAR(10);

-- The supplier columns the views read (print data, ITBIS and informal flags)
-- come with the supplier master's own schema file.

-- Quantities and unit costs are kept as typed (a cost of 12.3456 and a
-- quantity of 0.125 give a line cost of 1.5432 exactly): on the server the
-- line columns keep eight decimals, as SQLite's REAL does.
-- @postgresql
ALTER TABLE transacciones_inv_detalle ALTER COLUMN dti_cantidad TYPE NUMERIC(24,8);
ALTER TABLE transacciones_inv_detalle ALTER COLUMN dti_costo_bruto TYPE NUMERIC(24,8);
ALTER TABLE transacciones_inv_detalle ALTER COLUMN dti_costo_unitario TYPE NUMERIC(24,8);
ALTER TABLE transacciones_inv_detalle ALTER COLUMN dti_costo_total TYPE NUMERIC(24,8);
ALTER TABLE transacciones_inv ALTER COLUMN tri_costo_bruto TYPE NUMERIC(24,8);
-- @end
