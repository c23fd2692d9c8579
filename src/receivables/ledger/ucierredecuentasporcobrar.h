#pragma once
// "Cierre de cuentas por cobrar": freezes the invoice instalments of a
// division still open at a closing date after the user confirms.
#include "core/uframeaceptarcancelar.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

class Tfcierredecuentasporcobrar : public ui::Form {
 public:
  Tfcierredecuentasporcobrar();

  ui::Captioned<ui::DBLookupComboBox> dbldivision{this, "dbldivision", "lbldivision", "Division"};
  ui::Captioned<ui::DateEdit> dtpfecha{this, "dtpfecha", "lblfecha", "Fecha"};
  ui::Button btncerrar{this, "btncerrar", "Cerrar"};
  // Where the last closing stopped: its kept instalments over those it
  // examined, as a whole percentage.
  ui::Label progressbar{this, "progressbar", "0"};
  core::Tfframeaceptarcancelar frameaceptar{this, "frameaceptar"};

  void UniFormCreate();
  void btncerrarClick();
  void frameaceptarbtnAceptarClick();
};

Tfcierredecuentasporcobrar& fcierredecuentasporcobrar();

}  // namespace balemo::receivables
