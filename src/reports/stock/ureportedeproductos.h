#pragma once
// "Reporte de productos": the session company's articles, with or without
// stock, with their reference, retail and wholesale prices, optionally per
// line and sub-line with the count of each; printed as PDF or XLSX through
// the output box.
#include "core/uframesendto.h"
#include "reports/stock/stockprintform.h"

namespace balemo::reports {

// The catalogue over the rows of viewarticulos: page header, line and
// sub-line groups with their product counts shown when byLine, and the
// count of all products at the end.
void LayoutProductCatalogue(report::Report& r, bool byLine);

class Tfreportedeproductos : public TStockPrintForm {
 public:
  Tfreportedeproductos();

  core::Tfframesendto framesendto{this, "framesendto"};
  // The catalogue's own name for "Imprimir".
  ui::Button& btnimprimir = UniButton1;

  // "Imprimir": the catalogue, then the output box; no row: a message and no box.
  void UniButton1Click() override;
  // Rebuilds qryinventario from the filters.
  void PrepareStatement();
};

Tfreportedeproductos& freportedeproductos();

}  // namespace balemo::reports
