#include "receivables/ledger/receiptposting.h"

#include "core/dockey.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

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

  // The receipt's date is the last payment of the instalments it pays, and
  // the days from their due date to it how late it came (negative: early).
  bool allowed = true;
  for (const core::Linea& l :
       core::OpenItemLedger(conn, core::Side::Receivables).ApplyLines(key, core::Aplica::Pago, fecha, "A"))
    allowed = allowed && BalanceAllowed(core::Aplica::Pago, l.balance);
  if (!allowed) return End::BadBalance;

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
