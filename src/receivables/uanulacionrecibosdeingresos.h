#pragma once
// "Anulación de recibos de ingresos": the same pending receipts as their
// authorisation, and "Anular", which annuls the one shown with its lines,
// payment means and cash register lines; no balance moves.
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

class Tfanulacionrecibosdeingresos : public TReceivablesMonitorForm {
 public:
  Tfanulacionrecibosdeingresos();

  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};

 protected:
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfanulacionrecibosdeingresos& fanulacionrecibosdeingresos();

}  // namespace balemo::receivables
