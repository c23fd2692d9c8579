-- Company database: what the shared session services read beyond the core
-- tables.

-- Suppliers: the columns the payables posting and the duplicate-invoice check
-- read. The supplier master adds the rest of its columns to this table.
CREATE TABLE suplidores (
  cia_codigo VARCHAR(10) NOT NULL,
  sup_codigo VARCHAR(20) NOT NULL,
  sup_nombre VARCHAR(150),
  sup_rnc VARCHAR(20),
  sup_estado VARCHAR(1) DEFAULT 'A',
  PRIMARY KEY (cia_codigo, sup_codigo)
);

-- The lines of a payables document (a payment or a note) with what posting
-- them needs from the document itself: its supplier, amount and cash box
-- (from its first instalment) and the cash and debit/credit flags of its type.
CREATE VIEW viewtransacciones_cxp_detalle AS
select d.cia_codigo,
       d.loc_codigo,
       d.tdo_codigo,
       d.cxp_codigo,
       d.dcp_item,
       d.tdo_codigo_referencia,
       d.cxp_codigo_referencia,
       d.pag_codigo_referencia,
       d.dcp_monto,
       d.dcp_monto_descuento,
       d.dcp_estado,
       c.sup_codigo,
       s.sup_nombre,
       c.cxp_monto_original,
       c.caj_codigo,
       c.caj_turno,
       t.tdo_afecta_caja,
       t.tdo_debito_credito
  from transacciones_cxp_detalle d
       left join transacciones_cxp c
         on c.cia_codigo = d.cia_codigo and c.loc_codigo = d.loc_codigo and c.tdo_codigo = d.tdo_codigo
        and c.cxp_codigo = d.cxp_codigo
        and c.cxp_item = (select min(x.cxp_item) from transacciones_cxp x
                           where x.cia_codigo = d.cia_codigo and x.loc_codigo = d.loc_codigo
                             and x.tdo_codigo = d.tdo_codigo and x.cxp_codigo = d.cxp_codigo)
       left join suplidores s on s.cia_codigo = c.cia_codigo and s.sup_codigo = c.sup_codigo
       left join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo;
