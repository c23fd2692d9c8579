/*
 * Sets up the approving variant of the inventory monitor form: the base is built with
 * Decision::Aprobar, and btnaprobar is offered at position 0 with Decided().
 */
#include "inventory/posting/uautorizaciontransaccionesinventario.h"

namespace balemo::inventory {

Tfautorizaciontransaccionesinventario& fautorizaciontransaccionesinventario() {
  return ui::GetFormInstance<Tfautorizaciontransaccionesinventario>();
}

Tfautorizaciontransaccionesinventario::Tfautorizaciontransaccionesinventario()
    : TInventoryMonitorForm("fautorizaciontransaccionesinventario", "Autorización", Decision::Aprobar) {
  OfferAt(btnaprobar, 0, "ok", Decided(), kCarryOnColour);
}

}  // namespace balemo::inventory
