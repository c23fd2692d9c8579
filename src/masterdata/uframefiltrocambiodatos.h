#pragma once
// "Buscar solicitudes de cambio de datos": company, division, location, a
// period and a state. "Buscar" hands the complete statement over the
// request list view to the list through the session field gsCondicion.
#include <string>

#include "platform/ui/ui.h"

namespace balemo::masterdata {

class Tframefiltrocambiodatos : public ui::Frame {
 public:
  explicit Tframefiltrocambiodatos(ui::Control* parent, std::string instanceName = "framefiltrocambiodatos");

  ui::Label lbltitulo{this, "lbltitulo", "Buscar solicitudes de cambio de datos"};
  ui::Label lblcompania{this, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{this, "dblcompania"};
  ui::Label lbldivision{this, "lbldivision", "División"};
  ui::DBLookupComboBox dbldivision{this, "dbldivision"};
  ui::Label lbllocalidad{this, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{this, "dbllocalidad"};
  ui::Label lbldesde{this, "lbldesde", "Desde fecha"};
  ui::DateEdit editdesde{this, "editdesde"};
  ui::Label lblhasta{this, "lblhasta", "Hasta fecha"};
  ui::DateEdit edithasta{this, "edithasta"};
  ui::Label lblestado{this, "lblestado", "Estado"};
  ui::ComboBox cbestado{this, "cbestado"};
  ui::Button btnbuscar{this, "btnbuscar", "Buscar"};
  ui::Button btnocultar{this, "btnocultar", "Ocultar"};

  // Items of "Estado", in order.
  enum Estado { Todas = 0, Pendientes, Actualizadas, Nulas };

  // Both dates at the server's date, the session company chosen, the user's
  // divisions of it and his locations of the session division listed once.
  void UniFrameCreate();
  // The search statement of the choices made; :dfecha and :hfecha stay to bind.
  std::string Statement() const;
  void btnbuscarClick();
  void btnocultarClick() { Hide(); }
};

}  // namespace balemo::masterdata
