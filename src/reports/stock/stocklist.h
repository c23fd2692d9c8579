#pragma once
// The stock list every stock statistic, query and printed list reads: the
// stock rows of articulos_almacen (or of a closing's snapshot), either one
// row per stock row with its article, line, sub-line, brand, company and
// warehouse, or summed per article over all companies, per company or per
// warehouse with what the statistics grid shows (the codes, the group's
// name, the stock, the highest unit cost and price, the article's names).
// Every filter value is bound; the unit cost is an expression the database
// computes.
#include <string>

#include "platform/util/datetime.h"
#include "reports/common/statement.h"

namespace balemo::db {
class Connection;
class Query;
}  // namespace balemo::db

namespace balemo::reports {

enum class StockGrouping {
  PerRow,        // one row per stock row (company, warehouse, inventory type, article)
  AllCompanies,  // per article, "Todas las compañías"
  PerCompany,    // per article and company, the company's name
  PerWarehouse,  // per article, company and warehouse, the warehouse's name
};

// Where the stock rows come from.
enum class StockSource {
  Stock,      // articulos_almacen, the stock of now
  StockView,  // viewarticulos_almacen: the same rows with their costs including sales tax (*_masitbis)
  Closing,    // articulos_almacen_historico: a closing's snapshot, of the closing date given
};

// The stock rows listed, by their quantity.
enum class StockRows { AboveZero, Zero, BelowZero, Any };

struct StockListFilter {
  StockGrouping grouping = StockGrouping::PerRow;
  ScopePolicy scope = ScopePolicy::SessionCompanyUserWarehouses;
  ScopeChoice chosen{};  // company and warehouse
  std::string lin{}, sbl{}, mar{};
  // An article code; without one, a text matched in description or reference.
  std::string art{}, descripcion{};
  bool includeZero = false;  // every row whatever its stock; else as `stock` says
  StockRows stock = StockRows::AboveZero;
  // The description text is looked for in the reference too.
  bool searchReference = true;
  StockSource source = StockSource::Stock;
  DateTime closing{};  // the snapshot's closing date, bound as :fecha
  // The unit cost (UnitCost over a cost column), listed as ara_costo_unitario; none when empty.
  std::string unitCost{};
  // The line's value: the unit cost times the stock rounded to cents on each
  // line, listed as costo_total.
  bool lineValue = false;
  // The order columns after "order by", fixed text of the member.
  std::string order{};
};

// Rebuilds q as the stock list of the filter; does not open it.
void StockList(db::Query& q, const StockListFilter& f);

// The warehouse cost column the stock lists raise: average for the costing
// letter 'P', the last cost for any other.
std::string StockListCostColumn(const std::string& letter);

// The article's name for a grouped list's order choice (0 code, 1
// description, 2 reference), the code as its group's key on the server
// (db::FoldedKey) and a name in SQLite's order (db::FoldedOrder), and the
// per-row list's, one key there over all its columns.
std::string GroupedOrder(const db::Connection& conn, int index, StockGrouping g);
std::string PerRowOrder(const db::Connection& conn, int index);

}  // namespace balemo::reports
