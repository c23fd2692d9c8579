#include "receivables/ledger/receivablesclosing.h"

#include <cmath>

#include "core/openitems.h"
#include "core/uunimainmodule.h"
#include "platform/db/dialect.h"
#include "platform/db/errors.h"
#include "platform/db/folding.h"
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
// work. So the server's statements fold each code once per row
// (db::FoldedKey), and compare, join, group and sort those keys, which is
// the same equality a case-blind comparison makes. Where a code of one row
// is met with the same code of another (a line with its document's rows,
// the company) the stored codes are compared first (db::CodesMatch); the
// number, an integer, is what the hash meets on. The results are those of
// the statements above.
struct Folded {
  explicit Folded(const db::Connection& c) : conn(c) {}
  const db::Connection& conn;
  std::string Key(const std::string& column) const { return db::FoldedKey(conn, column); }
  // The code bound to :name, comparing case-blind as the columns do.
  std::string Param(const std::string& name) const { return db::StoredCode(conn, ":" + name); }
  std::string Company(const std::string& alias) const {
    return db::CodesMatch(conn, alias + ".cia_codigo", Param("cia"));
  }
  std::string Same(const std::string& left, const std::string& right) const {
    return db::CodesMatch(conn, left, right);
  }
};

// The instalments of the company dated on or before the closing date, each
// code folded once, and of those the division's debt: its locations and the
// types of debt are folded as the few rows they are.
std::string InstalmentsFolded(const Folded& f) {
  return "\n  from (select c.*, " + f.Key("c.loc_codigo") + " loc_f,\n               " +
         f.Key("c.tdo_codigo") + " tdo_f,\n               " + f.Key("c.pag_codigo") +
         " pag_f, trim(coalesce(c.pag_codigo, '')) = '' sin_codigo\n          from transacciones_cxc c\n"
         "         where c.cxc_fecha <= :fecha\n           and " +
         f.Company("c") + "\n        offset 0) c";
}
std::string ExaminedFolded(const Folded& f) {
  return "\n where c.loc_f in (select " + f.Key("l.loc_codigo") +
         " from localidades l\n                    where l.cia_codigo = " + f.Param("cia") +
         " and l.div_codigo = " + f.Param("div") + ")\n   and c.tdo_f in (select " + f.Key("t.tdo_codigo") +
         " from tipos_documentos t\n                    where t.cia_codigo = " + f.Param("cia") +
         " and t.tdo_tipo in " + std::string(core::kClasesDeuda) + ")";
}

// The later applications as kLater sums them, on a server. hl: each posted
// line with the row of its document dated after the closing date, met on
// the document's number. s: the lines whose row is the document's first,
// each signed as kLater says, summed per instalment code of each invoice
// (todas = 0) and per invoice (todas = 1) by the folded codes, in one pass
// over the lines in that order.
std::string LaterFolded(const Folded& f) {
  return R"sql(
with hl as materialized (
select d.loc_codigo, d.tdo_codigo, d.cxc_codigo, h.cxc_item, d.tdo_codigo_referencia, d.cxc_codigo_referencia,
       d.pag_codigo_referencia, d.dcc_monto, d.dcc_descuento
  from transacciones_cxc_detalle d
       inner join transacciones_cxc h
          on h.cxc_codigo = d.cxc_codigo
         and )sql" +
         f.Same("h.loc_codigo", "d.loc_codigo") + "\n         and " + f.Same("h.tdo_codigo", "d.tdo_codigo") +
         "\n where " + f.Company("d") + "\n   and " + f.Company("h") + "\n   and h.cxc_fecha > :fecha and " +
         f.Same("h.cxc_estado", "'A'") + R"sql(),
s as (
select loc_f, tdo_f, cxc, grouping(pag_f) todas, case when grouping(pag_f) = 1 then '' else pag_f end pag_k,
       sum(devuelto) devuelto
  from (select )sql" +
         f.Key("hl.loc_codigo") + " loc_f,\n               " + f.Key("hl.tdo_codigo_referencia") +
         " tdo_f, hl.cxc_codigo_referencia cxc,\n               " + f.Key("hl.pag_codigo_referencia") +
         R"sql( pag_f,
               case when dt.tdo_tipo = 'RI' then coalesce(hl.dcc_monto, 0) + coalesce(hl.dcc_descuento, 0)
                    when dt.tdo_debito_credito = 'D' then 0 - coalesce(hl.dcc_monto, 0)
                    else coalesce(hl.dcc_monto, 0) end devuelto
          from hl
               left join (select )sql" +
         f.Key("t.tdo_codigo") + R"sql( tdo_f, t.tdo_tipo, t.tdo_debito_credito
                            from tipos_documentos t where t.cia_codigo = )sql" +
         f.Param("cia") + ") dt\n                 on dt.tdo_f = " + f.Key("hl.tdo_codigo") + R"sql(
         where not exists (select 1 from transacciones_cxc f
                            where f.cxc_codigo = hl.cxc_codigo and f.cxc_item < hl.cxc_item
                              and f.cxc_item < (select max(m.cxc_item) from hl m)
                              and )sql" +
         f.Company("f") + "\n                              and " + f.Same("f.loc_codigo", "hl.loc_codigo") +
         "\n                              and " + f.Same("f.tdo_codigo", "hl.tdo_codigo") + R"sql()
         order by 1, 2, 3, 4) x
 group by grouping sets ((loc_f, tdo_f, cxc, pag_f), (loc_f, tdo_f, cxc))))sql";
}

// Those sums met by the instalments c: one with a code takes the sum of
// its code, one without the sum of its invoice.
constexpr const char* kGivenBackJoinFolded = R"sql(
       left join s
          on s.loc_f = c.loc_f and s.tdo_f = c.tdo_f and s.cxc = c.cxc_codigo
         and s.todas = case when c.sin_codigo then 1 else 0 end
         and s.pag_k = case when c.sin_codigo then '' else c.pag_f end)sql";

void BindDivision(db::Query& q, core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("div").SetAsString(util::Trim(div));
  q.ParamByName("fecha").SetAsDateTime(fecha.DatePart());
}

// The pieces of the closing's statements, each set tuned to its engine.
struct Pieces {
  std::string later, instalments, givenBack, givenBackJoins, examined, order;
};

Pieces PiecesFor(const db::Connection& conn) {
  return db::RunTuned(
      conn,
      [] {
        // In the snapshot's key order: the instalments are read along their
        // own key and each row lands after the one before.
        return Pieces{kLater,     kInstalments,
                      kGivenBack, kGivenBackJoins,
                      kExamined,  " order by c.loc_codigo, c.tdo_codigo, c.cxc_codigo, c.cxc_item"};
      },
      [&] {
        // A server's snapshot key leads with the date and the numbers, and
        // the instalments come in the order they are stored, mostly the
        // order of their numbers: no sort.
        const Folded f(conn);
        return Pieces{LaterFolded(f),       InstalmentsFolded(f), "coalesce(s.devuelto, 0)",
                      kGivenBackJoinFolded, ExaminedFolded(f),    ""};
      });
}

int Examined(core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  const Pieces p = PiecesFor(m.dbConnection);
  db::Query q(&m.dbConnection);
  q.SQL.Add("select count(*)");
  q.SQL.Add(p.instalments);
  q.SQL.Add(p.examined);
  BindDivision(q, m, div, fecha);
  q.Open();
  return static_cast<int>(q.Fields(0).AsInteger());
}

// Copies the instalments open above 0.5 at the closing date; answers how
// many it wrote.
int WriteSnapshot(core::TUniMainModule& m, const std::string& div, const DateTime& fecha) {
  const DateTime now = DateTime::Now();
  db::Query ins(&m.dbConnection);
  const Pieces p = PiecesFor(m.dbConnection);
  const std::string& givenBack = p.givenBack;
  ins.SQL.Add(p.later);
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
  ins.SQL.Add(p.instalments);
  ins.SQL.Add(p.givenBackJoins);
  ins.SQL.Add(p.examined);
  ins.SQL.Add("   and coalesce(c.cxc_balance, 0) + " + givenBack + " > 0.5");
  if (!p.order.empty()) ins.SQL.Add(p.order);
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
