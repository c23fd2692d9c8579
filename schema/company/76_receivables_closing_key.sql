-- The key of the receivables snapshots, on a server, led by the closing date
-- and the instalment's number and item. A closing writes tens of thousands
-- of rows of one company, location, date and type at once: with the codes
-- first, every comparison made to place a row in the key folded the case of
-- those equal codes, and that was most of the closing's time. With the date
-- and numbers first, the codes are compared only between rows of one number
-- and item, and a look for a date's snapshot reads that date alone. The
-- same columns stay the key, so a division's date is still written once.
-- SQLite keeps the key of 75_receivables_reports.sql.
-- @postgresql
ALTER TABLE transacciones_cxc_historico DROP CONSTRAINT transacciones_cxc_historico_pkey;
ALTER TABLE transacciones_cxc_historico
  ADD PRIMARY KEY (fecha_cierre, cxc_codigo, cxc_item, cia_codigo, loc_codigo, tdo_codigo);
-- @end
