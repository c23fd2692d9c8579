#pragma once
// "Marcas y modelos de productos": brands and, on the second tab, the models of
// the brand current when the tab was chosen, edited in a form panel.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfmarcasmodelos : public TCatalogueForm {
 public:
  Tfmarcasmodelos();

  ui::Panel pnlformulario{&Tab(2), "pnlformulario"};
  ui::Captioned<ui::DBEdit> editcodigo{&pnlformulario, "editcodigo", "lblcodigo", "Código"};
  ui::Captioned<ui::DBEdit> editdescripcion{&pnlformulario, "editdescripcion", "lbldescripcion", "Descripción"};
  ui::Captioned<ui::DBComboBox> cbestado{&pnlformulario, "cbestado", "lblestado", "Estado"};

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfmarcasmodelos& fmarcasmodelos();

}  // namespace balemo::masterdata
