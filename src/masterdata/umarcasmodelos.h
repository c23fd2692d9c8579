#pragma once
// "Marcas y modelos de productos": brands and, on the second tab, the models of
// the brand current when the tab was chosen, edited in a form panel.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfmarcasmodelos : public TPanelCatalogueForm {
 public:
  Tfmarcasmodelos();

  ui::Captioned<ui::DBComboBox> cbestado{&pnlformulario, "cbestado", "lblestado", "Estado"};
};

Tfmarcasmodelos& fmarcasmodelos();

}  // namespace balemo::masterdata
