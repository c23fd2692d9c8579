/*
 * Ties the menu's target names to the forms of inventory posting. Each registration pairs a name
 * with a callable that yields a reference to the form behind it. Two targets also pass the kind
 * from the menu's argument into the form, so one form serves several menu entries, while the plain
 * ones take no argument and the last goes through core::OpenInMode.
 */
#include "inventory/posting/postingforms.h"

#include "core/menucommands.h"
#include "core/monitorbase.h"
#include "inventory/posting/uajustedecosto.h"
#include "inventory/posting/uajustedeprecios.h"
#include "inventory/posting/uanulaciontransaccionesinventario.h"
#include "inventory/posting/uautorizacioninventariofisico.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"
#include "inventory/posting/ucierredeinventario.h"
#include "inventory/posting/uconteofisico.h"
#include "inventory/posting/upedidosugerido.h"

namespace balemo::inventory {

void RegisterPostingForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciontransaccionesinventario", [](const core::FormArgument& a) -> ui::Form& {
    Tfautorizaciontransaccionesinventario& f = fautorizaciontransaccionesinventario();
    // The kind is set before the form is handed back, so the menu receives it already prepared for
    // the entry chosen.
    f.SetKind(a.kind);
    return f;
  });
  RegisterMenuTarget("fanulaciontransaccionesinventario", [](const core::FormArgument& a) -> ui::Form& {
    Tfanulaciontransaccionesinventario& f = fanulaciontransaccionesinventario();
    f.SetKind(a.kind);
    return f;
  });
  RegisterMenuTarget("fcierredeinventario", []() -> ui::Form& { return fcierredeinventario(); });
  RegisterMenuTarget("fconteofisico", []() -> ui::Form& { return fconteofisico(); });
  RegisterMenuTarget("fajustedecosto", []() -> ui::Form& { return fajustedecosto(); });
  RegisterMenuTarget("fajustedeprecios", []() -> ui::Form& { return fajustedeprecios(); });
  RegisterMenuTarget("fpedidosugerido", []() -> ui::Form& { return fpedidosugerido(); });
  RegisterMenuTarget("fautorizacioninventariofisico", core::OpenInMode(&fautorizacioninventariofisico));
}

}  // namespace balemo::inventory
