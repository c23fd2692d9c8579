#pragma once
// The list of data-change requests found by the filter: requested and current
// name, surname and cédula side by side. Empty until the first search.
#include <string>

#include "masterdata/uframefiltrocambiodatos.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

class Tframeshowcambiodatos : public ui::Frame {
 public:
  explicit Tframeshowcambiodatos(ui::Control* parent, std::string instanceName = "frameshowcambiodatos");

  ui::DBGrid grdsolicitudes{this, "grdsolicitudes"};
  ui::Button btnaceptar{this, "btnaceptar", "Aceptar"};
  ui::Button btnocultar{this, "btnocultar", "Ocultar"};
  ui::Button btnfiltro{this, "btnfiltro", "Filtro"};
  Tframefiltrocambiodatos framefiltro{this};
  db::Query qrysolicitudes;

  // Lists the requests the filter's choices let through over its period.
  void Buscar();
  void btnfiltroClick();
  void framefiltrobtnbuscarClick();
  void framefiltrobtnocultarClick();
};

}  // namespace balemo::masterdata
