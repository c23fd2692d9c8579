/*
 * Configures the inherited inventory monitor for Decision::Anular and offers one button,
 * btndeclinar, in position 0 with the text from Decided(); the rest of the behaviour comes from
 * TInventoryMonitorForm.
 */
#include "inventory/posting/uanulaciontransaccionesinventario.h"

namespace balemo::inventory {

Tfanulaciontransaccionesinventario& fanulaciontransaccionesinventario() {
  return ui::GetFormInstance<Tfanulaciontransaccionesinventario>();
}

Tfanulaciontransaccionesinventario::Tfanulaciontransaccionesinventario()
    : TInventoryMonitorForm("fanulaciontransaccionesinventario", "Anulación", Decision::Anular) {
  // An annulment is confirmed on red.
  OfferAt(btndeclinar, 0, "delete", Decided(), kStopTint);
}

}  // namespace balemo::inventory
