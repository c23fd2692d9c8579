#include "inventory/posting/postingforms.h"

#include "core/menucommands.h"
#include "inventory/posting/uanulaciontransaccionesinventario.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"

namespace balemo::inventory {

void RegisterPostingForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciontransaccionesinventario",
                     []() -> ui::Form& { return fautorizaciontransaccionesinventario(); });
  RegisterMenuTarget("fanulaciontransaccionesinventario",
                     []() -> ui::Form& { return fanulaciontransaccionesinventario(); });
}

}  // namespace balemo::inventory
