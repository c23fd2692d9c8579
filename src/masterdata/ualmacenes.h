#pragma once
// "Almacenes": warehouse groups, warehouses (edited in a form panel) and the
// locations each warehouse serves. The form opens on the warehouses.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfalmacenes : public TCatalogueForm {
 public:
  Tfalmacenes();

  ui::Panel pnlformulario{&Tab(2), "pnlformulario"};
  ui::Label lblcodigo{&pnlformulario, "lblcodigo", "Código"};
  ui::DBEdit editcodigo{&pnlformulario, "editcodigo"};
  ui::Label lbldescripcion{&pnlformulario, "lbldescripcion", "Descripción"};
  ui::DBEdit editdescripcion{&pnlformulario, "editdescripcion"};
  ui::DBCheckBox chkfacturable{&pnlformulario, "chkfacturable", "Facturable"};
  ui::Label lblgrupo{&pnlformulario, "lblgrupo", "Grupo"};
  ui::DBLookupCombo dblgrupo{&pnlformulario, "dblgrupo"};
  ui::Label lblestado{&pnlformulario, "lblestado", "Estado"};
  ui::DBComboBox cbestado{&pnlformulario, "cbestado"};
  ui::DBCheckBox chkprincipal{&pnlformulario, "chkprincipal", "Principal"};
  ui::Label lblalmacen{&Tab(3), "lblalmacen"};

  void UniFormCreate() override;

 protected:
  void NewRecord(int level, db::Query& q) override;
  void TabShown(int level) override;
};

Tfalmacenes& falmacenes();

}  // namespace balemo::masterdata
