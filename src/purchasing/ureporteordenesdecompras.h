#pragma once
// Purchase orders of a period printed one line per order ("Resumido") or with
// every order line ("Detallado"), grouped by location and order, each
// location with its own "TOTAL". The filter is the inventory report filter;
// only the filters set narrow the list, the user's access lists the rest.
#include <memory>
#include <string>

#include "inventory/documents/uframefiltrotransaccionesinventario.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"

namespace balemo::purchasing {

class Tfreporteordenesdecompras : public ui::Form {
 public:
  Tfreporteordenesdecompras();

  inventory::Tfframefiltrotransaccionesinventario framefiltro{this, "framefiltro"};
  ui::Button UniButton1{this, "UniButton1", "Imprimir"};

  // The orders or lines to print, rebuilt at each print.
  db::Query qrytransacciones;
  // The layout of the last print: summary or detail.
  std::unique_ptr<report::Report> ppReport;

  void UniButton1Click();
  // The type list offers the menu item's document types.
  void SetDocTypes(const core::DocTypes& tipos) { framefiltro.ListTypes(tipos); }

  // Rebuilds qrytransacciones from the filters as they stand, every chosen
  // code and the period bound.
  void PrepareStatement();

 private:
  report::QueryRows rows_;
};

// The summary and detail layouts over vieworden_compra and
// vieworden_compra_detalle; `rango` is the "Desde el ... hasta el ..." label.
void LayoutOrderSummary(report::Report& r, const std::string& rango);
void LayoutOrderDetail(report::Report& r, const std::string& rango);

Tfreporteordenesdecompras& freporteordenesdecompras();

}  // namespace balemo::purchasing
