#pragma once
// "Buscar solicitudes de cambio de datos": company, division, location, a
// period and a state. "Buscar" hides it; the request list reads the choices
// as values and binds them.
#include <string>

#include "core/pickers.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::masterdata {

// The places and the state chosen; a blank place stands for the user's own
// list of that level.
struct FiltroCambioDatos {
  std::string cia, div, loc;
  int estado = 0;  // Tframefiltrocambiodatos::Estado
};

class Tframefiltrocambiodatos : public ui::Frame {
 public:
  explicit Tframefiltrocambiodatos(ui::Control* parent, std::string instanceName = "framefiltrocambiodatos");

  ui::Label lbltitulo{this, "lbltitulo", "Buscar solicitudes de cambio de datos"};
  ui::Captioned<ui::DBLookupComboBox> dblcompania{this, "dblcompania", "lblcompania", "Compañía"};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{this, "dbldivision", "lbldivision", "División"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{this, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::DateEdit> editdesde{this, "editdesde", "lbldesde", "Desde fecha"};
  ui::Captioned<ui::DateEdit> edithasta{this, "edithasta", "lblhasta", "Hasta fecha"};
  ui::Captioned<ui::ComboBox> cbestado{this, "cbestado", "lblestado", "Estado"};
  ui::Button btnbuscar{this, "btnbuscar", "Buscar"};
  ui::Button btnocultar{this, "btnocultar", "Ocultar"};

  // Items of "Estado", in order.
  enum Estado { Todas = 0, Pendientes, Actualizadas, Nulas };

  // The lists are the frame's own: choosing a company here moves no list
  // of the session's, which other forms and the fiscal receipt rule read.
  core::CompanyList companias{dblcompania};
  db::Query qrydivisiones, qrylocalidades;

  // Both dates at the server's date, the session company chosen, the user's
  // divisions of it and his locations of the session division listed once.
  void UniFrameCreate();
  FiltroCambioDatos Elegido() const;
  void btnbuscarClick();
  void btnocultarClick() { Hide(); }
};

// Opens q over the requests entered between the two days (whole days) that
// the filter lets through, every value bound.
void AbrirSolicitudes(db::Query& q, core::TUniMainModule& mm, const FiltroCambioDatos& f,
                      const DateTime& desde, const DateTime& hasta);

}  // namespace balemo::masterdata
