#include "inventory/posting/uanulaciontransaccionesinventario.h"

namespace balemo::inventory {

Tfanulaciontransaccionesinventario& fanulaciontransaccionesinventario() {
  return ui::GetFormInstance<Tfanulaciontransaccionesinventario>();
}

Tfanulaciontransaccionesinventario::Tfanulaciontransaccionesinventario()
    : TInventoryMonitorForm("fanulaciontransaccionesinventario", "Anulación", Decision::Anular) {
  btndeclinar.SetBounds(10, 6, 120, 32);
  btndeclinar.SetIcon("delete");
  // An annulment is confirmed on red.
  Offer(btndeclinar, Decided(), kStopTint);
}

}  // namespace balemo::inventory
