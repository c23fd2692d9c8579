#include "receivables/ledger/receiptposting.h"

#include <cmath>

#include "core/dockey.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivablesledger.h"

namespace balemo::receivables {

using db::Query;

namespace {

End Post(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  const auto first = Claim(conn, key, 'P', 'A', "S");
  if (!first) return End::NotPending;
  const db::Value& fecha = first->fecha;
  Query q(&conn);

  const auto applied = ReceivablesLedger(conn).Apply(key, Applies::Receipt);
  // The instalments paid: the receipt's date is their last payment, and the
  // days from their due date to it how late it came (negative: early).
  q.SQL.SetText(
      "update transacciones_cxc set cxc_fecha_ultimo_pago = :fecha,"
      " cxc_dia_atrazo_pago = coalesce(:dias, cxc_dia_atrazo_pago)" +
      std::string(kDocKey) + " and cxc_item = :item");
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

  ExecFor(q, "update transacciones_cxc_detalle set dcc_estado = 'A'" + std::string(kDocKey), key);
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

}  // namespace

core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, Wording::Receipt, [&] { return Post(m, key); });
}

core::Outcome AnnulReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  // The audit row records the receipt's location.
  return Decide(m, Wording::Receipt, [&] { return Annul(m, key, "anulacion", key.loc); });
}

}  // namespace balemo::receivables
