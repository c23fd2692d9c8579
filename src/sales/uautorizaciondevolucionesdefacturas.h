#pragma once
// "Autorización de devoluciones de facturas" / "Anulación de devoluciones de
// facturas": the pending sales returns found with the return filter. The
// one-button monitor is the sales one; this form states its filter, its list,
// lines and header, and how a return is posted or annulled.
#include "sales/salesmonitor.h"
#include "sales/uframefiltrodev.h"

namespace balemo::sales {

class Tfautorizaciondevolucionesdefacturas : public TSalesMonitorForm {
 public:
  Tfautorizaciondevolucionesdefacturas();

  Tfframefiltrodev framefiltro{&tsFiltro, "framefiltro"};

  void UniFormCreate();
};

Tfautorizaciondevolucionesdefacturas& fautorizaciondevolucionesdefacturas();

}  // namespace balemo::sales
