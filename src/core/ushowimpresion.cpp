#include "core/ushowimpresion.h"

#include "core/uunimainmodule.h"

namespace balemo::core {

Tfshowimpresion& fshowimpresion() { return ui::GetFormInstance<Tfshowimpresion>(); }

Tfshowimpresion::Tfshowimpresion() : Form("fshowimpresion") {
  SetCaption("Vista previa");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetWindowState(ui::WindowState::Maximized);
  urlframeimpresion.SetAlign(ui::Align::Client);
  // Every Show, not only the first: a print made while the preview is open
  // must replace the file it shows.
  OnActivate = ui::Bind(this, &Tfshowimpresion::UniFormActivate);
}

void Tfshowimpresion::UniFormActivate() { urlframeimpresion.SetUrl(UniMainModule().gsReportname); }

}  // namespace balemo::core
