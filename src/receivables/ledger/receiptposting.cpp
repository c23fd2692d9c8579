#include "receivables/ledger/receiptposting.h"

#include "core/dockey.h"
#include "platform/db/query.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

using db::Query;

namespace {

core::End Post(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  Query q(&conn);
  q.SQL.SetText(std::string("select cxc_fecha, clt_codigo from transacciones_cxc") + kDocKey +
                " order by cxc_item limit 1");
  core::Bind(q, key, "cxc_codigo");
  q.Open();
  const db::Value fecha = q.Fields(0).AsValue();
  const std::string clt = q.Fields(1).AsString();
  q.Close();

  // The receipt's date is the last payment of the instalments it pays, and
  // the days from their due date to it how late it came (negative: early).
  bool allowed = true;
  for (const core::Linea& l :
       core::OpenItemLedger(conn, core::Side::Receivables).ApplyLines(key, core::Aplica::Pago, fecha, "A"))
    allowed = allowed && BalanceAllowed(core::Aplica::Pago, l.balance);
  if (!allowed) return BadBalance(m, kReceiptWording);

  q.SQL.SetText(
      "update clientes set clt_fecha_ultimo_pago = :fecha where cia_codigo = :cia and clt_codigo = :clt");
  q.ParamByName("fecha") = fecha;
  q.ParamByName("cia").SetAsString(key.cia);
  q.ParamByName("clt").SetAsString(clt);
  q.ExecSQL();
  return core::End::Go();
}

}  // namespace

// The audit rows record the receipt's location and the session's company.
core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kReceivableDocs, key, "Autorizar recibo", kReceiptWording,
                      [&](core::Decision&) { return Post(m, key); });
}

core::Outcome AnnulReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kReceivableDocs, key, "Anular recibo", kReceiptWording,
                      [&](core::Decision& d) { return AnnulLines(d.conn, key); });
}

}  // namespace balemo::receivables
