#include "masterdata/usolicitudcambiodatosclientes.h"

#include "core/decide.h"
#include "core/keyedrows.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "core/wording.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"

namespace balemo::masterdata {

core::Key DataChangeRequestKey(const std::string& cia, const std::string& numero) {
  return {.columns = {{"cia_codigo", db::Value(cia)}, {"clt_codigo", db::Value(numero)}},
          .cia = cia,
          .tdo = "clt",
          .numero = numero};
}

namespace {

// The customer takes the data the request holds.
void ApplyRequest(db::Connection& conn, const std::string& cia, const std::string& numero,
                  const std::string& noCliente) {
  db::Query s(&conn);
  core::SelectByKey(s, "solicitud_cambio_datos_cliente", "cia_codigo;clt_codigo");
  s.ParamByName("cia_codigo").SetAsString(cia);
  s.ParamByName("clt_codigo").SetAsString(numero);
  s.Open();
  // The customer's balance runs on with the invoices posted since the
  // request was made: the request's copy never goes back.
  db::Query w(&conn);
  std::string sets;
  for (int i = 0; i < kColumnasAutorizadas; ++i) {
    const std::string c = kColumnasSolicitud[i];
    sets += (sets.empty() ? "" : ", ") + c + " = :" + c;
    w.ParamByName(c) = s.FieldByName(c).AsValue();
  }
  w.SQL.Add("update clientes set " + sets);
  w.SQL.Add("where cia_codigo = :cia_codigo and clt_codigo = :codigo_cliente");
  w.ParamByName("cia_codigo").SetAsString(cia);
  w.ParamByName("codigo_cliente").SetAsString(s.FieldByName("codigo_cliente").AsString());
  if (w.ExecSQL() != 1) ui::Refuse(noCliente);
}

}  // namespace

Tfsolicitudcambiodatosclientes& fsolicitudcambiodatosclientes() {
  return ui::GetFormInstance<Tfsolicitudcambiodatosclientes>();
}

Tfsolicitudcambiodatosclientes::Tfsolicitudcambiodatosclientes() : Form("fsolicitudcambiodatosclientes") {
  SetCaption("Solicitud de cambio de datos a cliente");
  SetClientSize(900, 640);
  framecambiodatoscliente.SetBounds(0, 0, 900, 580);
  pnlbotones.SetBounds(0, 584, 900, 50);
  btnprocesar.SetBounds(8, 8, 180, 34);
  btncerrar.SetBounds(196, 8, 100, 34);
  pnlbotones.SetVisible(false);
  // Above the bottom panel, clear of the buttons it confirms.
  frameaceptarcancelar.SetBounds(8, 584 - 77 - 110, 320, 110);
  frameaceptarcancelar.Hide();
  OnCreate = ui::Bind(this, &Tfsolicitudcambiodatosclientes::UniFormCreate);
  OnActivate = ui::Bind(this, &Tfsolicitudcambiodatosclientes::UniFormActivate);
  // Each opening reads its mode again: the form is made anew every time.
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    framecambiodatoscliente.qrycliente.Close();
    action = ui::CloseAction::Free;
  };
  btnprocesar.OnClick = [this](ui::Control&) { frameaceptarcancelar.Show(); };
  btncerrar.OnClick = [this](ui::Control&) { Close(); };
  frameaceptarcancelar.btnCancelar.OnClick = [this](ui::Control&) { frameaceptarcancelar.Hide(); };
  frameaceptarcancelar.btnAceptar.OnClick =
      ui::Bind(this, &Tfsolicitudcambiodatosclientes::frameaceptarcancelarbtnAceptarClick);
}

void Tfsolicitudcambiodatosclientes::UniFormCreate() {
  framecambiodatoscliente.UniFrameCreate();
  SetDecision(core::DecisionMode::None);
}

void Tfsolicitudcambiodatosclientes::SetDecision(core::DecisionMode decision) {
  Tframefiltrocambiodatos& filtro = framecambiodatoscliente.frameshow.framefiltro;
  if (decision == core::DecisionMode::Authorise) {
    modo_ = Modo::Autorizar;
    SetCaption("Autorizar solicitud de cambio de datos a cliente");
    btnprocesar.SetCaption("Autorizar solicitud");
    frameaceptarcancelar.SetColor("rgb(0,90,181)");
  } else if (decision == core::DecisionMode::Annul) {
    modo_ = Modo::Anular;
    SetCaption("Anular solicitud de cambio de datos a cliente");
    btnprocesar.SetCaption("Anular solicitud");
    frameaceptarcancelar.SetColor("red");
  } else {
    modo_ = Modo::Entrada;
    SetCaption("Solicitud de cambio de datos a cliente");
  }
  const bool proceso = modo_ != Modo::Entrada;
  pnlbotones.SetVisible(proceso);
  // Only pending requests are found, looked at and processed in a decision.
  if (proceso) filtro.cbestado.SetItemIndex(Tframefiltrocambiodatos::Pendientes);
  filtro.cbestado.SetEnabled(!proceso);
  framecambiodatoscliente.framenavegador.SetVisible(!proceso);
}

void Tfsolicitudcambiodatosclientes::UniFormActivate() {
  if (!framecambiodatoscliente.qrycliente.Active()) framecambiodatoscliente.openCLT("0", "0");
}

void Tfsolicitudcambiodatosclientes::frameaceptarcancelarbtnAceptarClick() {
  if (modo_ == Modo::Autorizar) autorizar();
  if (modo_ == Modo::Anular) anular();
  frameaceptarcancelar.Hide();
}

void Tfsolicitudcambiodatosclientes::autorizar() { Procesar("Autorizar"); }

void Tfsolicitudcambiodatosclientes::anular() { Procesar("Anular"); }

void Tfsolicitudcambiodatosclientes::Procesar(const std::string& accion) {
  core::TUniMainModule& mm = m();
  Tframecambiodatoscliente& editor = framecambiodatoscliente;
  db::Query& q = editor.qrycliente;
  if (!q.Active() || q.IsEmpty()) return;
  const std::string cia = q.FieldByName("cia_codigo").AsString();
  const std::string numero = q.FieldByName("clt_codigo").AsString();
  const bool autoriza = accion == "Autorizar";
  // Texts read before the transaction: after a failed statement only the rollback may run.
  const std::string revise = mm.mensajesistema("Stop!!! revise el estado");
  const std::string noCliente = mm.mensajesistema("cliente no encontrado");
  const std::string cancelado = mm.mensajesistema("proceso cancelado");
  const std::string terminado = mm.mensajesistema("proceso terminado");
  // A refusal or an abort reaches the dispatcher, which tells it.
  const core::Wording wording = core::WordingOf({.done = core::AsIs(terminado),
                                                 .notPending = core::AsIs(revise),
                                                 .cancelled = core::AsIs(cancelado),
                                                 .reasonLead = "msg: ",
                                                 .reasonToLog = true,
                                                 .passesAborts = true});
  mm.gsBeforeEdit = editor.AuditText();
  core::Outcome o;
  try {
    // The state is tested on the stored row, inside the transaction: of two
    // sessions processing one request, the second finds it no longer pending.
    o = core::Decide(mm, kDataChangeRequests, DataChangeRequestKey(cia, numero), accion, wording,
                     [&](core::Decision& d) {
                       if (autoriza) ApplyRequest(d.conn, cia, numero, noCliente);
                       editor.openCLT(cia, numero);
                       mm.gsAfterPost = editor.AuditText();
                       return core::End::Go();
                     });
  } catch (const ui::EAbort&) {
    mm.gsBeforeEdit.clear();
    mm.gsAfterPost.clear();
    editor.openCLT(cia, numero);
    throw;
  }
  mm.gsBeforeEdit.clear();
  mm.gsAfterPost.clear();
  if (o.done) return ui::ShowMessage(terminado);
  editor.openCLT(cia, numero);
  // No longer pending when claimed: the one message of that case is refused
  // (a cancellation says two lines).
  if (o.messages == std::vector<std::string>{revise}) ui::Refuse(revise);
  for (const std::string& text : o.messages) ui::ShowMessage(text);
}

}  // namespace balemo::masterdata
