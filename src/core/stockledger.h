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
#include "platform/db/statements.h"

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
  // The same, false without a row (nothing written then).
  bool TryMoveSale(const StockKey& key, double qty, double backorder, const DateTime& today);
  // Lowers the back order by `backorder`, never below 0: the part of a sale
  // being undone that never left stock.
  void ReduceBackorder(const StockKey& key, double backorder);
  // Overwrites cost columns of the row.
  void SetCosts(const StockKey& key, const std::vector<std::pair<CostColumn, double>>& costs);

 private:
  void Bind(db::Query& q, const StockKey& key);
  int64_t Exec(db::Query& q, const StockKey& key);

  db::Connection& conn_;
  std::string cia_;
  db::Query lock_, insert_, read_, move_, moveSale_, reduceBackorder_;
  db::Statements setCosts_;
};

// One article's part of a sales stock move: the article sold, or each
// component of an assembled one, with the quantity moved and, of an exit,
// the part that went to back order instead of leaving stock (of an entry
// that undoes a sale, the part taken off the back order).
struct StockMove {
  std::string articulo;
  double cantidad = 0;
  double backorder = 0;
};
using StockMoves = std::vector<StockMove>;

// What the stock moves of one posting share, for one company inside one
// transaction: the point-of-sale stock control and back-order parameters,
// read once, and one ledger whose statements are prepared once.
class StockPosting {
 public:
  StockPosting(db::Connection& conn, std::string cia);
  // With the parameters already read.
  StockPosting(db::Connection& conn, std::string cia, std::string controlPos, std::string indBackorder);

  const std::string& Company() const { return ledger_.Company(); }
  // Locks the rows through the ledger, skipping those this posting already
  // holds (locks last until the transaction ends), and answers the missing ones.
  std::set<StockKey> LockRows(const std::vector<StockKey>& keys);
  // Inserts the row unless it exists; it is held afterwards.
  void InsertIfAbsent(const StockKey& key);
  // parametros_fac.par_controlar_existencia_pos and par_ind_backorder as stored.
  const std::string& ControlPos() const { return controlPos_; }
  const std::string& IndBackorder() const { return indBackorder_; }
  StockLedger& Ledger() { return ledger_; }

 private:
  StockLedger ledger_;
  std::string controlPos_, indBackorder_;
  std::set<StockKey> held_;
};

// How a sales stock move runs beyond its article and quantity.
struct StockMoveOptions {
  // The posting's shared parameters and ledger; read anew when absent or of
  // another company.
  StockPosting* posting = nullptr;
  // Receives the moves made, one per article moved.
  StockMoves* movidos = nullptr;
  // On an entry undoing a sale: the back-ordered part of each article of
  // that sale, which goes back to the back order, not to stock.
  const StockMoves* backorders = nullptr;
};

}  // namespace balemo::core
