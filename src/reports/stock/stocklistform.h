#pragma once
// The form the printed stock lists share: the list's filters in its panel
// (warehouse, line, sub-line, brand, grouping by line, the order, and the
// article by code or text with its pick list), the query the list reads and
// the layout of its last print. A list places its own controls below the
// shared rows and states its run.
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
#include "reports/stock/stocklist.h"

namespace balemo::reports {

class StockListForm : public ReportForm {
 public:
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
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};

  db::Query qryinventario;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;

  // The user's warehouses of the session company and the article filter's lists.
  virtual void UniFormCreate();
  void UniButton2Click() { filter_.ShowPicker(); }
  // The audit comment: the chosen keys, each blank when none is chosen.
  std::string AuditComment() const;

 protected:
  StockListForm(std::string name, const std::string& caption, ArticleFilterSettings filter);
  // The chosen filters over the user's warehouses of the session company, in
  // the printed lists' order.
  StockListFilter ChosenFilter() const;

  // The panel's rows so far; the list adds its own below.
  ui::Layout rows_{{.labelWidth = 110, .controlWidth = 340}};
  report::QueryRows data_;

 private:
  ArticleFilter filter_;
};

}  // namespace balemo::reports
