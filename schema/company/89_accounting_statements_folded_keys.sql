-- The monthly balances of the accounting statements, on a server, summed in
-- two steps. First each ledger line is summed per company, location and
-- account code as stored (byte keys, which cost no case folding) and month;
-- only those sums meet the location and the account, and are then grouped by
-- the folded codes (lower case, in byte order): a citext key folds both
-- codes at every comparison, and joining or grouping every ledger line on
-- one cost most of the statement. The company and division stay the view's
-- own group keys, so that a filter on them still narrows the ledger lines
-- read; the codes shown are one spelling of each group, in the database's
-- collation. SQLite keeps the view of 85_accounting_statements.sql.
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
  from (select b.cia_codigo, l.div_codigo,
               cast(min(b.loc_codigo) as citext) collate "default" loc_codigo,
               cast(min(b.cat_codigo) as citext) collate "default" cat_codigo,
               cast(max(cast(cat.cat_clase as text) collate "C") as citext) collate "default" cat_clase,
               cast(max(cast(l.loc_indicador_estadisticas as text) collate "C") as citext) collate "default" loc_indicador_estadisticas,
               b.periodo, sum(b.total) total
          from (select m.cia_codigo, cast(m.loc_codigo as text) collate "C" loc_codigo,
                       cast(m.cat_codigo as text) collate "C" cat_codigo,
                       c.ano * 100 + c.mes periodo, sum(m.debito - m.credito) total
                  from viewmovimientos_contables m
                  join calendario c on c.fecha = m.fecha
                 where m.trs_estado = 'A'
                 group by m.cia_codigo, cast(m.loc_codigo as text) collate "C", cast(m.cat_codigo as text) collate "C",
                          c.ano, c.mes) b
          left join localidades l on l.cia_codigo = b.cia_codigo and l.loc_codigo = cast(b.loc_codigo as citext)
          left join catalogo_cuentas cat on cat.cia_codigo = b.cia_codigo and cat.cat_codigo = cast(b.cat_codigo as citext)
         group by lower(b.loc_codigo collate "default") collate "C", lower(b.cat_codigo collate "default") collate "C",
                  b.periodo, b.cia_codigo, l.div_codigo) a
  join (select ano * 100 + mes periodo, max(fecha) fecha
          from calendario
         group by ano, mes) fm
    on fm.periodo >= a.periodo and fm.periodo <= year(getdate()) * 100 + month(getdate())
 group by lower(cast(a.loc_codigo as text)) collate "C", lower(cast(a.cat_codigo as text)) collate "C", fm.fecha,
          a.cia_codigo, a.div_codigo;
-- @end
