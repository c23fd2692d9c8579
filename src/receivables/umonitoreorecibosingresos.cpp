/*
 * Hosts the receipts monitor frame in a window and ties the session flag gbMonitoreoRecibos to the
 * window's life: on when it is created, off when it closes.
 */
#include "receivables/umonitoreorecibosingresos.h"

#include "core/uunimainmodule.h"

namespace balemo::receivables {

Tfmonitoreorecibosingresos& fmonitoreorecibosingresos() {
  return ui::GetFormInstance<Tfmonitoreorecibosingresos>();
}

Tfmonitoreorecibosingresos::Tfmonitoreorecibosingresos() : ui::Form("fmonitoreorecibosingresos") {
  SetCaption("Monitoreo");
  SetClientSize(1100, 600);
  fframemonitoreorecibosingresos1.SetAlign(ui::Align::Client);
  fframemonitoreorecibosingresos1.pnlfiltro.Hide();
  // Takes the place of the handler the frame had on this button, which is why the new one calls
  // the frame's method itself.
  fframemonitoreorecibosingresos1.UniButton2.OnClick =
      ui::Bind(this, &Tfmonitoreorecibosingresos::fframemonitoreorecibosingresos1UniButton2Click);
  OnCreate = ui::Bind(this, &Tfmonitoreorecibosingresos::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
}

void Tfmonitoreorecibosingresos::UniFormCreate() { core::UniMainModule().gbMonitoreoRecibos = true; }

void Tfmonitoreorecibosingresos::UniFormClose() { core::UniMainModule().gbMonitoreoRecibos = false; }

// The flag is cleared before Close, so the refresh is already off while the window is going away.
void Tfmonitoreorecibosingresos::fframemonitoreorecibosingresos1UniButton2Click() {
  fframemonitoreorecibosingresos1.UniButton2Click();
  core::UniMainModule().gbMonitoreoRecibos = false;
  Close();
}

// Looks the window up without creating it, so a timer tick cannot open a monitor.
void RefreshOpenReceiptsMonitor() {
  if (auto* monitor = ui::FindFormInstance<Tfmonitoreorecibosingresos>())
    monitor->fframemonitoreorecibosingresos1.btnrefreshClick();
}

}  // namespace balemo::receivables
