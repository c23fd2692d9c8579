#include "receivables/ledger/receivablesclosing.h"

#include <cmath>

#include "core/openitems.h"
#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

// The instalments of debt a closing examines: those of the division's
// locations, of a type of the invoice or the payment agreement class, dated
// on or before the closing date.
constexpr const char* kInstalments = R"sql(
  from transacciones_cxc c
       inner join localidades l on l.cia_codigo = c.cia_codigo and l.loc_codigo = c.loc_codigo
       inner join tipos_documentos t on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo)sql";
const std::string kExamined = R"sql(
 where c.cia_codigo = :cia and l.div_codigo = :div and t.tdo_tipo in )sql" +
                              std::string(core::kClasesDeuda) + " and c.cxc_fecha <= :fecha";

// The posted applications dated after the closing date, in one grouped
// pass over the application lines: what they took off each instalment code
// of each invoice. A line counts as the open-item ledger applied it: a
// receipt took dcc_monto + dcc_descuento, a note moved the balance by
// dcc_monto times its sign (+1 for a debit type), so giving it back is the
// opposite. The applying document's date and status are those of its first
// row.
constexpr const char* kLater = R"sql(
with a as (
select d.loc_codigo, d.tdo_codigo_referencia, d.cxc_codigo_referencia, d.pag_codigo_referencia,
       sum(case when dt.tdo_tipo = 'RI' then coalesce(d.dcc_monto, 0) + coalesce(d.dcc_descuento, 0)
                when dt.tdo_debito_credito = 'D' then 0 - coalesce(d.dcc_monto, 0)
                else coalesce(d.dcc_monto, 0) end) devuelto
  from transacciones_cxc_detalle d
       inner join transacciones_cxc h
          on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo and h.tdo_codigo = d.tdo_codigo
         and h.cxc_codigo = d.cxc_codigo
       left join tipos_documentos dt on dt.cia_codigo = d.cia_codigo and dt.tdo_codigo = d.tdo_codigo
 where d.cia_codigo = :cia and h.cxc_fecha > :fecha and h.cxc_estado = 'A'
   and not exists (select 1 from transacciones_cxc f
                    where f.cia_codigo = h.cia_codigo and f.loc_codigo = h.loc_codigo
                      and f.tdo_codigo = h.tdo_codigo and f.cxc_codigo = h.cxc_codigo
                      and f.cxc_item < h.cxc_item)
 group by d.loc_codigo, d.tdo_codigo_referencia, d.cxc_codigo_referencia, d.pag_codigo_referencia))sql";

// Those sums given to the examined instalments c, each sum met once by hash
// rather than looked up per instalment: one with a code takes the sum of
// that code (p1), one without a code every sum of its invoice (p2).
constexpr const char* kGivenBackJoins = R"sql(
       left join a p1
          on p1.loc_codigo = c.loc_codigo and p1.tdo_codigo_referencia = c.tdo_codigo
         and p1.cxc_codigo_referencia = c.cxc_codigo and p1.pag_codigo_referencia = c.pag_codigo
       left join (select loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia, sum(devuelto) devuelto
                    from a
                   group by loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia) p2
          on p2.loc_codigo = c.loc_codigo and p2.tdo_codigo_referencia = c.tdo_codigo
         and p2.cxc_codigo_referencia = c.cxc_codigo)sql";
constexpr const char* kGivenBack =
    "coalesce(case when trim(coalesce(c.pag_codigo, '')) = '' then p2.devuelto else p1.devuelto end, 0)";

// On a server the codes are citext, and every comparison, hash or sort of
// one folds both values through a wide-character lower(): over the
// instalments and the later lines that cost more than the closing's own
// work. So the server's statements fold each code once per row, with
// lower() into bytes, and compare, join, group and sort those bytes, which
// is the same equality a citext comparison makes. Where a code of one row
// is met with the same code of another (a line with its document's rows,
// the company) the bytes are compared first and the folded comparison is
// left for spellings that differ; the number, an integer, is what the
// hash meets on. The results are those of the statements above.

// The instalments of the company dated on or before the closing date, each
// code folded once, and of those the division's debt: its locations and the
// types of debt are folded as the few rows they are.
constexpr const char* kInstalmentsPg = R"sql(
  from (select c.*, lower(cast(c.loc_codigo as text)) collate "C" loc_f,
               lower(cast(c.tdo_codigo as text)) collate "C" tdo_f,
               lower(cast(c.pag_codigo as text)) collate "C" pag_f, trim(coalesce(c.pag_codigo, '')) = '' sin_codigo
          from transacciones_cxc c
         where c.cxc_fecha <= :fecha
           and (cast(c.cia_codigo as text) = cast(:cia as text) or c.cia_codigo = cast(:cia as citext))
        offset 0) c)sql";
const std::string kExaminedPg = R"sql(
 where c.loc_f in (select lower(cast(l.loc_codigo as text)) collate "C" from localidades l
                    where l.cia_codigo = cast(:cia as citext) and l.div_codigo = cast(:div as citext))
   and c.tdo_f in (select lower(cast(t.tdo_codigo as text)) collate "C" from tipos_documentos t
                    where t.cia_codigo = cast(:cia as citext) and t.tdo_tipo in )sql" +
                                std::string(core::kClasesDeuda) + ")";

// The later applications as kLater sums them, on a server. hl: each posted
// line with the row of its document dated after the closing date, met on
// the document's number. s: the lines whose row is the document's first,
// each signed as kLater says, summed per instalment code of each invoice
// (todas = 0) and per invoice (todas = 1) by the folded codes, in one pass
// over the lines in that order.
constexpr const char* kLaterPg = R"sql(
with hl as materialized (
select d.loc_codigo, d.tdo_codigo, d.cxc_codigo, h.cxc_item, d.tdo_codigo_referencia, d.cxc_codigo_referencia,
       d.pag_codigo_referencia, d.dcc_monto, d.dcc_descuento
  from transacciones_cxc_detalle d
       inner join transacciones_cxc h
          on h.cxc_codigo = d.cxc_codigo
         and (cast(h.loc_codigo as text) = cast(d.loc_codigo as text) or h.loc_codigo = d.loc_codigo)
         and (cast(h.tdo_codigo as text) = cast(d.tdo_codigo as text) or h.tdo_codigo = d.tdo_codigo)
 where (cast(d.cia_codigo as text) = cast(:cia as text) or d.cia_codigo = cast(:cia as citext))
   and (cast(h.cia_codigo as text) = cast(:cia as text) or h.cia_codigo = cast(:cia as citext))
   and h.cxc_fecha > :fecha and (cast(h.cxc_estado as text) = 'A' or h.cxc_estado = 'A')),
s as (
select loc_f, tdo_f, cxc, grouping(pag_f) todas, case when grouping(pag_f) = 1 then '' else pag_f end pag_k,
       sum(devuelto) devuelto
  from (select lower(cast(hl.loc_codigo as text)) collate "C" loc_f,
               lower(cast(hl.tdo_codigo_referencia as text)) collate "C" tdo_f, hl.cxc_codigo_referencia cxc,
               lower(cast(hl.pag_codigo_referencia as text)) collate "C" pag_f,
               case when dt.tdo_tipo = 'RI' then coalesce(hl.dcc_monto, 0) + coalesce(hl.dcc_descuento, 0)
                    when dt.tdo_debito_credito = 'D' then 0 - coalesce(hl.dcc_monto, 0)
                    else coalesce(hl.dcc_monto, 0) end devuelto
          from hl
               left join (select lower(cast(t.tdo_codigo as text)) collate "C" tdo_f, t.tdo_tipo, t.tdo_debito_credito
                            from tipos_documentos t where t.cia_codigo = cast(:cia as citext)) dt
                 on dt.tdo_f = lower(cast(hl.tdo_codigo as text)) collate "C"
         where not exists (select 1 from transacciones_cxc f
                            where f.cxc_codigo = hl.cxc_codigo and f.cxc_item < hl.cxc_item
                              and f.cxc_item < (select max(m.cxc_item) from hl m)
                              and (cast(f.cia_codigo as text) = cast(:cia as text) or f.cia_codigo = cast(:cia as citext))
                              and (cast(f.loc_codigo as text) = cast(hl.loc_codigo as text) or f.loc_codigo = hl.loc_codigo)
                              and (cast(f.tdo_codigo as text) = cast(hl.tdo_codigo as text) or f.tdo_codigo = hl.tdo_codigo))
         order by 1, 2, 3, 4) x
 group by grouping sets ((loc_f, tdo_f, cxc, pag_f), (loc_f, tdo_f, cxc))))sql";

// Those sums met by the instalments c: one with a code takes the sum of
// its code, one without the sum of its invoice.
constexpr const char* kGivenBackJoinPg = R"sql(
       left join s
          on s.loc_f = c.loc_f and s.tdo_f = c.tdo_f and s.cxc = c.cxc_codigo
         and s.todas = case when c.sin_codigo then 1 else 0 end
         and s.pag_k = case when c.sin_codigo then '' else c.pag_f end)sql";

void BindDivision(db::Query& q, core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("div").SetAsString(util::Trim(div));
  q.ParamByName("fecha").SetAsDateTime(fecha.DatePart());
}

bool OnServer(core::TUniMainModule& m) { return m.dbConnection.provider() == db::Provider::PostgreSQL; }

int Examined(core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  db::Query q(&m.dbConnection);
  q.SQL.Add("select count(*)");
  q.SQL.Add(OnServer(m) ? kInstalmentsPg : kInstalments);
  q.SQL.Add(OnServer(m) ? kExaminedPg : kExamined);
  BindDivision(q, m, div, fecha);
  q.Open();
  return static_cast<int>(q.Fields(0).AsInteger());
}

// Copies the instalments open above 0.5 at the closing date; answers how
// many it wrote.
int WriteSnapshot(core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  const DateTime now = DateTime::Now();
  db::Query ins(&m.dbConnection);
  const bool server = OnServer(m);
  const std::string givenBack = server ? "coalesce(s.devuelto, 0)" : kGivenBack;
  ins.SQL.Add(server ? kLaterPg : kLater);
  ins.SQL.Add(R"sql(insert into transacciones_cxc_historico (cia_codigo, loc_codigo, fecha_cierre, tdo_codigo,
  cxc_codigo, cxc_item, fecha_proceso, hora_proceso, usr_codigo_cierre, pag_codigo, clt_codigo, cob_codigo,
  ven_codigo, cxc_referencia, cxc_concepto, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado,
  cxc_balance, cxc_balance_corte, cxc_estado, mon_codigo, mon_tasa, ncf_codigo, cxc_ncf, caj_codigo,
  cxc_dia_pago, tdo_cotizacion, cot_codigo, cxc_ind_impresa, usr_codigo_add, usr_codigo_mod, fecha_add,
  hora_mod)
select c.cia_codigo, c.loc_codigo, :fecha, c.tdo_codigo, c.cxc_codigo, c.cxc_item, :hoy, :hora, :usr,
       c.pag_codigo, c.clt_codigo, c.cob_codigo, c.ven_codigo, c.cxc_referencia, c.cxc_concepto, c.cxc_fecha,
       c.cxc_fecha_vence, c.cxc_monto_original, c.cxc_monto_pagado, c.cxc_balance,
       coalesce(c.cxc_balance, 0) + )sql" + givenBack + R"sql(,
       c.cxc_estado, c.mon_codigo, c.mon_tasa, c.ncf_codigo, c.cxc_ncf, c.caj_codigo, c.cxc_dia_pago,
       c.tdo_cotizacion, c.cot_codigo, c.cxc_ind_impresa, c.usr_codigo_add, c.usr_codigo_mod, c.fecha_add,
       c.hora_mod)sql");
  ins.SQL.Add(server ? kInstalmentsPg : kInstalments);
  ins.SQL.Add(server ? kGivenBackJoinPg : kGivenBackJoins);
  ins.SQL.Add(server ? kExaminedPg : kExamined);
  ins.SQL.Add("   and coalesce(c.cxc_balance, 0) + " + givenBack + " > 0.5");
  // On SQLite in the snapshot's key order: the instalments are read along
  // their own key and each row lands after the one before. A server's
  // snapshot key leads with the date and the numbers, and the instalments
  // come in the order they are stored, mostly the order of their numbers.
  if (!server) ins.SQL.Add(" order by c.loc_codigo, c.tdo_codigo, c.cxc_codigo, c.cxc_item");
  BindDivision(ins, m, div, fecha);
  ins.ParamByName("hoy").SetAsDateTime(now.DatePart());
  ins.ParamByName("hora").SetAsString(util::FormatDateTime("hh:nn", now));
  ins.ParamByName("usr").SetAsString(m.gs_usuario);
  return static_cast<int>(ins.ExecSQL());
}

}  // namespace

bool ReceivablesClosed(core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  db::Query q(&m.dbConnection);
  q.SQL.Add("select count(*) from transacciones_cxc_historico");
  q.SQL.Add(" where cia_codigo = :cia");
  q.SQL.Add("   and loc_codigo in (select l.loc_codigo from localidades l");
  q.SQL.Add("                       where l.cia_codigo = :cia and l.div_codigo = :div)");
  q.SQL.Add("   and fecha_cierre = :fecha");
  BindDivision(q, m, div, fecha);
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

ReceivablesClosingOutcome CloseReceivables(core::TUniMainModule& m, const std::string& div,
                                           const DateTime& fecha) {
  const std::string yaCerrada = m.mensajesistema("esta division ya fue cerrada");
  try {
    db::Transaction tx(m.dbConnection);
    // Closings of one division queue on its row until the first commits, so
    // the look for a snapshot below sees any written before.
    db::Query lock(&m.dbConnection);
    lock.SQL.Add("update divisiones set div_codigo = div_codigo where cia_codigo = :cia and div_codigo = :div");
    lock.ParamByName("cia").SetAsString(m.gs_cia_codigo);
    lock.ParamByName("div").SetAsString(util::Trim(div));
    lock.ExecSQL();
    if (ReceivablesClosed(m, div, fecha)) return {{false, {yaCerrada}}};
    ReceivablesClosingOutcome out;
    out.examined = Examined(m, div, fecha);
    if (out.examined == 0) return {{false, {m.mensajesistema("no hay registros")}}};
    out.rows = WriteSnapshot(m, div, fecha);
    out.progress = static_cast<int>(std::lround(100.0 * out.rows / out.examined));
    m.proceso_ejecutado("cierrecuentaporcobrar", util::Trim(div), "0",
                        "division: " + util::Trim(div) +
                            ", fecha de cierre: " + util::FormatDateTime("dd/mm/yyyy", fecha),
                        false, "", "");
    tx.Commit();
    out.done = true;
    out.messages = {m.mensajesistema("Proceso terminado")};
    return out;
  } catch (const db::DbError& e) {
    // Another session wrote the same closing first: its key refuses ours.
    if (e.kind() == db::DbError::Kind::Duplicate) return {{false, {yaCerrada}}};
    return {{false, {m.mensajesistema("Proceso cancelado"), ui::FailureText(e)}}};
  } catch (const std::exception& e) {
    return {{false, {m.mensajesistema("Proceso cancelado"), ui::FailureText(e)}}};
  }
}

}  // namespace balemo::receivables
