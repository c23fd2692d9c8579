#include "receivables/ledger/receiptposting.h"

#include <cmath>

#include "core/abort.h"
#include "core/dockind.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "receivables/ledger/receivablesledger.h"

namespace balemo::receivables {

using db::Query;

namespace {

enum class End { Posted, NotPending, BadBalance };

void BindKey(Query& q, const core::DocKey& k) {
  q.ParamByName("cia").SetAsString(k.cia);
  q.ParamByName("loc").SetAsString(k.loc);
  q.ParamByName("tdo").SetAsString(k.tdo);
  q.ParamByName("num").SetAsInteger(k.numero);
}

constexpr const char* kKey =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :num";

End Post(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  Query q(&conn);
  q.SQL.SetText(std::string("select cxc_item, cxc_fecha, clt_codigo from transacciones_cxc") + kKey +
                " order by cxc_item limit 1");
  BindKey(q, key);
  q.Open();
  if (q.IsEmpty()) return End::NotPending;
  const long long first = q.Fields(0).AsInteger();
  const db::Value fecha = q.Fields(1).AsValue();
  const std::string clt = q.Fields(2).AsString();
  q.Close();
  if (!core::Transition(conn, kReceivableDocs, key, 'P', 'A', {{"cxc_autorizada", "S"}},
                        {{"cxc_item", first, db::Value()}}))
    return End::NotPending;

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
    BindKey(q, a.instalmentDoc);
    q.ParamByName("item").SetAsInteger(a.instalmentItem);
    q.ParamByName("fecha") = fecha;
    q.ParamByName("dias") = a.vence && !fecha.IsNull()
                                ? db::Value(std::lround(fecha.AsDateTime().Serial() - a.vence->Serial()))
                                : db::Value();
    q.ExecSQL();
  }
  if (!allowed) return End::BadBalance;

  // The receipt's other rows, if it has any, follow its first.
  q.SQL.SetText("update transacciones_cxc set cxc_autorizada = 'S', cxc_estado = 'A'" + std::string(kKey) +
                " and cxc_item <> :item");
  BindKey(q, key);
  q.ParamByName("item").SetAsInteger(first);
  q.ExecSQL();
  q.SQL.SetText("update transacciones_cxc_detalle set dcc_estado = 'A'" + std::string(kKey));
  BindKey(q, key);
  q.ExecSQL();
  q.SQL.SetText(
      "update clientes set clt_fecha_ultimo_pago = :fecha where cia_codigo = :cia and clt_codigo = :clt");
  q.ParamByName("fecha") = fecha;
  q.ParamByName("cia").SetAsString(key.cia);
  q.ParamByName("clt").SetAsString(clt);
  q.ExecSQL();
  // The audit row records the session's company, as it always has.
  m.proceso_ejecutado("autorizacion", key.tdo, std::to_string(key.numero), "", false, key.loc, "");
  tx.Commit();
  return End::Posted;
}

}  // namespace

core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  std::string reason;
  try {
    switch (Post(m, key)) {
      case End::Posted:
        return {true, {m.mensajesistema("proceso terminado")}};
      case End::NotPending:
        return {false, {m.mensajesistema("revise estado de la trs")}};
      case End::BadBalance:
        return {false, {m.mensajesistema("Balance no valido"), m.mensajesistema("Proceso cancelado")}};
    }
  } catch (const core::ERefusal& r) {
    reason = r.text;
  } catch (const core::EAbort&) {
  } catch (const std::exception& e) {
    reason = ui::FailureText(e);
  }
  return {false, {m.mensajesistema("Proceso cancelado"), reason}};
}

}  // namespace balemo::receivables
