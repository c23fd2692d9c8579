/*
 * Ties each purchasing form's menu name to a function that opens it, with the wrapper deciding
 * whether the form is opened in a mode or with document types.
 */
#include "purchasing/purchasingforms.h"

#include "core/menucommands.h"
#include "core/monitorbase.h"
#include "purchasing/uautorizaciondevolucionescompras.h"
#include "purchasing/uautorizacionordenesdecompras.h"
#include "purchasing/ucomprasavanzada.h"
#include "purchasing/udevoluciondecompra.h"
#include "purchasing/uordenesdecompras.h"
#include "purchasing/ureporteordenesdecompras.h"

namespace balemo::purchasing {

void RegisterPurchasingForms() {
  using core::RegisterMenuTarget;
  RegisterMenuTarget("fautorizaciondevolucionescompras", core::OpenInMode(&fautorizaciondevolucionescompras));
  RegisterMenuTarget("fautorizacionordenesdecompras", core::OpenInMode(&fautorizacionordenesdecompras));
  RegisterMenuTarget("fcomprasavanzada", core::OpenWithDocTypes(&fcomprasavanzada));
  RegisterMenuTarget("fdevoluciondecompra", core::OpenWithDocTypes(&fdevoluciondecompra));
  // Needs neither a mode nor document types. The written return type matters: a deduced one would
  // drop the reference and try to copy the form.
  RegisterMenuTarget("fordenesdecompras", []() -> ui::Form& { return fordenesdecompras(); });
  RegisterMenuTarget("freporteordenesdecompras", core::OpenWithDocTypes(&freporteordenesdecompras));
}

}  // namespace balemo::purchasing
