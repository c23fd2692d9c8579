/*
 * Points a browser frame at the session's current report file on each activation. Each preview's
 * constructor hands its own frame to the shared base, whose handler does the rest.
 */
#include "core/ushowimpresion.h"

#include "core/uunimainmodule.h"

namespace balemo::core {

TReportPreview::TReportPreview(std::string formName) : Form(std::move(formName)) {
  SetCaption("Vista previa");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetWindowState(ui::WindowState::Maximized);
  OnActivate = ui::Bind(this, &TReportPreview::UniFormActivate);
}

void TReportPreview::Shows(ui::URLFrame& frame) {
  frame_ = &frame;
  frame.SetAlign(ui::Align::Client);
}

void TReportPreview::UniFormActivate() {
  // The frame stays null until Shows is called, and activation then does nothing.
  if (frame_) frame_->SetUrl(UniMainModule().gsReportname);
}

Tfshowimpresion& fshowimpresion() { return ui::GetFormInstance<Tfshowimpresion>(); }

Tfshowimpresion::Tfshowimpresion() : TReportPreview("fshowimpresion") { Shows(urlframeimpresion); }

Tfpdfprint& fpdfprint() { return ui::GetFormInstance<Tfpdfprint>(); }

Tfpdfprint::Tfpdfprint() : TReportPreview("fpdfprint") { Shows(pdfframe); }

}  // namespace balemo::core
