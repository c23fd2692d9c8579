#pragma once
// The authorisation and annulment picker of cash documents: the pending
// documents through the document search, whose status stays fixed at
// "Pendientes"; "Aceptar" hands the chosen one to the entry form, which opens
// in the mode the menu set (authorise or annul) and decides it there. The
// picker writes nothing itself; closing it ends the mode.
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
  void UniFormClose();

 private:
  void FitFrame();
};

Tfautorizardesembolsos& fautorizardesembolsos();

}  // namespace balemo::receivables
