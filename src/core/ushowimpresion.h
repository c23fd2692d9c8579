#pragma once
// Preview of a printed report: the file of gsReportname in a browser frame
// (a PDF is shown, an XLSX is offered as a download).
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfshowimpresion : public ui::Form {
 public:
  Tfshowimpresion();
  ui::URLFrame urlframeimpresion{this, "urlframeimpresion"};

  void UniFormActivate();
};

Tfshowimpresion& fshowimpresion();

}  // namespace balemo::core
