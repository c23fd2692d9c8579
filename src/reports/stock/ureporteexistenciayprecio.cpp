/*
 * Builds the printed stock list with a price or cost column, and supplies the page, columns,
 * groups and article count that other stock lists reuse. Columns come first, because groups and
 * counts are placed under them by column name. The two forms share one click: it prepares and
 * opens the query, completes the layout, prints the PDF and then logs it. The salespeople's form
 * changes just the cost expression, the title and the field in the price column, through virtual
 * methods called during that click.
 */
#include "reports/stock/ureporteexistenciayprecio.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "reports/common/pageheader.h"
#include "reports/common/unitcost.h"

namespace balemo::reports {

namespace {

// (215.9 - 203.2) / 2 gives back 6.35 mm, so the print stays centred if kStockListWidth changes.
constexpr double kMargin = (215.9 - kStockListWidth) / 2;

}  // namespace

// Both groups are created even when byLine is false and are then merely hidden, so callers can add
// to their footers without checking. The order of the AddGroup calls sets the nesting: sub-line
// inside line.
LineGroups AddLineGroups(report::Report& r, const report::Columns& list, bool byLine) {
  auto& linea = r.AddGroup("lin_codigo");
  linea.name = "linea";
  linea.reprintHeader = false;
  list.AddField(linea.header, "art_codigo", "lin_codigo", 0).Bold();
  list.AddField(linea.header, "art_descripcion", "lin_descripcion", 0).Bold();
  auto& sublinea = r.AddGroup("sbl_codigo");
  sublinea.name = "sublinea";
  sublinea.reprintHeader = false;
  list.AddField(sublinea.header, "art_codigo", "sbl_codigo", 0).Bold();
  list.AddField(sublinea.header, "art_descripcion", "sbl_descripcion", 0).Bold();
  for (report::Group* g : {&linea, &sublinea}) {
    g->header.visible = byLine;
    g->footer.visible = byLine;
  }
  // These are references into the report, so they must not outlive it.
  return {linea, sublinea};
}

double AddStockListPage(report::Report& r, const std::string& compania, const std::string& titulo) {
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  r.name = titulo;
  return AddPageHeader(r, {.compania = compania, .titulo = titulo, .filtro = "", .hora = true},
                       kStockListWidth);
}

// The warehouse group has to be added before the line groups, since a later group lies inside the
// earlier ones.
StockListGroups AddStockListGroups(report::Report& r, const report::Columns& list, bool byLine) {
  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  list.AddField(almacen.header, "art_codigo", "alm_codigo", 0, 6).Bold();
  list.AddField(almacen.header, "art_descripcion", "alm_descripcion", 0, 6).Bold();
  const LineGroups lines = AddLineGroups(r, list, byLine);
  return {almacen, lines.linea, lines.sublinea};
}

// The three fixed columns take positions 0 to 2, so the first figure lands at 3. AddArticleCount
// relies on that position; a further fixed column here means changing its indexes.
report::Columns ArticleList(report::Report& r, std::vector<report::Column> figures, double top) {
  std::vector<report::Column> cols{{.field = "art_codigo", .title = "CODIGO", .width = 25},
                                   {.field = "art_descripcion", .title = "DESCRIPCION"},
                                   {.field = "art_referencia", .title = "REFERENCIA", .width = 30}};
  for (auto& f : figures) cols.push_back(std::move(f));
  report::Columns list(std::move(cols), kStockListWidth);
  list.AddTitles(r.pageHeader, top + 1);
  r.pageHeader.AddLine(0, top + 7, kStockListWidth);
  return list;
}

// Needs a list with at least one figure, and with two when `after` is not empty, because that text
// goes under the second one. Returns the count so that the caller can name it.
report::Element& AddArticleCount(const report::Columns& list, report::Band& band, const std::string& caption,
                                 const report::Group* group, const char* after) {
  // A column is looked up by its name, or by its field when it has none: in LayoutStockList the
  // first figure is found as ara_existencia and the second as dbtCostoUnitario.
  const std::string first = list[3].name.empty() ? list[3].field : list[3].name;
  list.AddLabelBefore(band, first, caption, 1).Bold();
  auto& count = list.AddTotal(band, first, 1, group, report::CalcFunc::Count).Mask("#,##0").Bold();
  // The first figure only lends its place and width; the field counted is switched to the article
  // code.
  count.field = "art_codigo";
  if (*after) list.AddLabel(band, list[4].name.empty() ? list[4].field : list[4].name, after, 1).Bold();
  return count;
}

void LayoutStockList(report::Report& r, const StockListLayout& l) {
  const double top = AddStockListPage(r, l.compania, l.titulo);
  const auto figure = [](const std::string& field, const char* title, const std::string& mask,
                         const char* name) {
    return report::Column{.field = field,
                          .title = title,
                          .width = 24,
                          .mask = mask,
                          .align = report::Align::Right,
                          .name = name};
  };
  // The stock figure must stay first and the price second, as the count and its "producto(s)" are
  // set under them by position.
  const report::Columns list = ArticleList(r,
                                           {figure("ara_existencia", "EXISTENCIA", "#0.00", ""),
                                            figure(l.priceField, "PRECIO", l.priceMask, "dbtCostoUnitario")},
                                           top);
  auto& almacen = AddStockListGroups(r, list, l.byLine).almacen;
  AddArticleCount(list, almacen.footer, "Total", &almacen, "producto(s)").Name("productos");
  list.AddValues(r.detail, 0);
}

Tfreporteexistenciayprecio& freporteexistenciayprecio() {
  return ui::GetFormInstance<Tfreporteexistenciayprecio>();
}

Tfreporteexistenciaycostovendedores& freporteexistenciaycostovendedores() {
  return ui::GetFormInstance<Tfreporteexistenciaycostovendedores>();
}

Tfreporteexistenciayprecio::Tfreporteexistenciayprecio()
    : Tfreporteexistenciayprecio("freporteexistenciayprecio",
                                 "Reporte de existencias y precios por productos", kStockPriceReportFilter) {}

Tfreporteexistenciayprecio::Tfreporteexistenciayprecio(std::string name, const std::string& caption,
                                                       ArticleFilterSettings filter)
    : TStockPrintForm(std::move(name), caption, true, filter) {}

// The cost expression comes from the virtual method: empty for the price list, the raised cost for
// the salespeople's. It has to be in the filter before StockList builds the statement.
void Tfreporteexistenciayprecio::PrepareStatement() {
  StockListFilter f = ChosenFilter();
  f.unitCost = UnitCostExpression();
  StockList(qryinventario, f);
}

StockListLayout Tfreporteexistenciayprecio::Layout() const {
  return {.titulo = "Reporte de existencias y precios"};
}

// Runs for both forms. Layout() gives the title and the price field; company, mask and grouping
// are filled in here, so an override has no need to set them.
void Tfreporteexistenciayprecio::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qryinventario.Open();
  // Stops here when there are no rows, before the company name is read and before anything is
  // printed or logged.
  StopWhenEmpty(qryinventario);
  StockListLayout l = Layout();
  l.compania = qryinventario.FieldByName("cia_descripcion").AsString();
  l.priceMask = m.gsFormat;
  l.byLine = cblinea.Checked();
  ppReport1 = std::make_unique<report::Report>();
  LayoutStockList(*ppReport1, l);
  ppReport1->SetData(&rows());
  m.imprimirPDF(*ppReport1, false);
  // Only a file that was written is logged; no transaction is open here, so
  // the row commits at once.
  m.proceso_ejecutado("impresionexistenciacosto", "INV", "0", AuditComment(), false, "", "");
}

Tfreporteexistenciaycostovendedores::Tfreporteexistenciaycostovendedores()
    : Tfreporteexistenciayprecio("freporteexistenciaycostovendedores",
                                 "Reporte de existencias y costos para vendedores",
                                 kSalespeopleCostReportFilter) {}

// Starts from the cost column that matches the company's costing type and applies the two markups,
// read from the article under the alias "art".
std::string Tfreporteexistenciaycostovendedores::UnitCostExpression() const {
  return UnitCost(StockListCostColumn(core::UniMainModule().gs_tipo_costo), "art",
                  {CostFactor::CostMarkup, CostFactor::SalespeopleMarkup});
}

// Must name the field that carries the computed unit cost; the default art_precio would print the
// price instead.
StockListLayout Tfreporteexistenciaycostovendedores::Layout() const {
  return {.titulo = "Reporte de existencias y costos para vendedores", .priceField = "ara_costo_unitario"};
}

}  // namespace balemo::reports
