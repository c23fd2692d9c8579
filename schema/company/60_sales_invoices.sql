-- Sales invoices as the point-of-sale program writes them (header, lines,
-- payment forms, financing breakdown, accounting rows, advances assigned,
-- cash lines) and as the sales posting gives them effect in stock and
-- receivables. Status letters: 'P' pending, 'A' posted, 'R' annulled.

-- Invoice header: customer, salesperson, cash register, currency, payment
-- condition, the projects it closes (one code a line of fac_orden), the
-- credit request it fulfils and the document it was made from.
ALTER TABLE facturas ADD COLUMN clt_nombres VARCHAR(150);
ALTER TABLE facturas ADD COLUMN ven_codigo VARCHAR(10);
ALTER TABLE facturas ADD COLUMN caj_codigo VARCHAR(10);
ALTER TABLE facturas ADD COLUMN mon_codigo VARCHAR(10);
ALTER TABLE facturas ADD COLUMN mon_tasa NUMERIC(18,6) DEFAULT 1;
ALTER TABLE facturas ADD COLUMN cpa_codigo VARCHAR(10);
ALTER TABLE facturas ADD COLUMN fac_ncf VARCHAR(19);
ALTER TABLE facturas ADD COLUMN fac_orden TEXT;
ALTER TABLE facturas ADD COLUMN numero_solicitud_credito VARCHAR(20);
ALTER TABLE facturas ADD COLUMN tdo_codigo_referencia VARCHAR(10);
ALTER TABLE facturas ADD COLUMN fac_codigo_referencia VARCHAR(20);
ALTER TABLE facturas ADD COLUMN fac_bruto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN fac_descuento NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN fac_subtotal NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN fac_impuesto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE facturas ADD COLUMN usr_codigo_add VARCHAR(20);
ALTER TABLE facturas ADD COLUMN fecha_add DATE;
ALTER TABLE facturas ADD COLUMN hora_add VARCHAR(8);
CREATE INDEX ix_facturas_fecha ON facturas (cia_codigo, fac_fecha);

-- Invoice lines: the warehouse each line leaves from, the unit it was sold in,
-- whether a delivery note hands it over, and the checks the cashier overrode.
ALTER TABLE facturas_detalle ADD COLUMN dfa_estado VARCHAR(1) DEFAULT 'P';
ALTER TABLE facturas_detalle ADD COLUMN dfa_fecha DATE;
ALTER TABLE facturas_detalle ADD COLUMN alm_codigo VARCHAR(10);
ALTER TABLE facturas_detalle ADD COLUMN unm_codigo VARCHAR(8);
ALTER TABLE facturas_detalle ADD COLUMN dfa_descuento NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_itbis NUMERIC(18,4) DEFAULT 0;
ALTER TABLE facturas_detalle ADD COLUMN dfa_despacho_conduce VARCHAR(1) DEFAULT 'N';
ALTER TABLE facturas_detalle ADD COLUMN dfa_debajo_precio_minimo VARCHAR(1) DEFAULT 'N';
ALTER TABLE facturas_detalle ADD COLUMN dfa_sin_existencia VARCHAR(1) DEFAULT 'N';

-- Accounting rows of an invoice, posted and annulled with it.
CREATE TABLE facturas_detalle_contable (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  tdc_item INTEGER NOT NULL,
  tdc_fecha DATE,
  cat_codigo VARCHAR(20),
  cco_codigo VARCHAR(10),
  tdc_debito NUMERIC(18,2) DEFAULT 0,
  tdc_credito NUMERIC(18,2) DEFAULT 0,
  tdc_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, tdc_item)
);

-- How an invoice was paid; forms whose catalogue row has fpa_afecta_cxc 'S'
-- leave the amount owed.
CREATE TABLE facturas_formas_pago (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  ffp_item INTEGER NOT NULL,
  fpa_codigo VARCHAR(10),
  fpa_monto NUMERIC(18,2) DEFAULT 0,
  fpa_referencia VARCHAR(50),
  fpa_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, ffp_item)
);

-- Financing breakdown of a credit invoice (one row per invoice): the initial
-- payment in its parts, the receipt that collected it, and the instalments.
CREATE TABLE facturas_desglose (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  cxc_tdo_codigo VARCHAR(10),
  cxc_codigo INTEGER DEFAULT 0,
  fac_anticipo NUMERIC(18,2) DEFAULT 0,
  fac_inicial NUMERIC(18,2) DEFAULT 0,
  fac_inicial_no_pagado NUMERIC(18,2) DEFAULT 0,
  fac_vence_inicial_npag DATE,
  fac_completivo_inicial NUMERIC(18,2) DEFAULT 0,
  fac_vence_completivo DATE,
  fac_restante NUMERIC(18,2) DEFAULT 0,
  fac_cuotas INTEGER DEFAULT 1,
  fac_monto_cuotas NUMERIC(18,2) DEFAULT 0,
  fac_vence_pcuota DATE,
  fac_dia_pago INTEGER DEFAULT 0,
  fac_monto_capital NUMERIC(18,2) DEFAULT 0,
  fac_monto_interes NUMERIC(18,2) DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo)
);

-- Delivery notes that hand over an invoice's goods.
CREATE TABLE conduces (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  con_codigo INTEGER NOT NULL,
  tdo_codigo_factura VARCHAR(10),
  fac_numero INTEGER,
  con_fecha DATE,
  con_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, con_codigo)
);
CREATE INDEX ix_conduces_factura ON conduces (cia_codigo, loc_codigo, tdo_codigo_factura, fac_numero);

-- Name of a walk-in (cash) customer of an invoice.
CREATE TABLE facturas_clientes_contado (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  clt_nombres VARCHAR(150),
  clt_rnc VARCHAR(20),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo)
);

-- Projects an invoice closes, with their phases per location (status 4: closed).
CREATE TABLE projecto (
  codigo_compania VARCHAR(10) NOT NULL,
  codigo_proyecto INTEGER NOT NULL,
  descripcion VARCHAR(150),
  codigo_status_projecto INTEGER DEFAULT 1,
  fecha_fin DATE,
  hora_fin VARCHAR(8),
  fecha_fin_estimada DATE,
  hora_fin_estimada VARCHAR(8),
  PRIMARY KEY (codigo_compania, codigo_proyecto)
);

CREATE TABLE projecto_fase (
  codigo_compania VARCHAR(10) NOT NULL,
  codigo_localidad VARCHAR(10) NOT NULL,
  codigo_projecto INTEGER NOT NULL,
  codigo_fase INTEGER NOT NULL,
  descripcion VARCHAR(150),
  codigo_status_fase INTEGER DEFAULT 1,
  fecha_fin DATE,
  hora_fin VARCHAR(8),
  fecha_fin_estimada DATE,
  hora_fin_estimada VARCHAR(8),
  PRIMARY KEY (codigo_compania, codigo_localidad, codigo_projecto, codigo_fase)
);

-- Advances of a customer assigned to an invoice: the receivable document
-- holding the advance (its item 1 carries the balance) and the invoice.
CREATE TABLE anticipo_aplicado (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  tdo_codigo_referencia VARCHAR(10) NOT NULL,
  cxc_codigo_referencia INTEGER NOT NULL,
  ana_monto NUMERIC(18,2) DEFAULT 0,
  ana_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, tdo_codigo_referencia, cxc_codigo_referencia)
);
CREATE INDEX ix_anticipo_aplicado_factura
  ON anticipo_aplicado (cia_codigo, loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia);

-- Receivable documents: what the sales posting writes on every row.
ALTER TABLE transacciones_cxc ADD COLUMN caj_codigo VARCHAR(10);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_monto_pagado NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc ADD COLUMN cob_codigo VARCHAR(10);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_dia_pago INTEGER DEFAULT 0;
ALTER TABLE transacciones_cxc ADD COLUMN cxc_referencia VARCHAR(50);
ALTER TABLE transacciones_cxc ADD COLUMN mon_codigo VARCHAR(10);
ALTER TABLE transacciones_cxc ADD COLUMN mon_tasa NUMERIC(18,6) DEFAULT 1;
ALTER TABLE transacciones_cxc ADD COLUMN ven_codigo VARCHAR(10);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_concepto VARCHAR(250);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_entrada_generada VARCHAR(1);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_ind_impresa VARCHAR(1) DEFAULT 'N';
ALTER TABLE transacciones_cxc ADD COLUMN usr_codigo_add VARCHAR(20);
ALTER TABLE transacciones_cxc ADD COLUMN fecha_add DATE;
ALTER TABLE transacciones_cxc ADD COLUMN hora_add VARCHAR(8);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_interes NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc ADD COLUMN cxc_capital NUMERIC(18,2) DEFAULT 0;
CREATE INDEX ix_transacciones_cxc_referencia ON transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_referencia);

-- Applications of a receivable document to the instalment it pays.
ALTER TABLE transacciones_cxc_detalle ADD COLUMN tdo_codigo_referencia VARCHAR(10);
ALTER TABLE transacciones_cxc_detalle ADD COLUMN cxc_codigo_referencia INTEGER;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN pag_codigo_referencia VARCHAR(10);
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_fecha DATE;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_monto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_estado VARCHAR(1) DEFAULT 'P';
CREATE INDEX ix_transacciones_cxc_detalle_ref
  ON transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia);

-- Accounting rows of a receivable document (items 1 and 2: debit and credit).
CREATE TABLE transacciones_cxc_contable (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  tdc_item INTEGER NOT NULL,
  tdc_fecha DATE,
  cat_codigo VARCHAR(20),
  cco_codigo VARCHAR(10),
  tdc_debito NUMERIC(18,2) DEFAULT 0,
  tdc_credito NUMERIC(18,2) DEFAULT 0,
  tdc_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, tdc_item)
);

-- Sales returns: the invoice they return goods of, and their amounts.
ALTER TABLE devoluciones_ventas ADD COLUMN ven_codigo VARCHAR(10);
ALTER TABLE devoluciones_ventas ADD COLUMN mon_codigo VARCHAR(10);
ALTER TABLE devoluciones_ventas ADD COLUMN tdo_codigo_referencia VARCHAR(10);
ALTER TABLE devoluciones_ventas ADD COLUMN fac_codigo_referencia INTEGER;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_bruto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_descuento NUMERIC(18,2) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_subtotal NUMERIC(18,2) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_impuesto NUMERIC(18,2) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_neto NUMERIC(18,2) DEFAULT 0;
-- Its cost (the inventory document's amount) and fiscal receipt.
ALTER TABLE devoluciones_ventas ADD COLUMN dev_costo NUMERIC(18,4) DEFAULT 0;
ALTER TABLE devoluciones_ventas ADD COLUMN dev_ncf VARCHAR(19);

-- One row per invoice with its company, division, location, type, customer
-- (a walk-in customer's name when the customer master has none), customer
-- type and group, salesperson and payment condition.
CREATE VIEW viewfacturas AS
select fac.cia_codigo,
       cia.cia_descripcion,
       loc.div_codigo,
       dvs.descripcion div_descripcion,
       dvs.div_descripcion_corta,
       fac.loc_codigo,
       loc.loc_descripcion,
       loc.loc_indicador_estadisticas,
       fac.tdo_codigo,
       tdo.tdo_descripcion,
       tdo.tdo_tipo,
       tdo.tdo_debito_credito,
       tdo.tdo_afecta_cxc,
       tdo.tdo_afecta_existencia,
       fac.fac_codigo,
       fac.fac_fecha,
       fac.fac_estado,
       fac.fac_ncf,
       fac.clt_codigo,
       coalesce(clt.clt_nombres, fco.clt_nombres, fac.clt_nombres) clt_nombres,
       clt.clt_apellidos,
       case when clt.clt_codigo is null then coalesce(fco.clt_nombres, fac.clt_nombres, '')
            else trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) end nombre_completo,
       clt.tcl_codigo,
       clt.cgr_codigo,
       -- A customer without a group is an ordinary one ('N'); a group whose flag
       -- is empty keeps it empty, which no statistic counts as ordinary.
       case when cgr.cgr_codigo is null then 'N' else cgr.cgr_indicador_relacionado end cgr_indicador_relacionado,
       fac.ven_codigo,
       ven.ven_nombre,
       coalesce(ven.ven_comision, 0) ven_comision,
       coalesce(ven.ven_comision_credito, 0) ven_comision_credito,
       fac.caj_codigo,
       fac.mon_codigo,
       fac.mon_tasa,
       fac.cpa_codigo,
       cpa.cpa_descripcion,
       fac.fac_bruto,
       fac.fac_descuento,
       fac.fac_subtotal,
       fac.fac_impuesto,
       fac.fac_neto,
       fac.fac_costo,
       fac.fac_inicial,
       fac.numero_solicitud_credito,
       fac.tdo_codigo_referencia,
       fac.fac_codigo_referencia
  from facturas fac
       left join companias cia on cia.cia_codigo = fac.cia_codigo
       left join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo
       left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo
       left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo
       left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo
       left join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = fac.cia_codigo and cpa.cpa_codigo = fac.cpa_codigo
       left join facturas_clientes_contado fco
          on fco.cia_codigo = fac.cia_codigo and fco.loc_codigo = fac.loc_codigo
         and fco.tdo_codigo = fac.tdo_codigo and fco.fac_codigo = fac.fac_codigo;

-- One row per invoice line, carrying its header, the invoice type's ledger
-- flags and accounts, the article, the line's warehouse and the location's
-- statistics flag: what the posting, the seizures and the sales statistics read.
CREATE VIEW vwfacturas_detalle AS
select dfa.*,
       dfa.alm_codigo alm_detalle,
       dfa.unm_codigo unm_factura,
       art.unm_codigo unm_articulo,
       fac.fac_estado,
       fac.fac_fecha,
       fac.fac_ncf,
       fac.clt_codigo,
       trim(coalesce(clt.clt_nombres, fac.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) nombre_completo,
       clt.tcl_codigo,
       clt.cgr_codigo,
       -- A customer without a group is an ordinary one ('N'); a group whose flag
       -- is empty keeps it empty, which no statistic counts as ordinary.
       case when cgr.cgr_codigo is null then 'N' else cgr.cgr_indicador_relacionado end cgr_indicador_relacionado,
       fac.ven_codigo,
       ven.ven_nombre,
       fac.caj_codigo,
       fac.mon_codigo,
       fac.mon_tasa,
       fac.cpa_codigo,
       fac.fac_orden,
       fac.numero_solicitud_credito,
       fac.fac_codigo_referencia,
       fac.tdo_codigo_referencia,
       fac.fac_bruto,
       fac.fac_descuento,
       fac.fac_subtotal,
       fac.fac_impuesto,
       fac.fac_neto,
       fac.fac_costo,
       fac.fac_inicial,
       cia.cia_descripcion,
       loc.div_codigo,
       dvs.descripcion div_descripcion,
       loc.loc_descripcion,
       loc.loc_indicador_estadisticas,
       alm.alm_descripcion,
       tdo.tdo_descripcion,
       tdo.tdo_afecta_existencia,
       tdo.tdo_entrada_salida,
       tdo.tdo_afecta_cxc,
       tdo.tdo_afecta_pagares,
       tdo.tdo_presentar_desglose,
       tdo.cat_codigo,
       pcon.cat_efectivo,
       art.art_descripcion,
       art.art_referencia,
       art.lin_codigo,
       art.sbl_codigo,
       art.art_controla_existencia,
       art.art_ind_ensamblado
  from facturas_detalle dfa
       inner join facturas fac
          on fac.cia_codigo = dfa.cia_codigo and fac.loc_codigo = dfa.loc_codigo
         and fac.tdo_codigo = dfa.tdo_codigo and fac.fac_codigo = dfa.fac_codigo
       left join companias cia on cia.cia_codigo = fac.cia_codigo
       left join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo
       left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo
       left join almacenes alm on alm.cia_codigo = dfa.cia_codigo and alm.alm_codigo = dfa.alm_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo
       left join parametros_con pcon on pcon.cia_codigo = fac.cia_codigo
       left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo
       left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo
       left join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo
       left join articulos art
          on art.cia_codigo = dfa.cia_codigo and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo;

-- One row per sales return with the invoice it returns goods of, its
-- company, division, type, customer and salesperson.
CREATE VIEW viewdevoluciones_ventas AS
select dev.cia_codigo,
       cia.cia_descripcion,
       loc.div_codigo,
       dvs.descripcion div_descripcion,
       dev.loc_codigo,
       loc.loc_descripcion,
       dev.tdo_codigo,
       tdo.tdo_descripcion,
       coalesce(ftd.tdo_afecta_cxc, tdo.tdo_afecta_cxc) tdo_afecta_cxc,
       dev.tdo_codigo_referencia,
       dev.fac_codigo_referencia,
       dev.dev_codigo,
       dev.dev_fecha,
       dev.dev_estado,
       dev.clt_codigo,
       clt.clt_nombres,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) nombre_completo,
       clt.tcl_codigo,
       clt.cgr_codigo,
       -- A customer without a group is an ordinary one ('N'); a group whose flag
       -- is empty keeps it empty, which no statistic counts as ordinary.
       case when cgr.cgr_codigo is null then 'N' else cgr.cgr_indicador_relacionado end cgr_indicador_relacionado,
       dev.ven_codigo,
       ven.ven_nombre,
       coalesce(ven.ven_comision, 0) ven_comision,
       coalesce(ven.ven_comision_credito, 0) ven_comision_credito,
       dev.mon_codigo,
       dev.cpa_codigo,
       dev.alm_codigo,
       dev.dev_bruto,
       dev.dev_descuento,
       dev.dev_subtotal,
       dev.dev_impuesto,
       dev.dev_neto,
       dev.dev_costo,
       dev.dev_ncf,
       cpa.cpa_descripcion
  from devoluciones_ventas dev
       left join companias cia on cia.cia_codigo = dev.cia_codigo
       left join localidades loc on loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo
       left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo
       left join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo
       left join tipos_documentos ftd
          on ftd.cia_codigo = dev.cia_codigo and ftd.tdo_codigo = dev.tdo_codigo_referencia
       left join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo
       left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo
       left join vendedores ven on ven.cia_codigo = dev.cia_codigo and ven.ven_codigo = dev.ven_codigo
       left join condiciones_pago cpa on cpa.cia_codigo = dev.cia_codigo and cpa.cpa_codigo = dev.cpa_codigo;
