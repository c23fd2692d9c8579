-- The invoice lines as the sales statistics read them: reached from their
-- invoice, with the article, the warehouse and the quantity in the index
-- itself, so that a year of lines is summed without reading the lines' rows.
CREATE INDEX ix_facturas_detalle_ventas
  ON facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, art_codigo, alm_codigo, dfa_cantidad);
