#include "inventory/documents/inventorydocumentforms.h"

#include "core/menucommands.h"
#include "inventory/documents/uajustesdeinventario.h"

namespace balemo::inventory {

void RegisterInventoryDocumentForms() {
  core::RegisterMenuTarget("fajustesdeinventario", []() -> ui::Form& { return fajustesdeinventario(); });
}

}  // namespace balemo::inventory
