#pragma once
// Taking a posted receipt or note back to pending, in one transaction that
// starts with the claim of its first row (posted to pending, no longer
// authorised): of many sessions reversing one document exactly one goes on.
// Every application line gives back what the posting took, on the very
// instalment the posting reached (for a blank instalment code, the
// referenced document's lowest row), so that posting the document again
// ends as one posting did. A debit note whose amount another posted
// document has since taken is refused until that one is reversed: no
// instalment goes below what a posting may leave. Its lines return to
// pending and an audit row with the cause goes to the help desk too. The instalments' and the
// customer's last payment, the payment means and the cash register lines
// keep what the posting wrote.
#include <string>

#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

// key: the document's company, location, type and number; comentario: the
// audit comment (date, customer, amount and cause as the screen shows
// them). Messages: "Proceso Terminado"; "Esta transacción no está
// actualizada." when the document is not posted (nothing written); "proceso
// cancelado: " followed by the reason of any failure, which undoes it all.
core::Outcome ReverseReceivable(core::TUniMainModule& m, const core::DocKey& key, const std::string& comentario);

}  // namespace balemo::receivables
