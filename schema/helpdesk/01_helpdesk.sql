-- Help-desk database: its own users, support tickets, the comments exchanged
-- on them (the user's mailbox) and the audit notifications posted by the
-- company programs.

-- Help-desk users. identificacion (cédula) is what ties a person here to the
-- same person's user in a company database.
CREATE TABLE usuarios (
  usr_codigo VARCHAR(20) NOT NULL,
  usr_nombre VARCHAR(100),
  usr_email VARCHAR(100),
  identificacion VARCHAR(20),
  usr_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (usr_codigo)
);
CREATE INDEX ix_usuarios_identificacion ON usuarios (identificacion);

-- Ticket states ('Abierto', 'En proceso', 'Cerrado' ...).
CREATE TABLE status_ticket (
  sti_codigo VARCHAR(10) NOT NULL,
  sti_descripcion VARCHAR(100),
  PRIMARY KEY (sti_codigo)
);

-- Support tickets opened by a user of a company.
CREATE TABLE ticket (
  tic_id AUTOID,
  cia_codigo VARCHAR(10),
  tic_numero INTEGER,
  tic_fecha DATETIME,
  tic_fecha_entrega_estimada DATETIME,
  tic_descripcion VARCHAR(250),
  tic_descripcion_detallada TEXT,
  sti_codigo VARCHAR(10),
  usr_codigo VARCHAR(20),
  tic_prioridad VARCHAR(20)
);

-- Comments on a ticket, addressed to usr_codigo and sent by usr_codigo_envia.
-- indicador_lectura 'N' unread, 'S' read (fecha_lectura says when).
CREATE TABLE comentario_ticket_usuario (
  id_comentario AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  tic_id INTEGER NOT NULL,
  usr_codigo VARCHAR(20) NOT NULL,
  usr_codigo_envia VARCHAR(20),
  comentario TEXT,
  fecha_envio DATETIME,
  indicador_lectura VARCHAR(1) DEFAULT 'N',
  fecha_lectura DATETIME
);
CREATE INDEX ix_comentario_ticket_destino ON comentario_ticket_usuario (cia_codigo, usr_codigo, indicador_lectura);
CREATE INDEX ix_comentario_ticket_ticket ON comentario_ticket_usuario (tic_id);

-- Audit rows the company programs ask the help desk to pass on to enviar_a
-- (the division's receiver); notificacion_enviada turns 'S' once delivered.
CREATE TABLE proceso_ejecutado (
  id_proceso AUTOID,
  proceso VARCHAR(50),
  cia_codigo VARCHAR(10),
  loc_codigo VARCHAR(10),
  tdo_codigo VARCHAR(20),
  numero BIGINT DEFAULT 0,
  numero_documento VARCHAR(30),
  fecha DATE,
  hora VARCHAR(8),
  usr_codigo VARCHAR(20),
  nombre_equipo VARCHAR(50),
  ip_equipo VARCHAR(50),
  comentario VARCHAR(500),
  enviar_notificacion VARCHAR(1),
  notificacion_enviada VARCHAR(1),
  enviar_a VARCHAR(20)
);
CREATE INDEX ix_proceso_ejecutado_envio ON proceso_ejecutado (enviar_a, notificacion_enviada);

-- One ticket with its state and the name of whoever opened it.
CREATE VIEW viewticket AS
select t.tic_id,
       t.cia_codigo,
       t.tic_numero,
       t.tic_fecha,
       t.tic_fecha_entrega_estimada,
       t.tic_descripcion,
       t.tic_descripcion_detallada,
       t.sti_codigo,
       s.sti_descripcion,
       t.usr_codigo,
       u.usr_nombre,
       t.tic_prioridad
  from ticket t
       left join status_ticket s on s.sti_codigo = t.sti_codigo
       left join usuarios u on u.usr_codigo = t.usr_codigo;

-- A user's mailbox: the comments addressed to the user, with the sender's
-- name and the ticket they belong to.
CREATE VIEW viewcomentario_ticket_usuario AS
select c.id_comentario,
       c.cia_codigo,
       c.usr_codigo,
       c.tic_id,
       t.tic_numero,
       t.tic_descripcion,
       c.comentario,
       c.fecha_envio,
       c.usr_codigo_envia,
       coalesce(e.usr_nombre, c.usr_codigo_envia) usr_nombre_envia,
       c.indicador_lectura,
       c.fecha_lectura
  from comentario_ticket_usuario c
       left join ticket t on t.tic_id = c.tic_id
       left join usuarios e on e.usr_codigo = c.usr_codigo_envia;
