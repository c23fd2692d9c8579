#include "sales/salesforms.h"

#include "core/menucommands.h"
#include "sales/uautorizaciondevolucionesdefacturas.h"
#include "sales/udesactualizacionfacturas.h"

namespace balemo::sales {

void RegisterSalesForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciondevolucionesdefacturas",
                     []() -> ui::Form& { return fautorizaciondevolucionesdefacturas(); });
  RegisterMenuTarget("fdesactualizacionfacturas", []() -> ui::Form& { return fdesactualizacionfacturas(); });
}

}  // namespace balemo::sales
