#include "sales/salesforms.h"

#include "core/menucommands.h"
#include "sales/ufacturacion.h"

namespace balemo::sales {

void RegisterSalesForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("ffacturacion", []() -> ui::Form& { return ffacturacion(); });
}

}  // namespace balemo::sales
