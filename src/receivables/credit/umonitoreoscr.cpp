/*
 * Puts the credit request monitor in a window and ties the session's refresh flag to it:
 * SetMonitoring sets the flag, while closing the window or pressing the frame's close button
 * clears it.
 */
#include "receivables/credit/umonitoreoscr.h"

#include "core/uunimainmodule.h"

namespace balemo::receivables {

Tfmonitoreoscr& fmonitoreoscr() { return ui::GetFormInstance<Tfmonitoreoscr>(); }

Tfmonitoreoscr::Tfmonitoreoscr() : ui::Form("fmonitoreoscr") {
  SetCaption("Monitoreo");
  SetClientSize(1100, 600);
  fframemonitoreoscr1.SetAlign(ui::Align::Client);
  fframemonitoreoscr1.pnlfiltro.Hide();
  fframemonitoreoscr1.UniButton2.OnClick =
      ui::Bind(this, &Tfmonitoreoscr::fframemonitoreoscr1UniButton2Click);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
}

void Tfmonitoreoscr::SetMonitoring(bool on) {
  // Both change together: with the flag alone set, the frame would not hold the timer off during
  // its own searches.
  core::UniMainModule().gbMonitoreoSCR = on;
  fframemonitoreoscr1.aTimer = on;
}

void Tfmonitoreoscr::UniFormClose() { core::UniMainModule().gbMonitoreoSCR = false; }

void Tfmonitoreoscr::fframemonitoreoscr1UniButton2Click() {
  fframemonitoreoscr1.UniButton2Click();
  core::UniMainModule().gbMonitoreoSCR = false;
  Close();
}

void RefreshOpenCreditRequestMonitor() {
  if (auto* monitor = ui::FindFormInstance<Tfmonitoreoscr>()) monitor->fframemonitoreoscr1.btnrefreshClick();
}

}  // namespace balemo::receivables
