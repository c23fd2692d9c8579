/*
 * Puts the sales statistics frame in a borderless window. Creation starts the frame, and its
 * button is routed through the form, which calls the frame's handler before it closes.
 */
#include "reports/statistics/uconsultaestadisticasdeventas.h"

namespace balemo::reports {

Tfconsultaestadisticasdeventas& fconsultaestadisticasdeventas() {
  return ui::GetFormInstance<Tfconsultaestadisticasdeventas>();
}

Tfconsultaestadisticasdeventas::Tfconsultaestadisticasdeventas() : ReportForm("fconsultaestadisticasdeventas") {
  SetBorderStyle(ui::BorderStyle::None);
  SetClientSize(1000, 560);
  fframeestadisticasventas1.SetAlign(ui::Align::Client);
  fframeestadisticasventas1.UniButton1.OnClick =
      ui::Bind(this, &Tfconsultaestadisticasdeventas::fframeestadisticasventas1UniButton1Click);
  // The query belongs to the frame, so the form has to name it here to have it closed on exit.
  CloseOnExit({&fframeestadisticasventas1.qryventas});
  OnCreate = ui::Bind(this, &Tfconsultaestadisticasdeventas::UniFormCreate);
}

void Tfconsultaestadisticasdeventas::UniFormCreate() { fframeestadisticasventas1.UniFrameCreate(); }

void Tfconsultaestadisticasdeventas::fframeestadisticasventas1UniButton1Click() {
  fframeestadisticasventas1.UniButton1Click();
  Close();
}

}  // namespace balemo::reports
