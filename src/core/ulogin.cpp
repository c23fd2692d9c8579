#include "core/ulogin.h"

#include "core/framepieces.h"
#include "core/services_internal.h"
#include "core/signinthrottle.h"
#include "core/ucambiocompania.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

Tflogin::Tflogin() : Form("flogin") {
  SetBorderStyle(BorderStyle::None);
  SetWindowState(WindowState::Maximized);
  SetColor("#ffffff");
  SetEnterMovesFocus(true);

  for (Panel* p : {&pnltoken, &pnllogin}) {
    p->SetBounds(0, 0, 420, 640);
    p->SetColor("#ffffff");
  }
  imgToken.SetBounds(60, 30, 300, 180);
  for (Image* i : {&imgToken, &UniImage1, &UniImage2}) i->SetStretch(true);
  lblinicio0.SetBounds(60, 230, 300, 30);
  lblinicio0.SetFontSize(22);
  lblinicio0.SetFontBold(true);
  UniLabel3.SetBounds(60, 264, 300, 22);
  UniLabel3.SetFontColor("#5b6676");
  edittoken.label.SetBounds(60, 300, 300, 22);
  edittoken.SetBounds(60, 330, 300, 32);
  edittoken.SetEmptyText("ID, CODIGO O TOKEN");
  btntoken.SetBounds(60, 380, 300, 36);
  btntoken.SetDefault(true);
  UniButton3.SetBounds(60, 426, 300, 32);

  lblinicio.SetBounds(60, 30, 300, 30);
  lblinicio.SetFontSize(20);
  lblinicio.SetFontBold(true);
  UniImage1.SetBounds(60, 70, 300, 110);
  editusuario.SetBounds(60, 200, 300, 32);
  editusuario.SetEmptyText("Usuario");
  editusuario.SetClearButton(true);
  editpassword.SetBounds(60, 244, 300, 32);
  editpassword.SetPassword(true);
  editpassword.SetEmptyText("Contraseña");
  editpassword.SetClearButton(true);
  UniImage2.SetBounds(60, 290, 300, 160);
  DefaultWithBack(UniButton1, UniButton2, 60, 466, 240);

  OnCreate = Bind(this, &Tflogin::UniFormCreate);
  OnClose = [this](Control& s, CloseAction& a) { UniFormClose(s, a); };
  btntoken.OnClick = Bind(this, &Tflogin::btntokenClick);
  UniButton3.OnClick = Bind(this, &Tflogin::UniButton3Click);
  UniButton1.OnClick = Bind(this, &Tflogin::UniButton1Click);
  UniButton2.OnClick = Bind(this, &Tflogin::UniButton2Click);
}

void Tflogin::UniFormCreate() {
  TUniMainModule& m = UniMainModule();
  pnltoken.SetAlign(Align::Left);
  pnllogin.SetAlign(Align::Left);
  lblinicio.SetCaption("Inicio de sesión");
  edittoken.SetText(m.gs_token);
  editusuario.SetText(m.gs_usrdefault);
  editpassword.SetText(m.gs_passworddefault);
  pnllogin.Hide();
  pnltoken.Show();
  imgToken.LoadFromFile(m.StartPath() + "images/token.jpg");
  UniImage1.LoadFromFile(m.StartPath() + "images/logo balemo.jpg");
  UniImage2.LoadFromFile(m.StartPath() + "images/login.jpg");
  // What the server could not read or reach at the session's start; the
  // server log has the same lines.
  if (!m.StartupWarnings().empty()) {
    std::string text = "La configuración del servidor tiene problemas:";
    for (const auto& w : m.StartupWarnings()) text += "\n" + w;
    ShowMessage(text);
  }
}

void Tflogin::btntokenClick() {
  TUniMainModule& m = UniMainModule();
  if (IsBlank(edittoken.Text())) return;
  // A token that fails at any point leaves the session on the databases it had.
  const TUniMainModule::TokenLinks before = m.SaveTokenLinks();
  if (!m.GetConnection(edittoken.Text())) {
    ShowMessage("STOP!!! no hay conexion a ninguga BD");
    Abort();
  }
  try {
    m.UpdateCompanySchema();
  } catch (const std::exception& e) {
    ServerLog("Token " + Upper(edittoken.Text()) +
              ": the company schema cannot be brought up to date: " + e.what());
    m.RestoreTokenLinks(before);
    ShowMessage("STOP!!! no hay conexion a ninguga BD");
    Abort();
  }
  lblinicio.SetCaption(m.qryToken.FieldByName("cliente").AsString());
  pnllogin.Show();
  pnltoken.Hide();
  editusuario.SetFocus();
}

void Tflogin::UniButton3Click() { Close(); }

void Tflogin::UniFormClose(Control&, CloseAction& action) {
  TUniMainModule& m = UniMainModule();
  m.dbConnection.Close();
  m.dbToken.Close();
  m.DBConnectionDGII.Close();
  m.dbhelpdesk.Close();
  m.dbDocumentos.Close();
  m.dbhelpdesk_documento.Close();
  action = CloseAction::Free;
  // Without its first form the session has nothing left to show.
  TerminateSession();
}

void Tflogin::StartOver() {
  // Nothing of the user signed in before may serve the next one: his forms
  // go, and the session's fields go back to their start.
  for (Form* f : CurrentSession().Forms())
    if (f != this) f->Release();
  UniMainModule().ForgetUser();
}

void Tflogin::UniButton1Click() {
  TUniMainModule& m = UniMainModule();
  if (m.SignedIn()) StartOver();
  m.gs_usuario = editusuario.Text();
  // Guesses are slowed down for the address they come from (per user and
  // over all names), never for the user elsewhere; a refused attempt checks
  // nothing.
  SignInThrottle& throttle = SignInThrottle::Shared();
  const std::string who = SignInThrottle::UserKey(
      m.dbConnection.Server + ":" + std::to_string(m.dbConnection.Port) + "/" + m.dbConnection.Database,
      m.gs_usuario);
  const std::string address = ClientAddress();
  if (throttle.Wait(who, address) > std::chrono::steady_clock::duration::zero()) {
    ShowMessage(m.mensajesistema("Demasiados intentos fallidos; espere un momento e intente de nuevo"));
    Abort();
  }
  m.qryusuario.Close();
  m.qryusuario.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
  m.qryusuario.Open();
  if (m.qryusuario.IsEmpty()) {
    throttle.Failed(who, address);
    ShowMessage(m.mensajesistema("usuario no existe"));
    return;
  }
  // An inactive user is refused with the wrong-password text, so the answer
  // does not tell which accounts exist.
  if (m.Encrypt(editpassword.Text()) != m.qryusuario.FieldByName("usr_password").AsString() ||
      Upper(Trim(m.qryusuario.FieldByName("usr_estado").AsString())) == "I") {
    throttle.Failed(who, address);
    ShowMessage(m.mensajesistema("contrasena incorrecta"));
    Abort();
  }
  throttle.Succeeded(who, address);
  // The password has done its work: the form keeps it no longer, so going
  // back to this form never shows it filled.
  editpassword.Clear();
  // A signed-in session gets a new id: one seen before sign-in is worthless.
  RenewSessionId();
  MarkSessionSignedIn();
  m.MarkSignedIn();
  m.gs_nombre_usuario = m.qryusuario.FieldByName("usr_nombre").AsString();
  m.gs_identificacion = m.qryusuario.FieldByName("identificacion").AsString();
  m.gbUsradm = m.qryusuario.FieldByName("usr_ind_administrador").AsString() == "S";
  m.gsFormatCosto = Lower(m.qryusuario.FieldByName("usr_ver_costo").AsString()) != "s" ? "*" : m.gsFormat;

  m.gs_usuario_helpdesk.clear();
  if (m.gbHelpDesk) {
    // The mailbox is a convenience: a help desk that fails here only turns it off.
    try {
      m.qryutilityHD.Close();
      m.qryutilityHD.SQL.Clear();
      m.qryutilityHD.SQL.Add("select *");
      m.qryutilityHD.SQL.Add("from usuarios");
      m.qryutilityHD.SQL.Add("where identificacion = :identificacion");
      m.qryutilityHD.ParamByName("identificacion").SetAsString(m.gs_identificacion);
      m.qryutilityHD.Open();
      if (!m.qryutilityHD.IsEmpty())
        m.gs_usuario_helpdesk = m.qryutilityHD.FieldByName("usr_codigo").AsString();
      // The mailbox opens the help desk again when it reads it.
      m.dbhelpdesk.Disconnect();
    } catch (const std::exception& e) {
      ServerLog("Sign-in of " + m.gs_usuario + ": the help-desk user cannot be looked up: " + e.what());
    }
  }

  // A signed-in session holds only its company database: the attachments
  // form opens its database again when it reads it.
  m.dbDocumentos.Disconnect();

  m.proceso_ejecutado("entradaalsistema", "wlun", "0", m.gs_nombre_usuario, false, "", "");
  fcambiocompania().Show();
}

void Tflogin::UniButton2Click() {
  pnltoken.Show();
  pnllogin.Hide();
}

void Tflogin::UniMemo1Click() { editusuario.SetFocus(); }

}  // namespace balemo::core
