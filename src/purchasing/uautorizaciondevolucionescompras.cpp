/*
 * Builds the monitor where pending purchase returns are approved or annulled. The constructor
 * describes the list, header and lines to the base form, ShowDecision shows one of two buttons
 * according to the mode, and Decide turns the pressed action into a call to
 * inventory::DecidePurchaseReturn.
 */
#include "purchasing/uautorizaciondevolucionescompras.h"

#include "core/keyedrows.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

Tfautorizaciondevolucionescompras& fautorizaciondevolucionescompras() {
  return ui::GetFormInstance<Tfautorizaciondevolucionescompras>();
}

Tfautorizaciondevolucionescompras::Tfautorizaciondevolucionescompras()
    : TDocumentMonitorForm("fautorizaciondevolucionescompras") {
  SetCaption("Autorización de devoluciones de compras");
  // Costs of returns are shown to everyone, under the general mask.
  DescribeList(qrytransaccion, inventory::DocumentListColumns(), inventory::DocumentListKey());
  DescribeDocument(inventory::PurchaseHeaderFields("Tipo Trs.", "No. Trs", "Monto de la Trs.",
                                                   {{"Referencia", "tri_referencia"}, {"NCF", "tri_ncf"}}),
                   inventory::DocumentLineColumns(core::MonitorMask::Format), 210);
  core::SelectByKey(qrydetalle, "viewdevolucion_compra_detalle",
                    "cia_codigo;loc_codigo;tdo_codigo;tri_codigo", "dti_item");
  // "Anular" stands where "Aprobar" is; the menu entry decides which shows.
  OfferAt(btnaprobar, 0, "ok", "Aprobar", kCarryOnColour);
  // Both buttons are offered at position 0, so ShowDecision has to leave exactly one of them
  // visible.
  OfferAt(btndeclinar, 0, "delete", "Anular", kStopColour);
  OnCreate = ui::Bind(this, &Tfautorizaciondevolucionescompras::UniFormCreate);
}

void Tfautorizaciondevolucionescompras::UniFormCreate() {
  ShowDecision();
  PresetFilter();
}

// The authorisation approves, the annulment declines.
void Tfautorizaciondevolucionescompras::ShowDecision() {
  const bool anulacion = Mode() == core::DecisionMode::Annul;
  // Both buttons are set on each call, so a change of mode also brings back the one hidden before.
  btnaprobar.SetVisible(!anulacion);
  btndeclinar.SetVisible(anulacion);
  SetCaption(ModeWord() + " de devoluciones de compras");
}

core::Outcome Tfautorizaciondevolucionescompras::Decide(const core::DocAction& action) {
  // The name compared must stay the text given to OfferAt for btnaprobar: anything other than
  // "Aprobar" is carried out as an annulment.
  return inventory::DecidePurchaseReturn(
      core::UniMainModule(), CurrentKey(),
      action.name == "Aprobar" ? inventory::Decision::Aprobar : inventory::Decision::Anular);
}

}  // namespace balemo::purchasing
