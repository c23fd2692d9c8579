/*
 * Prints the rows of viewprecio_venta as one wide list, in a section per warehouse. A click on the
 * print button rebuilds the query from the filters, opens it, lays out a fresh report over the
 * rows and hands that report to the output box, which stays hidden until then. The warehouse
 * sections depend on the query's sort order, so the layout and PrepareStatement must change
 * together. The form owns the report and the box keeps just a pointer to it.
 */
#include "reports/stock/ureporteexistenciapreciocosto.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/report/columns.h"
#include "reports/common/pageheader.h"

namespace balemo::reports {

namespace {

constexpr double kCostMargin = 6.35;
// 12 by 11 inches.
constexpr double kCostPaperWidth = 304.8, kCostPaperHeight = 279.4;
// 304.8 - 2 * 6.35 leaves 292.1 mm of print; the header, the columns and the rule under the titles
// share this width.
constexpr double kCostPageWidth = kCostPaperWidth - 2 * kCostMargin;
constexpr const char* kCostAmount = "#,0.00";
// A margin keeps its percent sign in its own cell.
constexpr const char* kMarginMask = "#,0.00%";

}  // namespace

void LayoutStockPriceCost(report::Report& r, const std::string& compania, const std::string& costMask) {
  using report::Align;
  r.page = report::PageSetup::Custom(kCostPaperWidth, kCostPaperHeight);
  r.page.SetMargins(kCostMargin);
  r.name = "Reporte de Existencias, Precios y Costos";
  const double top =
      AddPageHeader(r, {.compania = compania, .titulo = r.name, .filtro = "", .hora = true}, kCostPageWidth);
  // Each figure takes its field as its element name too, so the group footer can place things
  // under a column by field name.
  const auto figure = [](const char* field, const char* title, const std::string& mask, double width = 22) {
    return report::Column{
        .field = field, .title = title, .width = width, .mask = mask, .align = Align::Right, .name = field};
  };
  // The widths given add up to 232 mm, which leaves 60.1 of the 292.1 for DESCRIPCION, the one
  // column without a width. A wider or added figure takes its room from there.
  report::Columns list({{.field = "art_codigo", .title = "CODIGO", .width = 24},
                        {.field = "art_descripcion", .title = "DESCRIPCION"},
                        {.field = "art_referencia", .title = "REFERENCIA", .width = 26.6},
                        figure("ara_existencia", "EXISTENCIA", kCostAmount),
                        figure("costo_unitario", "COSTO ACTUAL", costMask, 22.7),
                        figure("costo_unitario_mas_itbis", "COSTO CON ITBIS", costMask, 22.7),
                        figure("art_margen_minimo_venta", "MARGEN MINIMO", kMarginMask, 24),
                        figure("art_precio_venta_minimo", "PRECIO MIN. CALCULADO", kCostAmount),
                        figure("art_markup", "MARGEN VENTA", kMarginMask, 24),
                        figure("art_precio_venta", "PRECIO CALCULADO", kCostAmount),
                        figure("art_precio", "PRECIO ACTUAL", kCostAmount)},
                       kCostPageWidth);
  list.fontSize = 7.5;
  auto& ph = r.pageHeader;
  list.AddTitles(ph, top + 1, 8);
  ph.AddLine(0, top + 10, kCostPageWidth);
  list.AddValues(r.detail, 0);

  // The group breaks when alm_codigo changes from one row to the next, so rows of one warehouse
  // must arrive together.
  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  almacen.keepTogether = true;
  list.AddField(almacen.header, "art_codigo", "alm_codigo", 1).Bold();
  list.AddField(almacen.header, "art_descripcion", "alm_descripcion", 1).Bold().width =
      list.Span("art_descripcion", "art_referencia");
  // Added without text because the warehouse name is known only while printing; beforePrint finds
  // the label by this name.
  list.AddLabelBefore(almacen.footer, "ara_existencia", "", 1).Name("lbltotal_almacen").Bold().Wrap();
  almacen.footer.beforePrint = [](report::PrintContext& c) {
    c["lbltotal_almacen"].text = "Total " + c.AsString("alm_descripcion");
  };
  list.AddTotal(almacen.footer, "ara_existencia", 1, &almacen, report::CalcFunc::Count)
      .Name("articulos")
      .Mask("#,##0")
      .Bold();
  list.AddLabel(almacen.footer, "costo_unitario", "Articulo(s)", 1).Bold();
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
  // Either choice leaves out negative stock.
  s.Line(cbExistenciacero.Checked() ? "and ara_existencia = 0" : "and ara_existencia > 0");
  // Company and warehouse lead the sort to keep each warehouse's rows in one group.
  s.Line("order by " + ArticleOrder({"cia_codigo", "alm_codigo"}, {}, {"tpi_codigo"}));
}

void Tfreporteexistenciapreciocosto::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  // The box of an earlier run would print the rows of this one.
  framesendto.Hide();
  PrepareStatement();
  qryreporte.Open();
  // Nothing below runs without a row, so the company name can be read from the current row.
  StopWhenEmpty(qryreporte);
  // Replacing the report destroys the previous one, which the box may still point to until
  // aReporte is set again below; the box is hidden during that time.
  ppReport1 = std::make_unique<report::Report>();
  LayoutStockPriceCost(*ppReport1, qryreporte.FieldByName("cia_descripcion").AsString(), m.gsFormatCosto);
  ppReport1->SetData(&rows());
  // The box keeps its fields between runs, so each is set here before it is shown, with logging
  // turned off.
  framesendto.aenviarlog = false;
  framesendto.aproceso.clear();
  framesendto.atdo.clear();
  framesendto.anumero = "0";
  framesendto.acomentariolog.clear();
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

}  // namespace balemo::reports
