#pragma once
// "Almacenes": warehouse groups, warehouses (edited in a form panel) and the
// locations each warehouse serves. The form opens on the warehouses.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfalmacenes : public TPanelCatalogueForm {
 public:
  Tfalmacenes();

  ui::DBCheckBox chkfacturable{&pnlformulario, "chkfacturable", "Facturable"};
  ui::Captioned<ui::DBLookupCombo> dblgrupo{&pnlformulario, "dblgrupo", "lblgrupo", "Grupo"};
  ui::Captioned<ui::DBComboBox> cbestado{&pnlformulario, "cbestado", "lblestado", "Estado"};
  ui::DBCheckBox chkprincipal{&pnlformulario, "chkprincipal", "Principal"};
  ui::Label lblalmacen{&Tab(3), "lblalmacen"};

  void UniFormCreate() override;

 protected:
  void TabShown(int level) override;
};

Tfalmacenes& falmacenes();

}  // namespace balemo::masterdata
