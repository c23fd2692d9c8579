#include "receivables/uanulacionrecibosdeingresos.h"

#include "core/uunimainmodule.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

Tfanulacionrecibosdeingresos& fanulacionrecibosdeingresos() {
  return ui::GetFormInstance<Tfanulacionrecibosdeingresos>();
}

Tfanulacionrecibosdeingresos::Tfanulacionrecibosdeingresos()
    : TReceivablesMonitorForm("fanulacionrecibosdeingresos", PendingReceipts()) {
  SetCaption("Anulación de recibos de ingresos");
  OfferAt(btndeclinar, 0, "delete", "Anular recibo", kStopColour);
}

core::Outcome Tfanulacionrecibosdeingresos::Decide(const core::DocAction&) {
  if (!HasRow()) return {};
  return AnnulReceipt(core::UniMainModule(), Current());
}

}  // namespace balemo::receivables
