#pragma once
// The printed stock and article lists' filter panel: warehouse (for the
// members that filter by it), line, sub-line, brand, grouping by line, order,
// the article with its pick list, and "Imprimir". Each member states its
// statement, its layout and what its print does.
#include <memory>
#include <string>

#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "reports/common/articlefilter.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"
#include "reports/stock/stocklist.h"
#include "reports/stock/warehousepicker.h"

namespace balemo::reports {

// The columns a member's order names, with their aliases.
struct ArticleOrderColumns {
  std::string lin = "lin_codigo", sbl = "sbl_codigo", linName = "lin_descripcion",
              sblName = "sbl_descripcion", code = "art_codigo", name = "art_descripcion";
};

class TStockPrintForm : public ReportForm {
 public:
  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnlfiltro, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::DBLookupComboBox> dbllinea{&pnlfiltro, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{&pnlfiltro, "dblsublinea", "lblsublinea", "Sublinea"};
  ui::Captioned<ui::DBLookupComboBox> dblmarca{&pnlfiltro, "dblmarca", "lblmarca", "Marca"};
  ui::CheckBox cblinea{&pnlfiltro, "cblinea", "Agrupar por linea"};
  ui::Captioned<ui::ComboBox> cborden{&pnlfiltro, "cborden", "lblorden", "Ordenador por"};
  ui::Captioned<ui::Edit> editart_codigo{&pnlfiltro, "editart_codigo", "lblproducto", "Producto"};
  ui::Edit editart_descripcion{&pnlfiltro, "editart_descripcion"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  // "Imprimir", under the name the member gives it.
  ui::Button UniButton1;
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};
  WarehousePicker almacenes{dblalmacen};

  db::Query qryinventario;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;

  // The user's warehouses of the session company (for the members that
  // filter by warehouse) and the article filter's lists.
  virtual void UniFormCreate();
  void UniButton2Click() { filter_.ShowPicker(); }
  // The audit comment: the chosen keys, each blank when none is chosen.
  std::string AuditComment() const;
  // "Imprimir": the member's statement and print.
  virtual void UniButton1Click() = 0;

 protected:
  // almacen: the member filters by warehouse (else the warehouse row is not shown).
  TStockPrintForm(std::string name, const std::string& caption, bool almacen, ArticleFilterSettings filter,
                  const std::string& printButton = "UniButton1");

  // The order of a list: the member's leading columns (keys), then line and
  // sub-line when grouped by line (by code or by name, articles without
  // either first on both engines), then the article by code or by
  // description, then the member's trailing columns; one key on the server
  // (db::FoldedOrder).
  std::string ArticleOrder(std::vector<std::string> keys, const ArticleOrderColumns& c = {},
                           const std::vector<std::string>& trailing = {}) const;
  // The chosen filters over a view whose columns go without alias: the
  // session company, and the chosen warehouse or the user's warehouses when
  // the member filters by warehouse; the article's code, or without one its
  // text in description or reference; line, sub-line and brand.
  void ChosenFilters(Statement& s) const;
  // The same choices for the stock-list statement, in the printed lists'
  // order: company, warehouse and inventory type, then ArticleOrder.
  StockListFilter ChosenFilter() const;
  report::QueryRows& rows() { return rows_; }

  // The panel's rows so far; a member adds its own below and places
  // "Imprimir" under them.
  ui::Layout panel_{{.labelWidth = 110, .controlWidth = 340}};

 private:
  bool almacen_;
  ArticleFilter filter_;
  report::QueryRows rows_;
};

}  // namespace balemo::reports
