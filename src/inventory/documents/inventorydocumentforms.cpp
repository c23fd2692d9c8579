#include "inventory/documents/inventorydocumentforms.h"

#include "core/menucommands.h"
#include "inventory/documents/uajustesdeinventario.h"
#include "inventory/documents/uentradaporincaute.h"

namespace balemo::inventory {

void RegisterInventoryDocumentForms() {
  core::RegisterMenuTarget("fajustesdeinventario", []() -> ui::Form& { return fajustesdeinventario(); });
  core::RegisterMenuTarget("fentradaporincaute", []() -> ui::Form& { return fentradaporincaute(); });
}

}  // namespace balemo::inventory
