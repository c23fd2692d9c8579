#pragma once
// The receivables documents that other programs write as pending (receipts,
// credit and debit notes, payment agreements), and the balances their
// postings may leave. Their lines move balances only through the open-item
// ledger, relative to what is stored and under its row locks.
#include "core/dockind.h"
#include "core/openitems.h"

namespace balemo::receivables {

// Receipts and notes: one row each in transacciones_cxc, decided on their
// first row; a status never written is pending. Posted, annulled or
// declined, and a posted one reversed back to pending.
inline const core::DocKind kReceivableDocs{
    "transacciones_cxc", "cxc_estado", "cxc_codigo", {{'P', 'A'}, {'P', 'R'}, {'A', 'P'}}, "tdo_codigo", 'P'};
// Payment agreements: approved or declined.
inline const core::DocKind kAgreements{"facturas_cxc", "fcc_estado", "fcc_codigo", {{'P', 'A'}, {'P', 'R'}}};

// Whether a balance a posting leaves is allowed: a receipt may not leave one
// at -1.0 or below, a note not below -0.5.
inline bool BalanceAllowed(core::Aplica how, double balance) {
  return how == core::Aplica::Pago ? balance > -1.0 : balance >= -0.5;
}
// The lowest balance a note's reversal may leave where it lowers one.
inline constexpr double kNoteFloor = -0.5;

}  // namespace balemo::receivables
