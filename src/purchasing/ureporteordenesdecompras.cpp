#include "purchasing/ureporteordenesdecompras.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/util/parse.h"
#include "reports/stock/documentreport.h"

namespace balemo::purchasing {

using inventory::FechaOrRefuse;
using inventory::Tfframefiltrotransaccionesinventario;

Tfreporteordenesdecompras& freporteordenesdecompras() {
  return ui::GetFormInstance<Tfreporteordenesdecompras>();
}

Tfreporteordenesdecompras::Tfreporteordenesdecompras()
    : Form("freporteordenesdecompras"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  SetCaption("Reporte de órdenes de compras");
  SetClientSize(1210, 560);
  framefiltro.SetLeft(4);
  framefiltro.SetTop(4);
  // Transfers' destination does not apply to orders.
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&framefiltro.lbllocdestino, &framefiltro.dbllocalidaddestino,
                                           &framefiltro.lblalmdestino, &framefiltro.dblalmacendestino})
    c->Hide();
  UniButton1.SetBounds(4, 515, 120, 34);
  UniButton1.SetIcon("print");
  UniButton1.OnClick = ui::Bind(this, &Tfreporteordenesdecompras::UniButton1Click);
}

void Tfreporteordenesdecompras::PrepareStatement() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  const bool detalle = f.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado;
  reports::Statement s(qrytransacciones);
  s.Line(detalle ? "select tri.* from vieworden_compra_detalle tri"
                 : "select tri.* from vieworden_compra tri");
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  reports::AddDocumentFilters(s, f,
                              {.linesTable = "orden_compra_detalle",
                               .scope = reports::ScopePolicy::UserCompaniesDivisionsLocations,
                               .articleLines = detalle});
  s.Equals("tri.tdo_codigo", f.dbltipodocmto.KeyValue());
  // Location before date, so that each location makes one group with one total.
  s.Line(
      detalle
          ? "order by tri.cia_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo,tri.dti_item"
          : "order by tri.cia_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo");
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
}

void Tfreporteordenesdecompras::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qrytransacciones.Open();
  if (qrytransacciones.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  const std::string rango = reports::DocumentPeriod(framefiltro, "hasta");
  ppReport = std::make_unique<report::Report>();
  ppReport->name = Caption();
  if (framefiltro.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado)
    LayoutOrderDetail(*ppReport, rango);
  else
    LayoutOrderSummary(*ppReport, rango);
  ppReport->SetData(&rows_);
  m.imprimirPDF(*ppReport, false);
}

void LayoutOrderSummary(report::Report& r, const std::string& rango) {
  using report::CalcFunc;
  const auto g = reports::LayoutDocumentPage(r, {.titulo = "Reporte de Ordenes de Compras",
                                                 .rango = rango,
                                                 .rangoName = "lblFechaResumen",
                                                 .columns = {{"Fecha", 0},
                                                             {"Numero", 25},
                                                             {"Suplidor", 45},
                                                             {"Nombre Suplidor", 70},
                                                             {"Aut.", 140},
                                                             {"Status", 152},
                                                             {"Total", 185}}});
  report::Group& loc = g.location;
  report::Group& order = g.document;
  auto& of = order.footer;
  of.AddField("tri_fecha", 0, 0, 24, 5).Mask("dd/mm/yyyy");
  of.AddField("tri_codigo", 25, 0, 18, 5);
  of.AddField("sup_codigo", 45, 0, 24, 5);
  of.AddField("sup_nombre", 70, 0, 68, 5);
  of.AddField("tri_ind_autorizada", 142, 0, 8, 5);
  of.AddField("tri_estado", 155, 0, 8, 5);
  of.AddCalc(CalcFunc::Sum, "tri_costo_neto", 165, 0, 38, 5, &order).Mask("###,###,##0.00").Right();
  reports::LocationTotal(loc, "TOTAL", "loc_descripcion", "tri_costo_neto", 165);
}

void LayoutOrderDetail(report::Report& r, const std::string& rango) {
  using report::CalcFunc;
  const auto g = reports::LayoutDocumentPage(r, {.titulo = "Reporte de Ordenes de Compras",
                                                 .rango = rango,
                                                 .rangoName = "lblfecha",
                                                 .columns = {{"Fecha", 0},
                                                             {"Numero", 22},
                                                             {"Articulo", 40},
                                                             {"Descripcion", 62},
                                                             {"Cant. Orden", 120},
                                                             {"Costo", 142},
                                                             {"Total", 162},
                                                             {"Cant. Recibida", 180}}});
  report::Group& loc = g.location;
  report::Group& order = g.document;
  auto& oh = order.header;
  oh.AddField("tri_fecha", 0, 0, 20, 5).Mask("dd/mm/yyyy");
  oh.AddField("tri_codigo", 22, 0, 16, 5);
  oh.AddField("sup_codigo", 40, 0, 20, 5);
  oh.AddField("sup_nombre", 62, 0, 100, 5);
  auto& d = r.detail;
  d.AddField("art_codigo", 40, 0, 20, 5);
  d.AddField("art_descripcion", 62, 0, 56, 5);
  d.AddField("dti_cantidad", 120, 0, 20, 5).Mask("###,##0.00").Right();
  d.AddField("dti_costo_unitario", 142, 0, 18, 5).Mask("#,###,##0.00").Right();
  d.AddField("dti_costo_neto", 162, 0, 18, 5).Mask("##,###,##0.00").Right();
  d.AddField("dti_cantidad_recibida", 182, 0, 20, 5).Mask("#,0.00").Right();
  order.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 142, 0, 38, 5, &order).Mask("###,###,##0.00").Right();
  reports::LocationTotal(loc, "TOTAL", "loc_descripcion", "dti_costo_neto", 142);
}

}  // namespace balemo::purchasing
