#include "receivables/receivablesforms.h"

#include "core/menucommands.h"
#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

void RegisterReceivablesForms() {
  core::RegisterMenuTarget("fautorizacionrecibosdeingresos",
                           []() -> ui::Form& { return fautorizacionrecibosdeingresos(); });
}

}  // namespace balemo::receivables
