#include "purchasing/purchasingforms.h"

#include "core/menucommands.h"
#include "purchasing/uautorizaciondevolucionescompras.h"

namespace balemo::purchasing {

void RegisterPurchasingForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciondevolucionescompras",
                     []() -> ui::Form& { return fautorizaciondevolucionescompras(); });
}

}  // namespace balemo::purchasing
