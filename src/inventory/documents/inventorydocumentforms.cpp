#include "inventory/documents/inventorydocumentforms.h"

#include "core/menucommands.h"
#include "inventory/documents/uajustesdeinventario.h"
#include "inventory/documents/utransferenciadeinventario.h"

namespace balemo::inventory {

void RegisterInventoryDocumentForms() {
  core::RegisterMenuTarget("fajustesdeinventario", []() -> ui::Form& { return fajustesdeinventario(); });
  core::RegisterMenuTarget("ftransferenciadeinventario",
                           []() -> ui::Form& { return ftransferenciadeinventario(); });
}

}  // namespace balemo::inventory
