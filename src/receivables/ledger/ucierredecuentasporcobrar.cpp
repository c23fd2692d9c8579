/*
 * Closes the receivables of one division at a date, in two steps. The first button checks that
 * both choices are filled in and that this closing has not been done yet, then reveals the
 * confirmation bar. Accepting the bar runs CloseReceivables, whose outcome supplies the
 * percentage, the messages and the decision to hide the bar. Each handler reads the pickers
 * itself, so the closing uses the values present when it is accepted.
 */
#include "receivables/ledger/ucierredecuentasporcobrar.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"
#include "receivables/ledger/receivablesclosing.h"

namespace balemo::receivables {

Tfcierredecuentasporcobrar& fcierredecuentasporcobrar() {
  return ui::GetFormInstance<Tfcierredecuentasporcobrar>();
}

Tfcierredecuentasporcobrar::Tfcierredecuentasporcobrar() : Form("fcierredecuentasporcobrar") {
  SetCaption("Cierre de cuentas por cobrar");
  SetClientSize(460, 240);
  ui::Layout rows({.labelWidth = 70, .controlWidth = 340});
  rows.Row(dbldivision).Row(dtpfecha, 140).Row(btncerrar, 120);
  progressbar.SetAlign(ui::Align::Bottom);
  progressbar.SetHeight(20);
  frameaceptar.SetLeft(3);
  frameaceptar.SetTop(3);
  frameaceptar.SetAlign(ui::Align::Bottom);
  frameaceptar.SetHeight(80);
  frameaceptar.Hide();
  dbldivision.SetListSource(&core::UniMainModule().qrydivisiones);
  dbldivision.SetKeyField("div_codigo");
  dbldivision.SetListField("descripcion");
  OnCreate = ui::Bind(this, &Tfcierredecuentasporcobrar::UniFormCreate);
  btncerrar.OnClick = ui::Bind(this, &Tfcierredecuentasporcobrar::btncerrarClick);
  frameaceptar.btnAceptar.OnClick = ui::Bind(this, &Tfcierredecuentasporcobrar::frameaceptarbtnAceptarClick);
}

void Tfcierredecuentasporcobrar::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  const DateTime hoy = DateTime::Now();
  dtpfecha.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  m.Openquery(m.qrydivisiones);
}

void Tfcierredecuentasporcobrar::btncerrarClick() {
  const std::string div = dbldivision.KeyValue();
  const auto fecha = dtpfecha.AsDateTime();
  if (util::IsBlank(div) || !fecha) return;
  core::TUniMainModule& m = core::UniMainModule();
  // Refuse does not return, so a division already closed at this date does not get as far as the
  // confirmation bar.
  if (ReceivablesClosed(m, div, *fecha)) ui::Refuse(dbldivision, m.mensajesistema("esta division ya fue cerrada"));
  frameaceptar.Show();
}

void Tfcierredecuentasporcobrar::frameaceptarbtnAceptarClick() {
  const auto fecha = dtpfecha.AsDateTime();
  if (util::IsBlank(dbldivision.KeyValue()) || !fecha) return;
  // Both buttons stay disabled until the call returns, so one confirmation starts one closing.
  frameaceptar.btnAceptar.SetEnabled(false);
  frameaceptar.btnCancelar.SetEnabled(false);
  progressbar.SetCaption("0");
  const ReceivablesClosingOutcome outcome =
      CloseReceivables(core::UniMainModule(), dbldivision.KeyValue(), *fecha);
  progressbar.SetCaption(std::to_string(outcome.progress));
  frameaceptar.btnAceptar.SetEnabled(true);
  frameaceptar.btnCancelar.SetEnabled(true);
  // An outcome that is not done leaves the bar on show for another attempt; the messages appear
  // either way.
  if (outcome.done) frameaceptar.Hide();
  ui::ShowMessages(outcome.messages);
}

}  // namespace balemo::receivables
