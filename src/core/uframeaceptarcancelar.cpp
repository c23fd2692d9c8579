#include "core/uframeaceptarcancelar.h"

namespace balemo::core {

Tfframeaceptarcancelar::Tfframeaceptarcancelar(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 360, 110);
  SetColor("#005AB5");
  UniLabel1.SetBounds(12, 12, 336, 40);
  UniLabel1.SetFontColor("#ffffff");
  UniLabel1.SetFontBold(true);
  UniLabel1.SetAlignment(ui::TextAlign::Center);
  btnAceptar.SetBounds(76, 64, 100, 32);
  btnAceptar.SetIcon("ok");
  btnCancelar.SetBounds(184, 64, 100, 32);
  btnCancelar.SetIcon("close");
  btnAceptar.OnClick = ui::Bind(this, &Tfframeaceptarcancelar::btnAceptarClick);
  btnCancelar.OnClick = ui::Bind(this, &Tfframeaceptarcancelar::btnCancelarClick);
  Hide();
}

void Tfframeaceptarcancelar::btnAceptarClick() { Hide(); }
void Tfframeaceptarcancelar::btnCancelarClick() { Hide(); }

}  // namespace balemo::core
