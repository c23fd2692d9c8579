#pragma once
// "Reporte de existencias, precios y costos": per article the stock summed
// over the filters, the highest unit cost and price, over all the user's
// companies together, per company or per warehouse; exported to Excel.
#include <string>
#include <vector>

#include "core/pickers.h"
#include "platform/ui/captioned.h"
#include "reports/stock/stockgridform.h"

namespace balemo::reports {

class Tfestadisticasdeinventario : public TStockGridForm {
 public:
  Tfestadisticasdeinventario();

  enum Grupo { Todas, Compania, Almacen };

  core::CompanyPicker dblcompania{&pnlfiltro, core::CompanyOrder::ByCode};
  ui::Captioned<ui::ComboBox> cbgrupo{&pnlfiltro, "cbgrupo", "lblgrupo", "Agrupado"};
  ui::Button btnexcel{&pnlfiltro, "btnexcel", "Excel"};

  // The warehouses of the chosen company.
  db::Query qryalmacenes;

  void UniFormActivate() override;
  // The warehouses, lines and brands of the chosen company; the other choices stay.
  void dblcompaniaChange();
  void btnexcelClick();

  // The heading of the export, one line each.
  std::vector<std::string> ExportHeading() const;

 protected:
  StockListFilter Filter() override;
  void OpenWarehouses() override;
  void Opened() override;

 private:
  std::string Company() const { return dblcompania.KeyValue(); }

  core::CompanyLists warehouses_;
};

Tfestadisticasdeinventario& festadisticasdeinventario();

}  // namespace balemo::reports
