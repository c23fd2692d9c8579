/*
 * Prints the article catalogue, with two prices per article and counts by line, by subline and
 * overall. The button handler opens the filtered query, builds the report over its rows and passes
 * it to the send frame, which stays hidden until a report is ready. The report belongs to the
 * form; the frame only points to it.
 */
#include "reports/stock/ureportedeproductos.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "reports/common/pageheader.h"
#include "reports/stock/ureporteexistenciayprecio.h"

namespace balemo::reports {

namespace {

constexpr double kCatalogueMargin = 6.35;
constexpr double kCataloguePageWidth = 215.9 - 2 * kCatalogueMargin;
// Groups thousands and keeps two decimals: 1234.5 prints as 1,234.50.
constexpr const char* kCatalogueAmount = "#,0.00";

}  // namespace

void LayoutProductCatalogue(report::Report& r, bool byLine) {
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kCatalogueMargin);
  // The title as the catalogue has always printed it.
  r.name = "Repote de productos";
  const double top =
      AddPageHeader(r, {.titulo = r.name, .filtro = "", .campoCompania = "cia_descripcion", .hora = true},
                    kCataloguePageWidth);
  // Gives both price columns the same width, mask and right alignment, so they differ only in
  // field and title.
  const auto price = [](const char* field, const char* title) {
    return report::Column{
        .field = field, .title = title, .width = 24, .mask = kCatalogueAmount, .align = report::Align::Right};
  };
  const report::Columns list =
      ArticleList(r, {price("art_precio", "PRECIO DET."), price("art_otro_precio", "PRECIO P.M.")}, top);
  const LineGroups groups = AddLineGroups(r, list, byLine);
  // Each footer counter is handed its own group, while the one in the summary gets none and counts
  // the whole report.
  AddArticleCount(list, groups.linea.footer, "Cantidad de producto(s) por linea:", &groups.linea);
  AddArticleCount(list, groups.sublinea.footer, "Cantidad de producto(s) por sublinea:", &groups.sublinea);
  list.AddValues(r.detail, 0);
  AddArticleCount(list, r.summary, "Cantidad de producto(s):", nullptr);
}

Tfreportedeproductos& freportedeproductos() { return ui::GetFormInstance<Tfreportedeproductos>(); }

Tfreportedeproductos::Tfreportedeproductos()
    : TStockPrintForm("freportedeproductos", "Reporte de productos", false, kProductCatalogueFilter,
                      "btnimprimir") {
  framesendto.SetLeft(136);
  framesendto.SetTop(195);
  framesendto.Hide();
}

void Tfreportedeproductos::PrepareStatement() {
  Statement s(qryinventario);
  s.Line("select *").Line("from viewarticulos").Line("where 1=1");
  ChosenFilters(s);
  s.Line("order by " + ArticleOrder({"cia_codigo", "tpi_codigo"}));
}

void Tfreportedeproductos::UniButton1Click() {
  // The box of an earlier run would print the rows of this one.
  framesendto.Hide();
  PrepareStatement();
  qryinventario.Open();
  // With no rows the run ends here and the frame stays hidden.
  StopWhenEmpty(qryinventario);
  ppReport1 = std::make_unique<report::Report>();
  LayoutProductCatalogue(*ppReport1, cblinea.Checked());
  ppReport1->SetData(&rows());
  // Assigning ppReport1 has just destroyed the previous report, so the frame's plain pointer must
  // be renewed before the frame is shown again.
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

}  // namespace balemo::reports
