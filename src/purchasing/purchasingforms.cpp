#include "purchasing/purchasingforms.h"

#include "core/menucommands.h"
#include "purchasing/uautorizacionordenesdecompras.h"
#include "purchasing/uordenesdecompras.h"
#include "purchasing/ureporteordenesdecompras.h"

namespace balemo::purchasing {

void RegisterPurchasingForms() {
  core::RegisterMenuTarget("fautorizacionordenesdecompras",
                           []() -> ui::Form& { return fautorizacionordenesdecompras(); });
  core::RegisterMenuTarget("fordenesdecompras", []() -> ui::Form& { return fordenesdecompras(); });
  core::RegisterMenuTarget("freporteordenesdecompras",
                           []() -> ui::Form& { return freporteordenesdecompras(); });
}

}  // namespace balemo::purchasing
