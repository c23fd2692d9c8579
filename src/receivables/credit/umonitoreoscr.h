#pragma once
// "Monitoreo": the window of the credit request monitor. The menu item sets
// gbMonitoreoSCR before showing it, so its frame drives the automatic
// refresh; closing it in any way turns that off. The filter starts hidden and
// the list empty until the first refresh.
#include "platform/ui/ui.h"
#include "receivables/credit/uframemonitoreoscr.h"

namespace balemo::receivables {

class Tfmonitoreoscr : public ui::Form {
 public:
  Tfmonitoreoscr();

  Tframemonitoreoscr fframemonitoreoscr1{this, "fframemonitoreoscr1"};

  void UniFormClose();
  // The frame's "Cerrar", then the form closes.
  void fframemonitoreoscr1UniButton2Click();
};

Tfmonitoreoscr& fmonitoreoscr();

// What the menu timer runs: "Actualizar" of the running session's open monitor;
// nothing, and no form made, when none is open.
void RefreshOpenCreditRequestMonitor();

}  // namespace balemo::receivables
