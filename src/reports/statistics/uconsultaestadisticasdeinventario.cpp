/*
 * Puts the best-sellers frame in a captioned window and leaves filtering and querying to it. The
 * form passes creation on to the frame, closes on the frame's button and resets the frame in
 * Closing.
 */
#include "reports/statistics/uconsultaestadisticasdeinventario.h"

namespace balemo::reports {

Tfconsultaestadisticasdeinventario& fconsultaestadisticasdeinventario() {
  return ui::GetFormInstance<Tfconsultaestadisticasdeinventario>();
}

Tfconsultaestadisticasdeinventario::Tfconsultaestadisticasdeinventario()
    : ReportForm("fconsultaestadisticasdeinventario") {
  SetCaption("Productos mas vendidos");
  SetClientSize(1000, 560);
  fframeestadisticasinventario1.SetAlign(ui::Align::Client);
  fframeestadisticasinventario1.UniButton1.OnClick =
      ui::Bind(this, &Tfconsultaestadisticasdeinventario::fframeestadisticasinventario1UniButton1Click);
  OnCreate = ui::Bind(this, &Tfconsultaestadisticasdeinventario::UniFormCreate);
}

void Tfconsultaestadisticasdeinventario::UniFormCreate() { fframeestadisticasinventario1.UniFrameCreate(); }

// Only closes: the form registers no query of the frame for closing, and the reset is kept in
// Closing.
void Tfconsultaestadisticasdeinventario::fframeestadisticasinventario1UniButton1Click() { Close(); }

void Tfconsultaestadisticasdeinventario::Closing() { fframeestadisticasinventario1.inicializar(); }

}  // namespace balemo::reports
