-- Our own announcements to every installation, shown in the menu banner
-- between fecha_inicio and fecha_fin while estado is 'Activo'.
-- prioridad: 'Urgente', 'Importante' or 'Normal'.
CREATE TABLE mensaje_global (
  id_mensaje AUTOID,
  mensaje VARCHAR(250) NOT NULL,
  estado VARCHAR(10) NOT NULL,
  fecha_inicio DATETIME NOT NULL,
  fecha_fin DATETIME NOT NULL,
  prioridad VARCHAR(10) NOT NULL
);
