#pragma once
// "Cambio de costos": asks for a new unit cost of the selected articles in
// each listed warehouse. Each warehouse gets a pending cost-change request,
// with the accounting split of the change in stock value against a debit or
// credit concept; the authorisation monitor posts it later.
#include "core/uframeaceptarcancelar.h"
#include "inventory/posting/masschangeform.h"

namespace balemo::inventory {

class Tfajustedecosto : public TMassChangeForm {
 public:
  Tfajustedecosto();

  // Its hint holds the concept's accounting account.
  ui::Captioned<ui::Edit> editcdc_codigo{&pnl, "editcdc_codigo", "lblconcepto", "Concepto D/C"};
  ui::Edit editconceptodc{&pnl, "editconceptodc"};
  ui::Button UniButton3{&pnl, "UniButton3"};
  core::Tfframeconsultageneral framecdc{this, "framecdc"};
  core::Tfframeaceptarcancelar frameokcancel{this, "frameokcancel"};

  void editcdc_codigoExit();
  void UniButton3Click();
  void framecdcunibutton2Click();
  void framecdcunibutton1Click();
  void btnimprimirClick();
  void frameokcancelbtnAceptarClick();
  void frameokcancelbtnCancelarClick();
  void generarsolicitud() override;
};

Tfajustedecosto& fajustedecosto();

}  // namespace balemo::inventory
