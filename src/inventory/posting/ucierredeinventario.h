#pragma once
// "Cierre de inventario": freezes a warehouse's stock and costs at a closing
// date after the user confirms.
#include "core/uframeaceptarcancelar.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfcierredeinventario : public ui::Form {
 public:
  Tfcierredeinventario();

  ui::Captioned<ui::DBLookupComboBox> dblalmacen{this, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::DateEdit> dtpfecha{this, "dtpfecha", "lblfecha", "Fecha"};
  ui::Button btncerrar{this, "btncerrar", "Cerrar"};
  core::Tfframeaceptarcancelar frameaceptar{this, "frameaceptar"};

  db::Query qryalmacenes;

  void UniFormCreate();
  void btncerrarClick();
  void frameaceptarbtnAceptarClick();
};

Tfcierredeinventario& fcierredeinventario();

}  // namespace balemo::inventory
