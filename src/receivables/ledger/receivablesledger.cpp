#include "receivables/ledger/receivablesledger.h"

#include "core/abort.h"
#include "core/dockey.h"
#include "platform/db/query.h"
#include "platform/util/format.h"
#include "platform/util/numberrule.h"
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

// The instalment a line names: "FT 7 cuota 03", or "FT 7" for a blank code.
std::string Named(const Line& l) {
  std::string text = l.doc.tdo + " " + std::to_string(l.doc.numero);
  if (!util::IsBlank(l.cuota)) text += " cuota " + l.cuota;
  return text;
}

[[noreturn]] void Missing(const Line& l) {
  core::Refuse("no existe la cuota de la linea " + std::to_string(l.item) + ": " + Named(l) +
               " en la localidad " + l.doc.loc);
}

// The collection program writes the lines; a posting takes no amount a
// business never has: nothing, a negative one that would turn a payment or
// a note around, or one the amount columns cannot hold.
void CheckAmounts(Applies how, const Line& l) {
  const std::string linea = "Línea " + std::to_string(l.item) + " (" + Named(l) + "), ";
  if (auto why = util::Positive(util::kAmountColumn).Refusal(l.monto)) core::Refuse(linea + "monto: " + *why);
  // A note's discount moves nothing; a receipt's may be negative, but may
  // not turn what the line pays into a charge.
  if (how != Applies::Receipt) return;
  if (auto why = util::kAmountColumn.Refusal(l.descuento)) core::Refuse(linea + "descuento: " + *why);
  if (auto why = util::NotNegative(util::kAmountColumn).Refusal(l.monto + l.descuento))
    core::Refuse(linea + "monto más descuento: " + *why);
}

// An undo that would leave an instalment below what its posting allows:
// another posted document took the amount since. Names the latest one, to
// be reversed first.
[[noreturn]] void Overdrawn(db::Connection& conn, const core::DocKey& by, const Line& l, const Applied& a) {
  Query q(&conn);
  q.SQL.SetText(R"sql(select d.tdo_codigo, d.cxc_codigo
  from transacciones_cxc_detalle d
       inner join transacciones_cxc h
          on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo and h.tdo_codigo = d.tdo_codigo
         and h.cxc_codigo = d.cxc_codigo
       inner join transacciones_cxc i
          on i.cia_codigo = d.cia_codigo and i.loc_codigo = d.loc_codigo and i.tdo_codigo = d.tdo_codigo_referencia
         and i.cxc_codigo = d.cxc_codigo_referencia and i.cxc_item = :item
       left join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo
 where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo and d.tdo_codigo_referencia = :tdo_codigo
   and d.cxc_codigo_referencia = :cxc_codigo and h.cxc_estado = 'A' and coalesce(t.tdo_debito_credito, '') <> 'D'
   and not (d.tdo_codigo = :by_tdo and d.cxc_codigo = :by_numero)
   and (d.pag_codigo_referencia = i.pag_codigo
        or (trim(coalesce(d.pag_codigo_referencia, '')) = ''
            and i.cxc_item = (select min(f.cxc_item) from transacciones_cxc f
                               where f.cia_codigo = i.cia_codigo and f.loc_codigo = i.loc_codigo
                                 and f.tdo_codigo = i.tdo_codigo and f.cxc_codigo = i.cxc_codigo)))
 order by h.cxc_fecha desc, d.cxc_codigo desc
 limit 1)sql");
  core::Bind(q, a.instalmentDoc, "cxc_codigo");
  q.ParamByName("item").SetAsInteger(a.instalmentItem);
  q.ParamByName("by_tdo").SetAsString(by.tdo);
  q.ParamByName("by_numero").SetAsInteger(by.numero);
  q.Open();
  std::string text =
      "la cuota " + Named(l) + " quedaría con balance " + util::FormatFloat("#,0.00", a.balance);
  if (!q.IsEmpty())
    text += ": el documento " + q.Fields(0).AsString() + " " + q.Fields(1).AsString() +
            " le aplicó ese monto; desactualice ese documento primero";
  core::Refuse(text);
}

}  // namespace

std::vector<Applied> ReceivablesLedger::Move(const core::DocKey& by, Applies how, bool undo) {
  const std::vector<Line> lines = Lines(conn_, by);
  // An undo gives back what was posted, whatever it was.
  if (!undo)
    for (const Line& l : lines) CheckAmounts(how, l);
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
  // An undo that lowers a balance (a debit note given back) meets the floor
  // its posting met, read under the rows' locks: what others have paid
  // since stays paid.
  if (undo)
    for (size_t i = 0; i < out.size(); ++i)
      if (moves[i].monto > 0 && !BalanceAllowed(how, out[i].balance)) Overdrawn(conn_, by, lines[i], out[i]);
  return out;
}

}  // namespace balemo::receivables
