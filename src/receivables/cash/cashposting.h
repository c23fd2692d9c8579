#pragma once
// Authorising and annulling a pending cash document. Each runs in one
// transaction that starts by claiming the header from pending; then the
// accounting lines take the same status, the register line of the
// document's box takes the decision (annulled: its amount put to 0, the line
// itself staying an active cash movement) and an audit row is written. A
// document decided by another session meanwhile, or missing, is refused and
// nothing is written; any failure undoes everything.
#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

// Done: no message. Not done: "status trs no valido" when the document is no
// longer pending (or not found), or "proceso cancelado:" then the failure's
// text. Texts go through the system's messages.
core::Outcome AuthoriseCashDocument(core::TUniMainModule& m, const core::DocKey& key);
core::Outcome AnnulCashDocument(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::receivables
