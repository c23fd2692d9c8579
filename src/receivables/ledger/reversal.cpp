#include "receivables/ledger/reversal.h"

#include "core/decide.h"
#include "core/wording.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

namespace {

const core::Wording kReversalWording =
    core::WordingOf({.done = core::AsIs("Proceso Terminado"),
                     .notPending = {"Esta transacción no está actualizada."},
                     .cancelled = {"proceso cancelado: "},
                     .reason = core::ReasonShown::SameLine});

}  // namespace

// The audit row records the session's company and location.
core::Outcome ReverseReceivable(core::TUniMainModule& m, const core::DocKey& key,
                                const std::string& comentario) {
  return core::Decide(m, kReceivableDocs, key, "Desactualizar", kReversalWording, [&](core::Decision& d) {
    // Each line gives back what its posting recorded; one posted before
    // postings recorded it, what its type says. What a debit note raised
    // goes back no further than a note may leave.
    core::OpenItemLedger(d.conn, core::Side::Receivables).Undo(key, {.piso = kNoteFloor, .estado = "P"});
    d.comment = comentario;
    return core::End::Go();
  });
}

}  // namespace balemo::receivables
