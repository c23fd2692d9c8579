#pragma once
// Deciding a pending payment agreement, in one transaction that starts by
// claiming its header (pending to approved or declined).
//
// Approving writes the agreement's instalments into the receivables ledger
// (item 1, 2, ... in the order of their numbers, each coded with its number,
// posted, in pesos, owing its whole amount) and, when the agreement names
// the invoice it reschedules, reclassifies that invoice: a posted credit note
// of the company's reclassification type, numbered from its location's
// counter past any number the ledger already holds, takes every open
// instalment of the invoice (balance above 0.5) to zero, one line each. An
// invoice with nothing open gets no note, though its number is spent. The
// agreement's instalments become approved with it, and an audit row is
// written.
//
// Declining marks the agreement and its instalments declined; the ledger is
// not touched.
#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

// The outcome's messages: "proceso terminado"; "revise estado de la trs"
// when the agreement is no longer pending; otherwise "Proceso cancelado" and
// the reason, nothing written: "factura ya existe en cxc" (its first
// instalment is already in the ledger), "transaccion no actualizada" (it has
// no instalments), an instalment whose amount is not above zero or beyond
// what the ledger holds (named), "nota de credito no generada" (the company
// has no reclassification note type), or a database failure.
core::Outcome ApproveAgreement(core::TUniMainModule& m, const core::DocKey& key);
// The same messages, for a pending agreement only.
core::Outcome DeclineAgreement(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::receivables
