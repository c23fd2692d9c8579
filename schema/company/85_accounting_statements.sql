-- The accounting statements: their definitions (kept by the accounting
-- programs, so created here only when absent), the ledger lines they read
-- and the results of each user's last run.

-- A statement: its name and its kind, 'auxiliar' (auxiliary ledger over a
-- date range) or 'mayor' (monthly general-ledger balances).
CREATE TABLE IF NOT EXISTS reporte_contable (
  rc_codigo INTEGER NOT NULL,
  rc_nombre VARCHAR(100),
  tipo VARCHAR(20),
  PRIMARY KEY (rc_codigo)
);

-- Its lines: a text, a formula over account references written between two
-- "@" signs (blank on a heading line) and 'S' for a bold line.
CREATE TABLE IF NOT EXISTS reporte_contable_detalle (
  rc_codigo INTEGER NOT NULL,
  rcd_orden INTEGER NOT NULL,
  rcd_descripcion VARCHAR(150),
  rcd_formula VARCHAR(2000),
  rcd_indicador_negrita VARCHAR(1) DEFAULT 'N',
  PRIMARY KEY (rc_codigo, rcd_orden)
);

-- The values of a user's last run of a statement: one row per line, or per
-- line and month end of a monthly statement. A rejected formula leaves its
-- values null.
CREATE TABLE bi_reporte_contable (
  cia_codigo VARCHAR(10),
  div_codigo VARCHAR(10),
  usr_codigo VARCHAR(20) NOT NULL,
  rc_codigo INTEGER NOT NULL,
  rcd_orden INTEGER,
  rcd_descripcion VARCHAR(150),
  rcd_formula VARCHAR(2000),
  rcd_indicador_negrita VARCHAR(1),
  fecha DATE,
  ano_actual DOUBLE PRECISION,
  ano_anterior DOUBLE PRECISION,
  diferencia DOUBLE PRECISION,
  porciento DOUBLE PRECISION
);
CREATE INDEX ix_bi_reporte_contable ON bi_reporte_contable (usr_codigo, rc_codigo, rcd_orden);

-- Every accounting line this system writes (inventory documents, receivable
-- documents, invoices, purchase returns, cash documents) as it is stored;
-- trs_estado is the line's own status ('A' posted).
CREATE VIEW viewmovimientos_contables AS
select cia_codigo, loc_codigo, 'INV' origen, tdo_codigo, tri_codigo numero, tdc_item item, cat_codigo,
       tdc_fecha fecha, coalesce(tdc_debito, 0) debito, coalesce(tdc_credito, 0) credito, tdc_estado trs_estado
  from transacciones_inv_contable
union all
select cia_codigo, loc_codigo, 'CXC', tdo_codigo, cxc_codigo, tdc_item, cat_codigo,
       tdc_fecha, coalesce(tdc_debito, 0), coalesce(tdc_credito, 0), tdc_estado
  from transacciones_cxc_contable
union all
select cia_codigo, loc_codigo, 'FAC', tdo_codigo, fac_codigo, tdc_item, cat_codigo,
       tdc_fecha, coalesce(tdc_debito, 0), coalesce(tdc_credito, 0), tdc_estado
  from facturas_detalle_contable
union all
select cia_codigo, loc_codigo, 'DVC', tdo_codigo, tri_codigo, tdc_item, cat_codigo,
       tdc_fecha, coalesce(tdc_debito, 0), coalesce(tdc_credito, 0), tdc_estado
  from devolucion_compra_detalle_cont
union all
select cia_codigo, loc_codigo, 'CAJ', tdo_codigo, dec_codigo, dcd_item, cat_codigo,
       dec_fecha, coalesce(dec_debito, 0), coalesce(dec_credito, 0), dec_estado
  from desembolsos_caja_dcontable;

-- The same lines with the division and statistics mark of their location and
-- the class of their account.
CREATE VIEW viewdetalle_contable_auxiliar AS
select m.cia_codigo,
       l.div_codigo,
       m.loc_codigo,
       m.origen,
       m.tdo_codigo,
       m.numero,
       m.item,
       m.cat_codigo,
       cat.cat_clase,
       cat.cat_descripcion,
       m.fecha,
       m.debito,
       m.credito,
       m.trs_estado,
       l.loc_indicador_estadisticas
  from viewmovimientos_contables m
  left join localidades l on l.cia_codigo = m.cia_codigo and l.loc_codigo = m.loc_codigo
  left join catalogo_cuentas cat on cat.cia_codigo = m.cia_codigo and cat.cat_codigo = m.cat_codigo;

-- The posted balance of an account at a location at every month end from
-- its first posted month up to the current month: the month's movement
-- (acc_balance_mes) and the balance accumulated up to that month end
-- (acc_balance_actual). The months are summed once, then accumulated.
CREATE VIEW viewacumulados_cuentas_localidad AS
select a.cia_codigo,
       a.div_codigo,
       a.loc_codigo,
       a.cat_codigo,
       max(a.cat_clase) cat_clase,
       fm.fecha dpf_fecha_fin,
       sum(case when a.periodo = fm.periodo then a.total else 0 end) acc_balance_mes,
       sum(a.total) acc_balance_actual,
       max(a.loc_indicador_estadisticas) loc_indicador_estadisticas
  from (select d.cia_codigo, d.div_codigo, d.loc_codigo, d.cat_codigo, max(d.cat_clase) cat_clase,
               max(d.loc_indicador_estadisticas) loc_indicador_estadisticas,
               c.ano * 100 + c.mes periodo, sum(d.debito - d.credito) total
          from viewdetalle_contable_auxiliar d
          join calendario c on c.fecha = d.fecha
         where d.trs_estado = 'A'
         group by d.cia_codigo, d.div_codigo, d.loc_codigo, d.cat_codigo, c.ano, c.mes) a
  join (select ano * 100 + mes periodo, max(fecha) fecha
          from calendario
         group by ano, mes) fm
    on fm.periodo >= a.periodo and fm.periodo <= year(getdate()) * 100 + month(getdate())
 group by a.cia_codigo, a.div_codigo, a.loc_codigo, a.cat_codigo, fm.fecha;
