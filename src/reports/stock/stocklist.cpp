#include "reports/stock/stocklist.h"

#include "core/stockledger.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::reports {

namespace {

// Per-row columns, or the highest value of each per group.
std::string Col(StockGrouping g, const std::string& column, const std::string& name) {
  if (g == StockGrouping::PerRow) return column;
  return "max(" + column + ") " + name;
}

// The codes a grouped list is grouped by after the article's, as keys
// (db::FoldedKey): a hundred thousand groups formed and sorted on the server
// without folding both codes of every comparison.
std::string GroupSuffix(const db::Connection& conn, StockGrouping g) {
  switch (g) {
    case StockGrouping::PerCompany:
      return "," + db::FoldedKey(conn, "ara.cia_codigo");
    case StockGrouping::PerWarehouse:
      return "," + db::FoldedKey(conn, "ara.cia_codigo") + "," + db::FoldedKey(conn, "ara.alm_codigo");
    default:
      return "";
  }
}

}  // namespace

std::string StockListCostColumn(const std::string& letter) {
  return std::string("ara.") +
         core::CostColumnName(core::CostColumnFor(core::CostReading::StockList, letter));
}

std::string GroupedOrder(const db::Connection& conn, int index, StockGrouping g) {
  static const char* const kOrder[] = {"ara.art_codigo", "max(art.art_descripcion)",
                                       "max(art.art_referencia)"};
  return db::FoldedKey(conn, kOrder[index >= 0 && index <= 2 ? index : 0]) + GroupSuffix(conn, g);
}

std::string PerRowOrder(const db::Connection& conn, int index) {
  static const char* const kOrder[] = {"art.art_codigo", "art.art_descripcion", "art.art_referencia"};
  // An article has a row per inventory type: the type keeps equal names in one order.
  return db::FoldedKeys(conn, {"ara.cia_codigo", "ara.alm_codigo", kOrder[index >= 0 && index <= 2 ? index : 0],
                               "ara.art_codigo", "ara.tpi_codigo"});
}

namespace {

const char* SourceTable(StockSource source) {
  switch (source) {
    case StockSource::StockView:
      return "viewarticulos_almacen";
    case StockSource::Closing:
      return "articulos_almacen_historico";
    default:
      return "articulos_almacen";
  }
}

const char* StockCondition(StockRows rows) {
  switch (rows) {
    case StockRows::Zero:
      return "and ara.ara_existencia = 0";
    case StockRows::BelowZero:
      return "and ara.ara_existencia < 0";
    case StockRows::Any:
      return "";
    default:
      return "and ara.ara_existencia > 0";
  }
}

}  // namespace

void StockList(db::Query& q, const StockListFilter& f) {
  const StockGrouping g = f.grouping;
  const db::Connection& conn = *q.connection();
  // A grouped list's code of the group, one spelling of it.
  const auto code = [&](const std::string& name) {
    return db::FoldedMin(conn, "ara." + name + "_codigo") + " " + name + "_codigo";
  };
  Statement s(q);
  switch (g) {
    case StockGrouping::PerRow:
      s.Line("select cia.cia_descripcion,cia.cia_direccion,cia.cia_telefono,")
          .Line("ara.cia_codigo,ara.alm_codigo,ara.tpi_codigo,ara.art_codigo,ara.ara_existencia,");
      break;
    case StockGrouping::AllCompanies:
      s.Line("select " + code("art") + ",'Todas las compañías' descripcion,");
      break;
    case StockGrouping::PerCompany:
      s.Line("select " + code("art") + "," + code("cia") + ",max(cia.cia_descripcion) descripcion,");
      break;
    case StockGrouping::PerWarehouse:
      s.Line("select " + code("art") + "," + code("cia") + "," + code("alm") +
             ",max(alm.alm_descripcion) descripcion,");
      break;
  }
  if (g != StockGrouping::PerRow)
    s.Line("max(ara.tpi_codigo) tpi_codigo,sum(ara.ara_existencia) ara_existencia,");
  s.Line(Col(g, "ara.ara_ultimo_costo", "ara_ultimo_costo") + "," +
         Col(g, "ara.ara_costo_promedio", "ara_costo_promedio") + ",");
  if (!f.unitCost.empty()) s.Line(Col(g, f.unitCost, "") + " ara_costo_unitario,");
  // Rounded on each line, so that the totals add what the lines print.
  if (f.lineValue && g == StockGrouping::PerRow && !f.unitCost.empty())
    s.Line("round(cast(" + f.unitCost + "*ara.ara_existencia as numeric),2) costo_total,");
  std::string cols;
  for (const char* c : {"art.art_precio", "art.art_descripcion", "art.art_referencia",
                        "art.art_porciento_itbis", "art.art_markup_vendedor", "art.art_markup_costo",
                        "art.lin_codigo", "art.sbl_codigo", "art.mar_codigo", "lin.lin_descripcion",
                        "sbl.sbl_descripcion", "mar.mar_descripcion", "alm.alm_descripcion"}) {
    const std::string column = c;
    if (!cols.empty()) cols += ",";
    cols += Col(g, column, column.substr(4));
  }
  s.Line(cols)
      .Line(std::string("from ") + SourceTable(f.source) + " ara")
      .Line("inner join articulos art on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo")
      .Line("  and art.art_codigo = ara.art_codigo")
      .Line("left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo")
      .Line("left join sublineas sbl on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo")
      .Line("  and sbl.sbl_codigo = art.sbl_codigo")
      .Line("left join marcas mar on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo")
      .Line("inner join companias cia on cia.cia_codigo = art.cia_codigo")
      .Line("inner join almacenes alm on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo")
      .Line("where 1=1")
      .Scope(f.scope, f.chosen, {.cia = "ara.cia_codigo", .div = "", .loc = "", .alm = "ara.alm_codigo"});
  const std::string art = util::Trim(f.art);
  if (!art.empty())
    s.Equals("ara.art_codigo", art);
  else if (f.searchReference)
    s.ContainsEither("art.art_descripcion", "art.art_referencia", f.descripcion);
  else
    s.Contains("art.art_descripcion", f.descripcion);
  s.Equals("art.lin_codigo", f.lin).Equals("art.sbl_codigo", f.sbl).Equals("art.mar_codigo", f.mar);
  if (!f.includeZero && f.stock != StockRows::Any) s.Line(StockCondition(f.stock));
  if (f.source == StockSource::Closing) s.Line("and ara.fecha_cierre = :fecha").Date("fecha", f.closing);
  if (g != StockGrouping::PerRow)
    s.Line("group by " + db::FoldedKey(conn, "ara.art_codigo") + GroupSuffix(conn, g));
  if (!f.order.empty()) s.Line("order by " + f.order);
}

}  // namespace balemo::reports
