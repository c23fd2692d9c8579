#pragma once
// "Autorización de transacciones": the monitor that posts pending inventory
// documents through the posting engine.
#include "inventory/posting/monitorform.h"

namespace balemo::inventory {

class Tfautorizaciontransaccionesinventario : public TInventoryMonitorForm {
 public:
  Tfautorizaciontransaccionesinventario();

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
};

Tfautorizaciontransaccionesinventario& fautorizaciontransaccionesinventario();

}  // namespace balemo::inventory
