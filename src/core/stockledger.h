#pragma once
// The stock ledger: the one writer of articulos_almacen. Every posting that
// moves stock or changes a warehouse's costs (inventory documents, sales
// exits and returns, counts) goes through it, inside the caller's transaction.
//
// Rules that decide on stock or cost read the row after LockRows() has
// locked it, never before; moves are written relative to what is stored
// (ara_existencia = ara_existencia + q), so two postings of the same article
// add up whatever order they commit in. LockRows() takes the rows in key
// order, so postings that share articles wait for one another instead of
// deadlocking.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace balemo::core {

// A stock row of the ledger's company.
struct StockKey {
  std::string alm, tpi, art;
  // Codes compare without regard to case, as the database does.
  bool operator<(const StockKey& o) const;
  bool operator==(const StockKey& o) const { return !(*this < o) && !(o < *this); }
};

struct StockRow {
  double existencia = 0;
  double ultimoCosto = 0;
  double costoPromedio = 0;
  double costoEstandar = 0;
  double backorder = 0;
};

enum class CostColumn { Ultimo, Promedio, Estandar };
const char* CostColumnName(CostColumn c);

// The costing letter of the company (parametros_inv.par_costo_utilizado) is
// read three ways, each by its own process:
//  - Session: the cost in use everywhere (gsFieldCosto): 'U' last, 'E' standard, else average;
//  - CostChange: the column a cost-change request writes: 'p' (any case) average, else last;
//  - PhysicalCount: the column a count's cost goes to: 'U' last, 'P' average, else standard.
enum class CostReading { Session, CostChange, PhysicalCount };
CostColumn CostColumnFor(CostReading reading, const std::string& letter);

class StockLedger {
 public:
  StockLedger(db::Connection& conn, std::string cia);
  StockLedger(const StockLedger&) = delete;
  StockLedger& operator=(const StockLedger&) = delete;

  const std::string& Company() const { return cia_; }

  // Locks the rows of these keys in key order, each once, and answers the
  // keys that have no row (nothing is inserted for them).
  std::set<StockKey> LockRows(std::vector<StockKey> keys);
  // Inserts the row with zero stock and costs unless it exists; true when
  // this call created it. The row is locked afterwards either way.
  bool InsertIfAbsent(const StockKey& key);
  // The row as stored now; nullopt without one. Read it after LockRows().
  std::optional<StockRow> Read(const StockKey& key);
  // ara_existencia := ara_existencia + qty. DbError when the row is missing.
  void Move(const StockKey& key, double qty);
  // A sales move: stock changes by qty, the backorder grows by `backorder`
  // (or restarts from it when it was not positive), and the day the stock
  // ran out is stamped with `today` when the new stock is not positive.
  void MoveSale(const StockKey& key, double qty, double backorder, const DateTime& today);
  // Overwrites cost columns of the row.
  void SetCosts(const StockKey& key, const std::vector<std::pair<CostColumn, double>>& costs);

 private:
  void Bind(db::Query& q, const StockKey& key);
  int64_t Exec(db::Query& q, const StockKey& key);

  db::Connection& conn_;
  std::string cia_;
  db::Query lock_, insert_, read_, move_;
  std::map<std::string, std::unique_ptr<db::Query>> setCosts_;
};

}  // namespace balemo::core
