#pragma once
// "Formas de pago": payment means. The grid only lists them; a row is edited in
// the form panel, and saving sets whether a surcharge applies and whether the
// means leaves an amount owed.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfformasdepago : public TCatalogueForm {
 public:
  Tfformasdepago();

  ui::Panel pnlformulario{this, "pnlformulario"};
  ui::Label lblcodigo{&pnlformulario, "lblcodigo", "Código"};
  ui::DBEdit editcodigo{&pnlformulario, "editcodigo"};
  ui::Label lbldescripcion{&pnlformulario, "lbldescripcion", "Descripción"};
  ui::DBEdit editdescripcion{&pnlformulario, "editdescripcion"};
  ui::Label lbltipo{&pnlformulario, "lbltipo", "Tipo"};
  ui::DBComboBox cbtipo{&pnlformulario, "cbtipo"};
  ui::Label lblcargo{&pnlformulario, "lblcargo", "% Cargo"};
  ui::DBNumberEdit editcargo{&pnlformulario, "editcargo"};
  ui::Label lblitbis{&pnlformulario, "lblitbis", "% ITBIS"};
  ui::DBNumberEdit edititbis{&pnlformulario, "edititbis"};
  ui::Label lblcuenta{&pnlformulario, "lblcuenta", "Cuenta contable"};
  ui::DBEdit editcuenta{&pnlformulario, "editcuenta"};
  ui::Edit editdescripcioncuenta{&pnlformulario, "editdescripcioncuenta"};

  void UniDBGrid1DblClick();
  void qrydatosAfterScroll();

 protected:
  void NewRecord(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;
};

Tfformasdepago& fformasdepago();

}  // namespace balemo::masterdata
