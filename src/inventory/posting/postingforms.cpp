#include "inventory/posting/postingforms.h"

#include "core/menucommands.h"
#include "inventory/posting/uanulaciontransaccionesinventario.h"
#include "inventory/posting/uautorizacioninventariofisico.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"
#include "inventory/posting/ucierredeinventario.h"
#include "inventory/posting/uconteofisico.h"

namespace balemo::inventory {

void RegisterPostingForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciontransaccionesinventario",
                     []() -> ui::Form& { return fautorizaciontransaccionesinventario(); });
  RegisterMenuTarget("fanulaciontransaccionesinventario",
                     []() -> ui::Form& { return fanulaciontransaccionesinventario(); });
  RegisterMenuTarget("fcierredeinventario", []() -> ui::Form& { return fcierredeinventario(); });
  RegisterMenuTarget("fconteofisico", []() -> ui::Form& { return fconteofisico(); });
  RegisterMenuTarget("fautorizacioninventariofisico",
                     []() -> ui::Form& { return fautorizacioninventariofisico(); });
}

}  // namespace balemo::inventory
