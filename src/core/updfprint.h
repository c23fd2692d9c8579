#pragma once
// Preview of a report printed through printtodevice: the file of
// gsReportname in the browser's PDF viewer.
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfpdfprint : public ui::Form {
 public:
  Tfpdfprint();
  ui::PDFFrame pdfframe{this, "pdfframe"};

  void UniFormActivate();
};

Tfpdfprint& fpdfprint();

}  // namespace balemo::core
