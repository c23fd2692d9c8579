/*
 * Fills a window with one frame for products without sales and adds no data logic. Creation hands
 * control to the frame's UniFrameCreate, the frame's button closes the window, and Closing resets
 * the frame through inicializar.
 */
#include "reports/statistics/uconsultaestadisticalentomovimiento.h"

namespace balemo::reports {

Tfconsultaestadisticalentomovimiento& fconsultaestadisticalentomovimiento() {
  return ui::GetFormInstance<Tfconsultaestadisticalentomovimiento>();
}

Tfconsultaestadisticalentomovimiento::Tfconsultaestadisticalentomovimiento()
    : ReportForm("fconsultaestadisticalentomovimiento") {
  SetCaption("Productos sin ventas");
  SetClientSize(1000, 560);
  fframeproductossinmovimientos1.SetAlign(ui::Align::Client);
  // The frame is a member and exists before this body runs, so this handler replaces one set in
  // the frame's constructor.
  fframeproductossinmovimientos1.UniButton1.OnClick =
      ui::Bind(this, &Tfconsultaestadisticalentomovimiento::fframeproductossinmovimientos1UniButton1Click);
  OnCreate = ui::Bind(this, &Tfconsultaestadisticalentomovimiento::UniFormCreate);
}

void Tfconsultaestadisticalentomovimiento::UniFormCreate() { fframeproductossinmovimientos1.UniFrameCreate(); }

void Tfconsultaestadisticalentomovimiento::fframeproductossinmovimientos1UniButton1Click() { Close(); }

void Tfconsultaestadisticalentomovimiento::Closing() { fframeproductossinmovimientos1.inicializar(); }

}  // namespace balemo::reports
