/*
 * Shows the pending receipts in the shared receipt monitor and hands it AnnulReceipt as the step
 * to run, adding just the button that starts it.
 */
#include "receivables/uanulacionrecibosdeingresos.h"

#include "receivables/ledger/receiptposting.h"

namespace balemo::receivables {

Tfanulacionrecibosdeingresos& fanulacionrecibosdeingresos() {
  return ui::GetFormInstance<Tfanulacionrecibosdeingresos>();
}

Tfanulacionrecibosdeingresos::Tfanulacionrecibosdeingresos()
    : TReceiptMonitorForm("fanulacionrecibosdeingresos", "Anulación de recibos de ingresos", AnnulReceipt) {
  OfferAt(btndeclinar, 0, "delete", "Anular recibo", kStopColour);
}

}  // namespace balemo::receivables
