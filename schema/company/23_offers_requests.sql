-- ---------------------------------------------------------------------------
-- Company database: sales price offers.

-- A promotional condition on one article for a period: a discount, an offer
-- price or a minimum sales margin for sales of at least cantidad_vendida
-- units. Generation finds an offer by article and period, so that identifies it.
CREATE TABLE oferta_articulo (
  cia_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  porciento_descuento NUMERIC(9,4) DEFAULT 0,
  precio NUMERIC(18,4) DEFAULT 0,
  margen_minimo_venta NUMERIC(9,4) DEFAULT 0,
  cantidad_vendida NUMERIC(18,4) DEFAULT 0,
  cantidad_adicional NUMERIC(18,4) DEFAULT 0,
  estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, art_codigo, fecha_inicio, fecha_fin)
);

-- ---------------------------------------------------------------------------
-- Customer data-change requests: a full copy of a customer's data, changed
-- where needed, pending ('P') until authorised ('A', the data then rewrites
-- the customer) or annulled ('N'). clt_codigo is the request number (counter
-- "CDC"); codigo_cliente is the customer it is for. clt_balance keeps the
-- balance as it stood when the customer was chosen, for the record only.
CREATE TABLE solicitud_cambio_datos_cliente (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  codigo_cliente VARCHAR(20) NOT NULL,
  clt_fecha_ingreso DATE,
  clt_estado VARCHAR(1) DEFAULT 'P',
  clt_ind_Facturada VARCHAR(1) DEFAULT 'N',
  usr_codigo VARCHAR(20),
  usr_codigo_aprueba VARCHAR(20),
  fecha_aprobacion DATE,
  hora_aprobacion VARCHAR(8),
  usr_codigo_anula VARCHAR(20),
  fecha_anulacion DATE,
  hora_anulacion VARCHAR(8),
  clt_nombres VARCHAR(100),
  clt_apellidos VARCHAR(100),
  clt_apodo VARCHAR(50),
  clt_cedula VARCHAR(20),
  clt_direccion VARCHAR(250),
  clt_descripcion VARCHAR(200),
  clt_telefono VARCHAR(30),
  clt_celular VARCHAR(30),
  clt_contacto VARCHAR(100),
  clt_estado_civil VARCHAR(20),
  clt_sexo VARCHAR(20),
  loc_codigo VARCHAR(10),
  pro_codigo VARCHAR(10),
  sec_codigo VARCHAR(10),
  cgr_codigo VARCHAR(10),
  tcl_codigo VARCHAR(10),
  ven_codigo VARCHAR(10),
  cob_codigo VARCHAR(10),
  clt_fecha_nacimiento DATE,
  clt_paga_itbis VARCHAR(1),
  clt_limite_credito NUMERIC(18,2) DEFAULT 0,
  clt_balance NUMERIC(18,2) DEFAULT 0,
  cpa_codigo VARCHAR(10),
  clt_descuento NUMERIC(9,4) DEFAULT 0,
  clt_dias_descuento INTEGER DEFAULT 0,
  clt_cs_cheque_devuelto VARCHAR(20),
  clt_rnc VARCHAR(20),
  clt_razon_social VARCHAR(150),
  clt_propietario VARCHAR(100),
  stc_codigo VARCHAR(10),
  clt_fax VARCHAR(30),
  clt_dias_facturar INTEGER DEFAULT 0,
  clt_cantidad_facturas INTEGER DEFAULT 0,
  ncf_codigo VARCHAR(11),
  clt_comision NUMERIC(9,4) DEFAULT 0,
  clt_agrupado_por VARCHAR(20),
  clt_referencia VARCHAR(100),
  ref_codigo VARCHAR(10),
  ref_monto_pagar NUMERIC(18,2) DEFAULT 0,
  clt_tipo VARCHAR(10),
  clt_email VARCHAR(100),
  perfil VARCHAR(20),
  clt_enviar_a VARCHAR(200),
  cat_codigo VARCHAR(20),
  clt_casa_propia_alquilada VARCHAR(1),
  pal_codigo VARCHAR(10),
  clt_observaciones VARCHAR(500),
  PRIMARY KEY (cia_codigo, clt_codigo)
);
CREATE INDEX ix_solicitud_cambio_fecha ON solicitud_cambio_datos_cliente (cia_codigo, clt_fecha_ingreso);

-- The request list: each request beside the customer's current name, surname
-- and cédula, the requested location's and the company's descriptions.
CREATE VIEW viewsolicitud_cambio_datos_cliente AS
SELECT s.*,
       c.clt_nombres AS clt_nombres_actual,
       c.clt_apellidos AS clt_apellidos_actual,
       c.clt_cedula AS clt_cedula_actual,
       l.loc_descripcion,
       p.cia_descripcion
  FROM solicitud_cambio_datos_cliente s
  LEFT JOIN clientes c ON c.cia_codigo = s.cia_codigo AND c.clt_codigo = s.codigo_cliente
  LEFT JOIN localidades l ON l.cia_codigo = s.cia_codigo AND l.loc_codigo = s.loc_codigo
  LEFT JOIN companias p ON p.cia_codigo = s.cia_codigo;
