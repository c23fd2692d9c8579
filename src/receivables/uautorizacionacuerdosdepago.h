#pragma once
// "Acuerdos - reclasificación de cxc": the pending payment agreements that
// the collection programs wrote, with their instalments. "Aprobar" writes the
// one shown into the receivables ledger and reclassifies the invoice it
// reschedules; "Declinar" declines it. Opened from the annulments menu only
// "Declinar" is offered.
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

class Tfautorizacionacuerdosdepago : public TReceivablesMonitorForm {
 public:
  Tfautorizacionacuerdosdepago();

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Declinar"};

  // The monitor's defaults, then the caption and buttons of the menu's mode.
  void UniFormCreate();

 protected:
  void ShowDecision() override;
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfautorizacionacuerdosdepago& fautorizacionacuerdosdepago();

}  // namespace balemo::receivables
