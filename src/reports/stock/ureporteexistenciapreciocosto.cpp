#include "reports/stock/ureporteexistenciapreciocosto.h"

#include "core/uunimainmodule.h"
#include "reports/common/pageheader.h"

namespace balemo::reports {

namespace {

constexpr double kCostMargin = 6.35;
// 12 by 11 inches.
constexpr double kCostPaperWidth = 304.8, kCostPaperHeight = 279.4;
constexpr double kCostPageWidth = kCostPaperWidth - 2 * kCostMargin;
constexpr const char* kCostAmount = "#,0.00";

// A figure column: its titles on one or two lines, its field, where it
// stands, whether it is a cost and whether a "%" follows it.
struct FigureColumn {
  const char *title, *title2, *field;
  double left, width;
  bool cost = false, percent = false;
};
constexpr FigureColumn kFigures[] = {
    {"EXISTENCIA", "", "ara_existencia", 120, 20},
    {"COSTO", "ACTUAL", "costo_unitario", 142, 21, true},
    {"COSTO", "CON ITBIS", "costo_unitario_mas_itbis", 165, 21, true},
    {"MARGEN", "MINIMO", "art_margen_minimo_venta", 188, 15, false, true},
    {"PRECIO MIN.", "CALCULADO", "art_precio_venta_minimo", 207, 21},
    {"MARGEN", "VENTA", "art_markup", 230, 15, false, true},
    {"PRECIO", "CALCULADO", "art_precio_venta", 249, 21},
    {"PRECIO ACTUAL", "", "art_precio", 272, kCostPageWidth - 272},
};

}  // namespace

void LayoutStockPriceCost(report::Report& r, const std::string& compania, const std::string& costMask) {
  r.page = report::PageSetup::Custom(kCostPaperWidth, kCostPaperHeight);
  r.page.SetMargins(kCostMargin);
  r.name = "Reporte de Existencias, Precios y Costos";
  const double top =
      AddPageHeader(r, {.compania = compania, .titulo = r.name, .filtro = "", .hora = true}, kCostPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("CODIGO", 0, top + 1, 24, 4).Bold();
  ph.AddLabel("DESCRIPCION", 26, top + 1, 62, 4).Bold();
  ph.AddLabel("REFERENCIA", 90, top + 1, 28, 4).Bold();
  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 24, 5);
  d.AddField("art_descripcion", 26, 0, 62, 5);
  d.AddField("art_referencia", 90, 0, 28, 5);
  for (const FigureColumn& c : kFigures) {
    ph.AddLabel(c.title, c.left, top + 1, c.width, 4).Bold().Right();
    if (*c.title2) ph.AddLabel(c.title2, c.left, top + 5, c.width, 4).Bold().Right();
    d.AddField(c.field, c.left, 0, c.width, 5).Name(c.field).Mask(c.cost ? costMask : kCostAmount).Right();
    if (c.percent) d.AddLabel("%", c.left + c.width, 0, 3, 5);
  }
  ph.AddLine(0, top + 10, kCostPageWidth);

  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  almacen.keepTogether = true;
  almacen.header.AddField("alm_codigo", 0, 1, 24, 5).Bold();
  almacen.header.AddField("alm_descripcion", 26, 1, 120, 5).Bold();
  almacen.footer.AddLabel("Total", 26, 1, 12, 5).Bold();
  almacen.footer.AddField("alm_descripcion", 40, 1, 80, 5).Bold();
  almacen.footer.AddCalc(report::CalcFunc::Count, "art_codigo", 122, 1, 18, 5, &almacen)
      .Name("articulos")
      .Mask("#,##0")
      .Right()
      .Bold();
  almacen.footer.AddLabel("Articulo(s)", 142, 1, 30, 5).Bold();
}

Tfreporteexistenciapreciocosto& freporteexistenciapreciocosto() {
  return ui::GetFormInstance<Tfreporteexistenciapreciocosto>();
}

Tfreporteexistenciapreciocosto::Tfreporteexistenciapreciocosto()
    : TStockPrintForm("freporteexistenciapreciocosto", "Reporte de existencias, precios y costos", true,
                      kStockPriceCostReportFilter) {
  cbExistenciacero.SetBounds(UniButton1.Left() + UniButton1.Width() + 16, UniButton1.Top() + 6, 220, 22);
  framesendto.SetLeft(143);
  framesendto.SetTop(195);
  framesendto.Hide();
}

void Tfreporteexistenciapreciocosto::PrepareStatement() {
  Statement s(qryreporte);
  s.Line("select * from viewprecio_venta").Line("where 1=1");
  ChosenFilters(s);
  s.Line(cbExistenciacero.Checked() ? "and ara_existencia = 0" : "and ara_existencia > 0");
  s.Line("order by cia_codigo,alm_codigo," + ArticleOrder() + ",tpi_codigo");
}

void Tfreporteexistenciapreciocosto::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  // The box of an earlier run would print the rows of this one.
  framesendto.Hide();
  PrepareStatement();
  qryreporte.Open();
  StopWhenEmpty(qryreporte);
  ppReport1 = std::make_unique<report::Report>();
  LayoutStockPriceCost(*ppReport1, qryreporte.FieldByName("cia_descripcion").AsString(), m.gsFormatCosto);
  ppReport1->SetData(&rows());
  framesendto.aenviarlog = false;
  framesendto.aproceso.clear();
  framesendto.atdo.clear();
  framesendto.anumero = "0";
  framesendto.acomentariolog.clear();
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

}  // namespace balemo::reports
