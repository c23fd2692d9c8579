#pragma once
// A supervisor's decision on one pending inventory document, in its own
// transaction: the document is claimed first (pending to posted or
// annulled), so of two sessions deciding the same document only one goes
// on; an approval then posts it through the engine; the lines follow the
// header, the audit row is written and everything commits together.
#include <string>
#include <vector>

#include "inventory/posting/postingengine.h"

namespace balemo::inventory {

enum class Decision { Aprobar, Anular };

struct DecisionOutcome {
  bool done = false;
  // The messages to show, in order ("Proceso terminado" on success).
  std::vector<std::string> messages;
};

DecisionOutcome DecideDocument(core::TUniMainModule& m, const core::DocKey& key, Decision decision);

// The same for a purchase return, kept in devolucion_compra: approval posts
// it as a return (PostingEngine::PostPurchaseReturn).
DecisionOutcome DecidePurchaseReturn(core::TUniMainModule& m, const core::DocKey& key, Decision decision);

}  // namespace balemo::inventory
