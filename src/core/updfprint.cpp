#include "core/updfprint.h"

#include "core/uunimainmodule.h"

namespace balemo::core {

Tfpdfprint& fpdfprint() { return ui::GetFormInstance<Tfpdfprint>(); }

Tfpdfprint::Tfpdfprint() : Form("fpdfprint") {
  SetCaption("Vista previa");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetWindowState(ui::WindowState::Maximized);
  pdfframe.SetAlign(ui::Align::Client);
  // Every Show: a later print while the viewer is open shows its own file.
  OnActivate = ui::Bind(this, &Tfpdfprint::UniFormActivate);
}

void Tfpdfprint::UniFormActivate() { pdfframe.SetUrl(UniMainModule().gsReportname); }

}  // namespace balemo::core
