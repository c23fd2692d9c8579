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
  ui::Captioned<ui::DBEdit> editcodigo{&pnlformulario, "editcodigo", "lblcodigo", "Código"};
  ui::Captioned<ui::DBEdit> editdescripcion{&pnlformulario, "editdescripcion", "lbldescripcion", "Descripción"};
  ui::Captioned<ui::DBComboBox> cbtipo{&pnlformulario, "cbtipo", "lbltipo", "Tipo"};
  ui::Captioned<ui::DBNumberEdit> editcargo{&pnlformulario, "editcargo", "lblcargo", "% Cargo"};
  ui::Captioned<ui::DBNumberEdit> edititbis{&pnlformulario, "edititbis", "lblitbis", "% ITBIS"};
  ui::Captioned<ui::DBEdit> editcuenta{&pnlformulario, "editcuenta", "lblcuenta", "Cuenta contable"};
  ui::Edit editdescripcioncuenta{&pnlformulario, "editdescripcioncuenta"};

  void UniDBGrid1DblClick();
  void qrydatosAfterScroll();

 protected:
  void NewRecord(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;
};

Tfformasdepago& fformasdepago();

}  // namespace balemo::masterdata
