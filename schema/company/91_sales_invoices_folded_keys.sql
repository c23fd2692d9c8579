-- An invoice found by the key of one of its lines, on a server, along its
-- folded codes (lower case, compared byte by byte): the breakdown of an
-- article reaches the invoice of each of its lines, and a look-up on the
-- citext key folds both codes at every step down the tree. The number is
-- no code: it is compared as it is.
-- @postgresql
CREATE INDEX ix_facturas_plegado ON facturas ((lower(cast(cia_codigo as text)) collate "C"),
  (lower(cast(loc_codigo as text)) collate "C"), (lower(cast(tdo_codigo as text)) collate "C"), fac_codigo);
-- @end
