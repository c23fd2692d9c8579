-- Company database: posting of inventory documents (stock, costs, payables of
-- purchases; the purchase-order receipt writes the order lines of 50_purchase_orders.sql).

-- Costs a purchase's posting copied from its own warehouse into another one
-- holding the article, with the costs that warehouse had before.
CREATE TABLE articulo_almacen_afectado (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  alm_origen VARCHAR(10),
  ara_ultimo_costo DOUBLE PRECISION,
  ara_costo_promedio DOUBLE PRECISION,
  ara_ultimo_costo_anterior DOUBLE PRECISION,
  ara_costo_promedio_anterior DOUBLE PRECISION,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, alm_codigo, art_codigo)
);

-- What a posted purchase writes on each payable instalment beside the core
-- columns: its tax part (cxp_itbis, unrounded), the tax withheld, payment
-- condition, accounting group and currency with the rate as stored.
ALTER TABLE transacciones_cxp ADD COLUMN cxp_itbis DOUBLE PRECISION DEFAULT 0;
ALTER TABLE transacciones_cxp ADD COLUMN cxp_itbis_retenido DOUBLE PRECISION DEFAULT 0;
ALTER TABLE transacciones_cxp ADD COLUMN cpa_codigo VARCHAR(10);
ALTER TABLE transacciones_cxp ADD COLUMN ccg_codigo VARCHAR(10);
ALTER TABLE transacciones_cxp ADD COLUMN mon_codigo VARCHAR(10);
ALTER TABLE transacciones_cxp ADD COLUMN mon_tasa DOUBLE PRECISION;
