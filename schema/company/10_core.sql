-- Company database: session core.
-- Companies, locations, divisions and warehouses, users and what each user may
-- reach, menu option groups, counters, fiscal receipt counters, document types,
-- module parameters, the audit log, system messages and the small catalogues
-- and ledgers that the shared session services look up.
--
-- Codes are short text keys typed by people (company, location, division and
-- warehouse codes are normally four characters). Flags hold 'S'/'N', states
-- 'A'/'I' unless a comment says otherwise.

-- ---------------------------------------------------------------------------
-- Companies, divisions, locations
-- ---------------------------------------------------------------------------

-- cia_ncf_cialoc: 'L' fiscal receipts numbered per location, anything else per
-- company. cia_ncf_tiposecuencia: 'D' counters per document type, anything
-- else per document class. cia_itbis is the sales-tax rate in percent.
CREATE TABLE companias (
  cia_codigo VARCHAR(10) NOT NULL,
  cia_descripcion VARCHAR(150),
  cia_slogan VARCHAR(200),
  cia_rnc VARCHAR(20),
  cia_direccion VARCHAR(200),
  cia_telefono VARCHAR(30),
  cia_itbis NUMERIC(9,4) DEFAULT 0,
  mon_codigo VARCHAR(10),
  cia_ncf_cialoc VARCHAR(1),
  cia_ncf_tiposecuencia VARCHAR(1),
  PRIMARY KEY (cia_codigo)
);

-- descripcion is the division's name; div_descripcion_corta labels the
-- dashboard bars. controlar_existencia_pos: stock is checked at the point of
-- sale. usr_recibe_notificacion: help-desk user who is told about postings of
-- the division. The late-charge columns default from the receivables
-- parameters.
CREATE TABLE divisiones (
  cia_codigo VARCHAR(10) NOT NULL,
  div_codigo VARCHAR(10) NOT NULL,
  descripcion VARCHAR(100),
  div_descripcion_corta VARCHAR(30),
  controlar_existencia_pos VARCHAR(1),
  usr_recibe_notificacion VARCHAR(20),
  div_porciento_mora NUMERIC(9,4),
  div_diasgracia_mora INTEGER,
  PRIMARY KEY (cia_codigo, div_codigo)
);

-- loc_tipo_impresion: 'FISCAL', 'NOFISCAL' or 'ADM' (administrative printing,
-- no fiscal receipts for consumers). loc_ind_ncf 'N': the location issues no
-- fiscal receipt numbers. alm_default: warehouse proposed on new documents.
-- The *_externa columns name the company, location and customer under which
-- externally financed sales are also posted.
CREATE TABLE localidades (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  div_codigo VARCHAR(10),
  loc_descripcion VARCHAR(100),
  loc_direccion VARCHAR(200),
  loc_telefono VARCHAR(30),
  loc_fax VARCHAR(30),
  loc_rnc VARCHAR(20),
  loc_tipo_impresion VARCHAR(10),
  loc_ind_ncf VARCHAR(1),
  loc_indicador_estadisticas VARCHAR(1),
  alm_default VARCHAR(10),
  cia_codigo_externa VARCHAR(10),
  loc_codigo_externa VARCHAR(10),
  clt_codigo_externo VARCHAR(20),
  PRIMARY KEY (cia_codigo, loc_codigo)
);
CREATE INDEX ix_localidades_division ON localidades (cia_codigo, div_codigo);

-- ---------------------------------------------------------------------------
-- Warehouses
-- ---------------------------------------------------------------------------

CREATE TABLE grupo_almacen (
  cia_codigo VARCHAR(10) NOT NULL,
  gal_codigo VARCHAR(10) NOT NULL,
  gal_descripcion VARCHAR(100),
  gal_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, gal_codigo)
);

-- alm_ind_facturable: sales may be invoiced from the warehouse.
-- alm_ind_principal: the warehouse whose cost prices are computed from.
CREATE TABLE almacenes (
  cia_codigo VARCHAR(10) NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  alm_descripcion VARCHAR(100),
  gal_codigo VARCHAR(10),
  alm_ind_facturable VARCHAR(1) DEFAULT 'S',
  alm_ind_principal VARCHAR(1) DEFAULT 'N',
  alm_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, alm_codigo)
);

-- The locations a warehouse serves. A location's default warehouse counts as
-- served even without a row here (see viewalmacen_localidad).
CREATE TABLE almacen_localidad (
  cia_codigo VARCHAR(10) NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo, alm_codigo, loc_codigo)
);
CREATE INDEX ix_almacen_localidad_loc ON almacen_localidad (cia_codigo, loc_codigo);

-- ---------------------------------------------------------------------------
-- Users and what they may reach
-- ---------------------------------------------------------------------------

-- One row per person who signs in. usr_codigo is what is typed at sign-in and
-- is unique; usuarioid is the numeric id that option-group membership and
-- internal banner addressees refer to, handed out by the database.
-- usr_password holds the password after the sign-in's character scrambling:
-- same length as typed, one character per character, so 100 is ample.
-- cia_codigo and caj_codigo: the cash box the user opened last and its company.
-- identificacion (cédula) ties the user to the help-desk user.
CREATE TABLE usuarios (
  usuarioid AUTOID,
  usr_codigo VARCHAR(20) NOT NULL,
  usr_nombre VARCHAR(100),
  usr_email VARCHAR(100),
  usr_password VARCHAR(100),
  usr_estado VARCHAR(1),
  identificacion VARCHAR(20),
  cia_codigo VARCHAR(10),
  usr_crea_cliente VARCHAR(1),
  usr_modifica_cliente VARCHAR(1),
  usr_borra_cliente VARCHAR(1),
  usr_crea_articulo VARCHAR(1),
  usr_modifica_articulo VARCHAR(1),
  usr_borra_articulo VARCHAR(1),
  usr_crea_suplidor VARCHAR(1),
  usr_modifica_suplidor VARCHAR(1),
  usr_borra_suplidor VARCHAR(1),
  usr_crea_empleado VARCHAR(1),
  usr_modifica_empleado VARCHAR(1),
  usr_borra_empleado VARCHAR(1),
  usr_borra_item VARCHAR(1),
  usr_ver_costo VARCHAR(1),
  indicador_seguimiento VARCHAR(1),
  usr_ind_cajero VARCHAR(1),
  usr_multiples_sesiones VARCHAR(1),
  usr_accesos_operaciones VARCHAR(1),
  usr_accesos_finanzas VARCHAR(1),
  usr_ind_administrador VARCHAR(1),
  usr_recibe_notificacion VARCHAR(1),
  ven_codigo VARCHAR(10),
  caj_codigo VARCHAR(10)
);
CREATE UNIQUE INDEX ux_usuarios_codigo ON usuarios (usr_codigo);

-- Companies a user may enter.
CREATE TABLE usuario_compania (
  usr_codigo VARCHAR(20) NOT NULL,
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (usr_codigo, cia_codigo)
);
CREATE INDEX ix_usuario_compania_cia ON usuario_compania (cia_codigo);

-- Locations a user may work in, per company. The user's divisions follow from
-- the locations, and the user's warehouses from the warehouses that serve
-- those locations.
CREATE TABLE usuarios_localidades (
  cia_codigo VARCHAR(10) NOT NULL,
  usr_codigo VARCHAR(20) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo, usr_codigo, loc_codigo)
);
CREATE INDEX ix_usuarios_localidades_usr ON usuarios_localidades (usr_codigo, cia_codigo);

-- Warehouses handed to a user directly, for the forms that restrict a choice
-- to the user's own warehouses whatever the location.
CREATE TABLE usuarios_almacenes (
  cia_codigo VARCHAR(10) NOT NULL,
  usr_codigo VARCHAR(20) NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo, usr_codigo, alm_codigo)
);

-- ---------------------------------------------------------------------------
-- Menu option groups (shared with the desktop program)
-- ---------------------------------------------------------------------------

-- companiaid is the company code read as a number. modulo: 'BMQLUN' for the
-- web program, 'KTV' for the desktop program. A code names one group of a
-- module in a company.
CREATE TABLE grupo_opciones (
  id_grupo_opciones AUTOID,
  companiaid INTEGER,
  modulo VARCHAR(20),
  codigo VARCHAR(30),
  descripcion VARCHAR(100),
  comentario VARCHAR(250)
);
CREATE UNIQUE INDEX ux_grupo_opciones_codigo ON grupo_opciones (companiaid, modulo, codigo);

-- One row per option of a group, numbered by item from 1. id_opcion is the
-- menu item's name (web) or the desktop option key; opcion_visible 'S' grants
-- it. The desktop editor stores its description wrapped in <pre> markup.
CREATE TABLE grupo_opciones_detalle (
  id_grupo_opciones INTEGER NOT NULL,
  item INTEGER NOT NULL,
  id_opcion VARCHAR(100),
  descripcion_opcion VARCHAR(400),
  opcion_visible VARCHAR(1),
  PRIMARY KEY (id_grupo_opciones, item)
);
CREATE INDEX ix_grupo_opciones_detalle_opc ON grupo_opciones_detalle (id_grupo_opciones, id_opcion);

-- Members of a group, by usuarios.usuarioid.
CREATE TABLE grupo_opciones_usuario (
  id_grupo_opciones INTEGER NOT NULL,
  usuarioid INTEGER NOT NULL,
  PRIMARY KEY (id_grupo_opciones, usuarioid)
);
CREATE INDEX ix_grupo_opciones_usuario_usr ON grupo_opciones_usuario (usuarioid);

-- ---------------------------------------------------------------------------
-- Banner messages and messages shown to users
-- ---------------------------------------------------------------------------

-- Announcements of this installation for the scrolling banner.
-- indefinido 'S': no date range. prioridad: 'Urgente', 'Importante', 'Normal'.
-- alcance: 'General' (everybody) or 'Usuario' (the addressees below).
-- estado: 'Activo' to show.
CREATE TABLE mensaje_interno (
  idmensaje AUTOID,
  mensaje VARCHAR(250) NOT NULL,
  indefinido VARCHAR(1) NOT NULL,
  fecha_inicio DATETIME NOT NULL,
  fecha_fin DATETIME NOT NULL,
  prioridad VARCHAR(10) NOT NULL,
  alcance VARCHAR(10) NOT NULL,
  estado VARCHAR(10) NOT NULL
);

-- Addressees of a message whose alcance is 'Usuario' (usuarios.usuarioid).
CREATE TABLE mensaje_interno_detalle (
  idmensaje INTEGER NOT NULL,
  usuarioid INTEGER NOT NULL,
  PRIMARY KEY (idmensaje, usuarioid)
);

-- Every text shown to a user, keyed by its default wording in upper case, so
-- an installation can reword any message by editing descripcion.
CREATE TABLE mensaje_sistema (
  codigo VARCHAR(250) NOT NULL,
  descripcion VARCHAR(500),
  PRIMARY KEY (codigo)
);

-- ---------------------------------------------------------------------------
-- Audit log
-- ---------------------------------------------------------------------------

-- One row per noteworthy action: sign-in and sign-out, document saves,
-- postings, annulments, reversals, prints, closings and master-data changes.
-- numero is the document number; numero_documento keeps the number as given
-- when it is not numeric (supplier and article codes). fecha and hora are
-- the web server's clock. before_edit / after_post: text images of a master
-- record around a change. The two notification columns mark rows that the
-- help desk should pass on.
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
  before_edit TEXT,
  after_post TEXT
);
CREATE INDEX ix_proceso_ejecutado_doc ON proceso_ejecutado (cia_codigo, loc_codigo, tdo_codigo, numero);
CREATE INDEX ix_proceso_ejecutado_fecha ON proceso_ejecutado (fecha, usr_codigo);

-- ---------------------------------------------------------------------------
-- Currencies
-- ---------------------------------------------------------------------------

CREATE TABLE monedas (
  mon_codigo VARCHAR(10) NOT NULL,
  mon_descripcion VARCHAR(100),
  mon_simbolo VARCHAR(10),
  PRIMARY KEY (mon_codigo)
);

-- Rate of mon_codigo expressed in mon_codigo_base, valid from fecha on.
CREATE TABLE monedas_conversion (
  mon_codigo VARCHAR(10) NOT NULL,
  mon_codigo_base VARCHAR(10) NOT NULL,
  fecha DATE NOT NULL,
  mon_tasa NUMERIC(18,6) NOT NULL,
  PRIMARY KEY (mon_codigo, mon_codigo_base, fecha)
);

-- ---------------------------------------------------------------------------
-- Document types, numbering and fiscal receipt counters
-- ---------------------------------------------------------------------------

-- Document types per company. tdo_tipo is the class ('FT' invoice, 'RI'
-- receipt, 'NC'/'ND' credit and debit notes, 'AJ' adjustment, 'TR' transfer,
-- 'CO' purchase, 'OC' purchase order, 'RM' requisition, 'OI' other income,
-- 'DV' sales return or cash disbursement, told apart by the cash and
-- receivables flags). The afecta_* flags say which
-- ledgers a posting touches. tdo_entrada_salida 'E'/'S': stock in or out.
-- tdo_debito_credito 'D'/'C'. tdo_ediario_banco 'E': the document carries an
-- accounting split. tdo_codigo_entrada: entry type a transfer creates at its
-- destination. tdo_formato_impresion 'M' half letter, 'C' full letter.
-- ncf_codigo / ncf_secuencia: the type's own fiscal receipt counter, used
-- when the company numbers per company and per document type; the counter
-- marks tdo_estado 'I' once it has issued a number.
CREATE TABLE tipos_documentos (
  cia_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tdo_descripcion VARCHAR(100),
  tdo_tipo VARCHAR(4),
  tdo_estado VARCHAR(1) DEFAULT 'A',
  tdo_entrada_salida VARCHAR(1),
  tdo_debito_credito VARCHAR(1),
  tdo_afecta_existencia VARCHAR(1) DEFAULT 'N',
  tdo_afecta_costo VARCHAR(1) DEFAULT 'N',
  tdo_afecta_cxp VARCHAR(1) DEFAULT 'N',
  tdo_afecta_cxc VARCHAR(1) DEFAULT 'N',
  tdo_afecta_caja VARCHAR(1) DEFAULT 'N',
  tdo_afecta_pagares VARCHAR(1) DEFAULT 'N',
  tdo_ind_cuadre_caja VARCHAR(1) DEFAULT 'N',
  tdo_presentar_desglose VARCHAR(1) DEFAULT 'N',
  tdo_requiere_autorizacion VARCHAR(1) DEFAULT 'N',
  tdo_requiere_revision VARCHAR(1) DEFAULT 'N',
  tdo_autorizar_imprimir VARCHAR(1) DEFAULT 'N',
  tdo_autorizar VARCHAR(1) DEFAULT 'N',
  tdo_ind_logo VARCHAR(1) DEFAULT 'N',
  tdo_ind_ncf VARCHAR(1) DEFAULT 'N',
  tdo_formato_impresion VARCHAR(1),
  tdo_ediario_banco VARCHAR(1),
  tdo_codigo_entrada VARCHAR(10),
  cat_codigo VARCHAR(20),
  ncf_codigo VARCHAR(11),
  ncf_secuencia VARCHAR(8),
  PRIMARY KEY (cia_codigo, tdo_codigo)
);
CREATE INDEX ix_tipos_documentos_tipo ON tipos_documentos (cia_codigo, tdo_tipo);

-- Document number counter per company, location and type: tdo_secuencia is
-- the last number handed out. The same row carries the location's fiscal
-- receipt counter for the type (used when the company numbers per location
-- and per document type); sdl_estado turns 'I' once it has issued a number.
CREATE TABLE secuencia_documentos_loc (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tdo_secuencia INTEGER DEFAULT 0,
  ncf_codigo VARCHAR(11),
  ncf_secuencia VARCHAR(8),
  sdl_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo)
);

-- Code counters of master records and requests ('SUP', 'CLT', 'CDC', 'SCR',
-- 'CRM', 'ART' with a line or sub-line prefix). The row of company '0' is the
-- article counter shared by all companies.
CREATE TABLE secuencias (
  cia_codigo VARCHAR(10) NOT NULL,
  sec_codigo VARCHAR(40) NOT NULL,
  sec_ultimo INTEGER DEFAULT 0,
  PRIMARY KEY (cia_codigo, sec_codigo)
);

-- Fiscal receipt types of a company. ncf_codigo is the 11-character prefix of
-- every number of the type; a full number adds an 8-digit sequence.
-- ncf_secuencia keeps the last sequence issued for the type (eight digits).
-- ncf_ind_credito_fiscal 'S': the receipt gives tax credit.
CREATE TABLE comprobantes_fiscales (
  cia_codigo VARCHAR(10) NOT NULL,
  ncf_codigo VARCHAR(11) NOT NULL,
  ncf_descripcion VARCHAR(100),
  requiere_rnc VARCHAR(1) DEFAULT 'N',
  ncf_ind_credito_fiscal VARCHAR(1) DEFAULT 'N',
  extension_impresora_fiscal VARCHAR(10),
  ncf_secuencia VARCHAR(8),
  ncf_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, ncf_codigo)
);

-- Fiscal receipt counters per document class of the company ('FT', 'CO',
-- 'NC', 'ND', 'GM'), used when the company numbers per company and per class.
-- ncf_secuencia_final is the last number of the range the tax office granted.
CREATE TABLE clases_documentos (
  cia_codigo VARCHAR(10) NOT NULL,
  cld_codigo VARCHAR(4) NOT NULL,
  cld_descripcion VARCHAR(100),
  ncf_codigo VARCHAR(11),
  ncf_secuencia VARCHAR(8),
  ncf_secuencia_final INTEGER DEFAULT 0,
  cld_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cld_codigo)
);

-- The same counters per location and receipt type, used when the company
-- numbers per location and per class.
CREATE TABLE clases_documentos_localidad (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  cld_codigo VARCHAR(4) NOT NULL,
  ncf_codigo VARCHAR(11) NOT NULL,
  ncf_secuencia VARCHAR(8),
  ncf_secuencia_final INTEGER DEFAULT 0,
  cdl_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, loc_codigo, cld_codigo, ncf_codigo)
);

-- ---------------------------------------------------------------------------
-- Module parameters: one row per company
-- ---------------------------------------------------------------------------

-- Inventory. par_costo_utilizado: 'U' last cost, 'E' standard, otherwise
-- average. par_formato_compra 'avanzado': purchase entry mode.
-- par_secuencia_articulos: article code prefix ('L' line, 'S' sub-line, 'M'
-- typed by hand). par_aproximacion: rounding step of sale prices.
-- referencia_articulo_usado: suffix that marks used articles. The tdo_* and
-- par_tdo_* columns name the document types the inventory processes create.
CREATE TABLE parametros_inv (
  cia_codigo VARCHAR(10) NOT NULL,
  par_costo_utilizado VARCHAR(1),
  par_formato_compra VARCHAR(20),
  par_secuencia_articulos VARCHAR(1),
  par_aproximacion INTEGER DEFAULT 0,
  par_puerto_salida_label VARCHAR(100),
  referencia_articulo_usado VARCHAR(20),
  par_tdo_entrada_fisico VARCHAR(10),
  par_tdo_salida_fisico VARCHAR(10),
  par_tdo_ajuste_costos VARCHAR(10),
  par_tdo_ajuste_precios VARCHAR(10),
  par_tdo_orden_compra VARCHAR(10),
  tdo_compra VARCHAR(10),
  tdo_devolucion_compra VARCHAR(10),
  tdo_incaute VARCHAR(10),
  tdo_entrega_voluntaria VARCHAR(10),
  tdo_entrada_transferencia VARCHAR(10),
  tdo_salida_transferencia VARCHAR(10),
  PRIMARY KEY (cia_codigo)
);

-- Invoicing. par_controlar_existencia_pos: stock is checked when selling.
-- par_ind_backorder: selling beyond stock is recorded as backorder. The
-- par_*_codigo columns are the defaults of a new invoice.
CREATE TABLE parametros_fac (
  cia_codigo VARCHAR(10) NOT NULL,
  par_ind_tres_d VARCHAR(1),
  par_desglozar_unm VARCHAR(1),
  par_tdo_iniciales VARCHAR(10),
  par_controlar_existencia_pos VARCHAR(1),
  par_ind_backorder VARCHAR(1),
  par_tdo_codigo VARCHAR(10),
  par_cpa_codigo VARCHAR(10),
  par_clt_codigo VARCHAR(20),
  par_fpa_codigo VARCHAR(10),
  par_ven_codigo VARCHAR(10),
  tdo_recibo_devolucion VARCHAR(10),
  PRIMARY KEY (cia_codigo)
);

-- Receivables. Late charges: par_cargos_auto switches them on, par_cargos is
-- the percent per period, par_cargos_gracia the grace days.
CREATE TABLE parametros_cxc (
  cia_codigo VARCHAR(10) NOT NULL,
  par_cob_codigo VARCHAR(10),
  tdo_nc VARCHAR(10),
  tdo_nd VARCHAR(10),
  par_cargos_auto VARCHAR(1),
  par_cargos NUMERIC(9,4) DEFAULT 0,
  par_cargos_gracia INTEGER DEFAULT 0,
  cargo_acumulativo VARCHAR(1),
  cargo_base_ultimo_pago VARCHAR(1),
  PRIMARY KEY (cia_codigo)
);

-- Accounting: the control accounts postings use. inventario_periodico 'S':
-- periodic rather than perpetual inventory.
CREATE TABLE parametros_con (
  cia_codigo VARCHAR(10) NOT NULL,
  cat_inventario VARCHAR(20),
  cat_inventario_transito VARCHAR(20),
  cat_cxc_clientes VARCHAR(20),
  cat_itbis_pagado VARCHAR(20),
  cat_descuento_compras VARCHAR(20),
  cat_efectivo VARCHAR(20),
  inventario_periodico VARCHAR(1),
  PRIMARY KEY (cia_codigo)
);

-- Cash: default types of disbursements and other income, and payment means.
CREATE TABLE parametro_caja (
  cia_codigo VARCHAR(10) NOT NULL,
  tdo_codigo_desembolso VARCHAR(10),
  tdo_codigo_otroingreso VARCHAR(10),
  fpa_codigo VARCHAR(10),
  PRIMARY KEY (cia_codigo)
);

-- Parameters of modules this program does not run (payables, banks, payroll,
-- fixed assets, real estate); kept so that asking for them finds a table.
CREATE TABLE parametros_cxp (
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo)
);
CREATE TABLE parametros_bco (
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo)
);
CREATE TABLE parametros_nom (
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo)
);
CREATE TABLE parametros_acf (
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo)
);
CREATE TABLE parametros_inm (
  cia_codigo VARCHAR(10) NOT NULL,
  PRIMARY KEY (cia_codigo)
);

-- ---------------------------------------------------------------------------
-- Accounting catalogues and fiscal periods
-- ---------------------------------------------------------------------------

-- Chart of accounts. cat_tipo 'D' detail (postable) account; cat_clase is the
-- first digit group (1 assets, 2 liabilities ...).
CREATE TABLE catalogo_cuentas (
  cia_codigo VARCHAR(10) NOT NULL,
  cat_codigo VARCHAR(20) NOT NULL,
  cat_descripcion VARCHAR(150),
  cat_tipo VARCHAR(1),
  cat_clase VARCHAR(2),
  cat_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cat_codigo)
);

-- Journals and their entry counters per location.
CREATE TABLE codigos_diario (
  cia_codigo VARCHAR(10) NOT NULL,
  cdi_codigo VARCHAR(10) NOT NULL,
  cdi_descripcion VARCHAR(100),
  PRIMARY KEY (cia_codigo, cdi_codigo)
);

CREATE TABLE codigos_diario_localidad (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  cdi_codigo VARCHAR(10) NOT NULL,
  cdl_secuencia INTEGER DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, cdi_codigo)
);

-- Journal entries (header level).
CREATE TABLE diario_general (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  cdi_codigo VARCHAR(10) NOT NULL,
  dig_codigo INTEGER NOT NULL,
  dig_fecha DATE,
  dig_concepto VARCHAR(250),
  PRIMARY KEY (cia_codigo, loc_codigo, cdi_codigo, dig_codigo)
);

-- Fiscal periods: pfi_codigo is the fiscal year's code, dpf_codigo the period
-- within it.
CREATE TABLE periodo_fiscal_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  pfi_codigo VARCHAR(10) NOT NULL,
  dpf_codigo VARCHAR(10) NOT NULL,
  pfi_ano VARCHAR(4),
  dpf_fecha_inicio DATE,
  dpf_fecha_fin DATE,
  PRIMARY KEY (cia_codigo, pfi_codigo, dpf_codigo)
);

-- Whether a period is open for postings at a location (dpf_estado 'A').
CREATE TABLE periodo_fiscal_localidad (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  pfi_codigo VARCHAR(10) NOT NULL,
  dpf_codigo VARCHAR(10) NOT NULL,
  dpf_estado VARCHAR(1),
  dpf_fecha_inicio DATE,
  dpf_fecha_fin DATE,
  PRIMARY KEY (cia_codigo, loc_codigo, pfi_codigo, dpf_codigo)
);

CREATE TABLE clasificacion_costos_gastos (
  cia_codigo VARCHAR(10) NOT NULL,
  ccg_codigo VARCHAR(10) NOT NULL,
  ccg_descripcion VARCHAR(100),
  ccg_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, ccg_codigo)
);

-- ---------------------------------------------------------------------------
-- Banks and cash boxes
-- ---------------------------------------------------------------------------

CREATE TABLE bancos (
  cia_codigo VARCHAR(10) NOT NULL,
  ban_codigo VARCHAR(10) NOT NULL,
  ban_descripcion VARCHAR(100),
  PRIMARY KEY (cia_codigo, ban_codigo)
);

-- Bank accounts with their last numbers of cheques, transfers, deposits,
-- debit and credit notes; the *_automaticos flags say whether the number is
-- proposed by the counter.
CREATE TABLE bancos_cuentas (
  cia_codigo VARCHAR(10) NOT NULL,
  ban_codigo VARCHAR(10) NOT NULL,
  cta_numero VARCHAR(30) NOT NULL,
  cta_descripcion VARCHAR(100),
  cat_codigo VARCHAR(20),
  mon_codigo VARCHAR(10),
  cta_chk_numero INTEGER DEFAULT 0,
  cta_tra_numero INTEGER DEFAULT 0,
  cta_dpt_numero INTEGER DEFAULT 0,
  cta_deb_numero INTEGER DEFAULT 0,
  cta_cre_numero INTEGER DEFAULT 0,
  cta_chk_automaticos VARCHAR(1),
  cta_tra_automaticos VARCHAR(1),
  cta_dpt_automaticos VARCHAR(1),
  cta_deb_automaticos VARCHAR(1),
  cta_cre_automaticos VARCHAR(1),
  PRIMARY KEY (cia_codigo, ban_codigo, cta_numero)
);

-- Cash boxes of a location. caj_estado 'C' closed, 'A' open with caj_turno.
CREATE TABLE caja (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  caj_codigo VARCHAR(10) NOT NULL,
  caj_descripcion VARCHAR(50),
  caj_estado VARCHAR(1) DEFAULT 'C',
  caj_turno VARCHAR(1),
  caj_ultimo_desembolso INTEGER DEFAULT 0,
  cat_codigo VARCHAR(20),
  tdo_codigo VARCHAR(10),
  caj_ind_cajachica VARCHAR(1) DEFAULT 'N',
  PRIMARY KEY (cia_codigo, loc_codigo, caj_codigo)
);

-- Concepts of cash disbursements and other income.
CREATE TABLE desembolsos_conceptos (
  cia_codigo VARCHAR(10) NOT NULL,
  cdc_codigo VARCHAR(10) NOT NULL,
  cdc_descripcion VARCHAR(100),
  cat_codigo VARCHAR(20),
  cdc_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cdc_codigo)
);

-- ---------------------------------------------------------------------------
-- Sales people, collectors, payment terms, transport
-- ---------------------------------------------------------------------------

CREATE TABLE vendedores (
  cia_codigo VARCHAR(10) NOT NULL,
  ven_codigo VARCHAR(10) NOT NULL,
  ven_nombre VARCHAR(50) NOT NULL,
  ven_cedula VARCHAR(15),
  ven_direccion VARCHAR(100),
  ven_telefono VARCHAR(15),
  ven_minimo_venta NUMERIC(18,2) DEFAULT 0,
  ven_ind_comision VARCHAR(1),
  ven_comision NUMERIC(9,4) DEFAULT 0,
  ven_comision_credito NUMERIC(9,4) DEFAULT 0,
  ven_estado VARCHAR(1) DEFAULT 'A',
  gve_codigo VARCHAR(10),
  div_codigo VARCHAR(10),
  PRIMARY KEY (cia_codigo, ven_codigo)
);

CREATE TABLE cobradores (
  cia_codigo VARCHAR(10) NOT NULL,
  cob_codigo VARCHAR(10) NOT NULL,
  cob_nombre VARCHAR(50),
  cob_cedula VARCHAR(15),
  cob_telefono VARCHAR(15),
  cob_comision NUMERIC(9,4) DEFAULT 0,
  cob_comision_mora NUMERIC(9,4) DEFAULT 0,
  cob_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cob_codigo)
);

-- Payment terms; cpa_dias is the credit period in days.
CREATE TABLE condiciones_pago (
  cia_codigo VARCHAR(10) NOT NULL,
  cpa_codigo VARCHAR(10) NOT NULL,
  cpa_descripcion VARCHAR(100),
  tdo_codigo VARCHAR(10),
  cpa_dias INTEGER DEFAULT 0,
  cpa_afecta_cliente VARCHAR(1) DEFAULT 'S',
  cpa_afecta_suplidor VARCHAR(1) DEFAULT 'S',
  cpa_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cpa_codigo)
);

CREATE TABLE medios_transporte (
  cia_codigo VARCHAR(10) NOT NULL,
  mtr_codigo VARCHAR(10) NOT NULL,
  mtr_descripcion VARCHAR(100),
  PRIMARY KEY (cia_codigo, mtr_codigo)
);

CREATE TABLE choferes (
  cia_codigo VARCHAR(10) NOT NULL,
  cho_codigo VARCHAR(10) NOT NULL,
  cho_nombres VARCHAR(100),
  PRIMARY KEY (cia_codigo, cho_codigo)
);

-- ---------------------------------------------------------------------------
-- Customers and their classifications
-- ---------------------------------------------------------------------------

-- cgr_indicador_relacionado 'S': a group of related parties, left out of the
-- sales and collection dashboards.
CREATE TABLE clientes_grupos (
  cia_codigo VARCHAR(10) NOT NULL,
  cgr_codigo VARCHAR(10) NOT NULL,
  cgr_descripcion VARCHAR(100),
  cgr_indicador_relacionado VARCHAR(1) DEFAULT 'N',
  cgr_generar_factura VARCHAR(1) DEFAULT 'S',
  cgr_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, cgr_codigo)
);

CREATE TABLE tipos_clientes (
  cia_codigo VARCHAR(10) NOT NULL,
  tcl_codigo VARCHAR(10) NOT NULL,
  tcl_descripcion VARCHAR(100),
  tcl_ind_corporativo VARCHAR(1) DEFAULT 'N',
  cat_codigo VARCHAR(20),
  tcl_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, tcl_codigo)
);

-- stc_condicion: 'A' active, 'I' inactive, 'C' credit suspended, 'L' legal.
CREATE TABLE status_clientes (
  cia_codigo VARCHAR(10) NOT NULL,
  stc_codigo VARCHAR(10) NOT NULL,
  stc_descripcion VARCHAR(100),
  stc_condicion VARCHAR(1) DEFAULT 'A',
  stc_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, stc_codigo)
);

-- Customer classes by average days of late payment, from ccl_desde_dia to
-- ccl_hasta_dia. ccl_ind_default 'S' marks the class of new customers (it is
-- never chosen by payment behaviour). Each company gets the classes N, A-F
-- when it is set up.
CREATE TABLE clasificacion_cliente (
  cia_codigo VARCHAR(10) NOT NULL,
  ccl_codigo VARCHAR(4) NOT NULL,
  ccl_descripcion VARCHAR(20) NOT NULL,
  ccl_desde_dia INTEGER NOT NULL,
  ccl_hasta_dia INTEGER,
  ccl_ind_default VARCHAR(1) NOT NULL,
  ccl_estado VARCHAR(1) NOT NULL,
  PRIMARY KEY (cia_codigo, ccl_codigo)
);

-- Customers: the identifying and classifying columns. clt_balance is the
-- running receivable balance kept by the invoice posting.
CREATE TABLE clientes (
  cia_codigo VARCHAR(10) NOT NULL,
  clt_codigo VARCHAR(20) NOT NULL,
  clt_nombres VARCHAR(100),
  clt_apellidos VARCHAR(100),
  clt_descripcion VARCHAR(200),
  clt_apodo VARCHAR(50),
  clt_cedula VARCHAR(20),
  clt_telefono VARCHAR(30),
  clt_celular VARCHAR(30),
  clt_direccion VARCHAR(250),
  clt_sexo VARCHAR(20),
  clt_estado_civil VARCHAR(20),
  clt_paga_itbis VARCHAR(1),
  cob_codigo VARCHAR(10),
  ven_codigo VARCHAR(10),
  cpa_codigo VARCHAR(10),
  cgr_codigo VARCHAR(10),
  tcl_codigo VARCHAR(10),
  stc_codigo VARCHAR(10),
  ccl_codigo VARCHAR(4),
  loc_codigo VARCHAR(10),
  pro_codigo VARCHAR(10),
  sec_codigo VARCHAR(10),
  clt_limite_credito NUMERIC(18,2) DEFAULT 0,
  clt_balance NUMERIC(18,2) DEFAULT 0,
  clt_fecha_ultimo_pago DATE,
  PRIMARY KEY (cia_codigo, clt_codigo)
);
CREATE INDEX ix_clientes_nombres ON clientes (cia_codigo, clt_nombres);
CREATE INDEX ix_clientes_cedula ON clientes (cia_codigo, clt_cedula);

-- Follow-up note statuses and next-step actions of customer notes.
CREATE TABLE status_nota (
  cia_codigo VARCHAR(10) NOT NULL,
  status_notaid INTEGER NOT NULL,
  descripcion VARCHAR(100),
  estado VARCHAR(1) DEFAULT 'A',
  aplica_seguimiento_cliente VARCHAR(1),
  PRIMARY KEY (cia_codigo, status_notaid)
);

CREATE TABLE accion (
  cia_codigo VARCHAR(10) NOT NULL,
  codigo_accion VARCHAR(10) NOT NULL,
  descripcion_accion VARCHAR(100),
  estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, codigo_accion)
);

-- ---------------------------------------------------------------------------
-- Articles, units and stock
-- ---------------------------------------------------------------------------

-- Units of measure are shared by all companies.
CREATE TABLE unidades_medidas (
  unm_codigo VARCHAR(8) NOT NULL,
  unm_descripcion VARCHAR(100),
  unm_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (unm_codigo)
);

-- unm_cantidad: how many base units make one unit.
CREATE TABLE unidades_medidas_conversion (
  unm_codigo VARCHAR(8) NOT NULL,
  unm_codigo_base VARCHAR(8) NOT NULL,
  unm_cantidad NUMERIC(18,6) DEFAULT 1,
  unm_factor NUMERIC(18,6) DEFAULT 1,
  unm_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (unm_codigo, unm_codigo_base)
);

-- Inventory types of a company; the first one is the one the program works in.
CREATE TABLE tipos_inventario (
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  tpi_descripcion VARCHAR(100),
  tpi_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, tpi_codigo)
);

CREATE TABLE lineas (
  cia_codigo VARCHAR(10) NOT NULL,
  lin_codigo VARCHAR(10) NOT NULL,
  lin_descripcion VARCHAR(100),
  lin_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, lin_codigo)
);

-- cat_inventario: inventory account of the sub-line's articles.
CREATE TABLE sublineas (
  cia_codigo VARCHAR(10) NOT NULL,
  lin_codigo VARCHAR(10) NOT NULL,
  sbl_codigo VARCHAR(10) NOT NULL,
  sbl_descripcion VARCHAR(100),
  cat_inventario VARCHAR(20),
  sbl_markup_vendedor NUMERIC(9,4) DEFAULT 0,
  sbl_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, lin_codigo, sbl_codigo)
);

CREATE TABLE marcas (
  cia_codigo VARCHAR(10) NOT NULL,
  mar_codigo VARCHAR(10) NOT NULL,
  mar_descripcion VARCHAR(100),
  mar_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, mar_codigo)
);

CREATE TABLE modelos (
  cia_codigo VARCHAR(10) NOT NULL,
  mar_codigo VARCHAR(10) NOT NULL,
  mod_codigo VARCHAR(10) NOT NULL,
  mod_descripcion VARCHAR(100),
  mod_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, mar_codigo, mod_codigo)
);

-- Articles (products and services). Percentages are in percent;
-- art_porciento_itbis is the article's sales-tax rate. art_ind_ensamblado
-- 'S': sold as a kit, whose components move in stock instead of the article.
CREATE TABLE articulos (
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  art_id INTEGER,
  art_descripcion VARCHAR(100),
  art_referencia VARCHAR(22),
  art_codigo_barra VARCHAR(30),
  unm_codigo VARCHAR(8),
  lin_codigo VARCHAR(10),
  sbl_codigo VARCHAR(10),
  mar_codigo VARCHAR(10),
  mod_codigo VARCHAR(10),
  cat_codigo VARCHAR(20),
  art_ubicacion VARCHAR(50),
  art_precio NUMERIC(18,4) DEFAULT 0,
  art_otro_precio NUMERIC(18,4) DEFAULT 0,
  art_markup_costo NUMERIC(9,4) DEFAULT 0,
  art_markup NUMERIC(9,4) DEFAULT 0,
  art_margen_minimo_venta NUMERIC(9,4) DEFAULT 0,
  art_markup_credito NUMERIC(9,4) DEFAULT 0,
  art_margen_minimo_pormayor NUMERIC(9,4) DEFAULT 0,
  art_markup_vendedor NUMERIC(9,4) DEFAULT 0,
  art_porciento_itbis NUMERIC(9,4) DEFAULT 0,
  art_porciento_estandar NUMERIC(9,4) DEFAULT 0,
  art_descuento_maximo NUMERIC(9,4) DEFAULT 0,
  art_ind_impuesto VARCHAR(1),
  art_aplica_descuento VARCHAR(1),
  art_controla_existencia VARCHAR(1),
  art_modificar_precio VARCHAR(1),
  art_ind_facturable VARCHAR(1),
  art_facturar_peso VARCHAR(1),
  art_despacho_conduce VARCHAR(1),
  art_ind_precio_unm VARCHAR(1),
  art_facturar_debajo_costo VARCHAR(1),
  art_ind_ensamblado VARCHAR(1) DEFAULT 'N',
  art_ind_serial VARCHAR(1),
  art_serie_automatica VARCHAR(1),
  art_control_serie_despacho VARCHAR(1),
  art_ajustar_comision VARCHAR(1),
  art_ind_generico VARCHAR(1),
  art_costo_promedio NUMERIC(18,4),
  art_ultimo_costo NUMERIC(18,4),
  art_otro_costo NUMERIC(18,4),
  art_costo_estandar NUMERIC(18,4),
  art_comision NUMERIC(9,4),
  art_codigo_master VARCHAR(20),
  art_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, tpi_codigo, art_codigo)
);
CREATE INDEX ix_articulos_descripcion ON articulos (cia_codigo, art_descripcion);
CREATE INDEX ix_articulos_barra ON articulos (cia_codigo, art_codigo_barra);

-- Components of a kit: art_cantidad units of the component in one kit.
CREATE TABLE articulos_ensamblados (
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  art_codigo_componente VARCHAR(20) NOT NULL,
  art_descripcion VARCHAR(150),
  art_cantidad NUMERIC(18,4) DEFAULT 1,
  PRIMARY KEY (cia_codigo, tpi_codigo, art_codigo, art_codigo_componente)
);

-- Price of an article per division.
CREATE TABLE precio_articulo_division (
  id_articulo INTEGER NOT NULL,
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  div_codigo VARCHAR(10) NOT NULL,
  art_precio NUMERIC(18,2) NOT NULL,
  PRIMARY KEY (id_articulo, div_codigo)
);

-- Stock and unit costs of an article in a warehouse, kept as computed (an
-- average of 9.8333... stays so on both engines). ara_backorder: quantity
-- sold without stock; ara_fecha_fin_existencia: when stock last ran out. The
-- transit columns hold transfers sent but not yet received.
CREATE TABLE articulos_almacen (
  cia_codigo VARCHAR(10) NOT NULL,
  alm_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  ara_existencia DOUBLE PRECISION DEFAULT 0,
  ara_costo_promedio DOUBLE PRECISION DEFAULT 0,
  ara_ultimo_costo DOUBLE PRECISION DEFAULT 0,
  ara_costo_estandar DOUBLE PRECISION DEFAULT 0,
  ara_costo_promedio_anterior DOUBLE PRECISION,
  ara_ultimo_costo_anterior DOUBLE PRECISION,
  ara_backorder NUMERIC(18,4) DEFAULT 0,
  ara_fecha_fin_existencia DATE,
  ara_entradas_transito NUMERIC(18,4) DEFAULT 0,
  ara_salidas_transito NUMERIC(18,4) DEFAULT 0,
  ara_existencia_minima NUMERIC(18,4) DEFAULT 0,
  ara_existencia_maxima NUMERIC(18,4) DEFAULT 0,
  ara_punto_reorden NUMERIC(18,4) DEFAULT 0,
  ara_ind_toma_fisica VARCHAR(1),
  PRIMARY KEY (cia_codigo, alm_codigo, tpi_codigo, art_codigo)
);
CREATE INDEX ix_articulos_almacen_art ON articulos_almacen (cia_codigo, art_codigo);
-- @postgresql
-- Every posting rewrites its stock rows (a large purchase or a count all of a
-- warehouse page at once) and a purchase its articles' prices: half of each
-- page kept free lets the server rewrite a row in its own page, without
-- touching the indexes.
ALTER TABLE articulos_almacen SET (fillfactor = 50);
ALTER TABLE articulos SET (fillfactor = 50);
-- A posting finds its articles and stock rows a thousand at a time. Each
-- look-up on the citext keys folds both codes at every step down the tree;
-- on the codes folded once and compared byte by byte it costs a quarter.
CREATE INDEX ix_articulos_plegado ON articulos ((lower(cast(cia_codigo as text)) collate "C"),
  (lower(cast(tpi_codigo as text)) collate "C"), (lower(cast(art_codigo as text)) collate "C"));
CREATE INDEX ix_articulos_almacen_plegado ON articulos_almacen ((lower(cast(cia_codigo as text)) collate "C"),
  (lower(cast(alm_codigo as text)) collate "C"), (lower(cast(tpi_codigo as text)) collate "C"),
  (lower(cast(art_codigo as text)) collate "C"));
-- @end

-- ---------------------------------------------------------------------------
-- Documents and ledgers the shared services read and write.
-- Only the columns those services use are here; the modules that enter and
-- post these documents add the rest of their columns.
-- ---------------------------------------------------------------------------

-- Inventory documents: header, lines and accounting split. tri_estado 'P'
-- pending, 'A' posted, 'R' annulled. Time columns are text 'hh:mm:ss'.
CREATE TABLE transacciones_inv (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  tri_fecha DATE,
  tri_referencia VARCHAR(100),
  cdc_codigo VARCHAR(10),
  tri_concepto VARCHAR(250),
  alm_codigo VARCHAR(10),
  sup_codigo VARCHAR(20),
  tri_costo_bruto NUMERIC(18,4) DEFAULT 0,
  tri_total_descuento NUMERIC(18,4) DEFAULT 0,
  tri_total_itbis NUMERIC(18,4) DEFAULT 0,
  tri_costo_neto NUMERIC(18,4) DEFAULT 0,
  mon_codigo VARCHAR(10),
  mon_tasa NUMERIC(18,6) DEFAULT 1,
  tri_estado VARCHAR(1) DEFAULT 'P',
  tri_entrada_generada VARCHAR(1),
  tri_ind_revisada VARCHAR(1),
  tri_ind_autorizada VARCHAR(1),
  tri_ind_impresa VARCHAR(1),
  tri_tipo VARCHAR(20),
  tdo_codigo_entrada VARCHAR(10),
  tri_codigo_entrada INTEGER,
  loc_destino VARCHAR(10),
  alm_destino VARCHAR(10),
  mtr_codigo VARCHAR(10),
  cho_codigo VARCHAR(10),
  art_codigo_origen VARCHAR(20),
  tdo_codigo_orden VARCHAR(10),
  ord_codigo INTEGER,
  tri_ncf VARCHAR(19),
  tri_fecha_recepcion DATE,
  cpa_codigo VARCHAR(10),
  tri_cantidad_cuotas INTEGER,
  tri_monto_cuota NUMERIC(18,2),
  tri_markup_adicional NUMERIC(9,4),
  tri_margen_venta NUMERIC(9,4),
  tri_ind_cambiocosto VARCHAR(1),
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  usr_codigo_mod VARCHAR(20),
  fecha_mod DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)
);
CREATE INDEX ix_transacciones_inv_sup ON transacciones_inv (cia_codigo, sup_codigo);
CREATE INDEX ix_transacciones_inv_fecha ON transacciones_inv (cia_codigo, tri_fecha);

CREATE TABLE transacciones_inv_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  dti_item INTEGER NOT NULL,
  dti_estado VARCHAR(1) DEFAULT 'P',
  dti_fecha DATE,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  unm_codigo VARCHAR(8),
  dti_cantidad NUMERIC(18,4) DEFAULT 0,
  dti_cantidad_bonificada NUMERIC(18,4) DEFAULT 0,
  dti_costo_bruto NUMERIC(18,4) DEFAULT 0,
  dti_costo_unitario NUMERIC(18,4) DEFAULT 0,
  dti_costo_total NUMERIC(18,4) DEFAULT 0,
  dti_monto_descuento NUMERIC(18,4) DEFAULT 0,
  dti_descuento NUMERIC(9,4) DEFAULT 0,
  dti_monto_itbis NUMERIC(18,4) DEFAULT 0,
  dti_costo_neto NUMERIC(18,4) DEFAULT 0,
  art_markup NUMERIC(9,4) DEFAULT 0,
  art_precio_actual NUMERIC(18,4) DEFAULT 0,
  art_precio_sugerido NUMERIC(18,4) DEFAULT 0,
  art_codigo_destino VARCHAR(20),
  dti_crear_articulo VARCHAR(1),
  dti_costo_unitario_nuevo NUMERIC(18,4),
  dti_costo_unitario_anterior NUMERIC(18,4),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item)
);
CREATE INDEX ix_transacciones_inv_detalle_art ON transacciones_inv_detalle (cia_codigo, art_codigo);
-- @postgresql
-- Approving or voiding a document rewrites the state of each of its lines, a
-- purchase their new costs too: as for the stock rows, half of each page kept
-- free lets the server rewrite a line in its own page, without new entries in
-- the indexes. The lines take twice the pages they would packed full.
ALTER TABLE transacciones_inv_detalle SET (fillfactor = 50);
-- @end

CREATE TABLE transacciones_inv_contable (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  tri_codigo INTEGER NOT NULL,
  tdc_item INTEGER NOT NULL,
  tdc_fecha DATE,
  cco_codigo VARCHAR(10),
  cat_codigo VARCHAR(20),
  tdc_debito NUMERIC(18,2) DEFAULT 0,
  tdc_credito NUMERIC(18,2) DEFAULT 0,
  tdc_referencia VARCHAR(50),
  tdc_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item)
);

-- Receivable instalments: one row per instalment (pag_codigo) of a document.
-- cxc_dia_atrazo_pago: days the instalment was paid late.
CREATE TABLE transacciones_cxc (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  cxc_item INTEGER NOT NULL,
  pag_codigo VARCHAR(10),
  clt_codigo VARCHAR(20),
  cxc_fecha DATE,
  cxc_fecha_vence DATE,
  cxc_monto_original NUMERIC(18,2) DEFAULT 0,
  cxc_balance NUMERIC(18,2) DEFAULT 0,
  cxc_dia_atrazo_pago INTEGER DEFAULT 0,
  cxc_estado VARCHAR(1) DEFAULT 'P',
  cxc_autorizada VARCHAR(1) DEFAULT 'N',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item)
);
CREATE INDEX ix_transacciones_cxc_cliente ON transacciones_cxc (cia_codigo, clt_codigo);

CREATE TABLE transacciones_cxc_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  dcc_item INTEGER NOT NULL,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item)
);

-- Payable instalments of suppliers and the lines of payments and notes that
-- apply to them (the *_referencia columns point at the instalment paid).
-- Instalment amounts are a purchase's total split in n, kept unrounded.
CREATE TABLE transacciones_cxp (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxp_codigo INTEGER NOT NULL,
  cxp_item INTEGER NOT NULL,
  pag_codigo VARCHAR(10),
  sup_codigo VARCHAR(20),
  cxp_fecha DATE,
  cxp_fecha_vence DATE,
  cxp_referencia VARCHAR(100),
  cxp_ncf VARCHAR(19),
  cxp_monto_original DOUBLE PRECISION DEFAULT 0,
  cxp_balance DOUBLE PRECISION DEFAULT 0,
  cxp_estado VARCHAR(1) DEFAULT 'P',
  caj_codigo VARCHAR(10),
  caj_turno VARCHAR(1),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item)
);
CREATE INDEX ix_transacciones_cxp_sup ON transacciones_cxp (cia_codigo, sup_codigo);

CREATE TABLE transacciones_cxp_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxp_codigo INTEGER NOT NULL,
  dcp_item INTEGER NOT NULL,
  tdo_codigo_referencia VARCHAR(10),
  cxp_codigo_referencia INTEGER,
  pag_codigo_referencia VARCHAR(10),
  dcp_monto NUMERIC(18,2) DEFAULT 0,
  dcp_monto_descuento NUMERIC(18,2) DEFAULT 0,
  dcp_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, dcp_item)
);

-- Cash register lines. ccd_estado: the line as a cash movement ('A' active,
-- 'R' annulled); trs_estado: authorisation of a disbursement or other-income
-- document. trs_hora is text.
CREATE TABLE cuadre_caja_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  caj_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  trs_numero INTEGER NOT NULL,
  ccd_item INTEGER NOT NULL,
  usr_codigo VARCHAR(20),
  trs_fecha DATE,
  trs_hora VARCHAR(8),
  trs_monto NUMERIC(18,2) DEFAULT 0,
  mon_codigo VARCHAR(10),
  fpa_codigo VARCHAR(10),
  ccd_estado VARCHAR(1),
  ccd_turno VARCHAR(1),
  cliente_suplidor_beneficiario VARCHAR(150),
  trs_estado VARCHAR(1),
  PRIMARY KEY (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero, ccd_item)
);
CREATE INDEX ix_cuadre_caja_detalle_doc ON cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo, trs_numero);

-- Sales returns waiting for posting (dev_estado 'P') and their lines.
CREATE TABLE devoluciones_ventas (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  dev_codigo INTEGER NOT NULL,
  dev_fecha DATE,
  clt_codigo VARCHAR(20),
  cpa_codigo VARCHAR(10),
  alm_codigo VARCHAR(10),
  dev_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, dev_codigo)
);

CREATE TABLE devoluciones_ventas_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  dev_codigo INTEGER NOT NULL,
  dde_item INTEGER NOT NULL,
  alm_codigo VARCHAR(10),
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  unm_codigo VARCHAR(8),
  dde_cantidad NUMERIC(18,4) DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dde_item)
);
