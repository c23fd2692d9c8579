#pragma once
// "Monitoreo": the window of the credit request monitor. Opened from its menu
// item it turns gbMonitoreoSCR on, so its frame drives the automatic
// refresh; closing it in any way turns that off. The filter starts hidden and
// the list empty until the first refresh.
#include "platform/ui/ui.h"
#include "receivables/credit/uframemonitoreoscr.h"

namespace balemo::receivables {

class Tfmonitoreoscr : public ui::Form {
 public:
  Tfmonitoreoscr();

  Tframemonitoreoscr fframemonitoreoscr1{this, "fframemonitoreoscr1"};

  // Whether the menu timer refreshes it: the session flag the timer reads,
  // and the frame's hold on it around its searches.
  void SetMonitoring(bool on);
  void UniFormClose();
  // The frame's "Cerrar", then the form closes.
  void fframemonitoreoscr1UniButton2Click();
};

Tfmonitoreoscr& fmonitoreoscr();

// What the menu timer runs: "Actualizar" of the running session's open monitor;
// nothing, and no form made, when none is open.
void RefreshOpenCreditRequestMonitor();

}  // namespace balemo::receivables
