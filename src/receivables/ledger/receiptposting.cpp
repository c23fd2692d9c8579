#include "receivables/ledger/receiptposting.h"

#include <cmath>
#include <optional>

#include "core/abort.h"
#include "core/dockey.h"
#include "core/dockind.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "receivables/ledger/receivablesledger.h"

namespace balemo::receivables {

using db::Query;

namespace {

constexpr const char* kKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
    "cxc_codigo = :cxc_codigo";

}  // namespace

std::optional<FirstRow> ClaimReceivable(db::Connection& conn, const core::DocKey& key, char from, char to,
                                        const char* autorizada) {
  Query q(&conn);
  q.SQL.SetText(std::string("select cxc_item, cxc_fecha, clt_codigo from transacciones_cxc") + kKey +
                " order by cxc_item limit 1");
  core::Bind(q, key, "cxc_codigo");
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  FirstRow first{q.Fields(0).AsInteger(), q.Fields(1).AsValue(), q.Fields(2).AsString()};
  q.Close();
  if (!core::Transition(conn, kReceivableDocs, key, from, to, {{"cxc_autorizada", autorizada}},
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

namespace {

enum class End { Done, NotPending, BadBalance };

void Exec(Query& q, const std::string& sql, const core::DocKey& key) {
  q.SQL.SetText(sql);
  core::Bind(q, key, "cxc_codigo");
  q.ExecSQL();
}

End Post(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  const auto first = ClaimReceivable(conn, key, 'P', 'A', "S");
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
  if (!ClaimReceivable(conn, key, 'P', 'R', "D")) return End::NotPending;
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

// The messages of a decision's end, or of the failure that undid it.
template <typename Body>
core::Outcome Decide(core::TUniMainModule& m, Body&& body) {
  std::string reason;
  try {
    switch (body()) {
      case End::Done:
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

}  // namespace

core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, [&] { return Post(m, key); });
}

core::Outcome AnnulReceipt(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, [&] { return Annul(m, key); });
}

}  // namespace balemo::receivables
