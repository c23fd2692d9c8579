#include "inventory/posting/uautorizaciontransaccionesinventario.h"

namespace balemo::inventory {

Tfautorizaciontransaccionesinventario& fautorizaciontransaccionesinventario() {
  return ui::GetFormInstance<Tfautorizaciontransaccionesinventario>();
}

Tfautorizaciontransaccionesinventario::Tfautorizaciontransaccionesinventario()
    : TInventoryMonitorForm("fautorizaciontransaccionesinventario", "Autorización", Decision::Aprobar) {
  btnaprobar.SetBounds(10, 6, 120, 32);
  btnaprobar.SetIcon("ok");
  Offer(btnaprobar, Decided(), kCarryOnColour);
}

}  // namespace balemo::inventory
