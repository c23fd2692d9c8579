#pragma once
// The on-screen stock lists: the inventory statistics and the stock, price
// and cost queries. One filter panel (warehouse, line, sub-line, brand,
// article, zero stock, sales tax on the cost, order) over a grid of the stock
// list; each member states its scope, grouping, cost and captions.
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "reports/common/articlefilter.h"
#include "reports/common/reportform.h"
#include "reports/common/unitcost.h"
#include "reports/stock/stocklist.h"
#include "reports/stock/warehousepicker.h"

namespace balemo::reports {

class TStockGridForm : public ReportForm {
 public:
  TStockGridForm(std::string name, const std::string& caption, ArticleFilterSettings filter);

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnlfiltro, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::DBLookupComboBox> dbllinea{&pnlfiltro, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{&pnlfiltro, "dblsublinea", "lblsublinea", "Sublinea"};
  ui::Captioned<ui::DBLookupComboBox> dblmarca{&pnlfiltro, "dblmarca", "lblmarca", "Marca"};
  ui::Captioned<ui::Edit> editart_codigo{&pnlfiltro, "editart_codigo", "lblproducto", "Producto"};
  ui::Edit editart_descripcion{&pnlfiltro, "editart_descripcion"};
  ui::CheckBox cbexistenciacero{&pnlfiltro, "cbexistenciacero", "Incluir existencias en cero (0)"};
  ui::CheckBox cbitbis{&pnlfiltro, "cbitbis", "Sumar itbis al costo"};
  ui::Captioned<ui::ComboBox> cborden{&pnlfiltro, "cborden", "lblorden", "Ordenado por"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Buscar"};
  core::Tfframeconsultageneral framearticulo{&pnlfiltro, "framearticulo"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  WarehousePicker almacenes{dblalmacen};

  db::Query qryinventario;
  void UniFormCreate();
  // The tax box checked again at each activation.
  virtual void UniFormActivate();
  // Runs the list; no row: "no hay registros" and the panel stays open.
  void UniButton1Click();

  ArticleFilter& articleFilter() { return filter_; }

 protected:
  // The member's list: scope, grouping, cost and order of the filters chosen.
  virtual StockListFilter Filter() = 0;
  // The warehouse list at creation: the user's warehouses of the session company.
  virtual void OpenWarehouses();
  // After the rows came: the member's grid paging.
  virtual void Opened() {}
  // The filters every member shares, with the cost raised by the factors.
  StockListFilter SharedFilter(std::initializer_list<CostFactor> factors);
  // The grid's columns: the article's, its stock, cost and price, and the
  // warehouse's or group's name last.
  void SetGridColumns(const char* descripcionTitle, const char* last, const char* lastTitle);
  std::span<const ReportColumn> GridColumns() const { return columns_; }
  // The panel's rows, the member's own fields first and its buttons last.
  void PlaceFilters(std::initializer_list<ui::Layout::Field> first,
                    std::initializer_list<ui::Control*> buttons);

 private:
  ArticleFilter filter_;
  std::vector<ReportColumn> columns_;
};

}  // namespace balemo::reports
