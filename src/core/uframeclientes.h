#pragma once
// The customer search: Enter runs the typed text against names, surnames,
// code, identity number and telephones, in the chosen order. Hosts take the
// chosen customer from qryclientes on "Aceptar" or a double-click.
#include <string>

#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframeclientes : public ui::Frame {
 public:
  explicit Tfframeclientes(ui::Control* parent, std::string instanceName = "frameclientes");

  ui::Edit editbuscar{this, "editbuscar"};
  ui::RadioGroup rgOrden{this, "rgOrden", "Ordenado por"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button btnaceptar{this, "btnaceptar", "Aceptar"};
  ui::Button btncancelar{this, "btncancelar", "Cerrar"};
  db::Query qryclientes;
  // What a search finds, a window of rows at a time: a short text may find
  // every customer.
  db::RowWindow encontrados{qryclientes};

  void editbuscarKeyDown(ui::Control& sender, int& key);
  void btnaceptarClick();
  void btncancelarClick();
};

}  // namespace balemo::core
