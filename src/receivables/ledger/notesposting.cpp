#include "receivables/ledger/notesposting.h"

#include "platform/db/transaction.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

namespace {

// A note is decided once it is authorised or declined; a flag never
// written is waiting.
const std::vector<db::ClaimCondition> kWaiting{{"cxc_autorizada", "N", "N"}};

End PostNoteLines(core::TUniMainModule& m, const core::DocKey& key) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  if (!Claim(conn, key, 'P', 'A', "S", kWaiting)) return End::NotPending;
  bool allowed = true;
  for (const core::Linea& l :
       core::OpenItemLedger(conn, core::Side::Receivables).ApplyLines(key, core::Aplica::Nota))
    allowed = allowed && BalanceAllowed(core::Aplica::Nota, l.balance);
  if (!allowed) return End::BadBalance;
  m.proceso_ejecutado("autorizacion", key.tdo, std::to_string(key.numero), "", false, "", "");
  tx.Commit();
  return End::Done;
}

}  // namespace

core::Outcome PostNote(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, Wording::Note, [&] { return PostNoteLines(m, key); });
}

core::Outcome DeclineNote(core::TUniMainModule& m, const core::DocKey& key) {
  return Decide(m, Wording::Note, [&] { return Annul(m, key, "declinacion", "", kWaiting); });
}

}  // namespace balemo::receivables
