#pragma once
// "Reporte de inventario": the session company's stock valued per warehouse,
// either the stock of now or the snapshot a closing stored for a date, with
// each article's stock, unit cost (average or last cost by the company's
// costing, with or without the article's sales tax) and value, and totals per
// sub-line, line, warehouse and for the whole report. "Imprimir" reads it and
// leaves an audit row with the conditions read; the output box then writes it
// as PDF or XLSX and leaves a second row.
#include <string>

#include "core/uframesendto.h"
#include "platform/report/report.h"
#include "reports/stock/stockprintform.h"

namespace balemo::reports {

// The printed valuation: the stock lists' page and groups, the cost label
// (lblItbis) and cut-off label (lblfechacorte) under the title, cost and
// value columns in costMask, value totals per sub-line and line (shown with
// byLine), per warehouse with its product count, and "TOTAL GENERAL".
struct CurrentStockLayout {
  std::string compania{}, costMask{}, itbis{}, fechaCorte{};
  bool byLine = true;
};
void LayoutCurrentStock(report::Report& r, const CurrentStockLayout& l);

class Tfreporteinventarioactual : public TStockPrintForm {
 public:
  Tfreporteinventarioactual();

  ui::Captioned<ui::DateEdit> dtpfecha{&pnlfiltro, "dtpfecha", "lblfecha", "Fecha"};
  ui::CheckBox cbfecha{&pnlfiltro, "cbfecha", "Considerar fecha"};
  ui::CheckBox cbexistencia{&pnlfiltro, "cbexistencia", "Existencia < 0"};
  ui::CheckBox cbexistenciacero{&pnlfiltro, "cbexistenciacero", "Existencia = 0"};
  ui::CheckBox cbitbis{&pnlfiltro, "cbitbis", "Incluir itbis"};
  // The report's own name for "Imprimir".
  ui::Button& btnimprimir = UniButton1;
  core::Tfframesendto framesendto{this, "framesendto"};

  // The lists, and the server's date as the closing date.
  void UniFormCreate() override;
  // "Imprimir": reads the stock, leaves the read's audit row and offers the
  // output box; no row: a message, no audit row, no box.
  void btnimprimirClick();
  void UniButton1Click() override { btnimprimirClick(); }
  // Rebuilds qryinventario from the filters.
  void PrepareStatement();
};

Tfreporteinventarioactual& freporteinventarioactual();

}  // namespace balemo::reports
