#pragma once
// "Reporte de existencias y precios por productos": the session company's
// articles with stock above zero in the chosen warehouse or the user's
// warehouses, per warehouse and optionally per line and sub-line, with their
// price, printed as PDF; each print leaves one audit row after its file.
// The salespeople's variant prints the cost raised by the cost and the
// salespeople's markups in the price column.
#include <memory>
#include <string>

#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "reports/common/articlefilter.h"
#include "reports/common/reportform.h"
#include "reports/stock/stocklist.h"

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
// time (returns where the column titles start), and the warehouse group
// with, inside it, the line and sub-line groups, whose bands show when
// byLine. Each list adds its own column titles, footers and detail.
inline constexpr double kStockListWidth = 215.9 - 2 * 6.35;
double AddStockListPage(report::Report& r, const std::string& compania, const std::string& titulo);
struct StockListGroups {
  report::Group &almacen, &linea, &sublinea;
};
StockListGroups AddStockListGroups(report::Report& r, bool byLine);

// The warehouse list of the printed stock lists: the user's warehouses of
// the session company.
void OpenSessionWarehouses();

// The audit comment of the printed stock lists: the chosen keys, blank when none.
std::string StockFilterComment(const std::string& alm, const std::string& lin, const std::string& sbl,
                               const std::string& mar);

class Tfreporteexistenciayprecio : public ReportForm {
 public:
  Tfreporteexistenciayprecio();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblalmacen{&pnlfiltro, "lblalmacen", "Almacén"};
  ui::DBLookupComboBox dblalmacen{&pnlfiltro, "dblalmacen"};
  ui::Label lbllinea{&pnlfiltro, "lbllinea", "Linea"};
  ui::DBLookupComboBox dbllinea{&pnlfiltro, "dbllinea"};
  ui::Label lblsublinea{&pnlfiltro, "lblsublinea", "Sublinea"};
  ui::DBLookupComboBox dblsublinea{&pnlfiltro, "dblsublinea"};
  ui::Label lblmarca{&pnlfiltro, "lblmarca", "Marca"};
  ui::DBLookupComboBox dblmarca{&pnlfiltro, "dblmarca"};
  ui::CheckBox cblinea{&pnlfiltro, "cblinea", "Agrupar por linea"};
  ui::Label lblorden{&pnlfiltro, "lblorden", "Ordenador por"};
  ui::ComboBox cborden{&pnlfiltro, "cborden"};
  ui::Label lblproducto{&pnlfiltro, "lblproducto", "Producto"};
  ui::Edit editart_codigo{&pnlfiltro, "editart_codigo"};
  ui::Edit editart_descripcion{&pnlfiltro, "editart_descripcion"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Imprimir"};
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};

  db::Query qryinventario;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;

  void UniFormCreate();
  void UniButton2Click() { filter_.ShowPicker(); }
  // "Imprimir": the list as PDF, then its audit row; no row: a message, no file, no row.
  void UniButton1Click();
  // Rebuilds qryinventario from the filters.
  void PrepareStatement();
  // The audit row's comment: the chosen keys.
  std::string AuditComment() const;

 protected:
  Tfreporteexistenciayprecio(std::string name, const std::string& caption, ArticleFilterSettings filter);
  // The member's cost (none here) and its print: title and price column.
  virtual std::string UnitCostExpression() const { return ""; }
  virtual StockListLayout Layout() const;

 private:
  ArticleFilter filter_;
  report::QueryRows rows_;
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
