/*
 * Approves or declines a pending note through core::Decide, which runs the body given here for the
 * note's key.
 */
#include "receivables/ledger/notesposting.h"

#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

core::Outcome PostNote(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kReceivableDocs, key, "Autorizar nota", kNoteWording, [&](core::Decision& d) {
    // One balance out of bounds is enough to refuse the whole note. The lines are already applied
    // when their balances are judged, so the refusal depends on BadBalance stopping the decision.
    bool allowed = true;
    for (const core::Linea& l :
         core::OpenItemLedger(d.conn, core::Side::Receivables).ApplyLines(key, core::Aplica::Nota))
      allowed = allowed && BalanceAllowed(core::Aplica::Nota, l.balance);
    return allowed ? core::End::Go() : BadBalance(m, kNoteWording);
  });
}

core::Outcome DeclineNote(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kReceivableDocs, key, "Declinar nota", kNoteWording,
                      [&](core::Decision& d) { return AnnulLines(d.conn, key); });
}

}  // namespace balemo::receivables
