#pragma once
// "Autorización de devoluciones de facturas" / "Anulación de devoluciones de
// facturas": the pending sales returns found with the return filter, one
// shown with its lines, and the one process button of the mode the menu
// opened it in: "Autorizar" posts the return, "Anular" annuls it. The
// monitor machinery is the shared one; this form states its filter, its
// list and lines, its button and its decision.
#include <string>

#include "core/monitorbase.h"
#include "sales/returnposting.h"
#include "sales/uframefiltrodev.h"

namespace balemo::sales {

class Tfautorizaciondevolucionesdefacturas : public core::TMonitorForm {
 public:
  Tfautorizaciondevolucionesdefacturas();

  // "Autorizar" or "Anular", fixed when the form is made.
  std::string gsProceso;

  Tfframefiltrodev framefiltro{&tsFiltro, "framefiltro"};
  ui::Button btnproceso{&pnlProceso, "btnproceso"};

  void UniFormCreate();
  void framefiltroUniButton1Click();
  void framefiltroUniButton2Click();
  void btnprocesoClick();
  void frameprocesobtnCancelarClick();
  void UniFormClose();

 protected:
  void OpenList() override;
  void OpenLines(db::Query& row) override;
  core::MonitorOutcome Decide(int tag) override;
  // A failed process leaves the confirmation up for another try or "Cancelar".
  void AfterDecision(const core::MonitorOutcome& outcome) override;
  // The filter's own search again, without a notice.
  void SearchAfterDecision() override { ListAgain(true); }
};

Tfautorizaciondevolucionesdefacturas& fautorizaciondevolucionesdefacturas();

}  // namespace balemo::sales
