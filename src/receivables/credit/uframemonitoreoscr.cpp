/*
 * Sets up the shared live-list frame for credit requests. The constructor hands the base class the
 * source, columns and session flag, then adds two state combos to the filter panel, and
 * FilterConditions turns those combos into query conditions.
 */
#include "receivables/credit/uframemonitoreoscr.h"

#include "receivables/credit/creditdecision.h"

namespace balemo::receivables {

namespace {

constexpr core::MonitorColumn kRequests[] = {
    {"clt_fecha_ingreso", "Fecha", 90},
    {"hora_add", "Hora", 70},
    {"clt_codigo", "Solicitud", 80},
    {"codigo_cliente", "Cliente", 90},
    {"clt_nombres", "Nombre(s)", 160},
    {"clt_apellidos", "Apellido(s)", 160},
    {"clt_cedula", "Cédula", 110},
    {"clt_telefono", "Teléfono", 100},
    {"clt_limite_credito", "Monto", 100, core::MonitorMask::Format},
    {"loc_descripcion", "Localidad", 140},
    {"usr_envia", "Enviada por", 100},
    {"clt_estado", "Status", 60},
};

// Built on the first call and kept until the program ends, so the reference stays good for each
// frame made later.
const LiveList& Requests() {
  static const LiveList shown{.caption = "Monitoreo de solicitudes de créditos",
                              .source = kCreditRequestSource,
                              .condition = {},
                              .columns = kRequests,
                              .flag = &core::TUniMainModule::gbMonitoreoSCR,
                              .keys = "cia_codigo,loc_codigo"};
  return shown;
}

}  // namespace

// aTimer takes the flag's value at this moment only; a later change of the flag does not reach it.
Tframemonitoreoscr::Tframemonitoreoscr(ui::Control* parent, std::string instanceName)
    : TLiveMonitorFrame(parent, std::move(instanceName), Requests(), 2),
      aTimer(core::UniMainModule().gbMonitoreoSCR) {
  ui::Layout rows(ExtraRows());
  rows.Row(cbEstado, 160).Row(cbProceso, 160);
  OfferRequestStates(cbEstado, cbProceso);
  // A week back from the server's today.
  if (const auto fin = dtpfin.AsDateTime()) {
    // An end date of 10 March gives a start of 3 March; an empty end date leaves the start
    // untouched.
    const DateTime inicio = fin->AddDays(-7);
    dtpinicio.SetDate(inicio.Year(), inicio.Month(), inicio.Day());
  }
}

void Tframemonitoreoscr::AsRequestSearch() {
  pnltitulo.SetCaption("Solicitudes de créditos");
  chkfecha.SetChecked(true);
}

void Tframemonitoreoscr::UniButton2Click() {
  TLiveMonitorFrame::UniButton2Click();
  Hide();
}

void Tframemonitoreoscr::FilterConditions(db::Query& q) { AddRequestStateConditions(q, cbEstado, cbProceso); }

}  // namespace balemo::receivables
