-- ---------------------------------------------------------------------------
-- Company database: the customer master and the five kinds of sub-record a
-- credit sale needs (spouse, co-debtors, personal and commercial references,
-- places of employment).

-- What the customer editor keeps beyond the identifying columns of the core.
-- clt_sexo and clt_estado_civil hold the chosen text ("Unión libre"), so the
-- core declares them wide enough.
ALTER TABLE clientes ADD COLUMN clt_fecha_ingreso DATE;
ALTER TABLE clientes ADD COLUMN clt_rnc VARCHAR(20);
ALTER TABLE clientes ADD COLUMN clt_email VARCHAR(100);
ALTER TABLE clientes ADD COLUMN clt_aplica_descuento VARCHAR(1) DEFAULT 'S';
ALTER TABLE clientes ADD COLUMN clt_descuento NUMERIC(9,4) DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_aplica_oferta VARCHAR(1) DEFAULT 'S';
ALTER TABLE clientes ADD COLUMN clt_precio_pormayor VARCHAR(1) DEFAULT 'N';
ALTER TABLE clientes ADD COLUMN clt_indicador_datacredito VARCHAR(1) DEFAULT 'S';
ALTER TABLE clientes ADD COLUMN ncf_codigo VARCHAR(11);
ALTER TABLE clientes ADD COLUMN clt_fecha_nacimiento DATE;
-- 'P' own home, 'A' rented.
ALTER TABLE clientes ADD COLUMN clt_casa_propia_alquilada VARCHAR(1);
ALTER TABLE clientes ADD COLUMN clt_tiempo_viviendo VARCHAR(50);
ALTER TABLE clientes ADD COLUMN clt_estado VARCHAR(1) DEFAULT 'A';

-- Carried unchanged through the data-change requests; no editor here.
ALTER TABLE clientes ADD COLUMN clt_contacto VARCHAR(100);
ALTER TABLE clientes ADD COLUMN clt_dias_descuento INTEGER DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_cs_cheque_devuelto VARCHAR(20);
ALTER TABLE clientes ADD COLUMN clt_razon_social VARCHAR(150);
ALTER TABLE clientes ADD COLUMN clt_propietario VARCHAR(100);
ALTER TABLE clientes ADD COLUMN clt_fax VARCHAR(30);
ALTER TABLE clientes ADD COLUMN clt_dias_facturar INTEGER DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_cantidad_facturas INTEGER DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_comision NUMERIC(9,4) DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_agrupado_por VARCHAR(20);
ALTER TABLE clientes ADD COLUMN clt_referencia VARCHAR(100);
ALTER TABLE clientes ADD COLUMN ref_codigo VARCHAR(10);
ALTER TABLE clientes ADD COLUMN ref_monto_pagar NUMERIC(18,2) DEFAULT 0;
ALTER TABLE clientes ADD COLUMN clt_tipo VARCHAR(10);
ALTER TABLE clientes ADD COLUMN perfil VARCHAR(20);
ALTER TABLE clientes ADD COLUMN clt_enviar_a VARCHAR(200);
ALTER TABLE clientes ADD COLUMN cat_codigo VARCHAR(20);
ALTER TABLE clientes ADD COLUMN pal_codigo VARCHAR(10);
ALTER TABLE clientes ADD COLUMN clt_observaciones VARCHAR(500);

-- The customer sheet prints the company's fax beside its telephone.
ALTER TABLE companias ADD COLUMN cia_fax VARCHAR(30);

-- Spouse rows. The editor writes no item number, so the database numbers
-- each row: one row can then be changed or deleted alone.
CREATE TABLE clientes_conyuge (
  clc_id AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  clc_tipo VARCHAR(20),
  clc_nombres VARCHAR(100),
  clc_apellidos VARCHAR(100),
  clc_apodo VARCHAR(50),
  clc_cedula VARCHAR(20),
  clc_telefono VARCHAR(30),
  clc_direccion VARCHAR(250),
  clc_tiempo_casados VARCHAR(30),
  clc_hijos VARCHAR(10),
  clc_lugar_trabajo VARCHAR(100),
  clc_telefono_trabajo VARCHAR(30),
  clc_direccion_trabajo VARCHAR(250)
);
CREATE INDEX ix_clientes_conyuge_cliente ON clientes_conyuge (cia_codigo, clt_codigo);
CREATE INDEX ix_clientes_conyuge_cedula ON clientes_conyuge (clc_cedula);

-- Co-debtors (guarantors), numbered by the database like the spouse rows.
CREATE TABLE fiadores_clientes (
  fcl_id AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  fcl_tipo VARCHAR(20),
  fcl_nombre VARCHAR(150),
  fcl_apodo VARCHAR(50),
  fcl_cedula VARCHAR(20),
  fcl_telefono VARCHAR(30),
  fcl_direccion VARCHAR(250),
  fcl_descripcion_direccion VARCHAR(200),
  fcl_tiempo_viviendo VARCHAR(50),
  fcl_casa_propia_alquilada VARCHAR(1),
  fcl_parentesco VARCHAR(50),
  fcl_lugar_trabajo VARCHAR(100),
  fcl_telefono_trabajo VARCHAR(30),
  fcl_direccion_trabajo VARCHAR(250),
  fcl_puesto VARCHAR(100),
  fcl_sueldo NUMERIC(18,2) DEFAULT 0,
  fcl_tiempo_empresa NUMERIC(9,2) DEFAULT 0
);
CREATE INDEX ix_fiadores_clientes_cliente ON fiadores_clientes (cia_codigo, clt_codigo);
CREATE INDEX ix_fiadores_clientes_cedula ON fiadores_clientes (fcl_cedula);

-- Personal references; rcl_codigo is the item within the customer, from 0.
CREATE TABLE referencias_clientes (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  rcl_codigo INTEGER NOT NULL,
  rcl_nombre VARCHAR(150),
  rcl_apodo VARCHAR(50),
  rcl_parentesco VARCHAR(50),
  rcl_telefono VARCHAR(30),
  rcl_direccion VARCHAR(250),
  rcl_casa_propia VARCHAR(20),
  rcl_cedula VARCHAR(20),
  rcl_lugar_trabajo VARCHAR(100),
  rcl_telefono_trabajo VARCHAR(30),
  PRIMARY KEY (cia_codigo, clt_codigo, rcl_codigo)
);

-- Commercial references; rcl_limite_credito is the amount the entity financed.
CREATE TABLE referencia_comercial_cliente (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  rcl_codigo INTEGER NOT NULL,
  rcl_nombre VARCHAR(150),
  rcl_telefono VARCHAR(30),
  rcl_direccion VARCHAR(250),
  rcl_limite_credito NUMERIC(18,2) DEFAULT 0,
  PRIMARY KEY (cia_codigo, clt_codigo, rcl_codigo)
);

-- Places of employment; tra_codigo is the item within the customer, from 0.
CREATE TABLE clientes_trabajos (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  tra_codigo INTEGER NOT NULL,
  tra_descripcion VARCHAR(150),
  tra_puesto VARCHAR(100),
  tra_sueldo NUMERIC(18,2) DEFAULT 0,
  tra_tiempo VARCHAR(50),
  tra_supervisor_inmediato VARCHAR(100),
  tra_telefono1 VARCHAR(30),
  tra_direccion VARCHAR(250),
  PRIMARY KEY (cia_codigo, clt_codigo, tra_codigo)
);

-- The customer pick list of the sales and receivables forms. The columns are
-- named one by one: the schema upkeep may drop and add the class column.
CREATE VIEW viewcliente AS
SELECT c.cia_codigo, c.clt_codigo, c.clt_nombres, c.clt_apellidos,
       trim(coalesce(c.clt_nombres, '') || ' ' || coalesce(c.clt_apellidos, '')) AS clt_nombre_completo,
       c.clt_apodo, c.clt_cedula, c.clt_rnc, c.clt_telefono, c.clt_celular, c.clt_direccion,
       c.loc_codigo, c.cob_codigo, c.ven_codigo, c.tcl_codigo, c.cgr_codigo, c.stc_codigo, c.cpa_codigo,
       c.clt_limite_credito, c.clt_balance, c.clt_estado
  FROM clientes c;

-- The people related to a customer, for the contact list of customer notes.
CREATE VIEW viewcontacto_relacionado_cliente AS
SELECT cia_codigo, clt_codigo, 'ESPOSO(A)' AS tipo,
       trim(coalesce(clc_nombres, '') || ' ' || coalesce(clc_apellidos, '')) AS nombre,
       clc_apodo AS apodo, clc_telefono AS telefono, clc_telefono_trabajo AS telefono_trabajo,
       clc_tipo AS parentesco
  FROM clientes_conyuge
UNION ALL
SELECT cia_codigo, clt_codigo, 'CODEUDOR', fcl_nombre, fcl_apodo, fcl_telefono, fcl_telefono_trabajo,
       fcl_parentesco
  FROM fiadores_clientes
UNION ALL
SELECT cia_codigo, clt_codigo, 'REFERENCIA PERSONAL', rcl_nombre, rcl_apodo, rcl_telefono,
       rcl_telefono_trabajo, rcl_parentesco
  FROM referencias_clientes
UNION ALL
SELECT cia_codigo, clt_codigo, 'REFERENCIA COMERCIAL', rcl_nombre, NULL, rcl_telefono, NULL, NULL
  FROM referencia_comercial_cliente;
