/*
 * Ties menu target names to the functions that give the sales forms, so that a form is fetched
 * when its target is chosen and not at registration.
 */
#include "sales/salesforms.h"

#include "core/menucommands.h"
#include "core/monitorbase.h"
#include "sales/uautorizacionfacturas.h"
#include "sales/ufacturacion.h"
#include "sales/uautorizaciondevolucionesdefacturas.h"
#include "sales/udesactualizacionfacturas.h"

namespace balemo::sales {

void RegisterSalesForms() {
  using core::RegisterMenuTarget;
  // The two authorization forms go through OpenInMode because they either authorize or annul; the
  // others have no mode.
  RegisterMenuTarget("fautorizacionfacturas", core::OpenInMode(&fautorizacionfacturas));
  RegisterMenuTarget("ffacturacion", []() -> ui::Form& { return ffacturacion(); });
  RegisterMenuTarget("fautorizaciondevolucionesdefacturas", core::OpenInMode(&fautorizaciondevolucionesdefacturas));
  RegisterMenuTarget("fdesactualizacionfacturas", []() -> ui::Form& { return fdesactualizacionfacturas(); });
}

}  // namespace balemo::sales
