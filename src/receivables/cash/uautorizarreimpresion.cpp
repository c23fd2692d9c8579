/*
 * Lists the session company's undecided reprint requests and records a decision on the current
 * one. The search fills the grid, and the query's open and scroll events keep the reason memo in
 * step with the row. A decision button writes nothing: it tints and shows the confirmation frame
 * and leaves its action in chosen_, which the frame's accept button takes, hands to core::Decide
 * and follows with a new search. What a decision changes is described as data in kReprintRequests.
 * Decisions act on the current row, so a search has to come first.
 */
#include "receivables/cash/uautorizarreimpresion.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "core/decide.h"
#include "core/framepieces.h"
#include "core/wording.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

constexpr const char* kNumeroInvalido = "El número de la transacción sólo admite dígitos";

// Both decisions take a request not yet printed and sign it with who decided
// and when; a declined one also stays unprinted for good.
core::DocAction Decision(const char* name, char to, std::vector<db::ColumnValue> sets = {}) {
  // The guard on indicador_impresa comes on top of the status check, so a request already printed
  // cannot change its decision. Declining moves the status from 'N' to 'X' and sets
  // indicador_impresa to 'X' in the same update; afterwards the row fits neither condition.
  return {.name = name,
          .from = 'N',
          .to = to,
          .guards = {{"indicador_impresa", "N", db::Value()}},
          .sets = std::move(sets),
          .userCol = "autorizada_por",
          .dateCol = "fecha_autorizacion",
          .timeCol = "hora_autorizacion"};
}

// A request that is no longer pending and one that was cancelled give the operator the same words;
// the reason behind them goes to the log instead of the screen.
const core::Wording kReprintWording = core::WordingOf({.done = core::AsIs("proceso completado"),
                                                       .notPending = core::AsIs("proceso <<NO>> completado"),
                                                       .cancelled = core::AsIs("proceso <<NO>> completado"),
                                                       .reason = core::ReasonShown::NotShown,
                                                       .reasonToLog = true,
                                                       .passesAborts = true});

}  // namespace

// A request is addressed by ari_id alone, which is why the type and location columns stay empty
// and Decidir builds its key from that single value. The action names are lookup keys: the two
// button handlers ask for them by the same text.
const core::DocKind kReprintRequests{.table = "autorizacion_reimpresion",
                                     .status = "indicador_autorizada",
                                     .number = "ari_id",
                                     .type = "",
                                     .actions = {Decision("Autorizar", 'S'),
                                                 Decision("Declinar", 'X', {{"indicador_impresa", "X"}})},
                                     .location = ""};

Tfautorizarreimpresion& fautorizarreimpresion() { return ui::GetFormInstance<Tfautorizarreimpresion>(); }

Tfautorizarreimpresion::Tfautorizarreimpresion() : Form("fautorizarreimpresion") {
  SetCaption("Autorización de reimpresión de transacciones");
  SetClientSize(900, 600);
  pnlfiltro.SetBounds(0, 0, 900, 120);
  ui::Layout rows({.top = 8, .labelWidth = 90, .controlWidth = 300});
  rows.Row(lugares.division).Row(lugares.localidad).Row(editnumero, 140);
  btnbuscar.SetBounds(rows.Right() + 20, 8, 110, 32);
  btnbuscar.SetIcon("search");
  UniDBGrid1.SetBounds(0, 124, 900, 330);
  UniDBGrid1.SetDataSource(&qryAutorizacionReImpresion);
  UniDBGrid1.AddColumn("tdo_codigo", "Tipo", 60);
  UniDBGrid1.AddColumn("fecha_transaccion", "Fecha trs", 90);
  UniDBGrid1.AddColumn("numero_transaccion", "Numero trs", 90);
  UniDBGrid1.AddColumn("cliente", "Cliente", 220);
  UniDBGrid1.AddColumn("monto_transaccion", "Monto", 110);
  UniDBGrid1.AddColumn("solicitado_por", "Solicitador por", 110);
  UniDBGrid1.AddColumn("fecha_solicitud", "Fecha", 90);
  memcausa.SetBounds(0, 458, 900, 80);
  memcausa.SetReadOnly(true);
  btnautorizar.SetBounds(8, 548, 120, 34);
  btnautorizar.SetIcon("ok");
  btncancelar.SetBounds(136, 548, 120, 34);
  btncancelar.SetIcon("delete");
  btnautorizar.SetEnabled(false);
  btncancelar.SetEnabled(false);
  frameproceso.SetBounds(270, 420, 360, 110);
  frameproceso.Hide();

  // An open query already stands on its first row, so the reason is shown here as well as on each
  // scroll.
  qryAutorizacionReImpresion.AfterOpen = [this](db::Query&) {
    core::AmountColumns(UniDBGrid1, {"monto_transaccion"});
    MostrarCausa();
  };
  qryAutorizacionReImpresion.AfterScroll = [this](db::Query&) { MostrarCausa(); };

  OnCreate = ui::Bind(this, &Tfautorizarreimpresion::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    qryAutorizacionReImpresion.Close();
    lugares.Close();
    action = ui::CloseAction::Free;
  };
  btnbuscar.OnClick = ui::Bind(this, &Tfautorizarreimpresion::btnbuscarClick);
  btnautorizar.OnClick = ui::Bind(this, &Tfautorizarreimpresion::btnautorizarClick);
  btncancelar.OnClick = ui::Bind(this, &Tfautorizarreimpresion::btncancelarClick);
  frameproceso.btnAceptar.OnClick = ui::Bind(this, &Tfautorizarreimpresion::frameprocesobtnAceptarClick);
  // Dropping the action with the frame keeps a cancelled decision from being recorded later.
  frameproceso.btnCancelar.OnClick = [this](ui::Control&) {
    chosen_ = nullptr;
    frameproceso.Hide();
  };
}

// The user's divisions of the session company, starting at the session's
// own; no location chosen, so a search covers every location.
void Tfautorizarreimpresion::UniFormCreate() { lugares.Open(); }

// The division only narrows the location list: it is no condition of its own.
void Tfautorizarreimpresion::btnbuscarClick() {
  core::TUniMainModule& mm = core::UniMainModule();
  // A blank number means no number filter, while text that is not all digits is refused instead of
  // ignored. The query below dereferences numero without another check, so it relies on Refuse not
  // returning.
  const bool porNumero = !util::IsBlank(editnumero.Text());
  const std::optional<int64_t> numero = editnumero.TypedDigitsNumber();
  if (porNumero && !numero) ui::Refuse(editnumero, kNumeroInvalido);
  db::Query& q = qryAutorizacionReImpresion;
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select * from autorizacion_reimpresion");
  q.SQL.Add("where cia_codigo = :cia_codigo");
  q.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  if (!util::IsBlank(lugares.localidad.KeyValue())) {
    q.SQL.Add("and loc_codigo = :loc_codigo");
    q.ParamByName("loc_codigo").SetAsString(lugares.localidad.KeyValue());
  }
  if (porNumero) {
    q.SQL.Add("and numero_transaccion = :numero_transaccion");
    q.ParamByName("numero_transaccion").SetAsInteger(*numero);
  }
  // The same two conditions guard the update, so the list offers just the rows a decision can
  // still move.
  q.SQL.Add("and indicador_impresa = 'N' and indicador_autorizada = 'N'");
  // ari_id comes last to give a fixed order to several requests for the same document with equal
  // dates.
  q.SQL.Add("order by fecha_solicitud, fecha_transaccion, tdo_codigo, numero_transaccion, ari_id");
  q.Open();
  const bool hay = !q.IsEmpty();
  btnautorizar.SetEnabled(hay);
  btncancelar.SetEnabled(hay);
}

void Tfautorizarreimpresion::btnautorizarClick() {
  Confirmar(kReprintRequests.Action("Autorizar"), "#005ab5");
}

void Tfautorizarreimpresion::btncancelarClick() { Confirmar(kReprintRequests.Action("Declinar"), "#ff0000"); }

void Tfautorizarreimpresion::Confirmar(const core::DocAction& action, const std::string& color) {
  db::Query& q = qryAutorizacionReImpresion;
  // Without a current row there is nothing to confirm, so the frame stays hidden.
  if (!q.Active() || q.IsEmpty()) return;
  frameproceso.SetColor(color);
  // The address is kept until the frame is answered, so the action passed in must live longer than
  // this call; the ones used here belong to the constant kReprintRequests.
  chosen_ = &action;
  frameproceso.Show();
}

void Tfautorizarreimpresion::frameprocesobtnAceptarClick() {
  // The action is taken out and the member cleared before anything is written, so a second accept
  // finds null and stops. The request decided is the row that is current now, not the one that was
  // current when the frame opened.
  const core::DocAction* action = chosen_;
  chosen_ = nullptr;
  frameproceso.Hide();
  if (!action) return;
  const core::Outcome outcome = Decidir(*action);
  ui::ShowMessages(outcome.messages);
  // Searching again takes the decided request off the list; after a failed decision the list stays
  // as it was.
  if (outcome.done) btnbuscarClick();
}

// One conditional update: the request moves only while both indicators are
// still 'N', so of two sessions deciding it at once only one writes.
core::Outcome Tfautorizarreimpresion::Decidir(const core::DocAction& action) {
  db::Query& q = qryAutorizacionReImpresion;
  if (!q.Active() || q.IsEmpty()) return {false, {"proceso <<NO>> completado"}};
  const db::Value id = q.FieldByName("ari_id").AsValue();
  return core::Decide(core::UniMainModule(), kReprintRequests, core::Key{{{"ari_id", id}}}, action.name,
                      kReprintWording);
}

void Tfautorizarreimpresion::MostrarCausa() {
  // A closed or empty query clears the memo, so the reason of an earlier search does not linger.
  db::Query& q = qryAutorizacionReImpresion;
  memcausa.SetText(q.Active() && !q.IsEmpty() ? q.FieldByName("causa_reimpresion").AsString() : "");
}

}  // namespace balemo::receivables
