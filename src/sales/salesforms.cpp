#include "sales/salesforms.h"

#include "core/menucommands.h"
#include "sales/uautorizacionfacturas.h"
#include "sales/ufacturacion.h"

namespace balemo::sales {

void RegisterSalesForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizacionfacturas", []() -> ui::Form& { return fautorizacionfacturas(); });
  RegisterMenuTarget("ffacturacion", []() -> ui::Form& { return ffacturacion(); });
}

}  // namespace balemo::sales
