/*
 * Lays out a centred question above two buttons and starts hidden; once a host shows it, either
 * button hides it again, and the box itself keeps no record of which one was pressed.
 */
#include "core/uframeaceptarcancelar.h"

#include "core/framepieces.h"

namespace balemo::core {

Tfframeaceptarcancelar::Tfframeaceptarcancelar(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 360, 110);
  SetColor("#005AB5");
  UniLabel1.SetBounds(12, 12, 336, 40);
  UniLabel1.SetFontColor("#ffffff");
  UniLabel1.SetFontBold(true);
  UniLabel1.SetAlignment(ui::TextAlign::Center);
  OkCloseButtons(btnAceptar, btnCancelar, {.left = 76, .top = 64, .width = 100},
                 ui::Bind(this, &Tfframeaceptarcancelar::btnAceptarClick),
                 ui::Bind(this, &Tfframeaceptarcancelar::btnCancelarClick));
  // Built with its host's form, it must stay out of sight until asked for.
  Hide();
}

void Tfframeaceptarcancelar::btnAceptarClick() { Hide(); }
void Tfframeaceptarcancelar::btnCancelarClick() { Hide(); }

}  // namespace balemo::core
