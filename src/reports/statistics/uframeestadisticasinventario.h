#pragma once
// "Productos mas vendidos": the N articles sold most in a date range (the
// authorised invoices of the statistics locations, related-party customers
// left out), each with its stock and its cost with sales tax over the
// user's companies, and for the article chosen in the list the same figures
// per company, division or warehouse.
#include "reports/statistics/productsalesframe.h"

namespace balemo::reports {

class Tfframeestadisticasinventario : public ProductSalesFrame {
 public:
  Tfframeestadisticasinventario(ui::Control* parent, std::string instanceName);

  enum Grupo { Compania, Division, Almacen };

  ui::RadioGroup rgGrupo{&UniPanel2, "rgGrupo", "Agrupado por"};
  ui::DBGrid UniDBGrid1{&UniPanel3, "UniDBGrid1"};
  ui::DBGrid UniDBGrid2{&UniPanel3, "UniDBGrid2"};

  db::Query qryinventario, qrydetalle;

  // The breakdown of the list's current row by the chosen grouping; nothing
  // before the list is open.
  void getreporte();
  void UniButton2Click();

 protected:
  // The list, then the breakdown of its first row.
  void Refresh() override;
};

}  // namespace balemo::reports
