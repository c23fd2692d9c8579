#include "reports/statistics/uframeestadisticasinventario.h"

#include <algorithm>
#include <climits>

#include "core/accesslists.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/folding.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// A typed description narrows the sales; the customer's group is asked of
// each invoice apart.
constexpr ProductSalesFrame::SalesRule kVentasContadas{
    .descriptionSearch = true, .withArticle = false, .groupPerInvoice = true, .invoicePerLine = false};

// What was sold, the stock and the current cost: of each article in the
// list, of each group in the breakdown.
constexpr ReportColumn kVendidas[] = {
    {"dfa_cantidad", "Vendidas", 100, Mask::Amount},
    {"ara_existencia_articulo", "Existencia", 100, Mask::Amount},
    {"ara_costo_articulo", "Costo Actual", 110, Mask::Cost},
};

const std::vector<ReportColumn> kMasVendidosLista = ProductSalesFrame::ArticleColumns("Descripción", kVendidas);

// The breakdown's second column takes the grouping's title.
const std::vector<ReportColumn> kMasVendidosDetalle = [] {
  std::vector<ReportColumn> columns{{"codigo", "Código", 90}, {"descripcion", "Compañía", 300}};
  columns.insert(columns.end(), std::begin(kVendidas), std::end(kVendidas));
  return columns;
}();

// What each grouping of the breakdown shows and sums by, and the table that
// names its groups, joined to the lines or, on a server, to the sums (v) of
// the article's lines by company and group. The company and division
// groupings show the stock of the whole company (or of the chosen
// warehouse); the warehouse grouping that of the warehouse of the sale.
struct GrupoMasVendidos {
  const char* titulo;
  const char* codigo;
  const char* descripcion;
  const char* join;
  const char* grupo;
  bool almacenDeLaVenta;
  const char* joinSumas;
};
constexpr GrupoMasVendidos kMasVendidosGrupos[] = {
    {"Compañía", "fac.cia_codigo", "max(cia.cia_descripcion)",
     "left join companias cia on cia.cia_codigo = fac.cia_codigo", "fac.cia_codigo", false,
     "left join companias cia on cia.cia_codigo = v.cia_codigo"},
    {"División/Sucursal", "loc.div_codigo", "max(dvs.descripcion)",
     "left join divisiones dvs on dvs.cia_codigo = loc.cia_codigo and dvs.div_codigo = loc.div_codigo",
     "fac.cia_codigo,loc.div_codigo", false,
     "left join divisiones dvs on dvs.cia_codigo = v.cia_codigo and dvs.div_codigo = v.codigo"},
    {"Almacén", "ft.alm_codigo", "max(alm.alm_descripcion)",
     "left join almacenes alm on alm.cia_codigo = ft.cia_codigo and alm.alm_codigo = ft.alm_codigo",
     "fac.cia_codigo,ft.alm_codigo", true,
     "left join almacenes alm on alm.cia_codigo = v.cia_codigo and alm.alm_codigo = v.codigo"},
};

}  // namespace

Tfframeestadisticasinventario::Tfframeestadisticasinventario(ui::Control* parent, std::string instanceName)
    : ProductSalesFrame(parent, std::move(instanceName), "aa") {
  core::TUniMainModule& mm = core::UniMainModule();
  for (db::Query* q : {&qryinventario, &qrydetalle}) q->SetConnection(&mm.dbConnection);
  rgGrupo.SetBounds(8, 8, 128, 100);
  rgGrupo.SetItems({"Compañía", "División", "Almacén"});
  rgGrupo.SetItemIndex(Compania);
  PlaceSidePanel(116);

  UniDBGrid1.SetAlign(ui::Align::Top);
  UniDBGrid1.SetHeight(280);
  UniDBGrid1.SetDataSource(&qryinventario);
  AddColumns(UniDBGrid1, kMasVendidosLista);
  UniDBGrid2.SetAlign(ui::Align::Client);
  UniDBGrid2.SetDataSource(&qrydetalle);
  AddColumns(UniDBGrid2, kMasVendidosDetalle);
  Shows({&UniDBGrid1, &UniDBGrid2}, {&qrydetalle, &qryinventario});

  rgGrupo.OnChange = ui::Bind(this, &Tfframeestadisticasinventario::getreporte);
  UniDBGrid1.OnClick = ui::Bind(this, &Tfframeestadisticasinventario::getreporte);
  UniButton2.OnClick = ui::Bind(this, &Tfframeestadisticasinventario::UniButton2Click);
}

void Tfframeestadisticasinventario::Refresh() {
  const int64_t top = Top();
  UniDBGrid1.SetPageSize(static_cast<int>(std::min<int64_t>(top, INT_MAX)));
  const Filters f = Chosen();
  // The stock and cost of an article cover the user's companies, whatever
  // company, division or warehouse narrows the sales.
  const std::vector<std::string> companias = core::InListValues(core::UniMainModule().gsciasusr);
  // The sales are summed per folded article code, each article keeping one
  // company's spelling of it.
  const db::Connection& conn = core::UniMainModule().dbConnection;
  const db::FoldedGroups ventas(
      conn, {{"ft.art_codigo", "art_codigo", true}, {"fac.cia_codigo", "cia_codigo", false}},
      {{"ft.dfa_cantidad", "dfa_cantidad"}});
  Statement s(qryinventario);
  s.Line("select t.art_codigo,")
      .Line("(select max(art.art_descripcion) from articulos art where art.cia_codigo = t.cia_codigo")
      .Line("and art.art_codigo = t.art_codigo) art_descripcion,")
      .Line("(select max(art.art_referencia) from articulos art where art.cia_codigo = t.cia_codigo")
      .Line("and art.art_codigo = t.art_codigo) art_referencia,")
      .Line("t.dfa_cantidad,")
      .Line("(select sum(aa.ara_existencia) from viewarticulos_almacen aa where aa.art_codigo = t.art_codigo")
      .In("aa.cia_codigo", companias)
      .Line(") ara_existencia_articulo,")
      .Line("(select max(" + lFieldCosto + ") from viewarticulos_almacen aa where aa.art_codigo = t.art_codigo")
      .In("aa.cia_codigo", companias)
      .Line(") ara_costo_articulo")
      // The article's names as a company that sold it keeps them.
      .Line("from (select " + ventas.CodeOf("art_codigo") + " art_codigo, " + ventas.CodeOf("cia_codigo") +
            " cia_codigo, " + ventas.SumOf("dfa_cantidad") + " dfa_cantidad")
      .Line(ventas.Open());
  SalesLines(s, f, kVentasContadas);
  s.Line(ventas.Close())
      .Line("group by " + ventas.GroupBy())
      .Line("order by " + ventas.SumOf("dfa_cantidad") + " desc, " + ventas.Key("art_codigo"))
      .Line("limit :top) t")
      .Line("order by t.dfa_cantidad desc, t.art_codigo");
  s.query().ParamByName("top").SetAsInteger(top);
  s.Date("dfecha", Desde()).Date("hfecha", Hasta()).Open();
  getreporte();
}

void Tfframeestadisticasinventario::getreporte() {
  if (!qryinventario.Active()) return;
  const int grupo = std::clamp(rgGrupo.ItemIndex(), 0, static_cast<int>(Almacen));
  const GrupoMasVendidos& a = kMasVendidosGrupos[grupo];
  UniDBGrid2.SetColumnTitle("descripcion", a.titulo);
  const Filters f = Chosen();
  // On a server the article's lines are summed first by company, group and
  // type of article, each line reaching its invoice by its key; only those
  // few sums meet the article, the group's name and the stock. Every line
  // joined to its article and folded at each comparison costs most of the
  // statement there.
  const bool enDosPasos = db::GroupsByStoredCodesFirst(core::UniMainModule().dbConnection);
  const std::string art = enDosPasos ? "v.art_codigo" : "ft.art_codigo";
  const std::string cia = enDosPasos ? "v.cia_codigo" : "fac.cia_codigo";
  const std::string codigo = enDosPasos ? "v.codigo" : a.codigo;
  // The stock rows beside each group: its company, and its warehouse.
  const auto stockRows = [&](Statement& s) {
    s.Line("where aa.art_codigo = " + art + " and aa.cia_codigo = " + cia);
    if (a.almacenDeLaVenta)
      s.Line("and aa.alm_codigo = " + codigo);
    else
      s.Equals("aa.alm_codigo", f.alm);
  };
  // The lines of the article that count. Bound even when empty: an empty
  // list gives an empty breakdown. The line's own company, narrowed as the
  // invoice's is, lets a server find the article's lines along their index
  // by company and article.
  const auto lineas = [&](Statement& s, bool withArticle, const std::string& joins) {
    SalesLines(s, f,
               {.descriptionSearch = true,
                .withArticle = withArticle,
                .groupPerInvoice = false,
                .invoicePerLine = enDosPasos},
               joins);
    s.Line("and ft.art_codigo = :art_codigo")
        .Scope(ScopePolicy::UserCompanies, {.cia = f.cia},
               {.cia = "ft.cia_codigo", .div = "", .loc = "", .alm = ""});
  };
  Statement s(qrydetalle);
  s.Line("select " + art + ", " + cia + ", " + codigo + " codigo, " + a.descripcion + " descripcion,")
      .Line("sum(" + (enDosPasos ? std::string("v") : std::string("ft")) +
            ".dfa_cantidad) dfa_cantidad, max(art.art_descripcion) art_descripcion,")
      .Line("(select sum(aa.ara_existencia) from viewarticulos_almacen aa");
  stockRows(s);
  s.Line(") ara_existencia_articulo,").Line("(select max(" + lFieldCosto + ") from viewarticulos_almacen aa");
  stockRows(s);
  s.Line(") ara_costo_articulo");
  if (enDosPasos) {
    // Summed by the codes as stored (bytes), each group's own spelling
    // given back as a code: the outer grouping folds the few sums.
    const db::Connection& conn = core::UniMainModule().dbConnection;
    std::string codigos, claves;
    for (const auto& [columna, nombre] : {std::pair<std::string, std::string>{"ft.art_codigo", "art_codigo"},
                                         {"fac.cia_codigo", "cia_codigo"},
                                         {"ft.tpi_codigo", "tpi_codigo"},
                                         {a.codigo, "codigo"}}) {
      codigos += db::FoldedMin(conn, columna) + " " + nombre + ", ";
      claves += (claves.empty() ? "" : ", ") + db::StoredKey(conn, columna);
    }
    s.Line("from (select " + codigos + "sum(ft.dfa_cantidad) dfa_cantidad");
    lineas(s, false, "");
    s.Line("group by " + claves + ") v")
        .Line("left join articulos art on art.cia_codigo = v.cia_codigo and art.tpi_codigo = v.tpi_codigo")
        .Line("and art.art_codigo = v.art_codigo")
        .Line(a.joinSumas)
        .Line("group by v.art_codigo, v.cia_codigo, v.codigo")
        .Line("order by sum(v.dfa_cantidad) desc, v.art_codigo, v.cia_codigo, v.codigo");
  } else {
    lineas(s, true, a.join);
    s.Line(std::string("group by ft.art_codigo,") + a.grupo)
        .Line(std::string("order by sum(ft.dfa_cantidad) desc, ft.art_codigo,") + a.grupo);
  }
  s.query().ParamByName("art_codigo").SetAsString(
      qryinventario.IsEmpty() ? std::string() : qryinventario.FieldByName("art_codigo").AsString());
  s.Date("dfecha", Desde()).Date("hfecha", Hasta()).Open();
}

void Tfframeestadisticasinventario::UniButton2Click() {
  if (!qryinventario.Active()) ui::Abort();
  ExportGrid(qryinventario, kMasVendidosLista, "PRODUCTOS MAS VENDIDOS", FilterLines("PRODUCTOS MAS VENDIDOS"));
  if (!qrydetalle.Active()) return;

  const std::vector<std::string> detalle = FilterLines(
      qryinventario.IsEmpty() ? std::string()
                              : qryinventario.FieldByName("art_codigo").AsString() + " " +
                                    qryinventario.FieldByName("art_descripcion").AsString() + " " +
                                    qryinventario.FieldByName("art_referencia").AsString());
  std::vector<ReportColumn> columnas = kMasVendidosDetalle;
  columnas[1].title = kMasVendidosGrupos[std::clamp(rgGrupo.ItemIndex(), 0, static_cast<int>(Almacen))].titulo;
  ExportGrid(qrydetalle, columnas, "DETALLE DE PRODUCTOS MAS VENDIDOS", detalle);
}

}  // namespace balemo::reports
