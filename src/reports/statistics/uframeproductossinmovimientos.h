#pragma once
// "Productos sin ventas": per company and article, the articles with stock
// that sold nothing in a date range, with their stock, their cost with sales
// tax and what was bought of them in the range; in company and article order.
#include "reports/statistics/productsalesframe.h"

namespace balemo::reports {

class Tfframeproductossinmovimientos : public ProductSalesFrame {
 public:
  Tfframeproductossinmovimientos(ui::Control* parent, std::string instanceName);

  // The filters of the last refresh, above the grid.
  ui::Label lblencabezado{&UniPanel3, "lblencabezado"};
  ui::DBGrid UniDBGrid2{&UniPanel3, "UniDBGrid2"};

  db::Query qryinventario;

  void UniButton2Click();

 protected:
  void Refresh() override;
};

}  // namespace balemo::reports
