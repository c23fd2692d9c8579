#include "reports/statistics/uframeproductossinmovimientos.h"

#include <algorithm>
#include <climits>

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/folding.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// The stock, the cost and what was bought.
constexpr ReportColumn kExistenciaYCompras[] = {
    {"ara_existencia", "Existencia", 100, Mask::Amount},
    {"ara_costo", "Costo", 110, Mask::Cost},
    {"art_compradas", "Compradas", 100, Mask::Amount},
};

const std::vector<ReportColumn> kSinVentasColumnas =
    ProductSalesFrame::ArticleColumns("Descripción del producto", kExistenciaYCompras);

constexpr const char* kSinVentasTitulo = "PRODUCTOS SIN VENTAS";

}  // namespace

Tfframeproductossinmovimientos::Tfframeproductossinmovimientos(ui::Control* parent, std::string instanceName)
    : ProductSalesFrame(parent, std::move(instanceName), "ara") {
  qryinventario.SetConnection(&core::UniMainModule().dbConnection);
  PlaceSidePanel(8);
  lblencabezado.SetAlign(ui::Align::Top);
  lblencabezado.SetHeight(24);
  lblencabezado.SetFontBold(true);
  UniDBGrid2.SetAlign(ui::Align::Client);
  UniDBGrid2.SetDataSource(&qryinventario);
  AddColumns(UniDBGrid2, kSinVentasColumnas);
  Shows({&UniDBGrid2}, {&qryinventario});
  UniButton2.OnClick = ui::Bind(this, &Tfframeproductossinmovimientos::UniButton2Click);
}

void Tfframeproductossinmovimientos::Refresh() {
  const int64_t top = Top();
  const Filters f = Chosen();
  std::string encabezado = f.cia.empty() ? "TODAS LAS COMPANIAS" : "COMPAÑIA: " + dblcompania.Text();
  if (!f.div.empty()) encabezado += " | SUCURSAL: " + f.div;
  if (!f.alm.empty()) encabezado += " | ALMACEN: " + f.alm;
  if (!f.lin.empty()) encabezado += " | LINEA: " + linea.nombre.Text();
  if (!f.sbl.empty()) encabezado += " | SUBLINEA: " + sublinea.nombre.Text();
  lblencabezado.SetCaption(encabezado);
  UniDBGrid2.SetPageSize(static_cast<int>(std::min<int64_t>(top, INT_MAX)));

  const ScopeChoice scope{.cia = f.cia, .alm = f.alm};
  // Grouped, joined and sorted by the folded codes: on a server citext
  // would fold both codes at every step over the stock rows and the lines.
  const db::Connection& conn = core::UniMainModule().dbConnection;
  const std::string compania = db::FoldedKey(conn, "ara.cia_codigo");
  const std::string articulo = db::FoldedKey(conn, "ara.art_codigo");
  Statement s(qryinventario);
  // Sold in the range on authorised invoices, as the best-selling list
  // counts sales: a pending invoice is no sale yet in either list. An
  // article whose counted lines add up to more than zero, in any company of
  // the list, is left out of every company's rows. Summed once, ahead of the
  // stock rows: a server that scans the stock rows in parallel would
  // otherwise sum the year's lines again in every worker.
  // The article codes are folded once per group of lines (db::FoldedGroups).
  const SalesRule vendidas{
      .descriptionSearch = false, .withArticle = false, .groupPerInvoice = false, .invoicePerLine = false};
  const db::FoldedGroups vendido(conn, {{"ft.art_codigo", "k"}}, {{"ft.dfa_cantidad", "cantidad"}});
  s.Line("with v as materialized (select " + vendido.Key("k") + " k").Line(vendido.Open());
  SalesLines(s, f, vendidas);
  s.Line(vendido.Close())
      .Line("group by " + vendido.GroupBy())
      .Line("having " + vendido.SumOf("cantidad") + " > 0)");
  s.Line("select " + db::FoldedMin(conn, "ara.cia_codigo") + " cia_codigo, " +
         db::FoldedMin(conn, "ara.art_codigo") + " art_codigo, max(ara.art_descripcion) art_descripcion,")
      .Line("max(ara.art_referencia) art_referencia, sum(ara.ara_existencia) ara_existencia,")
      .Line("max(" + lFieldCosto + ") ara_costo, coalesce(max(c.cantidad), 0) art_compradas")
      .Line("from viewarticulos_almacen ara");

  // Bought in the range, whatever the document's status: a warehouse, or
  // else a division, narrows the purchases.
  s.Line("left join (select " + db::FoldedKey(conn, "dti.art_codigo") + " k, sum(dti.dti_cantidad) cantidad")
      .Line("from vwtransacciones_inv_detalle dti")
      .Line("where dti.tdo_tipo = 'CO'")
      .Line("and dti.tri_fecha between :dfecha and :hfecha")
      .Scope(ScopePolicy::UserCompanies, scope, {.cia = "dti.cia_codigo", .div = "", .loc = "", .alm = "dti.alm_codigo"})
      .Equals("dti.lin_codigo", f.lin)
      .Equals("dti.sbl_codigo", f.sbl)
      .Equals("dti.art_codigo", f.art);
  if (f.alm.empty() && !f.div.empty()) {
    s.Line("and dti.loc_codigo in (select loc.loc_codigo from localidades loc")
        .Line("where loc.cia_codigo = dti.cia_codigo and loc.div_codigo = :div_compras)");
    s.query().ParamByName("div_compras").SetAsString(f.div);
  }
  s.Line("group by " + db::FoldedKey(conn, "dti.art_codigo") + ") c on c.k = " + articulo);

  // The stock rows: positive stock, narrowed by everything but the division;
  // a description is a search only when no code is given. The sold codes are
  // looked up with "not in": a server hashes them once however many it
  // guesses there are, where an anti-join, when it guesses few (it cannot
  // count the folded groups ahead), may walk them all again for every stock
  // row: half a minute on a year of 9,000 articles sold.
  s.Line("where ara.ara_existencia > 0")
      .Line("and " + articulo + " not in (select v.k from v where v.k is not null)")
      .Scope(ScopePolicy::UserCompanies, scope, {.cia = "ara.cia_codigo", .div = "", .loc = "", .alm = "ara.alm_codigo"})
      .Equals("ara.lin_codigo", f.lin)
      .Equals("ara.sbl_codigo", f.sbl);
  if (!f.art.empty())
    s.Equals("ara.art_codigo", f.art);
  else
    s.Contains("ara.art_descripcion", f.descripcion);
  s.Line("group by " + compania + ", " + articulo)
      .Line("order by " + compania + ", " + articulo)
      .Line("limit :top");
  s.query().ParamByName("top").SetAsInteger(top);
  s.Date("dfecha", Desde()).Date("hfecha", Hasta()).Open();
}

void Tfframeproductossinmovimientos::UniButton2Click() {
  if (!qryinventario.Active()) ui::Abort();
  ExportGrid(qryinventario, kSinVentasColumnas, kSinVentasTitulo, FilterLines(kSinVentasTitulo));
}

}  // namespace balemo::reports
