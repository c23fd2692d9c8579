-- Attachments database: files attached to documents of a company database,
-- keyed by the document (company, location, type, number). Several files per
-- document; the same file name may be attached twice.
CREATE TABLE documento_adjunto (
  id_documento AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  trs_numero INTEGER NOT NULL,
  nombre_archivo VARCHAR(100) NOT NULL,
  archivo BLOB NOT NULL,
  comentario VARCHAR(300) NOT NULL
);
CREATE INDEX ix_documento_adjunto_doc ON documento_adjunto (cia_codigo, loc_codigo, tdo_codigo, trs_numero);
