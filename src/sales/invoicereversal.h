#pragma once
// Taking a posted sales invoice back to pending, in one transaction that
// starts with the claim of the invoice (posted to pending): of many sessions
// reversing one invoice exactly one goes on. The reversal undoes what the
// posting wrote, so that posting the invoice again ends as one posting did:
// the stock it moved goes back through the session's stock move service
// (what it sent to the back order goes back off the back order instead),
// its instalments, inventory document and delivery notes are deleted, and
// its lines and accounting rows return to pending. An invoice on whose
// instalments (the initial payment aside) more than 1.0 was collected is
// refused, and so is one with posted returns: their goods and credit would
// otherwise be counted a second time.
#include <string>
#include <vector>

#include "core/outcome.h"
#include "core/uunimainmodule.h"
#include "sales/salessql.h"

namespace balemo::sales {

// key: the invoice's company, location, type and number; comentario: the
// audit comment (date, customer, amount and cause as the screen shows them).
// "Proceso Terminado" is the message of success.
core::Outcome ReverseInvoice(core::TUniMainModule& m, const core::DocKey& key, const std::string& comentario);

// The most that may have been collected on an invoice's instalments for it
// to be reversed.
constexpr double kReversalTolerance = 1.0;

}  // namespace balemo::sales
