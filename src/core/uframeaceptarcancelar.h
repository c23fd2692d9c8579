#pragma once
// The confirmation box that forms show before a process: "Aceptar" and
// "Cancelar" only hide it; hosts take the buttons over with the confirmed
// work and keep the pending action in btnAceptar's Tag (1 approve, 2 decline
// or annul, 0 idle).
#include <string>

#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframeaceptarcancelar : public ui::Frame {
 public:
  explicit Tfframeaceptarcancelar(ui::Control* parent, std::string instanceName = "frameaceptarcancelar");

  ui::Label UniLabel1{this, "UniLabel1", "Desea continuar con este proceso?"};
  ui::Button btnAceptar{this, "btnAceptar", "Aceptar"};
  ui::Button btnCancelar{this, "btnCancelar", "Cancelar"};

  void btnAceptarClick();
  void btnCancelarClick();
};

}  // namespace balemo::core
