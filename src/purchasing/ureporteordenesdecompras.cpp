#include "purchasing/ureporteordenesdecompras.h"

#include "core/accesslists.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using inventory::Tfframefiltrotransaccionesinventario;
using util::IsBlank;

namespace {

constexpr double kPageWidth = 215.9 - 2 * 6.35;

// What both layouts share: letter paper, the page header with the company,
// print date, time and page, the title and the range; the location outside
// and the order inside.
void CommonLayout(report::Report& r, const std::string& rango, const char* rangoName,
                  std::initializer_list<std::pair<const char*, double>> titles) {
  using report::SystemValue;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  auto& ph = r.pageHeader;
  ph.AddField("cia_descripcion", 0, 0, 140, 6).Bold().Size(11);
  ph.AddLabel("Fecha:", 150, 0, 15, 5);
  ph.AddSystem(SystemValue::PrintDate, 165, 0, 38, 5);
  ph.AddLabel("Hora:", 150, 5, 15, 5);
  ph.AddSystem(SystemValue::PrintTime, 165, 5, 38, 5);
  ph.AddLabel("Pagina:", 150, 10, 15, 5);
  ph.AddSystem(SystemValue::PageNumber, 165, 10, 38, 5);
  ph.AddLabel("Reporte de Ordenes de Compras", 0, 10, 140, 6).Bold().Size(11);
  ph.AddLabel(rango, 0, 16, 140, 5).Name(rangoName);
  ph.AddLine(0, 22, kPageWidth);
  for (const auto& [title, left] : titles) ph.AddLabel(title, left, 23, 0, 5).Bold();
  ph.AddLine(0, 29, kPageWidth);
  // Location codes repeat across companies: the company breaks the groups too.
  auto& cia = r.AddGroup("cia_codigo");
  cia.reprintHeader = false;
  auto& loc = r.AddGroup("loc_codigo");
  loc.name = "location";
  loc.header.AddField("loc_descripcion", 0, 0, 120, 6).Bold();
  auto& order = r.AddGroup("tri_codigo");
  order.name = "order";
}

// The footer of a location: "TOTAL", its name and the sum of its amounts.
void LocationTotal(report::Group& loc, const char* amount, double left) {
  auto& lf = loc.footer;
  lf.AddLine(0, 0, kPageWidth);
  lf.AddLabel("TOTAL", 70, 1, 20, 5).Bold();
  lf.AddField("loc_descripcion", 92, 1, left - 94, 5).Bold();
  lf.AddCalc(report::CalcFunc::Sum, amount, left, 1, 38, 5, &loc)
      .Name("total_localidad")
      .Mask("##,###,##0.00")
      .Right()
      .Bold();
}

}  // namespace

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

std::string Tfreporteordenesdecompras::Statement() const {
  core::TUniMainModule& m = core::UniMainModule();
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  const bool detalle = f.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado;
  std::string s =
      detalle ? "select oc.* from vieworden_compra_detalle oc" : "select oc.* from vieworden_compra oc";
  s += "\nwhere oc.tri_fecha between :dfecha and :hfecha";
  if (!IsBlank(f.dblalmacen.KeyValue()))
    s += "\nand oc.alm_codigo = " + db::QuotedStr(f.dblalmacen.KeyValue());
  s += IsBlank(f.dbldivision.KeyValue()) ? "\nand oc.div_codigo in " + core::InListOrNothing(m.gsdivsusr)
                                         : "\nand oc.div_codigo = " + db::QuotedStr(f.dbldivision.KeyValue());
  s += IsBlank(f.dbllocalidad.KeyValue())
           ? "\nand oc.loc_codigo in " + core::InListOrNothing(m.gslocsusr)
           : "\nand oc.loc_codigo = " + db::QuotedStr(f.dbllocalidad.KeyValue());
  // Clearing the supplier or the article leaves the last code in the hint: the text decides.
  if (!IsBlank(f.editsuplidor.Text())) s += "\nand oc.sup_codigo = " + db::QuotedStr(f.editsuplidor.Hint());
  if (!IsBlank(f.editproducto.Text())) {
    const std::string art = db::QuotedStr(f.editproducto.Hint());
    // The summary lists whole orders that hold the article, the detail only its lines.
    s += detalle ? "\nand oc.art_codigo = " + art
                 : "\nand oc.tri_codigo in (select od.tri_codigo from"
                   "\norden_compra_detalle od where od.cia_codigo = oc.cia_codigo"
                   "\nand od.loc_codigo = oc.loc_codigo and od.tdo_codigo = oc.tdo_codigo"
                   "\nand od.tri_codigo = oc.tri_codigo and od.art_codigo = " +
                       art + ")";
  }
  switch (f.cbestado.ItemIndex()) {
    case Tfframefiltrotransaccionesinventario::Pendientes:
      s += "\nand oc.tri_estado = 'P'";
      break;
    case Tfframefiltrotransaccionesinventario::Actualizadas:
      s += "\nand oc.tri_estado = 'A'";
      break;
    case Tfframefiltrotransaccionesinventario::Nulas:
      s += "\nand (oc.tri_estado = 'R' or oc.tri_estado = 'N')";
      break;
    default:
      break;
  }
  s += "\nand oc.cia_codigo in " + core::InListOrNothing(m.gsciasusr);
  if (!IsBlank(f.dbltipodocmto.KeyValue()))
    s += "\nand oc.tdo_codigo = " + db::QuotedStr(f.dbltipodocmto.KeyValue());
  // Location before date, so that each location makes one group with one total.
  s += "\norder by oc.cia_codigo,oc.loc_codigo,oc.tri_fecha,oc.tdo_codigo,oc.tri_codigo";
  if (detalle) s += ",oc.dti_item";
  return s;
}

void Tfreporteordenesdecompras::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  const auto desde = framefiltro.dtpinicio.AsDateTime();
  const auto hasta = framefiltro.dtpfin.AsDateTime();
  if (!desde) ui::Refuse(framefiltro.dtpinicio, "Seleccione la fecha");
  if (!hasta) ui::Refuse(framefiltro.dtpfin, "Seleccione la fecha");
  qrytransacciones.Close();
  qrytransacciones.SQL.SetText(Statement());
  qrytransacciones.ParamByName("dfecha").SetAsDateTime(desde->DatePart());
  qrytransacciones.ParamByName("hfecha").SetAsDateTime(hasta->DatePart());
  qrytransacciones.Open();
  if (qrytransacciones.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  const std::string rango =
      "Desde el " + framefiltro.dtpinicio.Text() + " hasta el " + framefiltro.dtpfin.Text();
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
  CommonLayout(r, rango, "lblFechaResumen",
               {{"Fecha", 0},
                {"Numero", 25},
                {"Suplidor", 45},
                {"Nombre Suplidor", 70},
                {"Aut.", 140},
                {"Status", 152},
                {"Total", 185}});
  report::Group& loc = *r.groups[1];
  report::Group& order = *r.groups[2];
  auto& of = order.footer;
  of.AddField("tri_fecha", 0, 0, 24, 5).Mask("dd/mm/yyyy");
  of.AddField("tri_codigo", 25, 0, 18, 5);
  of.AddField("sup_codigo", 45, 0, 24, 5);
  of.AddField("sup_nombre", 70, 0, 68, 5);
  of.AddField("tri_ind_autorizada", 142, 0, 8, 5);
  of.AddField("tri_estado", 155, 0, 8, 5);
  of.AddCalc(CalcFunc::Sum, "tri_costo_neto", 165, 0, 38, 5, &order).Mask("###,###,##0.00").Right();
  LocationTotal(loc, "tri_costo_neto", 165);
}

void LayoutOrderDetail(report::Report& r, const std::string& rango) {
  using report::CalcFunc;
  CommonLayout(r, rango, "lblfecha",
               {{"Fecha", 0},
                {"Numero", 22},
                {"Articulo", 40},
                {"Descripcion", 62},
                {"Cant. Orden", 120},
                {"Costo", 142},
                {"Total", 162},
                {"Cant. Recibida", 180}});
  report::Group& loc = *r.groups[1];
  report::Group& order = *r.groups[2];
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
  LocationTotal(loc, "dti_costo_neto", 142);
}

}  // namespace balemo::purchasing
