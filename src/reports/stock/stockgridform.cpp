/*
 * Gives the on-screen stock lists their common filter panel, grid and search. A derived form lays
 * out the panel with PlaceFilters, sets the columns with SetGridColumns and implements Filter,
 * usually starting from SharedFilter. A click on UniButton1 then passes that filter to StockList,
 * opens qryinventario and, when rows came, calls Opened and folds the panel away.
 */
#include "reports/stock/stockgridform.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::reports {

// filter_ is built from the panel's controls and framearticulo, so it must stay declared after
// them in the class.
TStockGridForm::TStockGridForm(std::string name, const std::string& caption, ArticleFilterSettings filter)
    : ReportForm(std::move(name)),
      qryinventario(&core::UniMainModule().dbConnection),
      filter_(filter, dbllinea, dblsublinea, dblmarca, editart_codigo, editart_descripcion, framearticulo) {
  SetCaption(caption);
  SetClientSize(1000, 620);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetCollapsible(true);
  pnlfiltro.SetAlign(ui::Align::Top);
  cborden.SetItems({"Código", "Descripción", "Referencia"});
  cborden.SetItemIndex(1);
  cbitbis.SetChecked(true);
  UniButton1.SetIcon("search");
  UniDBGrid1.SetAlign(ui::Align::Client);
  UniDBGrid1.SetDataSource(&qryinventario);
  OnCreate = ui::Bind(this, &TStockGridForm::UniFormCreate);
  OnActivate = [this](ui::Control&) { UniFormActivate(); };
  UniButton1.OnClick = ui::Bind(this, &TStockGridForm::UniButton1Click);
  CloseOnExit({&qryinventario, &framearticulo.qryConsulta, &almacenes.qryalmacenes,
               &filter_.qrylineas, &filter_.qrysublineas, &filter_.qrymarcas});
}

void TStockGridForm::PlaceFilters(std::initializer_list<ui::Layout::Field> first,
                                  std::initializer_list<ui::Control*> buttons) {
  ui::Layout rows({.labelHeight = 18, .labelGap = 2, .rowHeight = 26});
  // An empty list adds no row, so a form without fields of its own starts with the warehouse row.
  if (first.size() > 0) rows.Fields(first);
  rows.Fields({{dblalmacen, 220},
               {dbllinea, 200},
               {dblsublinea, 200},
               {dblmarca, 200}});
  rows.Fields({{editart_codigo, 110}, {cborden, 130}});
  rows.Beside(editart_descripcion, 260).Beside(cbexistenciacero, 220).Beside(cbitbis, 170);
  for (ui::Control* b : buttons) rows.Beside(*b, 70, 28);
  framearticulo.SetBounds(rows.Right() + 10, 4, 520, 300);
  // The article frame reaches down to 4 + 300 = 304, so the panel is at least 310 + 4 = 314 high
  // even when the rows end sooner.
  pnlfiltro.SetHeight(std::max(rows.Top(), 310) + 4);
}

// Run as the OnCreate handler and not from the constructor, where a derived form's OpenWarehouses
// would not yet be reached.
void TStockGridForm::UniFormCreate() {
  OpenWarehouses();
  filter_.Create();
}

void TStockGridForm::OpenWarehouses() { almacenes.Open(); }

void TStockGridForm::UniFormActivate() { cbitbis.SetChecked(true); }

// The order and the tax box are not read here: the derived form applies the order itself and
// passes the tax, when wanted, among the factors.
StockListFilter TStockGridForm::SharedFilter(std::initializer_list<CostFactor> factors) {
  const core::TUniMainModule& m = core::UniMainModule();
  return {.chosen = {.alm = dblalmacen.KeyValue()},
          .lin = dbllinea.KeyValue(),
          .sbl = dblsublinea.KeyValue(),
          .mar = dblmarca.KeyValue(),
          .art = editart_codigo.Text(),
          .descripcion = editart_descripcion.Text(),
          .includeZero = cbexistenciacero.Checked(),
          .unitCost = UnitCost(StockListCostColumn(m.gs_tipo_costo), "art", factors)};
}

// GridColumns returns a view of columns_, so a view taken before this call is no longer valid
// after it.
void TStockGridForm::SetGridColumns(const char* descripcionTitle, const char* last, const char* lastTitle) {
  columns_ = {{"art_codigo", "Código", 110},
              {"art_descripcion", descripcionTitle, 280},
              {"art_referencia", "Referencia", 120},
              {"ara_existencia", "Existencia", 100, Mask::Amount},
              {"ara_costo_unitario", "Costo", 110, Mask::Cost},
              {"art_precio", "Precio", 110, Mask::Amount},
              {last, lastTitle, 200}};
  AddColumns(UniDBGrid1, columns_);
}

void TStockGridForm::UniButton1Click() {
  StockList(qryinventario, Filter());
  {
    // A company's whole stock joined to its articles, read at random.
    const db::MappedReads mapped(core::UniMainModule().dbConnection);
    // The inner block ends mapped here, so it covers the opening of the list and not the steps
    // that follow.
    qryinventario.Open();
  }
  // Without rows the handler ends here, so Opened can count on having rows and the filters stay in
  // view for another try.
  StopWhenEmpty(qryinventario);
  Opened();
  pnlfiltro.SetCollapsed(true);
}

}  // namespace balemo::reports
