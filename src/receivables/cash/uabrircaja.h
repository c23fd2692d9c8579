#pragma once
// "Abrir caja": opens a closed cash box of a division for a user and a shift,
// at the chosen location or, with none chosen, at every location of the
// division that keeps the box. Closing a box is the point-of-sale programs'.
#include <string>

#include "core/pickers.h"
#include "core/uframeaceptarcancelar.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

class Tfabrircaja : public ui::Form {
 public:
  Tfabrircaja();

  // The user's divisions of the session company and the locations of the
  // chosen one.
  core::PlacePicker lugares{this, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::SessionCompanyUserDivisionsLocations};
  ui::Captioned<ui::DBLookupComboBox> dblcaja{this, "dblcaja", "lblcaja", "Caja"};
  ui::Captioned<ui::Edit> editturno{this, "editturno", "lblturno", "Turno"};
  ui::Captioned<ui::Edit> editusr_codigo{this, "editusr_codigo", "lblusuario", "Usuario"};
  ui::Captioned<ui::Edit> editcca_fecha_inicio{this, "editcca_fecha_inicio", "lblfecha", "Fecha"};
  ui::Captioned<ui::Edit> edithora{this, "edithora", "lblhora", "Hora"};
  ui::Button UniButton1{this, "UniButton1", "Abrir"};
  core::Tfframeaceptarcancelar frameaceptar{this, "frameaceptar"};

  // The company's closed boxes of the chosen division.
  db::Query qrycaja{&core::UniMainModule().dbConnection};

  void UniFormCreate();
  // Box cleared; the division's closed boxes (the picker has cleared the
  // location and listed the division's locations).
  void dbldivisionChange();
  void editturnoExit();
  void UniButton1Click();
  void frameaceptarbtnAceptarClick();
  void frameaceptarbtnCancelarClick();

 private:
  // The server's date and time, shown and used by the opening.
  void RefreshNow();
  // False, with the focus moved, when the user or the box is missing.
  bool Ready();
  DateTime fecha_;
};

Tfabrircaja& fabrircaja();

}  // namespace balemo::receivables
