#pragma once
// The receivables documents that other programs write as pending (receipts,
// credit and debit notes, payment agreements), and the balances their
// postings may leave. Their lines move balances only through the open-item
// ledger, relative to what is stored and under its row locks.
#include "core/dockind.h"
#include "core/openitems.h"

namespace balemo::receivables {

// Receipts and notes: one row each in transacciones_cxc (several for some),
// decided on their first row; a status never written is pending. Posted,
// annulled or declined, and a posted one reversed back to pending. A note
// is decided only once: a flag never written is waiting.
inline const std::vector<db::ClaimCondition> kNoteWaiting{{"cxc_autorizada", "N", "N"}};
inline const core::DocKind kReceivableDocs{.table = "transacciones_cxc",
                                           .status = "cxc_estado",
                                           .number = "cxc_codigo",
                                           .unset = 'P',
                                           .actions = {{.name = "Autorizar recibo",
                                                        .from = 'P',
                                                        .to = 'A',
                                                        .sets = {{"cxc_autorizada", "S"}},
                                                        .audit = "autorizacion",
                                                        .place = core::AuditPlace::DocLocation},
                                                       {.name = "Anular recibo",
                                                        .from = 'P',
                                                        .to = 'R',
                                                        .sets = {{"cxc_autorizada", "D"}},
                                                        .audit = "anulacion",
                                                        .place = core::AuditPlace::DocLocation},
                                                       {.name = "Autorizar nota",
                                                        .from = 'P',
                                                        .to = 'A',
                                                        .guards = kNoteWaiting,
                                                        .sets = {{"cxc_autorizada", "S"}},
                                                        .audit = "autorizacion"},
                                                       {.name = "Declinar nota",
                                                        .from = 'P',
                                                        .to = 'R',
                                                        .guards = kNoteWaiting,
                                                        .sets = {{"cxc_autorizada", "D"}},
                                                        .audit = "declinacion"},
                                                       {.name = "Desactualizar",
                                                        .from = 'A',
                                                        .to = 'P',
                                                        .sets = {{"cxc_autorizada", "N"}},
                                                        .audit = "DesActualizacion",
                                                        .notify = true}},
                                           .firstRow = "cxc_item"};
// Payment agreements: approved or declined.
inline const core::DocKind kAgreements{
    .table = "facturas_cxc",
    .status = "fcc_estado",
    .number = "fcc_codigo",
    .actions = {{.name = "Aprobar", .from = 'P', .to = 'A', .audit = "autorizacion"},
                {.name = "Declinar", .from = 'P', .to = 'R', .audit = "anulacion"}}};

// Whether a balance a posting leaves is allowed: a receipt may not leave one
// at -1.0 or below, a note not below -0.5.
inline bool BalanceAllowed(core::Aplica how, double balance) {
  return how == core::Aplica::Pago ? balance > -1.0 : balance >= -0.5;
}
// The lowest balance a note's reversal may leave where it lowers one.
inline constexpr double kNoteFloor = -0.5;

}  // namespace balemo::receivables
