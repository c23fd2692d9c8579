#include "reports/stock/ureportedeproductos.h"

#include "reports/common/pageheader.h"
#include "reports/stock/ureporteexistenciayprecio.h"

namespace balemo::reports {

namespace {

constexpr double kCatalogueMargin = 6.35;
constexpr double kCataloguePageWidth = 215.9 - 2 * kCatalogueMargin;
constexpr const char* kCatalogueAmount = "#,0.00";

// A count of the products printed since the group started (the whole list without one).
void AddCount(report::Band& band, const std::string& caption, const report::Group* group) {
  band.AddLabel(caption, 27, 1, 75, 5).Bold();
  band.AddCalc(report::CalcFunc::Count, "art_codigo", 104, 1, 20, 5, group).Mask("#,0").Right().Bold();
}

}  // namespace

void LayoutProductCatalogue(report::Report& r, bool byLine) {
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kCatalogueMargin);
  // The title as the catalogue has always printed it.
  r.name = "Repote de productos";
  const double top =
      AddPageHeader(r, {.titulo = r.name, .filtro = "", .campoCompania = "cia_descripcion", .hora = true},
                    kCataloguePageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("CODIGO", 0, top + 1, 25, 5).Bold();
  ph.AddLabel("DESCRIPCION", 27, top + 1, 90, 5).Bold();
  ph.AddLabel("REFERENCIA", 119, top + 1, 30, 5).Bold();
  ph.AddLabel("PRECIO DET.", 150, top + 1, 24, 5).Bold().Right();
  ph.AddLabel("PRECIO P.M.", 176, top + 1, kCataloguePageWidth - 176, 5).Bold().Right();
  ph.AddLine(0, top + 7, kCataloguePageWidth);

  const LineGroups groups = AddLineGroups(r, byLine);
  AddCount(groups.linea.footer, "Cantidad de producto(s) por linea:", &groups.linea);
  AddCount(groups.sublinea.footer, "Cantidad de producto(s) por sublinea:", &groups.sublinea);

  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 25, 5);
  d.AddField("art_descripcion", 27, 0, 90, 5);
  d.AddField("art_referencia", 119, 0, 30, 5);
  d.AddField("art_precio", 150, 0, 24, 5).Mask(kCatalogueAmount).Right();
  d.AddField("art_otro_precio", 176, 0, kCataloguePageWidth - 176, 5).Mask(kCatalogueAmount).Right();

  AddCount(r.summary, "Cantidad de producto(s):", nullptr);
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
  s.Line("order by cia_codigo,tpi_codigo," + ArticleOrder());
}

void Tfreportedeproductos::UniButton1Click() {
  // The box of an earlier run would print the rows of this one.
  framesendto.Hide();
  PrepareStatement();
  qryinventario.Open();
  StopWhenEmpty(qryinventario);
  ppReport1 = std::make_unique<report::Report>();
  LayoutProductCatalogue(*ppReport1, cblinea.Checked());
  ppReport1->SetData(&rows());
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

}  // namespace balemo::reports
