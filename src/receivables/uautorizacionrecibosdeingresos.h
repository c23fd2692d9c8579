#pragma once
// "Autorización de recibos de ingresos": the pending receipts the collection
// programs wrote, and "Aprobar", which posts the one shown to the instalments
// its lines pay (the receipt posting of the receivables ledger).
#include <string>

#include "core/uunimainmodule.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

// What the receipt monitors (authorisation and annulment) share: the pending
// receipts, and a decision that takes the receipt shown through one step of
// the receipt posting. Each states its caption, its step and its button.
class TReceiptMonitorForm : public TReceivablesMonitorForm {
 protected:
  using Step = core::Outcome (*)(core::TUniMainModule& m, const core::DocKey& key);
  TReceiptMonitorForm(std::string name, const char* caption, Step step);

  core::Outcome Decide(const core::DocAction& action) override;

 private:
  Step step_;
};

class Tfautorizacionrecibosdeingresos : public TReceiptMonitorForm {
 public:
  Tfautorizacionrecibosdeingresos();

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
};

Tfautorizacionrecibosdeingresos& fautorizacionrecibosdeingresos();

// The pending receipts, their header and lines, as the receipt monitors
// (authorisation and annulment) show them.
const ReceivablesScreen& PendingReceipts();

}  // namespace balemo::receivables
