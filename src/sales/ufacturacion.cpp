/*
 * Hosts the invoice entry frame in a maximized dialog and ties the frame to the window's life:
 * UniFrameCreate runs on OnCreate, UniFrameDestroy on OnClose.
 */
#include "sales/ufacturacion.h"

namespace balemo::sales {

Tffacturacion& ffacturacion() { return ui::GetFormInstance<Tffacturacion>(); }

Tffacturacion::Tffacturacion() : Form("ffacturacion") {
  SetCaption("Facturación");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetWindowState(ui::WindowState::Maximized);
  SetClientSize(1000, 640);
  fraft.SetAlign(ui::Align::Left);
  OnCreate = [this](ui::Control&) { fraft.UniFrameCreate(); };
  OnClose = [this](ui::Control&, ui::CloseAction&) { fraft.UniFrameDestroy(); };
}

}  // namespace balemo::sales
