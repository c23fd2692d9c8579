#pragma once
// "Almacenes": warehouse groups, warehouses (edited in a form panel) and the
// locations each warehouse serves. The form opens on the warehouses.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfalmacenes : public TCatalogueForm {
 public:
  Tfalmacenes();

  ui::Panel pnlformulario{&Tab(2), "pnlformulario"};
  ui::Captioned<ui::DBEdit> editcodigo{&pnlformulario, "editcodigo", "lblcodigo", "Código"};
  ui::Captioned<ui::DBEdit> editdescripcion{&pnlformulario, "editdescripcion", "lbldescripcion", "Descripción"};
  ui::DBCheckBox chkfacturable{&pnlformulario, "chkfacturable", "Facturable"};
  ui::Captioned<ui::DBLookupCombo> dblgrupo{&pnlformulario, "dblgrupo", "lblgrupo", "Grupo"};
  ui::Captioned<ui::DBComboBox> cbestado{&pnlformulario, "cbestado", "lblestado", "Estado"};
  ui::DBCheckBox chkprincipal{&pnlformulario, "chkprincipal", "Principal"};
  ui::Label lblalmacen{&Tab(3), "lblalmacen"};

  void UniFormCreate() override;

 protected:
  void NewRecord(int level, db::Query& q) override;
  void TabShown(int level) override;
};

Tfalmacenes& falmacenes();

}  // namespace balemo::masterdata
