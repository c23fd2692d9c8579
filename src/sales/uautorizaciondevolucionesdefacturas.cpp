#include "sales/uautorizaciondevolucionesdefacturas.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

constexpr MonitorColumn kList[] = {
    {"dev_fecha", "Fecha", 90},
    {"tdo_codigo", "Tipo DV", 70},
    {"dev_codigo", "No. DV", 80},
    {"tdo_codigo_referencia", "TDO FT", 70},
    {"fac_codigo_referencia", "No. FT", 80},
    {"nombre_completo", "Cliente", 240},
    {"dev_neto", "Monto", 110, MonitorMask::Format},
    {"loc_descripcion", "Localidad", 160},
};

constexpr MonitorField kHeader[] = {
    {"Fecha", "dev_fecha"},           {"NCF", "dev_ncf"},         {"Tipo", "tdo_descripcion"},
    {"Número", "dev_codigo"},         {"Vendedor", "ven_nombre"}, {"Condición", "cpa_descripcion"},
    {"Localidad", "loc_descripcion"}, {"Cliente", "clt_codigo"},  {"", "nombre_completo"},
    {"Subtotal", "dev_subtotal"},     {"ITBIS", "dev_impuesto"},  {"Total", "dev_neto"},
};

constexpr MonitorColumn kLines[] = {
    {"art_codigo", "Artículo", 100},
    {"art_descripcion", "Descripción", 260},
    {"art_referencia", "Referencia", 110},
    {"dde_cantidad", "Cantidad", 90, MonitorMask::Format},
    {"dde_precio_itbis", "Precio", 110, MonitorMask::Format},
    {"dde_neto", "Total", 110, MonitorMask::Format},
};

}  // namespace

Tfautorizaciondevolucionesdefacturas& fautorizaciondevolucionesdefacturas() {
  return ui::GetFormInstance<Tfautorizaciondevolucionesdefacturas>();
}

Tfautorizaciondevolucionesdefacturas::Tfautorizaciondevolucionesdefacturas()
    : TMonitorForm("fautorizaciondevolucionesdefacturas") {
  SetClientSize(1000, 600);
  tspendientes.SetCaption("Devoluciones pendientes");
  tsDatos.SetCaption("Información de la devolución");
  framefiltro.SetAlign(ui::Align::Client);
  DescribeList(framefiltro.qrydevoluciones, kList);
  DescribeDocument(kHeader, kLines, 260);
  btnproceso.SetBounds(10, 6, 120, 32);
  // Only pending returns are decided here.
  framefiltro.cbStatus.SetItemIndex(Tfframefiltrodev::Pendientes);
  framefiltro.cbStatus.SetEnabled(false);

  framefiltro.UniButton1.OnClick =
      ui::Bind(this, &Tfautorizaciondevolucionesdefacturas::framefiltroUniButton1Click);
  framefiltro.UniButton2.OnClick =
      ui::Bind(this, &Tfautorizaciondevolucionesdefacturas::framefiltroUniButton2Click);
  btnproceso.OnClick = ui::Bind(this, &Tfautorizaciondevolucionesdefacturas::btnprocesoClick);
  frameproceso.btnCancelar.OnClick =
      ui::Bind(this, &Tfautorizaciondevolucionesdefacturas::frameprocesobtnCancelarClick);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
  UniFormCreate();
}

// The mode is the menu's hand-over: annulment lets only an administrator
// widen the dates, so others annul returns of today only.
void Tfautorizaciondevolucionesdefacturas::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption(m.gsProceso + " de devoluciones de facturas");
  const bool anular = m.gsProceso == "Anulación";
  gsProceso = anular ? "Anular" : "Autorizar";
  const bool fechas = !anular || m.gbUsradm;
  framefiltro.dtpinicio.SetEnabled(fechas);
  framefiltro.dtpfin.SetEnabled(fechas);
  btnproceso.SetCaption(gsProceso);
  UniPageControl1.SetActivePageIndex(0);
}

void Tfautorizaciondevolucionesdefacturas::framefiltroUniButton1Click() { buscar(); }

void Tfautorizaciondevolucionesdefacturas::framefiltroUniButton2Click() { Close(); }

void Tfautorizaciondevolucionesdefacturas::OpenList() { framefiltro.buscar(); }

void Tfautorizaciondevolucionesdefacturas::OpenLines(db::Query& row) {
  qrydetalle.Close();
  qrydetalle.SQL.SetText(R"sql(select *
from viewdevoluciones_ventas_detalle
where cia_codigo = :cia_codigo
and loc_codigo = :loc_codigo
and tdo_codigo = :tdo_codigo
and dev_codigo = :dev_codigo
order by dde_item)sql");
  qrydetalle.ParamByName("cia_codigo").SetAsString(row.FieldByName("cia_codigo").AsString());
  qrydetalle.ParamByName("loc_codigo").SetAsString(row.FieldByName("loc_codigo").AsString());
  qrydetalle.ParamByName("tdo_codigo").SetAsString(row.FieldByName("tdo_codigo").AsString());
  qrydetalle.ParamByName("dev_codigo").SetAsInteger(row.FieldByName("dev_codigo").AsInteger());
  qrydetalle.Open();
}

void Tfautorizaciondevolucionesdefacturas::btnprocesoClick() {
  btnproceso.SetEnabled(false);
  StartDecision(1, util::Lower(gsProceso) == "anular" ? "#ff0000" : "#005ab5");
}

void Tfautorizaciondevolucionesdefacturas::frameprocesobtnCancelarClick() {
  TMonitorForm::frameprocesobtnCancelarClick();
  btnproceso.SetEnabled(true);
}

// The return decided is the one whose lines the document tab shows.
core::MonitorOutcome Tfautorizaciondevolucionesdefacturas::Decide(int) {
  if (!qrydetalle.Active() || qrydetalle.IsEmpty()) return {false, {"no hay registros"}};
  const SalesKey key{
      qrydetalle.FieldByName("cia_codigo").AsString(), qrydetalle.FieldByName("loc_codigo").AsString(),
      qrydetalle.FieldByName("tdo_codigo").AsString(), qrydetalle.FieldByName("dev_codigo").AsInteger()};
  core::TUniMainModule& m = core::UniMainModule();
  const ReturnOutcome o = btnproceso.Caption() == "Anular" ? AnnulReturn(m, key) : PostReturn(m, key);
  return {o.done, o.messages};
}

void Tfautorizaciondevolucionesdefacturas::AfterDecision(const core::MonitorOutcome& outcome) {
  if (outcome.done) {
    CloseFrame();
    btnproceso.SetEnabled(true);
  }
  for (const auto& text : outcome.messages) ui::ShowMessage(text);
}

void Tfautorizaciondevolucionesdefacturas::UniFormClose() {
  qrydetalle.Close();
  framefiltro.qrydevoluciones.Close();
}

}  // namespace balemo::sales
