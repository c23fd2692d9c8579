-- An invoice found by the key of one of its lines, on a server, along its
-- folded codes (lower case, compared byte by byte): the breakdown of an
-- article reaches the invoice of each of its lines, and a look-up on the
-- citext key folds both codes at every step down the tree. The number is
-- no code: it is compared as it is.
-- @postgresql
CREATE INDEX ix_facturas_plegado ON facturas ((lower(cast(cia_codigo as text)) collate "C"),
  (lower(cast(loc_codigo as text)) collate "C"), (lower(cast(tdo_codigo as text)) collate "C"), fac_codigo);
-- @end
-- An article's invoice lines on a server, with what its breakdown reads of
-- each line in the index itself: the lines of one article lie one to a page
-- over the whole table, and once a vacuum has marked the table's pages
-- visible to all, a click reads the index alone instead of a page per line.
-- SQLite keeps the bare key (21_masterdata_masters.sql).
-- @postgresql
CREATE INDEX ix_facturas_detalle_art ON facturas_detalle (cia_codigo, art_codigo)
  INCLUDE (loc_codigo, tdo_codigo, fac_codigo, tpi_codigo, alm_codigo, dfa_cantidad);
-- @end
