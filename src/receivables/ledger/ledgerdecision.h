#pragma once
// How a decision on a receivables document (a posting, annulment, approval or
// decline, each in its own transaction) ends, and what its user reads of it:
// "proceso terminado"; "revise estado de la trs" when the document is no
// longer pending; "Balance no valido" then "Proceso cancelado" for a balance
// out of bounds; "Proceso cancelado" then the reason for any other failure (a
// refusal's own text, a database error said in Spanish, nothing for a silent
// stop). The fixed texts go through the system's messages.
#include <functional>

#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

enum class End { Done, NotPending, BadBalance };

// Runs the decision and tells how it ended; a failure has already undone its
// transaction when the messages are read.
core::Outcome Decide(core::TUniMainModule& m, const std::function<End()>& body);

}  // namespace balemo::receivables
