#pragma once
// Posting a pending receipt: in one transaction that starts by claiming the
// receipt's first row (pending to posted, a status never written counting as
// pending), every application line lowers the instalment it pays, the
// instalments paid take the receipt's date as their last payment and the
// days it came late, the receipt and its lines become posted, the customer's
// last payment date becomes the receipt's and an audit row is written. A
// receipt no longer pending, a line whose instalment does not exist, a line
// of an amount no receipt has (see ReceivablesLedger::Apply) or a balance
// left at -1.0 or below leave nothing written.
//
// Annulling a pending receipt claims it the same way (pending to annulled)
// and marks its lines, payment means and cash register lines annulled; no
// balance moves, since a pending receipt has applied none.
#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

// The outcome's messages: "proceso terminado"; "revise estado de la trs"
// when the receipt is not pending; "Balance no valido" then "Proceso
// cancelado" for a balance out of bounds; "Proceso cancelado" then the
// reason for any other failure. Texts go through the system's messages.
core::Outcome PostReceipt(core::TUniMainModule& m, const core::DocKey& key);
// The same messages, but for the balance.
core::Outcome AnnulReceipt(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::receivables
