/*
 * Builds the filter panel that the printed stock lists have in common and turns what the user
 * picked there into a StockListFilter. The constructor lays out the controls and hands the article
 * filter references to them; UniFormCreate then loads the user's warehouses before the article
 * filter prepares its own lists. A derived list calls ChosenFilter for its statement, and
 * AuditComment reads the same lookups, so the two agree as long as no choice changes between the
 * calls.
 */
#include "reports/stock/stocklistform.h"

#include "core/uunimainmodule.h"

namespace balemo::reports {

StockListForm::StockListForm(std::string name, const std::string& caption, ArticleFilterSettings filter)
    : ReportForm(std::move(name)),
      qryinventario(&core::UniMainModule().dbConnection),
      data_(qryinventario),
      filter_(filter, dbllinea, dblsublinea, editart_codigo, editart_descripcion, framearticulo) {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption(caption);
  pnlfiltro.SetAlign(ui::Align::Client);
  dblalmacen.SetList(&m.qryalmacenesusuarios, "alm_codigo", "alm_descripcion_codigo");
  dblmarca.SetList(&m.qrymarcas, "MAR_CODIGO", "MAR_DESCRIPCION");
  cblinea.SetChecked(true);
  cborden.SetItems({"Código", "Descripción"});
  cborden.SetItemIndex(1);
  UniButton2.SetIcon("search");
  rows_.Row(lblalmacen, dblalmacen)
      .Row(lbllinea, dbllinea)
      .Row(lblsublinea, dblsublinea)
      .Row(lblmarca, dblmarca);
  rows_.Row(cblinea).Row(lblorden, cborden, 160);
  rows_.Row(lblproducto, editart_codigo, 100).Beside(editart_descripcion, 200).Beside(UniButton2, 30);
  framearticulo.SetAlign(ui::Align::Client);
  OnCreate = ui::Bind(this, &StockListForm::UniFormCreate);
  UniButton2.OnClick = ui::Bind(this, &StockListForm::UniButton2Click);
  CloseOnExit({&qryinventario, &framearticulo.qryConsulta});
}

// The warehouse query belongs to the main module and can still be open from earlier use, so it is
// closed and bound again to the session's company and user.
void StockListForm::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  m.qryalmacenesusuarios.Close();
  m.qryalmacenesusuarios.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  m.qryalmacenesusuarios.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
  m.qryalmacenesusuarios.Open();
  filter_.Create();
}

// Leaves includeZero, stock and unitCost at their defaults: the list gets stock above zero and no
// ara_costo_unitario column unless the caller changes the result.
StockListFilter StockListForm::ChosenFilter() const {
  return {.scope = ScopePolicy::SessionCompanyUserWarehouses,
          .chosen = {.alm = dblalmacen.KeyValue()},
          .lin = dbllinea.KeyValue(),
          .sbl = dblsublinea.KeyValue(),
          .mar = dblmarca.KeyValue(),
          .art = editart_codigo.Text(),
          .descripcion = editart_descripcion.Text(),
          .order = PrintedStockOrder(cblinea.Checked(), cborden.ItemIndex() == 0)};
}

std::string StockListForm::AuditComment() const {
  return "Almacen: " + dblalmacen.KeyValue() + " Linea: " + dbllinea.KeyValue() +
         " SubLinea: " + dblsublinea.KeyValue() + " Marca: " + dblmarca.KeyValue();
}

}  // namespace balemo::reports
