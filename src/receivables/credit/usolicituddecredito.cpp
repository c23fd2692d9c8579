/*
 * Hosts the credit request frame over the whole form and passes it the form's creation and
 * activation.
 */
#include "receivables/credit/usolicituddecredito.h"

namespace balemo::receivables {

Tfsolicituddecredito& fsolicituddecredito() { return ui::GetFormInstance<Tfsolicituddecredito>(); }

Tfsolicituddecredito::Tfsolicituddecredito() : ui::Form("fsolicituddecredito") {
  SetCaption("Registro de solicitudes de créditos");
  SetClientSize(1180, 720);
  framesolicituddecredito.SetAlign(ui::Align::Client);
  OnCreate = ui::Bind(this, &Tfsolicituddecredito::UniFormCreate);
  OnActivate = ui::Bind(this, &Tfsolicituddecredito::UniFormActivate);
}

void Tfsolicituddecredito::UniFormCreate() { framesolicituddecredito.UniFrameCreate(); }

void Tfsolicituddecredito::UniFormActivate() {
  // Activation can come more than once; an open query is left alone, so the request being edited
  // is not replaced.
  if (!framesolicituddecredito.qrysolicitud_credito.Active()) framesolicituddecredito.openSCR("0", "0");
}

}  // namespace balemo::receivables
