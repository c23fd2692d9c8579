#pragma once
// Deciding a pending credit or debit note. Approving it, in one transaction
// that starts by claiming the note (pending to posted and authorised, a
// status never written counting as pending and a flag never written as
// waiting), applies every line to the instalment it adjusts, by the note's
// sign: a debit note raises the balance, a credit note lowers it. The lines
// keep their status; no cash register line and no customer is touched. A
// note no longer waiting, a line whose instalment does not exist, a line of
// an amount no note has (see ReceivablesLedger::Apply) or a balance left
// below -0.5 leave nothing written.
//
// Declining it annuls the note, its lines, payment means and cash register
// lines, as a receipt's annulment does; no balance moves.
//
// Both write their audit row for the session's location and company.
#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

// The outcome's messages: "proceso terminado"; "revise estado de la trs"
// when the note is no longer waiting; "Balance no valido" then "proceso
// cancelado: " for a balance out of bounds; "proceso cancelado: " with the
// reason, then the reason, for any other failure. Texts go through the
// system's messages.
core::Outcome PostNote(core::TUniMainModule& m, const core::DocKey& key);
// The same messages, but for the balance.
core::Outcome DeclineNote(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::receivables
