#include "receivables/ledger/receivablesledger.h"

#include "core/abort.h"
#include "core/dockey.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using db::Query;

double BalanceChange(Applies how, double monto, double descuento, int sign) {
  return how == Applies::Receipt ? -(monto + descuento) : monto * sign;
}

bool BalanceAllowed(Applies how, double balance) {
  return how == Applies::Receipt ? balance > -1.0 : balance >= -0.5;
}

ReceivablesLedger::ReceivablesLedger(db::Connection& conn) : conn_(conn) {}

std::vector<Applied> ReceivablesLedger::Apply(const core::DocKey& by, Applies how) {
  return Move(by, how, false);
}

std::vector<Applied> ReceivablesLedger::Undo(const core::DocKey& by, Applies how) {
  return Move(by, how, true);
}

namespace {

struct Line {
  int item = 0;
  core::DocKey doc;
  std::string cuota;
  double monto = 0, descuento = 0;
};

std::vector<Line> Lines(db::Connection& conn, const core::DocKey& by) {
  Query q(&conn);
  q.SQL.SetText(R"sql(select dcc_item, tdo_codigo_referencia, cxc_codigo_referencia,
       coalesce(pag_codigo_referencia, ''), coalesce(dcc_monto, 0), coalesce(dcc_descuento, 0)
  from transacciones_cxc_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and cxc_codigo = :cxc_codigo
 order by dcc_item)sql");
  core::Bind(q, by, "cxc_codigo");
  q.Open();
  std::vector<Line> out;
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({static_cast<int>(q.Fields(0).AsInteger()),
                   {by.cia, by.loc, q.Fields(1).AsString(), q.Fields(2).AsInteger()},
                   q.Fields(3).AsString(),
                   q.Fields(4).AsFloat(),
                   q.Fields(5).AsFloat()});
  return out;
}

// +1 for a debit type, -1 otherwise.
int Sign(db::Connection& conn, const core::DocKey& by) {
  Query q(&conn);
  q.SQL.SetText(
      "select tdo_debito_credito from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
  q.ParamByName("cia").SetAsString(by.cia);
  q.ParamByName("tdo").SetAsString(by.tdo);
  q.Open();
  return !q.IsEmpty() && q.Fields(0).AsString() == "D" ? 1 : -1;
}

[[noreturn]] void Missing(const Line& l) {
  std::string text = "no existe la cuota de la linea " + std::to_string(l.item) + ": " + l.doc.tdo + " " +
                     std::to_string(l.doc.numero);
  if (!util::IsBlank(l.cuota)) text += " cuota " + l.cuota;
  core::Refuse(text + " en la localidad " + l.doc.loc);
}

}  // namespace

std::vector<Applied> ReceivablesLedger::Move(const core::DocKey& by, Applies how, bool undo) {
  const std::vector<Line> lines = Lines(conn_, by);
  const int sign = how == Applies::Note ? Sign(conn_, by) : -1;
  // Each line's instalment: of its code, or the document's first row when
  // the code is blank. Every one must exist before anything moves.
  Query find(&conn_);
  std::vector<Applied> out;
  std::vector<core::Aplicacion> moves;
  for (const Line& l : lines) {
    find.Close();
    find.SQL.SetText(
        "select cxc_item, cxc_fecha_vence from transacciones_cxc"
        " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
        "cxc_codigo = :cxc_codigo");
    if (!util::IsBlank(l.cuota)) find.SQL.Add(" and pag_codigo = :pag");
    find.SQL.Add(" order by cxc_item limit 1");
    core::Bind(find, l.doc, "cxc_codigo");
    if (!util::IsBlank(l.cuota)) find.ParamByName("pag").SetAsString(l.cuota);
    find.Open();
    if (find.IsEmpty()) Missing(l);
    Applied a{l.item, l.doc, static_cast<int>(find.Fields(0).AsInteger())};
    if (!find.Fields(1).IsNull()) a.vence = find.Fields(1).AsDateTime();
    out.push_back(a);
    const double change = BalanceChange(how, l.monto, l.descuento, sign);
    // The open-item ledger takes its amount off the balance.
    moves.push_back({.doc = l.doc, .item = a.instalmentItem, .monto = undo ? change : -change});
  }
  find.Close();
  const auto balances = core::OpenItemLedger(conn_, core::Side::Receivables).Apply(moves);
  for (size_t i = 0; i < out.size(); ++i) {
    if (!balances[i]) Missing(lines[i]);
    out[i].balance = *balances[i];
  }
  return out;
}

}  // namespace balemo::receivables
