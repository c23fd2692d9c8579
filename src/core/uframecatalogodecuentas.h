#pragma once
// The chart-of-accounts search: accounts whose code starts with the typed
// text or whose description contains it. Hosts take CAT_CODIGO and
// CAT_DESCRIPCION of qryCuentas on a double-click.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframecatalogodecuentas : public ui::Frame {
 public:
  explicit Tfframecatalogodecuentas(ui::Control* parent, std::string instanceName = "framecatalogodecuentas");

  ui::Edit editbuscar{this, "editbuscar"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  db::Query qryCuentas;

  // Enter, or leaving the search line with text in it, searches.
  void buscar();
};

}  // namespace balemo::core
