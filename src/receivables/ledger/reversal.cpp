#include "receivables/ledger/reversal.h"

#include "core/abort.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivablesledger.h"

namespace balemo::receivables {

namespace {

// Receipts paid their instalments; notes and credit invoices adjusted them.
Applies HowApplied(db::Connection& conn, const core::DocKey& key) {
  db::Query q(&conn);
  q.SQL.SetText("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
  q.ParamByName("cia").SetAsString(key.cia);
  q.ParamByName("tdo").SetAsString(key.tdo);
  q.Open();
  return !q.IsEmpty() && q.Fields(0).AsString() == "RI" ? Applies::Receipt : Applies::Note;
}

}  // namespace

core::Outcome ReverseReceivable(core::TUniMainModule& m, const core::DocKey& key, const std::string& comentario) {
  db::Connection& conn = m.dbConnection;
  std::string reason;
  try {
    db::Transaction tx(conn);
    if (!Claim(conn, key, 'A', 'P', "N"))
      return {false, {m.mensajesistema("Esta transacción no está actualizada.")}};
    ReceivablesLedger(conn).Undo(key, HowApplied(conn, key));
    db::Query q(&conn);
    q.SQL.SetText(
        "update transacciones_cxc_detalle set dcc_estado = 'P' where cia_codigo = :cia_codigo and "
        "loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and cxc_codigo = :cxc_codigo");
    core::Bind(q, key, "cxc_codigo");
    q.ExecSQL();
    // The session's company and location are the ones recorded.
    m.proceso_ejecutado("DesActualizacion", key.tdo, std::to_string(key.numero), comentario, true);
    tx.Commit();
    return {true, {"Proceso Terminado"}};
  } catch (const core::ERefusal& r) {
    reason = r.text;
  } catch (const core::EAbort&) {
  } catch (const std::exception& e) {
    reason = ui::FailureText(e);
  }
  return {false, {m.mensajesistema("proceso cancelado: ") + reason}};
}

}  // namespace balemo::receivables
