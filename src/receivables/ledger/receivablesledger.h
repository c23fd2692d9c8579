#pragma once
// The receivables documents that other programs write as pending (receipts,
// credit and debit notes, payment agreements) and what their application
// lines do to the instalments they name. Balances move only through the
// open-item ledger, relative to what is stored and under its row locks.
#include <optional>
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/openitems.h"
#include "platform/db/connection.h"
#include "platform/util/datetime.h"

namespace balemo::receivables {

// Receipts and notes: one row each in transacciones_cxc, decided on their
// first row; a status never written is pending. Posted, annulled or
// declined, and a posted one reversed back to pending.
inline const core::DocKind kReceivableDocs{
    "transacciones_cxc", "cxc_estado", "cxc_codigo", {{'P', 'A'}, {'P', 'R'}, {'A', 'P'}}, "tdo_codigo", 'P'};
// Payment agreements: approved or declined.
inline const core::DocKind kAgreements{"facturas_cxc", "fcc_estado", "fcc_codigo", {{'P', 'A'}, {'P', 'R'}}};

// How a document's lines move the instalments they name.
enum class Applies {
  Receipt,  // the balance goes down by dcc_monto + dcc_descuento
  Note      // the balance moves by dcc_monto times the note's sign
};

// The change one line makes to its instalment's balance; undoing it makes
// the opposite. A note's sign is +1 for a debit type ('D'), -1 otherwise.
double BalanceChange(Applies how, double monto, double descuento, int sign = -1);
// Whether a balance a posting leaves is allowed: a receipt may not leave one
// at -1.0 or below, a note not below -0.5.
bool BalanceAllowed(Applies how, double balance);

// One application line as applied: the instalment it reached and the
// balance it left there.
struct Applied {
  int dccItem = 0;
  core::DocKey instalmentDoc{};
  int instalmentItem = 0;
  std::optional<DateTime> vence{};
  double balance = 0;
};

class ReceivablesLedger {
 public:
  explicit ReceivablesLedger(db::Connection& conn);

  // Applies every line of document `by` (transacciones_cxc_detalle, in
  // dcc_item order) to the instalment it names in the document's own
  // company and location: the instalment of that code, or the document's
  // first one when the code is blank. A line whose instalment does not
  // exist refuses (ERefusal naming it) before any balance moves, and so
  // does a line whose amount is not above zero, a receipt's line whose
  // amount and discount together are negative, or an amount beyond what the
  // ledger's amount columns hold. A note's sign is read from its type.
  std::vector<Applied> Apply(const core::DocKey& by, Applies how);
  // Gives back what Apply took, line by line. A balance it lowers (a debit
  // note's) may go no further than the posting allows (BalanceAllowed):
  // below that it refuses, naming the posted document that took the amount
  // since, to be reversed first.
  std::vector<Applied> Undo(const core::DocKey& by, Applies how);

 private:
  std::vector<Applied> Move(const core::DocKey& by, Applies how, bool undo);
  db::Connection& conn_;
};

}  // namespace balemo::receivables
