/*
 * Changes prices or margins directly through CambiarPrecios, after a confirmation that blinks.
 * rgDestino chooses what is changed and also drives the button caption, the zero-percentage
 * warning and the question asked. btnimprimirClick validates, locks pnl, resets the Tag of
 * btnAceptar and starts uTimer; accepting or cancelling stops the timer. The Tag lets one
 * confirmation start one run at most.
 */
#include "inventory/posting/uajustedeprecios.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

Tfajustedeprecios& fajustedeprecios() { return ui::GetFormInstance<Tfajustedeprecios>(); }

Tfajustedeprecios::Tfajustedeprecios() : TMassChangeForm("fajustedeprecios", "Cambio de precios") {
  PlaceCriteria({}, [this](ui::Layout& rows) {
    rows.Row(rgDestino, 300, 90);
    rows.Row(memAdvertencia, 300, 44);
  });
  sgAlmacen.label.SetCaption("Almacén");
  editmonto.label.SetCaption("Nuevo");
  rgDestino.SetItems({"Precio sobre el costo", "Precio de venta", "Margen de venta"});
  // OnChange is bound further down, so this first choice does not reach rgDestinoClick; the button
  // caption and the hidden warning are set by hand to agree with it.
  rgDestino.SetItemIndex(static_cast<int>(Destino::PrecioVenta));
  memAdvertencia.SetText("Si el porciento es cero, el sistema considera el margen asignado a cada producto.");
  memAdvertencia.SetReadOnly(true);
  memAdvertencia.SetFontColor("#ff0000");
  memAdvertencia.Hide();
  btnimprimir.SetCaption("Cambiar precio de venta");

  frameokcancel.SetColor("#ff0000");
  frameokcancel.SetBounds(10, btnimprimir.Top(), 500, 110);
  lblconfirmar.SetBounds(10, 8, 480, 22);
  lblconfirmar.SetFontColor("#ffffff");
  UniLabel6.SetBounds(10, 34, 480, 40);
  UniLabel6.SetWordWrap(true);
  UniLabel6.SetFontColor("#ffffff");
  UniLabel6.SetFontBold(true);
  btnAceptar.SetBounds(290, 76, 96, 28);
  btnCancelar.SetBounds(394, 76, 96, 28);
  frameokcancel.Hide();
  uTimer.SetInterval(1000);
  uTimer.SetEnabled(false);

  rgDestino.OnChange = ui::Bind(this, &Tfajustedeprecios::rgDestinoClick);
  btnimprimir.OnClick = ui::Bind(this, &Tfajustedeprecios::btnimprimirClick);
  btnAceptar.OnClick = ui::Bind(this, &Tfajustedeprecios::btnAceptarClick);
  btnCancelar.OnClick = ui::Bind(this, &Tfajustedeprecios::btnCancelarClick);
  uTimer.OnTimer = ui::Bind(this, &Tfajustedeprecios::uTimerTimer);
}

// The item index is cast straight to Destino, so the items given in the constructor must keep the
// order of the enum's values.
Destino Tfajustedeprecios::Chosen() const { return static_cast<Destino>(rgDestino.ItemIndex()); }

std::string Tfajustedeprecios::ChosenText() const {
  // With nothing selected the index is negative, and the test keeps it from being used on the item
  // list.
  const int i = rgDestino.ItemIndex();
  return i < 0 ? "" : util::Lower(rgDestino.Items()[i]);
}

void Tfajustedeprecios::rgDestinoClick() {
  btnimprimir.SetCaption("Cambiar " + ChosenText());
  memAdvertencia.SetVisible(Chosen() == Destino::PrecioSobreCosto);
}

void Tfajustedeprecios::btnimprimirClick() {
  core::TUniMainModule& mm = m();
  const ChangeCriteria c = Criteria();
  // Over the cost a zero percentage takes each article's own margin.
  if (Chosen() != Destino::PrecioSobreCosto && c.porciento + c.monto <= 0)
    ui::Refuse(mm.mensajesistema("monto o porciento incorrecto"));
  if (!HayAlmacen()) ui::Refuse(mm.mensajesistema("almacen no valido"));
  pnl.SetEnabled(false);
  lblconfirmar.SetCaption("Desea cambiar " + ChosenText() + " según el criterio seleccionado?");
  frameokcancel.Show();
  // Each new confirmation is armed for one run; without this reset, a Tag left at 1 would make
  // "Aceptar" only hide the panel.
  btnAceptar.Tag = 0;
  uTimer.SetEnabled(true);
}

void Tfajustedeprecios::btnAceptarClick() {
  uTimer.SetEnabled(false);
  // The timer may have stopped while the warning was hidden, so it is shown again for good.
  UniLabel6.Show();
  if (btnAceptar.Tag != 0) {
    frameokcancel.Hide();
    return;
  }
  // Set before the run starts, so a further click finds 1 and cannot apply the same change twice,
  // even after a failure.
  btnAceptar.Tag = 1;
  generarsolicitud();
}

void Tfajustedeprecios::btnCancelarClick() {
  uTimer.SetEnabled(false);
  UniLabel6.Show();
  pnl.SetEnabled(true);
  frameokcancel.Hide();
}

// At the interval of 1000 ms the warning is shown for one second and hidden for the next.
void Tfajustedeprecios::uTimerTimer() { UniLabel6.SetVisible(!UniLabel6.Visible()); }

void Tfajustedeprecios::generarsolicitud() {
  core::TUniMainModule& mm = m();
  const ChangeCriteria c = Criteria();
  try {
    CambiarPrecios(mm, c, Chosen());
  } catch (const std::exception& e) {
    // The panel stays with its tag at 1: "Aceptar" now only hides it.
    ShowFailure(e);
    return;
  }
  pnl.SetEnabled(true);
  frameokcancel.Hide();
  ui::ShowMessage(mm.mensajesistema("proceso terminado satisfactoriamente"));
}

}  // namespace balemo::inventory
