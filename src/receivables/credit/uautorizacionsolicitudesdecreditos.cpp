#include "receivables/credit/uautorizacionsolicitudesdecreditos.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

constexpr MonitorColumn kRequestList[] = {
    {"clt_fecha_ingreso", "Fecha", 90},
    {"clt_codigo", "No. Solicitud", 90},
    {"codigo_cliente", "Cliente", 80},
    {"clt_nombres", "Nombre(s)", 160},
    {"clt_apellidos", "Apellido(s)", 160},
    {"clt_cedula", "Cédula", 110},
    {"clt_telefono", "Teléfono", 110},
    {"clt_limite_credito", "Monto Solicitado", 120, MonitorMask::Format},
    {"loc_descripcion", "Localidad", 160},
};

// What the buttons and the house tick follow, read from the list row.
constexpr const char* kRequestState[] = {"clt_casa_propia_alquilada", "clt_estado", "clt_iniciada"};

// The request's history, read from the list row.
constexpr MonitorField kHistory[] = {
    {"Enviada por", "usr_envia"},
    {"Iniciada por", "usr_inicia"},
    {"Autorizada por", "usr_autoriza"},
    {"Declinada por", "usr_anula"},
    {"Fecha inicio", "clt_fecha_iniciada"},
    {"Fecha autorización", "clt_fecha_autorizacion"},
    {"Estado", "estado"},
};

const ReceivablesScreen& CreditRequests() {
  static const ReceivablesScreen screen{{},
                                        "Solicitudes de créditos pendientes",
                                        "Datos de la solicitud de crédito",
                                        kRequestList,
                                        kHistory,
                                        {},
                                        &kCreditRequestSource,
                                        nullptr,
                                        0,
                                        kRequestState};
  return screen;
}

}  // namespace

Tfautorizacionsolicitudesdecreditos& fautorizacionsolicitudesdecreditos() {
  return ui::GetFormInstance<Tfautorizacionsolicitudesdecreditos>();
}

Tfautorizacionsolicitudesdecreditos::Tfautorizacionsolicitudesdecreditos()
    : TReceivablesMonitorForm("fautorizacionsolicitudesdecreditos", CreditRequests()) {
  SetCaption("Autorización de solicitudes de créditos");
  ui::Layout rows({.left = 440, .top = 8, .labelWidth = 90, .controlWidth = 200});
  rows.Row(cbEstado).Row(cbProceso);
  rows.Row(editusuario, 160).Beside(chkusuario, 24);
  OfferRequestStates(cbEstado, cbProceso);
  chkusuario.SetHint("Incluir en el filtro");

  // The history beside the request; the request has no lines grid here.
  pnlDatos.SetAlign(ui::Align::Right);
  pnlDatos.SetWidth(360);
  chkcasapropia.SetReadOnly(true);
  // Below the history's seven rows of 28 px and their 6 px gaps.
  chkcasapropia.SetBounds(10, 10 + 7 * 34, 200, 24);
  griddetalle.Hide();
  framescr.SetAlign(ui::Align::Client);
  // A shorter list of goods keeps the actions below it on a laptop's screen.
  framescr.gridproductos.SetHeight(120);
  // Here the request comes from the list: neither a customer pick nor a search.
  framescr.btncliente.OnClick = [](ui::Control&) {};
  framescr.btnscr.OnClick = [](ui::Control&) {};
  btnhistorico.Hide();

  // The buttons follow the row the list stands on.
  auto scrolled = qrytransacciones_cxc.AfterScroll;
  qrytransacciones_cxc.AfterScroll = [this, scrolled](db::Query& q) {
    if (scrolled) scrolled(q);
    FollowRow();
  };
  OnCreate = ui::Bind(this, &Tfautorizacionsolicitudesdecreditos::UniFormCreate);
  // Starting the study is the orange of work under way.
  OfferAt(btniniciar, 0, "ok", "Iniciar", "#ff8040");
  OfferAt(btnaprobar, 1, "ok", "Aprobar", kCarryOnColour);
  OfferAt(btndeclinar, 2, "delete", "Declinar", kStopColour);
}

void Tfautorizacionsolicitudesdecreditos::UniFormCreate() {
  TReceivablesMonitorForm::UniFormCreate();
  core::TUniMainModule& mm = core::UniMainModule();
  editusuario.SetText(mm.gs_usuario);
  framescr.btnscr.SetEnabled(false);
  ShowDecision();
  FollowRow();
}

// The annulment offers only declining; the inquiry no decision at all.
void Tfautorizacionsolicitudesdecreditos::ShowDecision() {
  SetCaption(ModeWord() + " de solicitudes de créditos");
  const bool decide = Mode() != core::DecisionMode::Consult;
  btniniciar.SetVisible(decide && Mode() != core::DecisionMode::Annul);
  btnaprobar.SetVisible(decide && Mode() != core::DecisionMode::Annul);
  btndeclinar.SetVisible(decide);
}

void Tfautorizacionsolicitudesdecreditos::OpenList() {
  TReceivablesMonitorForm::OpenList();
  FollowRow();
}

void Tfautorizacionsolicitudesdecreditos::ListConditions(db::Query& q) {
  AddRequestStateConditions(q, cbEstado, cbProceso);
  // The user narrows only the started requests, and only when ticked.
  if (StartedChosen(cbProceso) && chkusuario.Checked()) {
    q.SQL.Add("and usr_codigo_iniciada = :usr_codigo_iniciada");
    q.ParamByName("usr_codigo_iniciada").SetAsString(editusuario.Text());
  }
}

void Tfautorizacionsolicitudesdecreditos::OpenLines(db::Query& row) {
  framescr.openSCR(row.FieldByName("cia_codigo").AsString(), row.FieldByName("clt_codigo").AsString());
}

void Tfautorizacionsolicitudesdecreditos::DocumentShown(bool rows) {
  // A home stored as "Propia" (or its first letter) is the applicant's own.
  const std::string casa = rows ? List().FieldByName("clt_casa_propia_alquilada").AsString() : "";
  chkcasapropia.SetChecked(casa == "P" || util::Lower(casa) == "propia");
}

core::Outcome Tfautorizacionsolicitudesdecreditos::Decide(const core::DocAction& action) {
  if (!HasRow()) return {};
  db::Query& row = List();
  return DecideCreditRequest(core::UniMainModule(), row.FieldByName("cia_codigo").AsString(),
                             row.FieldByName("clt_codigo").AsString(), action.name);
}

void Tfautorizacionsolicitudesdecreditos::AfterDecision(const core::Outcome& outcome) {
  TReceivablesMonitorForm::AfterDecision(outcome);
  if (!HasRow()) return;
  db::Query& row = List();
  db::Query stored(&core::UniMainModule().dbConnection);
  stored.SQL.SetText(R"sql(select clt_estado, clt_iniciada
  from solicitud_credito
 where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo)sql");
  stored.ParamByName("cia_codigo").SetAsString(row.FieldByName("cia_codigo").AsString());
  stored.ParamByName("clt_codigo").SetAsString(row.FieldByName("clt_codigo").AsString());
  stored.Open();
  if (stored.IsEmpty())
    FollowState("", "");
  else
    FollowState(stored.FieldByName("clt_estado").AsString(), stored.FieldByName("clt_iniciada").AsString());
}

void Tfautorizacionsolicitudesdecreditos::FollowRow() {
  if (!HasRow()) {
    FollowState("", "");
    return;
  }
  db::Query& row = List();
  FollowState(row.FieldByName("clt_estado").AsString(), row.FieldByName("clt_iniciada").AsString());
}

void Tfautorizacionsolicitudesdecreditos::FollowState(const std::string& estado,
                                                      const std::string& iniciada) {
  btniniciar.SetEnabled(CreditActionAllowed("Iniciar", estado, iniciada));
  btnaprobar.SetEnabled(CreditActionAllowed("Aprobar", estado, iniciada));
  btndeclinar.SetEnabled(CreditActionAllowed("Declinar", estado, iniciada));
}

}  // namespace balemo::receivables
