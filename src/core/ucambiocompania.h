#pragma once
// The choice of company and location after sign-in and from the menu's
// "Cambiar compañía": fixes the session's company, location, division,
// currency, fiscal flags and the user's access lists.
#include "core/uunimainmodule.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfcambiocompania : public ui::Form {
 public:
  Tfcambiocompania();

  ui::Panel UniPanel1{this, "UniPanel1"};
  ui::Label UniLabel1{&UniPanel1, "UniLabel1", "Hola"};
  ui::Label lblusuario{&UniPanel1, "lblusuario"};
  ui::Label UniLabel2{&UniPanel1, "UniLabel2", "en que negocio quieres trabajar?"};
  ui::Captioned<ui::DBLookupComboBox> dblcompania{&UniPanel1, "dblcompania", "UniLabel3", "Compañía"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{&UniPanel1, "dbllocalidad", "UniLabel4", "Localidad o sucursal"};
  ui::Panel UniPanel2{&UniPanel1, "UniPanel2"};
  ui::Image UniImage1{&UniPanel2, "UniImage1"};
  ui::Button btnaceptar{&UniPanel2, "btnaceptar", "Aceptar"};
  ui::Button btncancelar{&UniPanel2, "btncancelar"};
  ui::Label UniLabel5{&UniPanel1, "UniLabel5", "Sistema de operaciones"};

  void UniFormCreate();
  void dblcompaniaChange();
  void btnaceptarClick();
  void btncancelarClick();
};

Tfcambiocompania& fcambiocompania();

// Opens the main menu once a company is chosen; the menu's unit sets it.
// While it is not set, accepting the choice only fixes the session.
extern void (*ShowMainMenu)();

}  // namespace balemo::core
