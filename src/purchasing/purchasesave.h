#pragma once
// The save and reload of a purchase receipt in the inventory document tables.
// The save runs the document save with the purchase's own header and line
// columns and, in the same transaction, locks the supplier's row, draws an
// informal supplier's NCF on the first save, refuses an invoice or NCF the
// supplier already billed, and rewrites the accounting split when the type
// asks for one. Any refusal leaves nothing and uses up no number.
#include <optional>
#include <string>
#include <vector>

#include "inventory/documents/documentsave.h"
#include "platform/util/datetime.h"
#include "purchasing/orders.h"
#include "purchasing/purchaseline.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::purchasing {

struct PurchaseDraft {
  // The header as the entry form has it; its lines are built from `lines`.
  inventory::DocumentDraft doc;
  std::vector<PurchaseEntryLine> lines;
  std::string supCodigo, cpaCodigo, ncf;
  int cpaDias = 0;  // the condition's days to the due date
  DateTime fechaRecepcion;
  std::string ordTdo, ordCodigo;  // the imported order: its type (always) and number (blank: none)
  int cuotas = 1;
  double montoCuota = 0, margenAdicional = 0;
  // The supplier's flags as the supplier exit read them.
  bool informal = false, requiereNcf = true;
};

struct PurchaseSaveResult : inventory::SaveResult {
  std::string ncf;  // the NCF as saved (drawn for an informal supplier)
};

// Checks the draft (refusing with ui::Refuse: location, NCF form, type,
// warehouse, supplier, condition, invoice number, the NCF the location and
// supplier ask for), then saves it. What the transaction refuses or fails on
// comes back as the result's message.
PurchaseSaveResult SavePurchase(core::TUniMainModule& m, PurchaseDraft d);

struct LoadedPurchase {
  bool found = false;
  std::string supCodigo, supNombre, cpaCodigo, cpaDescripcion, ncf, referencia;
  int cpaDias = 0, cuotas = 0;
  double montoCuota = 0, margenAdicional = 0;
  std::optional<DateTime> fechaRecepcion;
  bool supItbis = false, supTItbis = false, informal = false;
  OrderTotals totals;  // as stored
  std::vector<PurchaseEntryLine> lines;
};

// The purchase's own columns of a saved document, lines in item order with
// the unit cost as stored.
LoadedPurchase LoadPurchase(core::TUniMainModule& m, const std::string& loc, const std::string& tdo,
                            int64_t numero);

}  // namespace balemo::purchasing
