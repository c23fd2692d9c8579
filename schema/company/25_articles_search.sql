-- The article search finds a text anywhere in a description, reference or
-- location. On the embedded engine a trigram index narrows a search of that
-- kind to the articles that hold every three letters of the text in a row,
-- instead of reading every article of the company; the search then checks
-- each of them as before. Its rows follow the articles through the triggers
-- below. Each article's row in the index is found again by its key in
-- articulos_busqueda_clave (the articles' own rowids can change on VACUUM).
-- @sqlite
CREATE TABLE articulos_busqueda_clave (
  id INTEGER PRIMARY KEY,
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  UNIQUE (cia_codigo, tpi_codigo, art_codigo)
);
CREATE VIRTUAL TABLE articulos_busqueda USING fts5(
  art_descripcion, art_referencia, art_ubicacion, tokenize = 'trigram');

CREATE TRIGGER tr_articulos_busqueda_ai AFTER INSERT ON articulos BEGIN
  INSERT INTO articulos_busqueda_clave (cia_codigo, tpi_codigo, art_codigo)
  VALUES (new.cia_codigo, new.tpi_codigo, new.art_codigo);
  INSERT INTO articulos_busqueda (rowid, art_descripcion, art_referencia, art_ubicacion)
  VALUES (last_insert_rowid(), new.art_descripcion, new.art_referencia, new.art_ubicacion);
END;

CREATE TRIGGER tr_articulos_busqueda_ad AFTER DELETE ON articulos BEGIN
  DELETE FROM articulos_busqueda WHERE rowid IN (
    SELECT id FROM articulos_busqueda_clave
    WHERE cia_codigo = old.cia_codigo AND tpi_codigo = old.tpi_codigo AND art_codigo = old.art_codigo);
  DELETE FROM articulos_busqueda_clave
  WHERE cia_codigo = old.cia_codigo AND tpi_codigo = old.tpi_codigo AND art_codigo = old.art_codigo;
END;

CREATE TRIGGER tr_articulos_busqueda_au
AFTER UPDATE OF cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_ubicacion
ON articulos BEGIN
  DELETE FROM articulos_busqueda WHERE rowid IN (
    SELECT id FROM articulos_busqueda_clave
    WHERE cia_codigo = old.cia_codigo AND tpi_codigo = old.tpi_codigo AND art_codigo = old.art_codigo);
  DELETE FROM articulos_busqueda_clave
  WHERE cia_codigo = old.cia_codigo AND tpi_codigo = old.tpi_codigo AND art_codigo = old.art_codigo;
  INSERT INTO articulos_busqueda_clave (cia_codigo, tpi_codigo, art_codigo)
  VALUES (new.cia_codigo, new.tpi_codigo, new.art_codigo);
  INSERT INTO articulos_busqueda (rowid, art_descripcion, art_referencia, art_ubicacion)
  VALUES (last_insert_rowid(), new.art_descripcion, new.art_referencia, new.art_ubicacion);
END;

INSERT INTO articulos_busqueda_clave (cia_codigo, tpi_codigo, art_codigo)
SELECT cia_codigo, tpi_codigo, art_codigo FROM articulos;
INSERT INTO articulos_busqueda (rowid, art_descripcion, art_referencia, art_ubicacion)
SELECT k.id, a.art_descripcion, a.art_referencia, a.art_ubicacion
FROM articulos_busqueda_clave k
JOIN articulos a ON a.cia_codigo = k.cia_codigo AND a.tpi_codigo = k.tpi_codigo AND a.art_codigo = k.art_codigo;
-- @end

-- On a server the same searches are served by trigram indexes over the
-- columns' text: the search asks on the server for the text case-folded
-- (ILIKE), which is what LIKE on these case-insensitive columns does.
-- Articles change seldom: each change goes into the index at once rather
-- than into a list of pending rows that every search would read too.
-- @postgresql
CREATE INDEX IF NOT EXISTS ix_articulos_descripcion_trgm ON articulos USING gin ((art_descripcion::text) gin_trgm_ops)
  WITH (fastupdate = off);
CREATE INDEX IF NOT EXISTS ix_articulos_referencia_trgm ON articulos USING gin ((art_referencia::text) gin_trgm_ops)
  WITH (fastupdate = off);
CREATE INDEX IF NOT EXISTS ix_articulos_ubicacion_trgm ON articulos USING gin ((art_ubicacion::text) gin_trgm_ops)
  WITH (fastupdate = off);
-- @end
