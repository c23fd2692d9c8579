-- What the receivables reports read besides the live ledger: the snapshots
-- the receivables closing takes of the open invoice instalments, and the
-- receipts the collectors' program hands in.

-- One row per invoice instalment still open at a division's closing date.
-- cxc_balance and cxc_monto_pagado are the instalment's amounts as stored
-- when the closing ran; cxc_balance_corte is its balance as it stood at
-- fecha_cierre (the stored balance with the later applications taken back),
-- the amount that decided the row was kept. cxc_estado is the instalment's
-- status when the closing ran. The key lets a division's date be written by
-- one closing only.
CREATE TABLE transacciones_cxc_historico (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  fecha_cierre DATE NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cxc_codigo INTEGER NOT NULL,
  cxc_item INTEGER NOT NULL,
  fecha_proceso DATE,
  hora_proceso VARCHAR(5),
  usr_codigo_cierre VARCHAR(20),
  pag_codigo VARCHAR(10),
  clt_codigo VARCHAR(20),
  cob_codigo VARCHAR(10),
  ven_codigo VARCHAR(10),
  cxc_referencia VARCHAR(50),
  cxc_concepto VARCHAR(250),
  cxc_fecha DATE,
  cxc_fecha_vence DATE,
  cxc_monto_original NUMERIC(18,2) DEFAULT 0,
  cxc_monto_pagado NUMERIC(18,2) DEFAULT 0,
  cxc_balance NUMERIC(18,2) DEFAULT 0,
  cxc_balance_corte NUMERIC(18,2) DEFAULT 0,
  cxc_estado VARCHAR(1),
  mon_codigo VARCHAR(10),
  mon_tasa NUMERIC(18,6) DEFAULT 1,
  ncf_codigo VARCHAR(11),
  cxc_ncf VARCHAR(19),
  caj_codigo VARCHAR(10),
  cxc_dia_pago INTEGER DEFAULT 0,
  tdo_cotizacion VARCHAR(10),
  cot_codigo INTEGER,
  cxc_ind_impresa VARCHAR(1),
  usr_codigo_add VARCHAR(20),
  usr_codigo_mod VARCHAR(20),
  fecha_add DATE,
  hora_mod VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, fecha_cierre, tdo_codigo, cxc_codigo, cxc_item)
);

-- The snapshots with the customer, location, company and document type data
-- the live view gives an instalment. cxc_balance is the balance as of the
-- closing date, so an aging read for a past cut-off shows what each
-- instalment owed on that day; the stored balance of the day the closing ran
-- stays readable as cxc_balance_proceso.
CREATE VIEW vwtransacciones_cxc_historico AS
select h.cia_codigo,
       loc.div_codigo,
       h.loc_codigo,
       h.fecha_cierre,
       h.fecha_proceso,
       h.hora_proceso,
       h.usr_codigo_cierre,
       h.tdo_codigo,
       h.cxc_codigo,
       h.cxc_item,
       h.pag_codigo,
       h.clt_codigo,
       h.cob_codigo,
       h.ven_codigo,
       h.cxc_referencia,
       h.cxc_concepto,
       h.cxc_fecha,
       h.cxc_fecha_vence,
       h.cxc_monto_original,
       h.cxc_monto_pagado,
       h.cxc_balance_corte cxc_balance,
       h.cxc_balance cxc_balance_proceso,
       h.cxc_estado,
       h.mon_codigo,
       h.mon_tasa,
       h.ncf_codigo,
       h.cxc_ncf,
       h.caj_codigo,
       h.cxc_dia_pago,
       tdo.tdo_tipo,
       tdo.tdo_debito_credito,
       tdo.tdo_descripcion,
       cia.cia_descripcion,
       dvs.descripcion div_descripcion,
       loc.loc_descripcion,
       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) clt_nombre_completo,
       clt.clt_nombres,
       clt.clt_apellidos,
       clt.clt_telefono,
       clt.tcl_codigo,
       clt.stc_codigo,
       clt.cgr_codigo,
       cob.cob_nombre
  from transacciones_cxc_historico h
       left join tipos_documentos tdo on tdo.cia_codigo = h.cia_codigo and tdo.tdo_codigo = h.tdo_codigo
       left join companias cia on cia.cia_codigo = h.cia_codigo
       left join clientes clt on clt.cia_codigo = h.cia_codigo and clt.clt_codigo = h.clt_codigo
       left join localidades loc on loc.cia_codigo = h.cia_codigo and loc.loc_codigo = h.loc_codigo
       left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo
       left join cobradores cob on cob.cia_codigo = h.cia_codigo and cob.cob_codigo = h.cob_codigo;

-- Receipts the collectors hand in, written by the collectors' program and
-- only read here. cre_estado: 'P' pending, 'A' authorised, 'R' annulled.
CREATE TABLE cobrador_recibo (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cre_codigo INTEGER NOT NULL,
  cob_codigo VARCHAR(10),
  cre_fecha DATE,
  cre_estado VARCHAR(1) DEFAULT 'P',
  cre_monto NUMERIC(18,2) DEFAULT 0,
  cre_observacion VARCHAR(250),
  usr_codigo_add VARCHAR(20),
  fecha_add DATE,
  hora_add VARCHAR(8),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cre_codigo)
);
CREATE INDEX ix_cobrador_recibo_fecha ON cobrador_recibo (cia_codigo, cre_fecha);

-- A receipt's lines: the customer, the hand-written receipt number, the
-- invoice instalment paid and the amount.
CREATE TABLE cobrador_recibo_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  cre_codigo INTEGER NOT NULL,
  crd_item INTEGER NOT NULL,
  clt_codigo VARCHAR(20),
  crd_numero_manual VARCHAR(20),
  tdo_codigo_referencia VARCHAR(10),
  cxc_codigo_referencia INTEGER,
  pag_codigo_referencia VARCHAR(10),
  crd_monto NUMERIC(18,2) DEFAULT 0,
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, cre_codigo, crd_item)
);
