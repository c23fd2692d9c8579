#pragma once
// "Monitoreo": the window of the receipts monitor. Opening it turns the
// automatic refresh on, closing it turns it off; the filter starts hidden.
#include "platform/ui/ui.h"
#include "receivables/uframemonitoreorecibosingresos.h"

namespace balemo::receivables {

class Tfmonitoreorecibosingresos : public ui::Form {
 public:
  Tfmonitoreorecibosingresos();

  Tframemonitoreorecibosingresos fframemonitoreorecibosingresos1{this, "fframemonitoreorecibosingresos1"};

  void UniFormCreate();
  void UniFormClose();
  // The frame's "Cerrar", then the form closes.
  void fframemonitoreorecibosingresos1UniButton2Click();
};

Tfmonitoreorecibosingresos& fmonitoreorecibosingresos();

// What the menu timer runs: "Actualizar" of the open monitor of the running
// session; nothing when none is open.
void RefreshOpenReceiptsMonitor();

}  // namespace balemo::receivables
