#pragma once
// "Anulación de recibos de ingresos": the same pending receipts as their
// authorisation, and "Anular", which annuls the one shown with its lines,
// payment means and cash register lines; no balance moves.
#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

class Tfanulacionrecibosdeingresos : public TReceiptMonitorForm {
 public:
  Tfanulacionrecibosdeingresos();

  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};
};

Tfanulacionrecibosdeingresos& fanulacionrecibosdeingresos();

}  // namespace balemo::receivables
