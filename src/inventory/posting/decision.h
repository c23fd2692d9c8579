#pragma once
// A supervisor's decision on one pending inventory document, in its own
// transaction: the document is claimed first (pending to posted or
// annulled), so of two sessions deciding the same document only one goes
// on; an approval then posts it through the engine; the lines follow the
// header, the audit row is written and everything commits together.
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/outcome.h"
#include "inventory/documents/documentsave.h"
#include "inventory/posting/postingengine.h"

namespace balemo::inventory {

// Purchase returns, kept in devolucion_compra: pending to posted or annulled.
inline const core::DocKind kPurchaseReturns{
    .table = "devolucion_compra",
    .status = "tri_estado",
    .number = "tri_codigo",
    .actions = {{.name = "Aprobar", .from = 'P', .to = 'A', .audit = "autorizacion"},
                {.name = "Anular", .from = 'P', .to = 'R', .audit = "anulacion"}}};

enum class Decision { Aprobar, Anular };
// The kinds' action of a decision.
const char* ActionName(Decision decision);

// "Proceso terminado" is the message of success.
core::Outcome DecideDocument(core::TUniMainModule& m, const core::DocKey& key, Decision decision);

// The same for a purchase return, kept in devolucion_compra: approval posts
// it as a return (PostingEngine::PostPurchaseReturn).
core::Outcome DecidePurchaseReturn(core::TUniMainModule& m, const core::DocKey& key, Decision decision);

}  // namespace balemo::inventory
