/*
 * Puts the collections statistics frame in a borderless window. The frame owns the query and
 * filters; the form starts it on creation, and one click on its button ends the frame's work
 * before closing the window.
 */
#include "reports/statistics/uconsultaestadisticasdecobros.h"

namespace balemo::reports {

Tfconsultaestadisticasdecobros& fconsultaestadisticasdecobros() {
  return ui::GetFormInstance<Tfconsultaestadisticasdecobros>();
}

Tfconsultaestadisticasdecobros::Tfconsultaestadisticasdecobros() : ReportForm("fconsultaestadisticasdecobros") {
  SetBorderStyle(ui::BorderStyle::None);
  SetClientSize(900, 520);
  fframeestadisticascobros1.SetAlign(ui::Align::Client);
  fframeestadisticascobros1.UniButton1.OnClick =
      ui::Bind(this, &Tfconsultaestadisticasdecobros::fframeestadisticascobros1UniButton1Click);
  CloseOnExit({&fframeestadisticascobros1.qrycobros});
  OnCreate = ui::Bind(this, &Tfconsultaestadisticasdecobros::UniFormCreate);
}

void Tfconsultaestadisticasdecobros::UniFormCreate() { fframeestadisticascobros1.UniFrameCreate(); }

void Tfconsultaestadisticasdecobros::fframeestadisticascobros1UniButton1Click() {
  // OnClick now points at the form, so the frame's own handler runs only because it is called
  // here.
  fframeestadisticascobros1.UniButton1Click();
  Close();
}

}  // namespace balemo::reports
