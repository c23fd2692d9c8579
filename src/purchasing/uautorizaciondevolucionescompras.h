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

 protected:
  void ShowDecision() override;
  std::string View() const override { return "viewdevolucion_compra"; }
  const core::DocKind& Kind() const override { return inventory::kPurchaseReturns; }
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfautorizaciondevolucionescompras& fautorizaciondevolucionescompras();

}  // namespace balemo::purchasing
