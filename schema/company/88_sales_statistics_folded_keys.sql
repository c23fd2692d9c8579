-- What the planner knows of the folded article codes (lower case, in byte
-- order) the sales statistics group the invoice lines, the purchase lines
-- and the stock rows by and join them on, on a server: without it a group
-- or a join on a folded code is sized by a guess, and a join of ten
-- thousand articles is taken for one of a handful. SQLite groups and joins
-- its NOCASE codes directly.
-- @postgresql
CREATE STATISTICS st_facturas_detalle_articulo ON (lower(cast(art_codigo as text)) collate "C") FROM facturas_detalle;
CREATE STATISTICS st_transacciones_inv_detalle_articulo
  ON (lower(cast(art_codigo as text)) collate "C") FROM transacciones_inv_detalle;
CREATE STATISTICS st_articulos_almacen_articulo
  ON (lower(cast(cia_codigo as text)) collate "C"), (lower(cast(art_codigo as text)) collate "C")
  FROM articulos_almacen;
-- @end
