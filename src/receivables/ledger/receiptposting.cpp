#include "receivables/ledger/receiptposting.h"

#include <cmath>
#include <optional>

#include "core/dockey.h"
#include "core/dockind.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/ledgerdecision.h"
#include "receivables/ledger/receivablesledger.h"

namespace balemo::receivables {

using db::Query;

namespace {

constexpr const char* kKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
    "cxc_codigo = :cxc_codigo";

// The receipt's first row as it was before the claim.
struct FirstRow {
  long long item = 0;
  db::Value fecha;
  std::string clt;
};

// Claims the receipt's first row (pending to `to`, flagging it `autorizada`)
// and gives the rest of its rows, if it has any, the same status; nullopt
// when the receipt is missing or no longer pending.
std::optional<FirstRow> Claim(db::Connection& conn, const core::DocKey& key, char to,
                              const char* autorizada) {
  Query q(&conn);
  q.SQL.SetText(std::string("select cxc_item, cxc_fecha, clt_codigo from transacciones_cxc") + kKey +
                " order by cxc_item limit 1");
  core::Bind(q, key, "cxc_codigo");
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  FirstRow first{q.Fields(0).AsInteger(), q.Fields(1).AsValue(), q.Fields(2).AsString()};
  q.Close();
  if (!core::Transition(conn, kReceivableDocs, key, 'P', to, {{"cxc_autorizada", autorizada}},
                        {{"cxc_item", first.item, db::Value()}}))
    return std::nullopt;
  q.SQL.SetText("update transacciones_cxc set cxc_autorizada = :autorizada, cxc_estado = :estado" +
                std::string(kKey) + " and cxc_item <> :item");
  core::Bind(q, key, "cxc_codigo");
  q.ParamByName("autorizada").SetAsString(autorizada);
  q.ParamByName("estado").SetAsString(std::string(1, to));
  q.ParamByName("item").SetAsInteger(first.item);
  q.ExecSQL();
  return first;
}

void Exec(Query& q, const std::string& sql, const core::DocKey& key) {
  q.SQL.SetText(sql);
  core::Bind(q, key, "cxc_codigo");
  q.ExecSQL();
}

End Post(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  const auto first = Claim(conn, key, 'A', "S");
  if (!first) return End::NotPending;
  const db::Value& fecha = first->fecha;
  Query q(&conn);

  const auto applied = ReceivablesLedger(conn).Apply(key, Applies::Receipt);
  // The instalments paid: the receipt's date is their last payment, and the
  // days from their due date to it how late it came (negative: early).
  q.SQL.SetText(
      "update transacciones_cxc set cxc_fecha_ultimo_pago = :fecha,"
      " cxc_dia_atrazo_pago = coalesce(:dias, cxc_dia_atrazo_pago)" +
      std::string(kKey) + " and cxc_item = :item");
  bool allowed = true;
  for (const Applied& a : applied) {
    allowed = allowed && BalanceAllowed(Applies::Receipt, a.balance);
    core::Bind(q, a.instalmentDoc, "cxc_codigo");
    q.ParamByName("item").SetAsInteger(a.instalmentItem);
    q.ParamByName("fecha") = fecha;
    if (a.vence && !fecha.IsNull())
      q.ParamByName("dias").SetAsInteger(std::lround(fecha.AsDateTime().Serial() - a.vence->Serial()));
    else
      q.ParamByName("dias").Clear();
    q.ExecSQL();
  }
  if (!allowed) return End::BadBalance;

  Exec(q, "update transacciones_cxc_detalle set dcc_estado = 'A'" + std::string(kKey), key);
  q.SQL.SetText(
      "update clientes set clt_fecha_ultimo_pago = :fecha where cia_codigo = :cia and clt_codigo = :clt");
  q.ParamByName("fecha") = fecha;
  q.ParamByName("cia").SetAsString(key.cia);
  q.ParamByName("clt").SetAsString(first->clt);
  q.ExecSQL();
  // The audit row records the session's company, as it always has.
  m.proceso_ejecutado("autorizacion", key.tdo, std::to_string(key.numero), "", false, key.loc, "");
  tx.Commit();
  return End::Done;
}

End Annul(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  if (!Claim(conn, key, 'R', "D")) return End::NotPending;
  Query q(&conn);
  Exec(q, "update transacciones_cxc_formas_pago set fpa_estado = 'R'" + std::string(kKey), key);
  Exec(q, "update transacciones_cxc_detalle set dcc_estado = 'R'" + std::string(kKey), key);
  // Every cash register line of the receipt, whatever its cash box.
  Exec(q,
       "update cuadre_caja_detalle set ccd_estado = 'R'"
       " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
       "trs_numero = :cxc_codigo",
       key);
  m.proceso_ejecutado("anulacion", key.tdo, std::to_string(key.numero), "", false, key.loc, "");
  tx.Commit();
  return End::Done;
}

}  // namespace

core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, [&] { return Post(m, key); });
}

core::Outcome AnnulReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, [&] { return Annul(m, key); });
}

}  // namespace balemo::receivables
