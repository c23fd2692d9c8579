#pragma once
// "Reporte de existencias y precios por productos": the session company's
// articles with stock above zero in the chosen warehouse or the user's
// warehouses, per warehouse and optionally per line and sub-line, with their
// price, printed as PDF; each print leaves one audit row after its file.
// The salespeople's variant prints the cost raised by the cost and the
// salespeople's markups in the price column.
#include <string>

#include "platform/report/columns.h"
#include "platform/report/report.h"
#include "reports/stock/stocklist.h"
#include "reports/stock/stockprintform.h"

namespace balemo::reports {

// The printed stock list: the shared page header under the title, the
// column titles, warehouse groups with their product count, line and
// sub-line groups shown when byLine, and the price column over priceField.
struct StockListLayout {
  std::string compania{}, titulo{}, priceField = "art_precio", priceMask{};
  bool byLine = true;
};
void LayoutStockList(report::Report& r, const StockListLayout& l);

// What the printed stock lists share: the Letter page, 6.35 mm margins and
// kStockListWidth mm of print, with the shared page header and the print
// time (returns where the column titles start).
inline constexpr double kStockListWidth = 215.9 - 2 * 6.35;
double AddStockListPage(report::Report& r, const std::string& compania, const std::string& titulo);

// The line and sub-line groups of the printed lists, inside the groups added
// before: code and name in bold, headers not repeated on following pages,
// empty footers; headers and footers shown only when byLine. The member adds
// what its footers print.
struct LineGroups {
  report::Group &linea, &sublinea;
};
LineGroups AddLineGroups(report::Report& r, const report::Columns& list, bool byLine);

// The warehouse group with the line groups inside it.
struct StockListGroups {
  report::Group &almacen, &linea, &sublinea;
};
StockListGroups AddStockListGroups(report::Report& r, const report::Columns& list, bool byLine);

// The printed lists' columns: the article's code, name and reference, then
// `figures`, across kStockListWidth; their titles on the page header at `top`.
report::Columns ArticleList(report::Report& r, std::vector<report::Column> figures, double top);

// A count of the articles of `group` (the whole list when null) under the
// list's first figure, `caption` before it and `after` beside it.
report::Element& AddArticleCount(const report::Columns& list, report::Band& band, const std::string& caption,
                                 const report::Group* group, const char* after = "");

class Tfreporteexistenciayprecio : public TStockPrintForm {
 public:
  Tfreporteexistenciayprecio();

  // "Imprimir": the list as PDF, then its audit row; no row: a message, no file, no row.
  void UniButton1Click() override;
  // Rebuilds qryinventario from the filters.
  void PrepareStatement();

 protected:
  Tfreporteexistenciayprecio(std::string name, const std::string& caption, ArticleFilterSettings filter);
  // The member's cost (none here) and its print: title and price column.
  virtual std::string UnitCostExpression() const { return ""; }
  virtual StockListLayout Layout() const;
};

class Tfreporteexistenciaycostovendedores : public Tfreporteexistenciayprecio {
 public:
  Tfreporteexistenciaycostovendedores();

 protected:
  std::string UnitCostExpression() const override;
  StockListLayout Layout() const override;
};

Tfreporteexistenciayprecio& freporteexistenciayprecio();
Tfreporteexistenciaycostovendedores& freporteexistenciaycostovendedores();

}  // namespace balemo::reports
