#pragma once
// "Reporte de inventario": the session company's stock valued per warehouse,
// either the stock of now or the snapshot a closing stored for a date, with
// each article's stock, unit cost (average or last cost by the company's
// costing, with or without the article's sales tax) and value, and totals per
// sub-line, line, warehouse and for the whole report. "Imprimir" reads it and
// leaves an audit row with the statement read; the output box then writes it
// as PDF or XLSX and leaves a second row.
#include <memory>
#include <string>

#include "core/uframeconsultageneral.h"
#include "core/uframesendto.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "reports/common/articlefilter.h"
#include "reports/common/reportform.h"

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

class Tfreporteinventarioactual : public ReportForm {
 public:
  Tfreporteinventarioactual();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblalmacen{&pnlfiltro, "lblalmacen", "Almacén"};
  ui::DBLookupComboBox dblalmacen{&pnlfiltro, "dblalmacen"};
  ui::Label lbllinea{&pnlfiltro, "lbllinea", "Linea"};
  ui::DBLookupComboBox dbllinea{&pnlfiltro, "dbllinea"};
  ui::Label lblsublinea{&pnlfiltro, "lblsublinea", "Sublinea"};
  ui::DBLookupComboBox dblsublinea{&pnlfiltro, "dblsublinea"};
  ui::Label lblmarca{&pnlfiltro, "lblmarca", "Marca"};
  ui::DBLookupComboBox dblmarca{&pnlfiltro, "dblmarca"};
  ui::Label lblproducto{&pnlfiltro, "lblproducto", "Producto"};
  ui::Edit editart_codigo{&pnlfiltro, "editart_codigo"};
  ui::Edit editart_descripcion{&pnlfiltro, "editart_descripcion"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  ui::Label lblfecha{&pnlfiltro, "lblfecha", "Fecha"};
  ui::DateEdit dtpfecha{&pnlfiltro, "dtpfecha"};
  ui::CheckBox cbfecha{&pnlfiltro, "cbfecha", "Considerar fecha"};
  ui::CheckBox cbexistencia{&pnlfiltro, "cbexistencia", "Existencia < 0"};
  ui::CheckBox cbexistenciacero{&pnlfiltro, "cbexistenciacero", "Existencia = 0"};
  ui::CheckBox cblinea{&pnlfiltro, "cblinea", "Agrupar por linea"};
  ui::CheckBox cbitbis{&pnlfiltro, "cbitbis", "Incluir itbis"};
  ui::Label lblorden{&pnlfiltro, "lblorden", "Ordenador por"};
  ui::ComboBox cborden{&pnlfiltro, "cborden"};
  ui::Button btnimprimir{&pnlfiltro, "btnimprimir", "Imprimir"};
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};
  core::Tfframesendto framesendto{this, "framesendto"};

  db::Query qryinventario;
  // The layout of the last read, which the output box prints.
  std::unique_ptr<report::Report> ppReport1;

  void UniFormCreate();
  void UniButton2Click() { filter_.ShowPicker(); }
  // "Imprimir": reads the stock, leaves the read's audit row and offers the
  // output box; no row: a message, no audit row, no box.
  void btnimprimirClick();
  // Rebuilds qryinventario from the filters.
  void PrepareStatement();

 private:
  ArticleFilter filter_;
  report::QueryRows rows_;
};

Tfreporteinventarioactual& freporteinventarioactual();

}  // namespace balemo::reports
