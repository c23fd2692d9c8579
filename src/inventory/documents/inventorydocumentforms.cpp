#include "inventory/documents/inventorydocumentforms.h"

#include "core/menucommands.h"
#include "inventory/documents/uajustesdeinventario.h"
#include "inventory/documents/udivisiondeproductos.h"
#include "inventory/documents/uentradaporincaute.h"
#include "inventory/documents/urequisiciondeinventario.h"
#include "inventory/documents/utransferenciadeinventario.h"
#include "inventory/documents/utransferenciadeinventarioporreevaluacion.h"

namespace balemo::inventory {

void RegisterInventoryDocumentForms() {
  core::RegisterMenuTarget("fajustesdeinventario", []() -> ui::Form& { return fajustesdeinventario(); });
  core::RegisterMenuTarget("fdivisiondeproductos", []() -> ui::Form& { return fdivisiondeproductos(); });
  core::RegisterMenuTarget("fentradaporincaute", []() -> ui::Form& { return fentradaporincaute(); });
  core::RegisterMenuTarget("frequisiciondeinventario",
                           []() -> ui::Form& { return frequisiciondeinventario(); });
  core::RegisterMenuTarget("ftransferenciadeinventario",
                           []() -> ui::Form& { return ftransferenciadeinventario(); });
  core::RegisterMenuTarget("ftransferenciadeinventarioporreevaluacion",
                           []() -> ui::Form& { return ftransferenciadeinventarioporreevaluacion(); });
}

}  // namespace balemo::inventory
