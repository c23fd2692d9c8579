#pragma once
// The session's first form: the access token that chooses the company
// database, then the user's code and password.
#include "core/uunimainmodule.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tflogin : public ui::Form {
 public:
  Tflogin();

  // Token step.
  ui::Panel pnltoken{this, "pnltoken"};
  ui::Image imgToken{&pnltoken, "imgToken"};
  ui::Label lblinicio0{&pnltoken, "lblinicio0", "Inicio de sesión"};
  ui::Label UniLabel3{&pnltoken, "UniLabel3", "Sistema de operaciones"};
  ui::Captioned<ui::Edit> edittoken{&pnltoken, "edittoken", "UniLabel4", "Por favor, digite su token para continuar"};
  ui::Button btntoken{&pnltoken, "btntoken", "Continuar"};
  ui::Button UniButton3{&pnltoken, "UniButton3", "Cerrar"};

  // Sign-in step.
  ui::Panel pnllogin{this, "pnllogin"};
  ui::Label lblinicio{&pnllogin, "lblinicio"};
  ui::Image UniImage1{&pnllogin, "UniImage1"};
  ui::Edit editusuario{&pnllogin, "editusuario"};
  ui::Edit editpassword{&pnllogin, "editpassword"};
  ui::Image UniImage2{&pnllogin, "UniImage2"};
  ui::Button UniButton1{&pnllogin, "UniButton1", "Entrar"};
  ui::Button UniButton2{&pnllogin, "UniButton2"};

  void UniFormCreate();
  void btntokenClick();
  void UniButton3Click();
  void UniFormClose(ui::Control& sender, ui::CloseAction& action);
  void UniButton1Click();
  void UniButton2Click();
  void UniMemo1Click();

 private:
  // A sign-in on a session already signed in begins it anew.
  void StartOver();
};

}  // namespace balemo::core
