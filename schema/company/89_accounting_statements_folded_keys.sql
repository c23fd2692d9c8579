-- The monthly balances of the accounting statements grouped, on a server, by
-- the location's and the account's folded codes (lower case, in byte order)
-- ahead of the company and division: a citext group key folds both codes at
-- every comparison of the sort, over every ledger line of the months. The
-- company and division stay the view's own group keys, so that a filter on
-- them still narrows the ledger lines read; the codes shown are one spelling
-- of each group, in the database's collation. SQLite keeps the view of
-- 85_accounting_statements.sql.
-- @postgresql
DROP VIEW viewacumulados_cuentas_localidad;
CREATE VIEW viewacumulados_cuentas_localidad AS
select a.cia_codigo,
       a.div_codigo,
       cast(min(cast(a.loc_codigo as text) collate "C") as citext) collate "default" loc_codigo,
       cast(min(cast(a.cat_codigo as text) collate "C") as citext) collate "default" cat_codigo,
       cast(max(cast(a.cat_clase as text) collate "C") as citext) collate "default" cat_clase,
       fm.fecha dpf_fecha_fin,
       sum(case when a.periodo = fm.periodo then a.total else 0 end) acc_balance_mes,
       sum(a.total) acc_balance_actual,
       cast(max(cast(a.loc_indicador_estadisticas as text) collate "C") as citext) collate "default" loc_indicador_estadisticas
  from (select d.cia_codigo, d.div_codigo,
               cast(min(cast(d.loc_codigo as text) collate "C") as citext) collate "default" loc_codigo,
               cast(min(cast(d.cat_codigo as text) collate "C") as citext) collate "default" cat_codigo,
               cast(max(cast(d.cat_clase as text) collate "C") as citext) collate "default" cat_clase,
               cast(max(cast(d.loc_indicador_estadisticas as text) collate "C") as citext) collate "default" loc_indicador_estadisticas,
               c.ano * 100 + c.mes periodo, sum(d.debito - d.credito) total
          from viewdetalle_contable_auxiliar d
          join calendario c on c.fecha = d.fecha
         where d.trs_estado = 'A'
         group by lower(cast(d.loc_codigo as text)) collate "C", lower(cast(d.cat_codigo as text)) collate "C",
                  c.ano, c.mes, d.cia_codigo, d.div_codigo) a
  join (select ano * 100 + mes periodo, max(fecha) fecha
          from calendario
         group by ano, mes) fm
    on fm.periodo >= a.periodo and fm.periodo <= year(getdate()) * 100 + month(getdate())
 group by lower(cast(a.loc_codigo as text)) collate "C", lower(cast(a.cat_codigo as text)) collate "C", fm.fecha,
          a.cia_codigo, a.div_codigo;
-- @end
