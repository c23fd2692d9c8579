#pragma once
// The previews of a printed report: the file of gsReportname in a browser
// frame over the whole form. Tfshowimpresion shows it as the browser does
// (a PDF is shown, an XLSX is offered as a download); Tfpdfprint, for a
// report printed through printtodevice, in the browser's PDF viewer.
#include <string>

#include "platform/ui/ui.h"

namespace balemo::core {

// What both previews are: a maximised "Vista previa" dialog whose frame
// reads gsReportname at every Show, not only the first: a print made while
// the preview is open must replace the file it shows.
class TReportPreview : public ui::Form {
 public:
  void UniFormActivate();

 protected:
  explicit TReportPreview(std::string formName);
  // The member's frame, made after this base: it fills the form.
  void Shows(ui::URLFrame& frame);

 private:
  ui::URLFrame* frame_ = nullptr;
};

class Tfshowimpresion : public TReportPreview {
 public:
  Tfshowimpresion();
  ui::URLFrame urlframeimpresion{this, "urlframeimpresion"};
};

class Tfpdfprint : public TReportPreview {
 public:
  Tfpdfprint();
  ui::PDFFrame pdfframe{this, "pdfframe"};
};

Tfshowimpresion& fshowimpresion();
Tfpdfprint& fpdfprint();

}  // namespace balemo::core
