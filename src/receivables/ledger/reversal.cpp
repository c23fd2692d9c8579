#include "receivables/ledger/reversal.h"

#include "core/abort.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

core::Outcome ReverseReceivable(core::TUniMainModule& m, const core::DocKey& key,
                                const std::string& comentario) {
  db::Connection& conn = m.dbConnection;
  std::string reason;
  try {
    db::Transaction tx(conn);
    if (!Claim(conn, key, 'A', 'P', "N"))
      return {false, {m.mensajesistema("Esta transacción no está actualizada.")}};
    // Each line gives back what its posting recorded; one posted before
    // postings recorded it, what its type says. What a debit note raised
    // goes back no further than a note may leave.
    core::OpenItemLedger(conn, core::Side::Receivables).Undo(key, {.piso = kNoteFloor, .estado = "P"});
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
