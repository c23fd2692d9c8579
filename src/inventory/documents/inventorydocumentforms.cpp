/*
 * Ties menu target names to the functions that return the inventory document forms, so a form is
 * asked for only when its menu entry is opened.
 */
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
  // The adjustments form serves more than one direction, so the argument's tdoTipo is applied at
  // each opening, before the form is handed back; otherwise it would keep the direction of the
  // previous opening.
  core::RegisterMenuTarget("fajustesdeinventario", [](const core::FormArgument& a) -> ui::Form& {
    Tfajustesdeinventario& f = fajustesdeinventario();
    f.SetDirection(a.tdoTipo);
    return f;
  });
  core::RegisterMenuTarget("fdivisiondeproductos", core::OpenWithDocTypes(&fdivisiondeproductos));
  core::RegisterMenuTarget("fentradaporincaute", core::OpenWithDocTypes(&fentradaporincaute));
  // Takes no argument: this form is opened without document types from the menu.
  core::RegisterMenuTarget("frequisiciondeinventario",
                           []() -> ui::Form& { return frequisiciondeinventario(); });
  core::RegisterMenuTarget("ftransferenciadeinventario", core::OpenWithDocTypes(&ftransferenciadeinventario));
  core::RegisterMenuTarget("ftransferenciadeinventarioporreevaluacion",
                           core::OpenWithDocTypes(&ftransferenciadeinventarioporreevaluacion));
}

}  // namespace balemo::inventory
