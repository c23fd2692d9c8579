#include "reports/sales/uventasporproductos.h"

#include "core/uunimainmodule.h"
#include "reports/common/pageheader.h"

namespace balemo::reports {

using report::CalcFunc;

namespace {

constexpr double kAnchoProductos = 215.9 - 2 * 6.35;
// Columns, mm from the left.
constexpr double kColCodigo = 0, kColDescripcion = 24, kColReferencia = 104, kColCantidad = 134,
                 kColPrecio = 156, kColNeto = 178;
constexpr const char* kDosDecimales = "#,###,##0.00";
constexpr const char* kTotalDecimales = "##,###,##0.00";

}  // namespace

Tfr_ventasporproductos& fr_ventasporproductos() { return ui::GetFormInstance<Tfr_ventasporproductos>(); }

Tfr_ventasporproductos::Tfr_ventasporproductos()
    : ReportForm("fr_ventasporproductos"), rows_(frafiltro.qryfacturas) {
  SetCaption("Reporte de ventas por productos");
  SetClientSize(870, 390);
  frafiltro.SetAlign(ui::Align::Client);
  frafiltro.UniButton1.OnClick = ui::Bind(this, &Tfr_ventasporproductos::frafiltroUniButton1Click);
  frafiltro.UniButton2.OnClick = ui::Bind(this, &Tfr_ventasporproductos::frafiltroUniButton2Click);
  frafiltro.UniFrameCreate();
}

void Tfr_ventasporproductos::Closing() { frafiltro.UniFrameDestroy(); }

void Tfr_ventasporproductos::frafiltroUniButton2Click() {
  frafiltro.UniButton2Click();
  Close();
}

void Tfr_ventasporproductos::frafiltroUniButton1Click() {
  frafiltro.buscar();
  StopWhenEmpty(frafiltro.qryfacturas);
  reporte = std::make_unique<report::Report>();
  reporte->name = Caption();
  LayoutSalesByProduct(*reporte, frafiltro.cbFormato.ItemIndex(),
                       "Desde el " + frafiltro.dtpinicio.Text() + " hasta el " + frafiltro.dtpfin.Text());
  reporte->SetData(&rows_);
  m().imprimirPDF(*reporte, false);
}

void LayoutSalesByProduct(report::Report& r, int formato, const std::string& periodo) {
  const bool localidad = formato == Tfframefiltrofacart::ResumidoLocalidad;
  const bool resumen = formato == Tfframefiltrofacart::ResumidoProducto;
  const bool detallado = !localidad && !resumen;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  const double top = AddPageHeader(
      r, {.titulo = "Reporte de Ventas por Producto", .filtro = periodo, .campoCompania = "cia_descripcion", .hora = true},
      kAnchoProductos);
  auto& ph = r.pageHeader;
  const char* fecha = resumen ? "lblfecharesumen" : localidad ? "lblfechalocalidad" : "lblfechadetalle";
  r.Find("lblfiltro").name = fecha;
  ph.AddLabel("Codigo", kColCodigo, top, 22, 5).Bold();
  ph.AddLabel("Descripcion", kColDescripcion, top, 60, 5).Bold();
  ph.AddLabel("Referencia", kColReferencia, top, 28, 5).Bold();
  ph.AddLabel("Cantidad", kColCantidad, top, 20, 5).Bold().Right();
  if (detallado) ph.AddLabel("Precio", kColPrecio, top, 20, 5).Bold().Right();
  ph.AddLabel("Valor Neto", kColNeto, top, kAnchoProductos - kColNeto, 5).Bold().Right();
  ph.AddLine(0, top + 6, kAnchoProductos);

  // An article code of two companies makes two article groups.
  r.AddGroup("cia_codigo");
  auto& art = r.AddGroup("art_codigo");
  art.keepTogether = true;
  const double wNeto = kAnchoProductos - kColNeto;
  auto articulo = [](report::Band& b, bool bold) {
    b.AddField("art_codigo", kColCodigo, 0, 22, 5).Bold(bold);
    b.AddField("art_descripcion", kColDescripcion, 0, 78, 5).Bold(bold);
    b.AddField("art_referencia", kColReferencia, 0, 28, 5).Bold(bold);
  };
  const char* mascaraTotal = localidad ? "#,0" : kTotalDecimales;
  if (resumen) {
    articulo(art.footer, false);
    art.footer.AddCalc(CalcFunc::Sum, "dfa_cantidad", kColCantidad, 0, 20, 5, &art).Mask(kDosDecimales).Right();
    art.footer.AddCalc(CalcFunc::Sum, "dfa_neto", kColNeto, 0, wNeto, 5, &art).Mask(kTotalDecimales).Right();
  } else {
    articulo(art.header, true);
  }
  if (localidad) {
    auto& loc = r.AddGroup("loc_codigo");
    loc.keepTogether = true;
    loc.footer.AddField("loc_descripcion", kColDescripcion, 0, 78, 5);
    loc.footer.AddCalc(CalcFunc::Sum, "dfa_cantidad", kColCantidad, 0, 20, 5, &loc).Mask("#,0").Right();
    loc.footer.AddCalc(CalcFunc::Sum, "dfa_neto", kColNeto, 0, wNeto, 5, &loc).Mask("#,0").Right();
  }
  if (detallado) {
    auto& d = r.detail;
    d.AddField("tdo_codigo", kColCodigo + 4, 0, 10, 5);
    d.AddField("fac_codigo", kColDescripcion - 8, 0, 18, 5);
    d.AddField("fac_fecha", kColDescripcion + 12, 0, 20, 5).Mask("dd/mm/yyyy");
    d.AddField("clt_codigo", kColDescripcion + 34, 0, 20, 5);
    d.AddField("dfa_cantidad", kColCantidad, 0, 20, 5).Mask(kDosDecimales).Right();
    d.AddField("dfa_precio", kColPrecio, 0, 20, 5).Mask(kDosDecimales).Right();
    d.AddField("dfa_neto", kColNeto, 0, wNeto, 5).Mask(kDosDecimales).Right();
    art.footer.AddLine(kColCantidad, 0, kAnchoProductos - kColCantidad);
    art.footer.AddCalc(CalcFunc::Sum, "dfa_cantidad", kColCantidad, 1, 20, 5, &art).Mask(kDosDecimales).Right().Bold();
    art.footer.AddCalc(CalcFunc::Sum, "dfa_neto", kColNeto, 1, wNeto, 5, &art).Mask(kTotalDecimales).Right().Bold();
  }

  auto& s = r.summary;
  s.AddLine(kColNeto - 20, 0, kAnchoProductos - kColNeto + 20);
  s.AddLabel("Total General", kColDescripcion, 1, 60, 5).Bold();
  s.AddCalc(CalcFunc::Sum, "dfa_neto", kColNeto - 10, 1, wNeto + 10, 5).Name("total_general").Mask(mascaraTotal).Right().Bold();
}

}  // namespace balemo::reports
