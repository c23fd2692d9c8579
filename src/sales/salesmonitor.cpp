/*
 * Drives a monitor in which a user lists pending sales documents, opens one and posts or annuls
 * it. document_ supplies the captions, the view of the lines and the post and annul functions, so
 * the same code serves different kinds of document. AttachFilter has to run before ShowDecision
 * and OpenList, which use filter_ unchecked. OpenLines records the opened document in shown_, on
 * which StartDecision and Decide depend; DocumentShown and SearchAfterDecision clear it.
 */
#include "sales/salesmonitor.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/messages.h"

namespace balemo::sales {

TSalesMonitorForm::TSalesMonitorForm(std::string name, SalesMonitorDocument document,
                                     const core::MonitorNames& names)
    : TMonitorForm(std::move(name), names), document_(document) {
  SetClientSize(document_.width, 600);
  tspendientes.SetCaption(document_.pendingTab);
  tsDatos.SetCaption(document_.documentTab);
  PlaceAt(btnproceso, 0);
  // View and column names cannot be bound, so they are joined into the text. Whatever the number
  // column is called, its parameter stays :numero, the name OpenLines binds.
  qrydetalle.SQL.SetText(std::string("select *\nfrom ") + document_.linesView +
                         "\nwhere cia_codigo = :cia_codigo\nand loc_codigo = :loc_codigo\n"
                         "and tdo_codigo = :tdo_codigo\nand " +
                         document_.number + " = :numero\norder by " + document_.lineOrder);
  frameproceso.btnCancelar.OnClick = ui::Bind(this, &TSalesMonitorForm::frameprocesobtnCancelarClick);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
}

void TSalesMonitorForm::AttachFilter(SalesMonitorFilter filter) {
  filter_.emplace(std::move(filter));
  DescribeList(filter_->list, document_.list, core::ListKey(*document_.kind));
  // The list is held to pending documents: the state is preset and the user cannot change it.
  filter_->estado.SetItemIndex(filter_->pendientes);
  filter_->estado.SetEnabled(false);
  filter_->buscar.OnClick = [this](ui::Control&) { buscar(); };
  filter_->cerrar.OnClick = [this](ui::Control&) { Close(); };
  DescribeDocument(document_.header, document_.lines, 260);
}

void TSalesMonitorForm::ShowDecision() {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption(ModeWord() + " de " + document_.subject);
  const bool anular = Mode() == core::DecisionMode::Annul;
  gsProceso = anular ? "Anular" : "Autorizar";
  // Anyone may change the dates when authorizing, but only a gbUsradm user when annulling.
  // OpenList tests the disabled box to force today's date.
  const bool fechas = !anular || m.gbUsradm;
  filter_->inicio.SetEnabled(fechas);
  filter_->fin.SetEnabled(fechas);
  btnproceso.SetCaption(gsProceso);
  btnproceso.SetIcon(anular ? "delete" : "ok");
  Offer(btnproceso, gsProceso, anular ? kStopColour : kCarryOnColour);
  UniPageControl1.SetActivePageIndex(0);
}

void TSalesMonitorForm::OpenList() {
  if (!filter_->inicio.Enabled()) {
    // The dates a user may not change are today's, whatever reached the boxes.
    const DateTime hoy = core::UniMainModule().ServerToday();
    filter_->inicio.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
    filter_->fin.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  }
  filter_->search();
}

void TSalesMonitorForm::OpenLines(db::Query& row) {
  // The key is copied out of the row, so the lines and the later decision use the same document.
  shown_ =
      core::DocKey{row.FieldByName("cia_codigo").AsString(), row.FieldByName("loc_codigo").AsString(),
                   row.FieldByName("tdo_codigo").AsString(), row.FieldByName(document_.number).AsInteger()};
  qrydetalle.ParamByName("cia_codigo").SetAsString(shown_->cia);
  qrydetalle.ParamByName("loc_codigo").SetAsString(shown_->loc);
  qrydetalle.ParamByName("tdo_codigo").SetAsString(shown_->tdo);
  qrydetalle.ParamByName("numero").SetAsInteger(shown_->numero);
  qrydetalle.Open();
}

void TSalesMonitorForm::DocumentShown(bool rows) {
  // With no rows, the previous key must not remain open to a decision.
  if (!rows) shown_.reset();
}

void TSalesMonitorForm::StartDecision(const core::DocAction& action, const std::string& colour) {
  if (!shown_) ui::Refuse(core::UniMainModule().mensajesistema(document_.nothingShown));
  TMonitorForm::StartDecision(action, colour);
  // Comes after the base call, so an exception there leaves the button enabled. Cancelling or a
  // successful decision enables it again.
  btnproceso.SetEnabled(false);
}

void TSalesMonitorForm::frameprocesobtnCancelarClick() {
  TMonitorForm::frameprocesobtnCancelarClick();
  btnproceso.SetEnabled(true);
}

core::Outcome TSalesMonitorForm::Decide(const core::DocAction& action) {
  if (!shown_) return {};
  // Any action not named "Anular" posts the document.
  return (action.name == "Anular" ? document_.annul : document_.post)(core::UniMainModule(), *shown_);
}

void TSalesMonitorForm::AfterDecision(const core::Outcome& outcome) {
  // After a failure the frame stays open and the button off, so the user can retry or cancel.
  if (outcome.done) {
    CloseFrame();
    btnproceso.SetEnabled(true);
  }
  ui::ShowMessages(outcome.messages);
}

void TSalesMonitorForm::SearchAfterDecision() {
  // Cleared before listing again, so the document just decided cannot be decided twice from a
  // stale key.
  shown_.reset();
  ListAgain(true);
}

void TSalesMonitorForm::UniFormClose() {
  qrydetalle.Close();
  // The form may close before AttachFilter has given it a filter.
  if (filter_) filter_->list.Close();
}

}  // namespace balemo::sales
