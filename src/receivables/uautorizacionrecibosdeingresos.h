#pragma once
// "Autorización de recibos de ingresos": the pending receipts the collection
// programs wrote, and "Aprobar", which posts the one shown to the instalments
// its lines pay (the receipt posting of the receivables ledger).
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

class Tfautorizacionrecibosdeingresos : public TReceivablesMonitorForm {
 public:
  Tfautorizacionrecibosdeingresos();

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};

 protected:
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfautorizacionrecibosdeingresos& fautorizacionrecibosdeingresos();

// The pending receipts, their header and lines, as the receipt monitors
// (authorisation and annulment) show them.
const ReceivablesScreen& PendingReceipts();

}  // namespace balemo::receivables
