#pragma once
// "Cambio de precios": changes the sale price or the sale margin of the
// selected articles at once, and records per listed warehouse an already
// posted document with each article's previous and new value. The change is
// final, so its confirmation blinks a warning and runs once.
#include "inventory/posting/masschangeform.h"

namespace balemo::inventory {

class Tfajustedeprecios : public TMassChangeForm {
 public:
  Tfajustedeprecios();

  ui::RadioGroup rgDestino{&pnl, "rgDestino", "Afectar el"};
  ui::Memo memAdvertencia{&pnl, "memAdvertencia"};
  ui::Panel frameokcancel{this, "frameokcancel"};
  ui::Label lblconfirmar{&frameokcancel, "lblconfirmar"};
  ui::Label UniLabel6{&frameokcancel, "UniLabel6",
                      "¡Este proceso es irreversible!. ¡Este proceso es irreversible!. ¡Este proceso es "
                      "irreversible!."};
  // Its Tag turns 1 once a run started from the confirmation shown.
  ui::Button btnAceptar{&frameokcancel, "btnAceptar", "Aceptar"};
  ui::Button btnCancelar{&frameokcancel, "btnCancelar", "Cancelar"};
  ui::Timer uTimer{this, "uTimer"};

  void rgDestinoClick();
  void btnimprimirClick();
  void btnAceptarClick();
  void btnCancelarClick();
  void uTimerTimer();
  void generarsolicitud() override;

 private:
  Destino Chosen() const;
  // The chosen item in lower case ("precio de venta").
  std::string ChosenText() const;
};

Tfajustedeprecios& fajustedeprecios();

}  // namespace balemo::inventory
