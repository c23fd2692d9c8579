/*
 * Links form names to the functions that return the forms, and sets the hook that shows the main
 * menu.
 */
#include "core/coreforms.h"

#include "core/menucommands.h"
#include "core/ucambiocompania.h"
#include "core/umenu.h"
#include "core/uusuarios.h"
#include "core/uusuariosygrupos.h"
#include "core/uusuariosygruposcs.h"

namespace balemo::core {

void RegisterCoreForms() {
  // The lambda puts off asking for the form until the menu target is run.
  RegisterMenuTarget("fcambiocompania", [] () -> ui::Form& { return fcambiocompania(); });
  RegisterMenuTarget("fusuarios", [] () -> ui::Form& { return fusuarios(); });
  RegisterMenuTarget("fusuariosygrupos", [] () -> ui::Form& { return fusuariosygrupos(); });
  RegisterMenuTarget("fusuariosygruposCS", [] () -> ui::Form& { return fusuariosygruposCS(); });
  ShowMainMenu = [] { fmenu().Show(); };
}

}  // namespace balemo::core
