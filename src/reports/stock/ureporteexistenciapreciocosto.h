#pragma once
// "Reporte de existencias, precios y costos": per warehouse of the session
// company (the chosen one or the user's), each article's stock with its cost,
// cost with sales tax, minimum margin and price, sales margin and price and
// the price in force, as viewprecio_venta works them out; only stock above
// zero, or with "Solo existencia cero(0)" only stock of exactly zero. Printed
// as PDF or XLSX through the output box, without an audit row.
#include "core/uframesendto.h"
#include "reports/stock/stockprintform.h"

namespace balemo::reports {

// The printed list over the rows of viewprecio_venta: page header, column
// titles on two lines, warehouse groups kept on one page with their article
// count; the two cost columns under costMask ("*" for a user who may not
// see costs).
void LayoutStockPriceCost(report::Report& r, const std::string& compania, const std::string& costMask);

class Tfreporteexistenciapreciocosto : public TStockPrintForm {
 public:
  Tfreporteexistenciapreciocosto();

  ui::CheckBox cbExistenciacero{&pnlfiltro, "cbExistenciacero", "Solo existencia cero(0)"};
  core::Tfframesendto framesendto{this, "framesendto"};
  // The list's own name for the result query.
  db::Query& qryreporte = qryinventario;

  // "Imprimir": the list, then the output box; no row: a message and no box.
  void UniButton1Click() override;
  // Rebuilds qryreporte from the filters.
  void PrepareStatement();
};

Tfreporteexistenciapreciocosto& freporteexistenciapreciocosto();

}  // namespace balemo::reports
