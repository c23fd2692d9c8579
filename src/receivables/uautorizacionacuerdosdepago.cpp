/*
 * Describes the pending agreements to the shared receivables monitor and carries out the decision
 * taken on the one shown. The tables name the view, the instalments query and the fields to
 * display; the base form works from them, and Decide passes the current row to the ledger's
 * approve or decline function. The menu's mode governs the caption and whether approval is
 * offered.
 */
#include "receivables/uautorizacionacuerdosdepago.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "receivables/ledger/agreementposting.h"

namespace balemo::receivables {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

// The instalments are looked up by company, location, type and number together, and sorted by
// instalment number.
const ReceivablesSource kAgreementSource{"viewfacturas_cxc", "fcc_fecha", R"sql(select *
  from viewfacturas_cxc_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo
   and fcc_codigo = :fcc_codigo
 order by fcd_cuota_numero)sql",
                                         kAgreements};

constexpr MonitorField kAgreementHeader[] = {
    {"Fecha", "fcc_fecha"},
    {"Tipo de TRS", "tdo_codigo"},
    {"No. de TRS", "fcc_codigo"},
    {"Cliente", "clt_codigo"},
    {"Nombres", "clt_nombre_completo"},
    {"Concepto", "fcc_concepto"},
    {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},
    {"Cobrador", "cob_codigo"},
    {"", "cob_nombre"},
    {"Solicitado por", "usr_codigo_add"},
    {"Monto de la TRS", "fcc_monto", MonitorMask::Format},
    // The invoice the agreement reschedules, whose open balance its approval clears.
    {"Reemplaza a", "tdo_codigo_referencia"},
    {"", "cxc_codigo_referencia"},
};

constexpr MonitorColumn kInstalments[] = {
    {"fcd_cuota_numero_s", "Número de cuota Cuota", 110},
    {"fcd_fecha_vence", "Fecha de vencimiento", 120},
    {"fcd_monto_cuota", "Monto por cuota", 120, MonitorMask::Format},
};

// Eleven header rows in two columns leave the instalments grid room for its rows.
constexpr int kHeaderRowsPerColumn = 6;

// Both statics are built on the first call and last as long as the program, so the form can hold
// on to the reference. The list comes first because the screen is built from it.
const ReceivablesScreen& PendingAgreements() {
  static const std::vector<MonitorColumn> list = CustomerDocumentList(kAgreementSource, "fcc_monto");
  // No extra condition is given here, whereas the receipts' screen narrows its list by document
  // type.
  static const ReceivablesScreen screen{{},
                                        "Transacciones pendientes de autorización",
                                        "Datos de la transacción",
                                        list,
                                        kAgreementHeader,
                                        kInstalments,
                                        &kAgreementSource,
                                        "Aprobar",
                                        kHeaderRowsPerColumn};
  return screen;
}

}  // namespace

Tfautorizacionacuerdosdepago& fautorizacionacuerdosdepago() {
  return ui::GetFormInstance<Tfautorizacionacuerdosdepago>();
}

Tfautorizacionacuerdosdepago::Tfautorizacionacuerdosdepago()
    : TReceivablesMonitorForm("fautorizacionacuerdosdepago", PendingAgreements()) {
  OfferAt(btnaprobar, 0, "ok", "Aprobar", kCarryOnColour);
  OfferAt(btndeclinar, 1, "delete", "Declinar", kStopColour);
  PlaceAt(btnhistorico, 2);
  OnCreate = ui::Bind(this, &Tfautorizacionacuerdosdepago::UniFormCreate);
}

void Tfautorizacionacuerdosdepago::UniFormCreate() {
  // The base goes first, so that ShowDecision has the last word on caption and buttons.
  TReceivablesMonitorForm::UniFormCreate();
  ShowDecision();
}

// The annulment offers only declining.
void Tfautorizacionacuerdosdepago::ShowDecision() {
  SetCaption(ModeWord() + " " + "de acuerdos de pagos y reclasificación de cuentas por cobrar");
  btnaprobar.SetVisible(Mode() != core::DecisionMode::Annul);
}

core::Outcome Tfautorizacionacuerdosdepago::Decide(const core::DocAction& action) {
  if (!HasRow()) return {};
  // The name must match the one given to OfferAt in the constructor. Any other name declines, so
  // renaming the approval in one place would turn it into a refusal.
  return action.name == "Aprobar" ? ApproveAgreement(core::UniMainModule(), Current())
                                  : DeclineAgreement(core::UniMainModule(), Current());
}

}  // namespace balemo::receivables
