/*
 * Provides the filter panel of printed stock and article lists, and offers its choices in two
 * forms. ChosenFilter returns a StockListFilter for the StockList statement, while ChosenFilters
 * appends conditions to a statement the member writes itself; both read the same controls.
 * ArticleOrder supplies the sort that must match the grouping tick. The almacen flag decides
 * whether the warehouse row is placed, its list opened and, in ChosenFilters, its condition
 * applied.
 */
#include "reports/stock/stockprintform.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::reports {

// The print button takes its component name from the caller, so it is initialised here and not in
// the class like the other controls.
TStockPrintForm::TStockPrintForm(std::string name, const std::string& caption, bool almacen,
                                 ArticleFilterSettings filter, const std::string& printButton)
    : ReportForm(std::move(name)),
      UniButton1(&pnlfiltro, printButton, "Imprimir"),
      qryinventario(&core::UniMainModule().dbConnection),
      almacen_(almacen),
      filter_(filter, dbllinea, dblsublinea, dblmarca, editart_codigo, editart_descripcion, framearticulo),
      rows_(qryinventario) {
  SetCaption(caption);
  SetClientSize(620, 300);
  pnlfiltro.SetAlign(ui::Align::Client);
  cblinea.SetChecked(true);
  cborden.SetItems({"Código", "Descripción"});
  cborden.SetItemIndex(1);
  UniButton2.SetIcon("search");
  if (almacen) {
    panel_.Row(dblalmacen);
  } else {
    dblalmacen.ShowField(false);
  }
  panel_.Row(dbllinea).Row(dblsublinea).Row(dblmarca);
  panel_.Row(cblinea).Row(cborden, 160);
  panel_.Row(editart_codigo, 100).Beside(editart_descripcion, 200).Beside(UniButton2, 30);
  // Sits below the shared rows only; a member that adds rows to panel_ has to place the button
  // again.
  UniButton1.SetBounds(10, panel_.Top() + 10, 150, 32);
  framearticulo.SetAlign(ui::Align::Client);
  OnCreate = ui::Bind(this, &TStockPrintForm::UniFormCreate);
  UniButton1.OnClick = ui::Bind(this, &TStockPrintForm::UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &TStockPrintForm::UniButton2Click);
  CloseOnExit({&qryinventario, &framearticulo.qryConsulta, &almacenes.qryalmacenes, &filter_.qrylineas,
               &filter_.qrysublineas, &filter_.qrymarcas});
}

void TStockPrintForm::UniFormCreate() {
  if (almacen_) almacenes.Open();
  filter_.Create();
}

// Takes keys by value and extends its own copy. By line and by description, the leading keys are
// followed by line name, sub-line name, article name and article code; by code without the line
// tick, by the article code alone.
std::string TStockPrintForm::ArticleOrder(std::vector<std::string> keys, const ArticleOrderColumns& c,
                                          const std::vector<std::string>& trailing) const {
  const bool codigo = cborden.ItemIndex() == 0;
  if (cblinea.Checked()) {
    // NULL becomes an empty string because database engines differ on whether NULLs sort first or
    // last.
    keys.push_back("coalesce(" + (codigo ? c.lin : c.linName) + ",'')");
    keys.push_back("coalesce(" + (codigo ? c.sbl : c.sblName) + ",'')");
  }
  if (!codigo) keys.push_back(c.name);
  // The code follows the name even in description order, so articles with equal names keep a fixed
  // sequence.
  keys.push_back(c.code);
  keys.insert(keys.end(), trailing.begin(), trailing.end());
  return db::FoldedOrder(core::UniMainModule().dbConnection, keys);
}

StockListFilter TStockPrintForm::ChosenFilter() const {
  return {.scope = ScopePolicy::SessionCompanyUserWarehouses,
          .chosen = {.alm = dblalmacen.KeyValue()},
          .lin = dbllinea.KeyValue(),
          .sbl = dblsublinea.KeyValue(),
          .mar = dblmarca.KeyValue(),
          .art = editart_codigo.Text(),
          .descripcion = editart_descripcion.Text(),
          .order = ArticleOrder({"ara.cia_codigo", "ara.alm_codigo", "ara.tpi_codigo"},
                                {.lin = "art.lin_codigo",
                                 .sbl = "art.sbl_codigo",
                                 .linName = "lin.lin_descripcion",
                                 .sblName = "sbl.sbl_descripcion",
                                 .code = "art.art_codigo",
                                 .name = "art.art_descripcion"})};
}

std::string TStockPrintForm::AuditComment() const {
  return "Almacen: " + dblalmacen.KeyValue() + " Linea: " + dbllinea.KeyValue() +
         " SubLinea: " + dblsublinea.KeyValue() + " Marca: " + dblmarca.KeyValue();
}

// The columns carry no alias here, so the member's statement must expose each name once. Without
// the warehouse flag the chosen key is ignored and the scope gets an empty warehouse column.
void TStockPrintForm::ChosenFilters(Statement& s) const {
  const ScopeChoice chosen{.alm = dblalmacen.KeyValue()};
  if (almacen_)
    s.Scope(ScopePolicy::SessionCompanyUserWarehouses, chosen, {.div = "", .loc = ""});
  else
    s.Scope(ScopePolicy::SessionCompany, {}, {.div = "", .loc = "", .alm = ""});
  // A code made of blanks counts as none. When a code is given, the description text is not
  // applied at all.
  const std::string art = util::Trim(editart_codigo.Text());
  if (!art.empty())
    s.Equals("art_codigo", art);
  else
    s.ContainsEither("art_descripcion", "art_referencia", editart_descripcion.Text());
  s.Equals("lin_codigo", dbllinea.KeyValue()).Equals("sbl_codigo", dblsublinea.KeyValue());
  s.Equals("mar_codigo", dblmarca.KeyValue());
}

}  // namespace balemo::reports
