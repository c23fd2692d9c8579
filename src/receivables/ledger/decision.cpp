#include "receivables/ledger/decision.h"

#include "core/abort.h"
#include "core/cashregister.h"
#include "core/dockind.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

using db::Query;

std::optional<FirstRow> Claim(db::Connection& conn, const core::DocKey& key, char from, char to,
                              const char* autorizada,
                              const std::vector<db::ClaimCondition>& also) {
  Query q(&conn);
  q.SQL.SetText(std::string("select cxc_item, cxc_fecha, clt_codigo from transacciones_cxc") + kDocKey +
                " order by cxc_item limit 1");
  core::Bind(q, key, "cxc_codigo");
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  FirstRow first{q.Fields(0).AsInteger(), q.Fields(1).AsValue(), q.Fields(2).AsString()};
  q.Close();
  std::vector<db::ClaimCondition> conditions{{"cxc_item", first.item, db::Value()}};
  conditions.insert(conditions.end(), also.begin(), also.end());
  if (!core::Transition(conn, kReceivableDocs, key, from, to, {{"cxc_autorizada", autorizada}}, conditions))
    return std::nullopt;
  q.SQL.SetText("update transacciones_cxc set cxc_autorizada = :autorizada, cxc_estado = :estado" +
                std::string(kDocKey) + " and cxc_item <> :item");
  core::Bind(q, key, "cxc_codigo");
  q.ParamByName("autorizada").SetAsString(autorizada);
  q.ParamByName("estado").SetAsString(std::string(1, to));
  q.ParamByName("item").SetAsInteger(first.item);
  q.ExecSQL();
  return first;
}

void ExecFor(Query& q, const std::string& sql, const core::DocKey& key) {
  q.SQL.SetText(sql);
  core::Bind(q, key, "cxc_codigo");
  q.ExecSQL();
}

End Annul(core::TUniMainModule& m, const core::DocKey& key, const char* proceso, const std::string& auditLoc,
          const std::vector<db::ClaimCondition>& also) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  if (!Claim(conn, key, 'P', 'R', "D", also)) return End::NotPending;
  Query q(&conn);
  ExecFor(q, "update transacciones_cxc_formas_pago set fpa_estado = 'R'" + std::string(kDocKey), key);
  ExecFor(q, "update transacciones_cxc_detalle set dcc_estado = 'R'" + std::string(kDocKey), key);
  // Every cash register line of the document, whatever its cash box.
  core::AnnulCashLines(conn, key);
  m.proceso_ejecutado(proceso, key.tdo, std::to_string(key.numero), "", false, auditLoc, "");
  tx.Commit();
  return End::Done;
}

namespace {

std::vector<std::string> Cancelled(core::TUniMainModule& m, Wording wording, const std::string& reason) {
  if (wording == Wording::Receipt) return {m.mensajesistema("Proceso cancelado"), reason};
  std::vector<std::string> out{m.mensajesistema("proceso cancelado") + ": " + reason};
  if (!reason.empty()) out.push_back(reason);
  return out;
}

}  // namespace

core::Outcome Decide(core::TUniMainModule& m, Wording wording, const std::function<End()>& body) {
  std::string reason;
  try {
    switch (body()) {
      case End::Done:
        return {true, {m.mensajesistema("proceso terminado")}};
      case End::NotPending:
        return {false, {m.mensajesistema("revise estado de la trs")}};
      case End::BadBalance: {
        // The balance is the whole reason: no empty one follows.
        std::vector<std::string> out{m.mensajesistema("Balance no valido")};
        for (std::string& s : Cancelled(m, wording, ""))
          if (!s.empty()) out.push_back(std::move(s));
        return {false, out};
      }
    }
  } catch (const core::ERefusal& r) {
    reason = r.text;
  } catch (const core::EAbort&) {
  } catch (const std::exception& e) {
    reason = ui::FailureText(e);
  }
  return {false, Cancelled(m, wording, reason)};
}

}  // namespace balemo::receivables
