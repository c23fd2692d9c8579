-- The back-ordered part of each stock move of a posted sales invoice: one
-- row per inventory line and article moved (each component of an assembled
-- article), for the quantity that went to the back order instead of leaving
-- stock. Reversing the invoice takes that part back off the back order
-- rather than putting it into stock.
CREATE TABLE transacciones_inv_backorder (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  dti_item INTEGER NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  tib_backorder NUMERIC(18,4) NOT NULL,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, art_codigo)
);
