#pragma once
// "Anulación de transacciones": the monitor that annuls pending inventory
// documents; an annulment touches neither stock, costs, prices nor payables.
#include "inventory/posting/monitorform.h"

namespace balemo::inventory {

class Tfanulaciontransaccionesinventario : public TInventoryMonitorForm {
 public:
  Tfanulaciontransaccionesinventario();

  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};
};

Tfanulaciontransaccionesinventario& fanulaciontransaccionesinventario();

}  // namespace balemo::inventory
