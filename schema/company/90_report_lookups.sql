-- An article of a company whatever its inventory type: the statistics name
-- the articles they list (the best sellers' descriptions, the breakdown's
-- article) by company and code, which the primary key, ordered by the
-- inventory type in between, serves only by reading all of a company's
-- articles.
CREATE INDEX ix_articulos_compania_codigo ON articulos (cia_codigo, art_codigo);
