#include "purchasing/purchasingforms.h"

#include "core/menucommands.h"
#include "purchasing/ureporteordenesdecompras.h"

namespace balemo::purchasing {

void RegisterPurchasingForms() {
  core::RegisterMenuTarget("freporteordenesdecompras",
                           []() -> ui::Form& { return freporteordenesdecompras(); });
}

}  // namespace balemo::purchasing
