/*
 * Lays out the collector receipts filter, opens its lists and period, and hands the choices back
 * as one value. The constructor ties the customer and collector pickers to their pick lists and to
 * the chosen place, then calls UniFrameCreate to open the places and set the dates. Value reads
 * the boxes afresh on every call and stores nothing, so the host asks for it when it is about to
 * query.
 */
#include "receivables/reports/uframefiltrotrscxc.h"

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

using util::IsBlank;

namespace {

// Every document type of the session company, whatever another form left in the session.
constexpr core::CompanyListOf kTiposDocumento{R"sql(
select *,concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo from tipos_documentos
where cia_codigo = :cia_codigo)sql",
                                              "TDO_CODIGO", "tdo_descripcion_codigo"};

}  // namespace

Tfframefiltrotrscxc::Tfframefiltrotrscxc(ui::Control* parent, std::string instanceName)
    : Tfframefiltrodocumentos(parent, std::move(instanceName), kTiposDocumento, "Todas") {
  SetBounds(0, 0, 520, 340);
  pnlfiltro.SetAlign(ui::Align::Client);
  pnlbotones.SetAlign(ui::Align::Bottom);
  pnlbotones.SetBounds(0, 290, 520, 50);
  ui::Layout rows({.top = 24, .labelWidth = 100, .controlWidth = 300});
  rows.Row(dbltipodocmto).Row(lugares.division).Row(lugares.localidad);
  cliente.Place(rows, 110, 240).Row(dtpinicio, 140).Row(dtpfin, 140);
  cobrador.Place(rows, 110, 240).Row(cbStatus, 160);
  UniButton1.SetBounds(8, 8, 110, 34);
  UniButton2.SetBounds(126, 8, 110, 34);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  OfferStatus(cbStatus);
  lugares.SetEmptyText("Todas");
  cliente.ListIn(fracliente);
  cobrador.ListIn(fracobrador);
  lugares.Follow({&cliente, &cobrador}, &listas);
  // Runs last, so that the pickers already follow the places when these open.
  UniFrameCreate();
}

void Tfframefiltrotrscxc::UniFrameCreate() {
  lugares.Open();
  const DateTime hoy = core::UniMainModule().ServerToday();
  reports::ShowDate(dtpfin, hoy);
  // Both ends count: on 15 March the period runs from 8 to 15 March.
  reports::ShowDate(dtpinicio, hoy.AddDays(-7));
}

Tfframefiltrotrscxc::Filtro Tfframefiltrotrscxc::Value() const {
  core::CheckDateRange(dtpinicio, dtpfin);
  // Read once, so two empty dates fall on the same day.
  const DateTime hoy = core::UniMainModule().ServerToday();
  return {.lugar = lugares.Value(),
          .politica = lugares.policy(),
          .cliente = cliente.Value(),
          .cobrador = cobrador.Value(),
          .desde = dtpinicio.AsDateTime().value_or(hoy).DatePart(),
          .hasta = dtpfin.AsDateTime().value_or(hoy).DatePart(),
          .estado = StatusOf(cbStatus)};
}

}  // namespace balemo::receivables
