#pragma once
// "Devoluciones de compras" under Autorizaciones and Anulaciones: the monitor
// of pending purchase returns. The authorisation entry only approves (the
// return is posted), the annulment entry only annuls.
#include "inventory/posting/monitorform.h"

namespace balemo::purchasing {

class Tfautorizaciondevolucionescompras : public inventory::TDocumentMonitorForm {
 public:
  Tfautorizaciondevolucionescompras();

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};

  void UniFormCreate();
  void btnaprobarClick() { StartDecision(1, "rgb(0, 90, 181)"); }
  void btndeclinarClick() { StartDecision(2, "rgb(255, 0, 0)"); }

 protected:
  std::string View() const override { return "viewdevolucion_compra"; }
  core::Outcome Decide(int tag) override;
};

Tfautorizaciondevolucionescompras& fautorizaciondevolucionescompras();

}  // namespace balemo::purchasing
