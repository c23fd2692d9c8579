#pragma once
// The authorisation and annulment picker of cash documents: the pending
// documents through the document search, whose status stays fixed at
// "Pendientes"; "Aceptar" hands the chosen one to the entry form, which opens
// in the picker's mode (authorise or annul, given by the menu item) and
// decides it there. The picker writes nothing itself.
#include "core/menucommands.h"
#include "platform/ui/ui.h"
#include "receivables/cash/uframedesembolsosotrosingresos.h"

namespace balemo::receivables {

class Tfautorizardesembolsos : public ui::Form {
 public:
  Tfautorizardesembolsos();

  Tframedesembolsosotrosingresos framedesembolso{this, "framedesembolso"};

  void UniFormCreate();
  void framedesembolsobtnbuscarClick();
  void framedesembolsoUniButton1Click();
  void framedesembolsoUniButton2Click();
  void framedesembolsoAceptarClick();
  // The mode the chosen documents open in; its caption says it.
  void SetDecision(core::DecisionMode decision);

 private:
  void FitFrame();
  core::DecisionMode decision_ = core::DecisionMode::None;
};

Tfautorizardesembolsos& fautorizardesembolsos();
// The picker, open for the menu item's decision.
Tfautorizardesembolsos& OpenCashDecisions(core::DecisionMode decision);

}  // namespace balemo::receivables
