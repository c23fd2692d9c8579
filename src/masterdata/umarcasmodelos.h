#pragma once
// "Marcas y modelos de productos": brands and, on the second tab, the models of
// the brand current when the tab was chosen, edited in a form panel.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfmarcasmodelos : public TCatalogueForm {
 public:
  Tfmarcasmodelos();

  ui::Panel pnlformulario{&Tab(2), "pnlformulario"};
  ui::Label lblcodigo{&pnlformulario, "lblcodigo", "Código"};
  ui::DBEdit editcodigo{&pnlformulario, "editcodigo"};
  ui::Label lbldescripcion{&pnlformulario, "lbldescripcion", "Descripción"};
  ui::DBEdit editdescripcion{&pnlformulario, "editdescripcion"};
  ui::Label lblestado{&pnlformulario, "lblestado", "Estado"};
  ui::DBComboBox cbestado{&pnlformulario, "cbestado"};

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfmarcasmodelos& fmarcasmodelos();

}  // namespace balemo::masterdata
