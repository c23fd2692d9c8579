#pragma once
// Posting and annulment of the sales invoices the point-of-sale program
// writes as pending ('P'). Each call is one transaction of its own on the
// session connection (it joins one already open): it starts by claiming the
// invoice (pending to posted or annulled), so of several sessions deciding the
// same invoice exactly one goes on and the others are refused with nothing
// written; any failure afterwards undoes everything, stock included.
//
// Posting takes the goods out of the invoice company's stock through the
// stock ledger and records the exit as an inventory document, closes the
// projects named on the invoice, approves its credit request, writes the
// receivables (cash receipt, credit documents and instalments, application
// of advances) and marks the invoice, its lines and accounting rows posted.
// Annulment marks the invoice and what came with it annulled and turns the
// initial payment and advances already collected into a credit document.
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"

namespace balemo::sales {

// A decision on a pending invoice, moving it to `to`: its audit row is named
// after it and records the invoice's company and location.
inline core::DocAction InvoiceDecision(const char* name, char to) {
  return {.name = name,
          .from = 'P',
          .to = to,
          .audit = name,
          .place = core::AuditPlace::Document,
          .notify = true};
}

// Invoices: pending to posted or annulled, and posted back to pending by a
// reversal, whose audit row records the session's place; all three ask for a
// notification.
inline const core::DocKind kInvoices{
    .table = "facturas",
    .status = "fac_estado",
    .number = "fac_codigo",
    .actions = {
        InvoiceDecision("Autorizar", 'A'),
        InvoiceDecision("Anular", 'R'),
        {.name = "Desactualizar", .from = 'A', .to = 'P', .audit = "DesActualizacion", .notify = true}}};

// Posts a pending invoice. The outcome's messages: "proceso terminado" or
// "transaccion anulada" on success, "proceso cancelado: " + the reason
// otherwise.
core::Outcome PostInvoice(core::TUniMainModule& m, const core::DocKey& key);

// Annuls a pending invoice. A user who is not an administrator may only annul
// invoices dated today (the server's date).
core::Outcome AnnulInvoice(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::sales
