-- Copy of the tax office's taxpayer register, refreshed from the published
-- file. identificacion is the RNC or cédula without dashes; descripcion the
-- registered name.
CREATE TABLE identificacion (
  identificacion VARCHAR(20) NOT NULL,
  descripcion VARCHAR(200),
  nombre_comercial VARCHAR(200),
  estado VARCHAR(20),
  PRIMARY KEY (identificacion)
);
