#include "reports/stock/stocklist.h"

#include <set>
#include <vector>

#include "core/stockledger.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/util/names.h"
#include "platform/util/parse.h"

namespace balemo::reports {

namespace {

// On the server a grouped list is summed over its stock rows sorted on the
// group's keys, one group after another: summed by hashing, the hundred
// thousand groups of a company each keep a state per column at once, which
// costs more than the sort. The rows come from a subquery x sorted on those
// keys (clave_art, clave_cia, clave_alm), each column under its own name.
bool Presorted(const db::Connection& conn, StockGrouping g) {
  return g != StockGrouping::PerRow && db::GroupsManyOverSortedRows(conn);
}

// The codes a grouped list is grouped by: the article's, then the company's
// and the warehouse's, each as a key (db::FoldedKey): a hundred thousand
// groups formed and sorted on the server without folding both codes of
// every comparison.
std::vector<std::string> GroupKeys(StockGrouping g) {
  switch (g) {
    case StockGrouping::PerCompany:
      return {"art", "cia"};
    case StockGrouping::PerWarehouse:
      return {"art", "cia", "alm"};
    default:
      return {"art"};
  }
}

std::string GroupSuffix(const db::Connection& conn, StockGrouping g) {
  std::string out;
  const auto keys = GroupKeys(g);
  for (size_t i = 1; i < keys.size(); ++i)
    out += "," + (Presorted(conn, g) ? "x.clave_" + keys[i] : db::FoldedKey(conn, "ara." + keys[i] + "_codigo"));
  return out;
}

}  // namespace

std::string StockListCostColumn(const std::string& letter) {
  return std::string("ara.") +
         core::CostColumnName(core::CostColumnFor(core::CostReading::StockList, letter));
}

std::string GroupedOrder(const db::Connection& conn, int index, StockGrouping g) {
  const int i = index >= 0 && index <= 2 ? index : 0;
  if (Presorted(conn, g)) {
    static const char* const kOrder[] = {"x.clave_art", "max(x.art_descripcion)", "max(x.art_referencia)"};
    return (i == 0 ? kOrder[0] : db::FoldedOrder(conn, {kOrder[i]})) + GroupSuffix(conn, g);
  }
  static const char* const kOrder[] = {"ara.art_codigo", "max(art.art_descripcion)", "max(art.art_referencia)"};
  return db::FoldedKey(conn, kOrder[i]) + GroupSuffix(conn, g);
}

std::string PerRowOrder(const db::Connection& conn, int index) {
  static const char* const kOrder[] = {"art.art_codigo", "art.art_descripcion", "art.art_referencia"};
  // An article has a row per inventory type: the type keeps equal names in one order.
  return db::FoldedOrder(conn,
                         {"ara.cia_codigo", "ara.alm_codigo", kOrder[index >= 0 && index <= 2 ? index : 0],
                          "ara.art_codigo", "ara.tpi_codigo"});
}

namespace {

// The table a source reads; the live stock otherwise.
constexpr util::Named<StockSource> kSourceTables[] = {{StockSource::StockView, "viewarticulos_almacen"},
                                                      {StockSource::Closing, "articulos_almacen_historico"}};
// The condition on the stock of the rows chosen; rows in stock otherwise.
constexpr util::Named<StockRows> kStockConditions[] = {{StockRows::Zero, "and ara.ara_existencia = 0"},
                                                       {StockRows::BelowZero, "and ara.ara_existencia < 0"},
                                                       {StockRows::Any, ""}};

// The names of an article's line, sub-line and brand, each at most one row.
constexpr const char* kCatalogueNames =
    "left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo\n"
    "left join sublineas sbl on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo\n"
    "  and sbl.sbl_codigo = art.sbl_codigo\n"
    "left join marcas mar on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo";

}  // namespace

void StockList(db::Query& q, const StockListFilter& f) {
  const StockGrouping g = f.grouping;
  const db::Connection& conn = *q.connection();
  const bool presorted = Presorted(conn, g);
  // A column of the rows: itself, or on a presorted list x's column of that
  // name, which the subquery then reads.
  std::string inner;
  std::set<std::string> read;
  const auto ref = [&](const std::string& column, const std::string& name) {
    if (!presorted) return column;
    if (read.insert(name).second) inner += "," + column + " " + name;
    return "x." + name;
  };
  // A grouped list's highest value of a column.
  const auto highest = [&](const std::string& column, const std::string& name) {
    return "max(" + ref(column, name) + ") " + name;
  };
  // A grouped list's code of the group, one spelling of it.
  const auto code = [&](const std::string& name) {
    return db::FoldedMin(conn, ref("ara." + name + "_codigo", name + "_codigo")) + " " + name + "_codigo";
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
      s.Line("select " + code("art") + "," + code("cia") + ",max(" + ref("cia.cia_descripcion", "cia_descripcion") +
             ") descripcion,");
      break;
    case StockGrouping::PerWarehouse:
      s.Line("select " + code("art") + "," + code("cia") + "," + code("alm") + ",max(" +
             ref("alm.alm_descripcion", "alm_descripcion") + ") descripcion,");
      break;
  }
  if (g != StockGrouping::PerRow) {
    // A grouped list carries what the statistics grid shows and exports: the
    // summed stock, the highest unit cost and price and the article's names.
    s.Line("sum(" + ref("ara.ara_existencia", "ara_existencia") + ") ara_existencia,");
    if (!f.unitCost.empty()) s.Line(highest(f.unitCost, "ara_costo_unitario") + ",");
    s.Line(highest("art.art_precio", "art_precio") + "," + highest("art.art_descripcion", "art_descripcion") + "," +
           highest("art.art_referencia", "art_referencia"));
  } else {
    s.Line("ara.ara_ultimo_costo,ara.ara_costo_promedio,");
    if (!f.unitCost.empty()) s.Line(f.unitCost + " ara_costo_unitario,");
    // Rounded on each line, so that the totals add what the lines print.
    if (f.lineValue && !f.unitCost.empty())
      s.Line("round(cast(" + f.unitCost + "*ara.ara_existencia as numeric),2) costo_total,");
    s.Line("art.art_precio,art.art_descripcion,art.art_referencia,art.art_porciento_itbis,art.art_markup_vendedor,")
        .Line("art.art_markup_costo,art.lin_codigo,art.sbl_codigo,art.mar_codigo,lin.lin_descripcion,")
        .Line("sbl.sbl_descripcion,mar.mar_descripcion,alm.alm_descripcion");
  }
  if (presorted) {
    std::string keys;
    for (const std::string& k : GroupKeys(g))
      keys += (keys.empty() ? "" : ",") + db::FoldedKey(conn, "ara." + k + "_codigo") + " clave_" + k;
    s.Line("from (select " + keys + inner);
  }
  s.Line(std::string("from ") + util::NameOf(f.source, kSourceTables, "articulos_almacen") + " ara")
      .Line("inner join articulos art on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo")
      .Line("  and art.art_codigo = ara.art_codigo");
  if (g == StockGrouping::PerRow) s.Line(kCatalogueNames);
  s.Line("inner join companias cia on cia.cia_codigo = art.cia_codigo")
      .Line("inner join almacenes alm on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo")
      .Line("where 1=1");
  // The closing date first: an audit row that keeps the conditions' start
  // names it whatever the length of the user's warehouse list.
  if (f.source == StockSource::Closing) s.Line("and ara.fecha_cierre = :fecha").Date("fecha", f.closing);
  s.Scope(f.scope, f.chosen, {.cia = "ara.cia_codigo", .div = "", .loc = "", .alm = "ara.alm_codigo"});
  const std::string art = util::Trim(f.art);
  if (!art.empty())
    s.Equals("ara.art_codigo", art);
  else if (f.searchReference)
    s.ContainsEither("art.art_descripcion", "art.art_referencia", f.descripcion);
  else
    s.Contains("art.art_descripcion", f.descripcion);
  s.Equals("art.lin_codigo", f.lin).Equals("art.sbl_codigo", f.sbl).Equals("art.mar_codigo", f.mar);
  if (!f.includeZero && f.stock != StockRows::Any)
    s.Line(util::NameOf(f.stock, kStockConditions, "and ara.ara_existencia > 0"));
  if (presorted) {
    std::string keys, positions;
    int n = 0;
    for (const std::string& k : GroupKeys(g)) {
      const std::string sep = n ? "," : "";
      keys += sep + "x.clave_" + k;
      positions += sep + std::to_string(++n);
    }
    s.Line("order by " + positions + ") x").Line("group by " + keys);
  } else if (g != StockGrouping::PerRow) {
    s.Line("group by " + db::FoldedKey(conn, "ara.art_codigo") + GroupSuffix(conn, g));
  }
  if (!f.order.empty()) s.Line("order by " + f.order);
}

}  // namespace balemo::reports
