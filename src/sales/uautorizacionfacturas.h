#pragma once
// "Autorización de facturas" / "Anulación de facturas": the pending sales
// invoices found with the invoice filter. The one-button monitor is the
// sales one; this form states its filter, its list, lines and header, and
// how an invoice is posted or annulled (one transaction of the posting
// service each).
#include "sales/salesmonitor.h"
#include "sales/uframefiltrofac.h"

namespace balemo::sales {

class Tfautorizacionfacturas : public TSalesMonitorForm {
 public:
  Tfautorizacionfacturas();

  // The names this form's pages and grids have always had.
  ui::PageControl& upc = UniPageControl1;
  ui::TabSheet& UniTabSheet1 = tsFiltro;
  ui::TabSheet& tsInformacion = tsDatos;
  ui::DBGrid& UniDBGrid1 = gridtransacciones;
  ui::DBGrid& UniDBGrid2 = griddetalle;

  Tfframefiltrofac framefiltro{&tsFiltro, "framefiltro"};

  void UniFormCreate();
};

Tfautorizacionfacturas& fautorizacionfacturas();

}  // namespace balemo::sales
