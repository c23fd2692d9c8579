/*
 * Two forms show the same stock grid. The protected constructor sets the columns and places the
 * filters for both, and the salespeople's form passes its own name and caption through it. What
 * differs is Filter, which each form builds from SharedFilter with its own cost factors before
 * adding the scope and the row order.
 */
#include "reports/stock/uconsultaexistenciasprecioscostos.h"

#include "core/uunimainmodule.h"

namespace balemo::reports {

Tfconsultaexistenciasprecioscostos& fconsultaexistenciasprecioscostos() {
  return ui::GetFormInstance<Tfconsultaexistenciasprecioscostos>();
}

Tfconsultaexistenciasprecioscostosvendedores& fconsultaexistenciasprecioscostosvendedores() {
  return ui::GetFormInstance<Tfconsultaexistenciasprecioscostosvendedores>();
}

Tfconsultaexistenciasprecioscostos::Tfconsultaexistenciasprecioscostos()
    : Tfconsultaexistenciasprecioscostos("fconsultaexistenciasprecioscostos",
                                         "Consulta de existencias, precios y costos") {}

Tfconsultaexistenciasprecioscostos::Tfconsultaexistenciasprecioscostos(std::string name,
                                                                       const std::string& caption)
    : TStockGridForm(std::move(name), caption, kStockQueryFilter) {
  SetGridColumns("Descripción", "alm_descripcion", "Almacén");
  PlaceFilters({}, {&UniButton1});
}

StockListFilter Tfconsultaexistenciasprecioscostos::Filter() {
  // The box is read on every call, so the tax follows its state at that moment.
  StockListFilter f = cbitbis.Checked() ? SharedFilter({CostFactor::SalesTax}) : SharedFilter({});
  f.scope = ScopePolicy::SessionCompanyUserWarehouses;
  f.order = PerRowOrder(core::UniMainModule().dbConnection, cborden.ItemIndex());
  return f;
}

Tfconsultaexistenciasprecioscostosvendedores::Tfconsultaexistenciasprecioscostosvendedores()
    : Tfconsultaexistenciasprecioscostos("fconsultaexistenciasprecioscostosvendedores",
                                         "Consulta de existencias, precios y costos para vendedores") {
  cbitbis.SetCaption("ITBIS Incluido");
  // The box only informs here: this form's Filter adds SalesTax without reading it, so a click
  // could change nothing.
  cbitbis.SetEnabled(false);
  cbitbis.SetReadOnly(true);
}

StockListFilter Tfconsultaexistenciasprecioscostosvendedores::Filter() {
  // This replaces the base Filter and does not call it, so a change to the scope or order there
  // has to be repeated here.
  StockListFilter f = SharedFilter({CostFactor::SalespeopleMarkup, CostFactor::SalesTax});
  f.scope = ScopePolicy::SessionCompanyUserWarehouses;
  f.order = PerRowOrder(core::UniMainModule().dbConnection, cborden.ItemIndex());
  return f;
}

}  // namespace balemo::reports
