/*
 * Turns the choices of a stock, price and cost report into a StockListFilter and leaves the
 * listing to the base form. The company picker drives the rest: the article filter reads its
 * company from it, and the warehouses, lines and brands are reloaded when it changes. The grid
 * opened by the base is also what the Excel export writes.
 */
#include "reports/statistics/uestadisticasdeinventario.h"

#include "core/uunimainmodule.h"

namespace balemo::reports {

namespace {

constexpr const char* kCaption = "Reporte de existencias, precios y costos";

// Every warehouse of the chosen company, whatever the user's own places.
constexpr core::CompanyListOf kAlmacenes{R"sql(
select a.*, '[' || a.alm_codigo || '] ' || coalesce(a.alm_descripcion, '') descripcion
from almacenes a
where a.cia_codigo = :cia_codigo
order by upper(a.alm_descripcion))sql",
                                         "alm_codigo", "descripcion"};

}  // namespace

Tfestadisticasdeinventario& festadisticasdeinventario() {
  return ui::GetFormInstance<Tfestadisticasdeinventario>();
}

Tfestadisticasdeinventario::Tfestadisticasdeinventario()
    : TStockGridForm("festadisticasdeinventario", kCaption, kInventoryStatisticsFilter),
      warehouses_({{&qryalmacenes, &dblalmacen, &kAlmacenes}}, "") {
  SetGridColumns("Descripción del producto", "descripcion", "Descripción");
  cborden.label.SetCaption("Ordenado");
  cbgrupo.SetItems({"Todas", "Compañía", "Almacén"});
  cbgrupo.SetItemIndex(Todas);
  btnexcel.SetIcon("excel");
  PlaceFilters({{dblcompania, 220}, {cbgrupo, 130}}, {&UniButton1, &btnexcel});
  // A callback and not a value, so the article filter can ask for the company chosen at that
  // moment.
  articleFilter().SetCompany([this] { return Company(); });
  dblcompania.OnChange = ui::Bind(this, &Tfestadisticasdeinventario::dblcompaniaChange);
  btnexcel.OnClick = ui::Bind(this, &Tfestadisticasdeinventario::btnexcelClick);
  CloseOnExit({&dblcompania.qrycompanias(), &qryalmacenes});
}

// The company picker opens first, on the session's company, because the warehouse list is asked
// for the company the article filter takes from that picker.
void Tfestadisticasdeinventario::OpenWarehouses() {
  core::TUniMainModule& m = core::UniMainModule();
  dblcompania.Open(m.gs_cia_codigo);
  warehouses_.Open(articleFilter().Company());
}

// The caption is set again after the base's activation, so this form's title is the one that
// stays.
void Tfestadisticasdeinventario::UniFormActivate() {
  TStockGridForm::UniFormActivate();
  SetCaption(kCaption);
}

void Tfestadisticasdeinventario::dblcompaniaChange() {
  warehouses_.Open(articleFilter().Company());
  articleFilter().OpenLists();
}

StockListFilter Tfestadisticasdeinventario::Filter() {
  // The sales tax joins the cost factors only while cbitbis is checked; otherwise the factor list
  // is empty.
  StockListFilter f = cbitbis.Checked() ? SharedFilter({CostFactor::SalesTax}) : SharedFilter({});
  // An empty company stands for the user's companies, never every company of the database.
  f.scope = ScopePolicy::UserCompanies;
  f.chosen.cia = Company();
  const int g = cbgrupo.ItemIndex();
  // An index that is neither Compania nor Almacen, such as -1 for no selection, falls back to all
  // companies together.
  f.grouping = g == Compania  ? StockGrouping::PerCompany
               : g == Almacen ? StockGrouping::PerWarehouse
                              : StockGrouping::AllCompanies;
  // Needs f.grouping, so it must come after the grouping is settled.
  f.order = GroupedOrder(core::UniMainModule().dbConnection, cborden.ItemIndex(), f.grouping);
  return f;
}

// A page as long as the result: 340 records give one page of 340 rows.
void Tfestadisticasdeinventario::Opened() { UniDBGrid1.SetPageSize(qryinventario.RecordCount()); }

std::vector<std::string> Tfestadisticasdeinventario::ExportHeading() const {
  std::vector<std::string> lines{"CONSULTA DE INVENTARIO"};
  // Only chosen filters get a line: a company without a warehouse gives two lines, the title and
  // the company.
  if (!dblcompania.KeyValue().empty()) lines.push_back("COMPAÑIA: " + dblcompania.Text());
  if (!dblalmacen.KeyValue().empty()) lines.push_back("ALMACEN: " + dblalmacen.Text());
  return lines;
}

void Tfestadisticasdeinventario::btnexcelClick() {
  if (!qryinventario.Active()) return;
  ExportGrid(qryinventario, GridColumns(), "CONSULTA DE INVENTARIO", ExportHeading());
}

}  // namespace balemo::reports
