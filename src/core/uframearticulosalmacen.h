#pragma once
// Stock of one article in each warehouse, with its cost columns unless the
// host hides them (aVercosto); costs are written with gsFormatCosto, so users
// who may not see costs see "*".
#include <string>

#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::core {

// Opens q on an article's stock in each warehouse of a company (in one
// warehouse when alm is not blank), by warehouse, with the session's cost as
// ara_costo_actual and that cost with ITBIS under conItbis.
void OpenStockByWarehouse(db::Query& q, const std::string& cia, const std::string& art,
                          const std::string& alm, const char* conItbis);

class Tfframearticulosalmacen : public ui::Frame {
 public:
  explicit Tfframearticulosalmacen(ui::Control* parent, std::string instanceName = "framearticulosalmacen");

  std::string aCodigo;
  std::string aCompania;  // the session company when blank, and then kept
  bool aVercosto = true;

  ui::Edit editbuscar{this, "editbuscar"};
  ui::Button UniButton2{this, "UniButton2"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  db::Query qryConsulta;

  void OpenConsulta();
  void UniButton2Click();
  void qryConsultaAfterOpen();
};

}  // namespace balemo::core
