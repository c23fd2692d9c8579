-- Receivables: what the receipts, notes and payment agreements that other
-- programs write carry, the agreements themselves, the customers' follow-up
-- notes, and the views the receivables postings and inquiries read.

-- Instalments: late charge pending, fiscal receipt, originating quotation,
-- and the stamps of the rows this subsystem writes or changes.
ALTER TABLE transacciones_cxc ADD COLUMN cxc_mora_pendiente NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc ADD COLUMN ncf_codigo VARCHAR(11);
ALTER TABLE transacciones_cxc ADD COLUMN cxc_ncf VARCHAR(19);
ALTER TABLE transacciones_cxc ADD COLUMN tdo_cotizacion VARCHAR(10);
ALTER TABLE transacciones_cxc ADD COLUMN cot_codigo INTEGER;
ALTER TABLE transacciones_cxc ADD COLUMN cxc_fecha_add DATE;
ALTER TABLE transacciones_cxc ADD COLUMN cxc_hora_add VARCHAR(8);
ALTER TABLE transacciones_cxc ADD COLUMN usr_codigo_mod VARCHAR(20);
ALTER TABLE transacciones_cxc ADD COLUMN hora_mod VARCHAR(8);

-- Application lines: the instalment's due date, the discounts and late
-- charges collected with the line, and the balance recorded with it.
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_fecha_vence DATE;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_descuento NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_cargo NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_descuento_cargo NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_cargo_generado NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_balance_actual NUMERIC(18,2) DEFAULT 0;
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_monto_pendiente NUMERIC(18,2) DEFAULT 0;
-- What the line's posting did to its instalment, for its reversal to undo
-- exactly that: its amount alone ('M') or with its discount ('D'), added to
-- the balance (dcc_signo 1) or taken off it (-1). Empty while the line is
-- not posted, and on lines posted before the posting recorded it.
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_efecto VARCHAR(1);
ALTER TABLE transacciones_cxc_detalle ADD COLUMN dcc_signo INTEGER;

-- How a receipt or note was paid; annulled with its document ('R').
CREATE TABLE transacciones_cxc_formas_pago (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  fpa_item INTEGER NOT NULL,
  fpa_codigo VARCHAR(10),
  fpa_monto NUMERIC(18,2) DEFAULT 0,
  fpa_referencia VARCHAR(50),
  fpa_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, fpa_item)
);

-- Payment agreements on an invoice's open instalments, and the instalments
-- agreed; header and instalments change status together.
CREATE TABLE facturas_cxc (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fcc_codigo INTEGER NOT NULL,
  clt_codigo VARCHAR(20),
  cob_codigo VARCHAR(10),
  fcc_fecha DATE,
  fcc_monto NUMERIC(18,2) DEFAULT 0,
  fcc_concepto VARCHAR(250),
  tdo_codigo_referencia VARCHAR(10),
  cxc_codigo_referencia INTEGER,
  fcc_estado VARCHAR(1) DEFAULT 'P',
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo)
);

CREATE TABLE facturas_cxc_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fcc_codigo INTEGER NOT NULL,
  fcd_cuota_numero INTEGER NOT NULL,
  fcd_fecha_vence DATE,
  fcd_monto_cuota NUMERIC(18,2) DEFAULT 0,
  fcd_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo, fcd_cuota_numero)
);

-- Follow-up notes of a customer; numbered per company by the "CRM" counter,
-- the row itself keyed by the id the database gives it.
CREATE TABLE nota_cliente (
  ncl_id AUTOID,
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10),
  clt_codigo VARCHAR(20) NOT NULL,
  ncl_codigo INTEGER,
  ncl_fecha DATE,
  ncl_referencia VARCHAR(50),
  ncl_comentario VARCHAR(1000),
  ncl_contacto VARCHAR(200),
  ncl_fecha_relacion DATE,
  status_notaid INTEGER,
  codigo_accion VARCHAR(10),
  usr_codigo VARCHAR(20),
  ncl_estado VARCHAR(1) DEFAULT 'A'
);
CREATE INDEX ix_nota_cliente_cliente ON nota_cliente (cia_codigo, clt_codigo, ncl_fecha);

-- The few documents waiting for a decision ('P': the receipts monitor and
-- the authorisations list them) among the company's many decided ones.
CREATE INDEX ix_transacciones_cxc_pendientes ON transacciones_cxc (cia_codigo, cxc_estado, cxc_autorizada, tdo_codigo);

-- An application line names its instalment by the code: each line's is
-- found by one look-up, not by a walk over its document's instalments.
CREATE INDEX ix_transacciones_cxc_cuota
  ON transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, pag_codigo, cxc_item);

-- Receivable instalments with their type, company, division and location,
-- customer (with group, type and status), the collector and salesperson of
-- the document, and what a receipt collected besides capital, summed over
-- its lines. The customer's class is left out: the session start adds
-- clientes.ccl_codigo to databases that lack it, which a view reading it
-- would forbid. Defined here, after the last column the tables gain, since
-- PostgreSQL fixes cxc.* when the view is made.
CREATE VIEW vwtransacciones_cxc AS
select cxc.*,
       tdo.tdo_tipo,
       tdo.tdo_debito_credito,
       tdo.tdo_descripcion,
       tdo.tdo_ind_cuadre_caja,
       cia.cia_descripcion,
       loc.div_codigo,
       dvs.descripcion div_descripcion,
       dvs.div_descripcion_corta,
       loc.loc_descripcion,
       loc.loc_indicador_estadisticas,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) clt_nombre_completo,
       clt.clt_nombres,
       clt.clt_apellidos,
       clt.clt_cedula,
       clt.clt_telefono,
       clt.clt_celular,
       clt.clt_fecha_ultimo_pago,
       clt.tcl_codigo,
       clt.stc_codigo,
       clt.cgr_codigo,
       cgr.cgr_descripcion,
       -- A customer without a group is an ordinary one ('N'); a group whose flag
       -- is empty keeps it empty, which no statistic counts as ordinary.
       case when cgr.cgr_codigo is null then 'N' else cgr.cgr_indicador_relacionado end cgr_indicador_relacionado,
       cob.cob_nombre,
       cxc.cob_codigo cob_codigo_cxc,
       cob.cob_nombre cob_nombre_cxc,
       cxc.ven_codigo ven_codigo_cxc,
       ven.ven_nombre ven_nombre_cxc,
       coalesce(ven.ven_comision_credito, 0) ven_comision_credito,
       coalesce((select sum(d.dcc_descuento) from transacciones_cxc_detalle d
                  where d.cia_codigo = cxc.cia_codigo and d.loc_codigo = cxc.loc_codigo
                    and d.tdo_codigo = cxc.tdo_codigo and d.cxc_codigo = cxc.cxc_codigo), 0) cxc_descuento,
       coalesce((select sum(d.dcc_descuento_cargo) from transacciones_cxc_detalle d
                  where d.cia_codigo = cxc.cia_codigo and d.loc_codigo = cxc.loc_codigo
                    and d.tdo_codigo = cxc.tdo_codigo and d.cxc_codigo = cxc.cxc_codigo), 0) cxc_descuento_mora,
       coalesce((select sum(d.dcc_cargo) from transacciones_cxc_detalle d
                  where d.cia_codigo = cxc.cia_codigo and d.loc_codigo = cxc.loc_codigo
                    and d.tdo_codigo = cxc.tdo_codigo and d.cxc_codigo = cxc.cxc_codigo), 0) cxc_mora_cobrada
  from transacciones_cxc cxc
       left join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo
       left join companias cia on cia.cia_codigo = cxc.cia_codigo
       left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo
       left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo
       left join localidades loc on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo
       left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo
       left join cobradores cob on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo
       left join vendedores ven on ven.cia_codigo = cxc.cia_codigo and ven.ven_codigo = cxc.ven_codigo;

-- Application lines with the applying document's date, status, type,
-- division and collector, and the customer of the document they apply to.
CREATE VIEW viewtransacciones_cxc_detalle AS
select d.*,
       h.cxc_fecha,
       h.cxc_estado,
       h.cob_codigo cob_codigo_cxc,
       tdo.tdo_tipo,
       tdo.tdo_debito_credito,
       loc.div_codigo,
       coalesce((select max(r.clt_codigo) from transacciones_cxc r
                  where r.cia_codigo = d.cia_codigo and r.loc_codigo = d.loc_codigo
                    and r.tdo_codigo = d.tdo_codigo_referencia and r.cxc_codigo = d.cxc_codigo_referencia),
                h.clt_codigo) clt_codigo
  from transacciones_cxc_detalle d
       left join transacciones_cxc h
         on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo and h.tdo_codigo = d.tdo_codigo
        and h.cxc_codigo = d.cxc_codigo
        and h.cxc_item = (select min(f.cxc_item) from transacciones_cxc f
                           where f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo
                             and f.tdo_codigo = d.tdo_codigo and f.cxc_codigo = d.cxc_codigo)
       left join tipos_documentos tdo on tdo.cia_codigo = d.cia_codigo and tdo.tdo_codigo = d.tdo_codigo
       left join localidades loc on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo;

-- Payment agreements with their location, customer and collector.
CREATE VIEW viewfacturas_cxc AS
select fcc.*,
       loc.div_codigo,
       loc.loc_descripcion,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) clt_nombre_completo,
       clt.clt_nombres,
       clt.clt_apellidos,
       clt.clt_cedula,
       clt.clt_telefono,
       cob.cob_nombre
  from facturas_cxc fcc
       left join localidades loc on loc.cia_codigo = fcc.cia_codigo and loc.loc_codigo = fcc.loc_codigo
       left join clientes clt on clt.cia_codigo = fcc.cia_codigo and clt.clt_codigo = fcc.clt_codigo
       left join cobradores cob on cob.cia_codigo = fcc.cia_codigo and cob.cob_codigo = fcc.cob_codigo;

-- The instalments of an agreement, numbered also as text (the code its
-- receivable instalment carries).
CREATE VIEW viewfacturas_cxc_detalle AS
select fcd.cia_codigo,
       fcd.loc_codigo,
       fcd.tdo_codigo,
       fcd.fcc_codigo,
       fcc.fcc_fecha,
       fcc.clt_codigo,
       fcd.fcd_cuota_numero,
       '' || fcd.fcd_cuota_numero fcd_cuota_numero_s,
       fcd.fcd_fecha_vence,
       fcd.fcd_monto_cuota,
       fcd.fcd_estado
  from facturas_cxc_detalle fcd
       inner join facturas_cxc fcc
          on fcc.cia_codigo = fcd.cia_codigo and fcc.loc_codigo = fcd.loc_codigo
         and fcc.tdo_codigo = fcd.tdo_codigo and fcc.fcc_codigo = fcd.fcc_codigo;
