#include "core/coreforms.h"

#include "core/menucommands.h"
#include "core/ucambiocompania.h"
#include "core/umenu.h"

namespace balemo::core {

void RegisterCoreForms() {
  RegisterMenuTarget("fcambiocompania", [] () -> ui::Form& { return fcambiocompania(); });
  ShowMainMenu = [] { fmenu().Show(); };
}

}  // namespace balemo::core
