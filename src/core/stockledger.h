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
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/keyedrows.h"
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
//  - PhysicalCount: the column a count's cost goes to: 'U' last, 'P' average, else standard;
//  - StockList: the cost the stock lists and queries show: 'P' average, else last (a
//    standard costing shows the last cost there).
enum class CostReading { Session, CostChange, PhysicalCount, StockList };
CostColumn CostColumnFor(CostReading reading, const std::string& letter);

// One move of a posting through the ledger.
struct LedgerMove {
  StockKey key;
  double cantidad = 0;    // stock units, as the document gives them
  int signo = 1;          // +1 into stock, -1 out of it
  double bonificada = 0;  // bonus units moving with it, outside the shortage and the average
  double costo = 0;       // the stock unit's cost in the document's currency, for the policy's cost rule
  double vuelta = 0;      // of an entry undoing a sale: the part that goes back to the back order
};

// A move the stock did not cover: its place among the moves posted and the
// quantity lacking (of a sale, what went to the back order).
struct Shortage {
  size_t move = 0;
  double cantidad = 0;
};

// What a posting does about stock it lacks, and which costs it keeps.
struct StockPolicy {
  enum class Rule {
    // Every move is made and every shortfall answered; the caller refuses
    // the posting on any (inventory documents, purchase returns).
    Refuse,
    // The company's point-of-sale stock control decides: without it stock
    // may go negative; with it a shortfall is refused, or, of a sale when the
    // company allows back orders, goes to the back order. Refusals throw
    // StockRefusal with their text.
    PointOfSale,
    // A physical count: its exits take out the stock read under the lock, as
    // stored (a negative one as a negative quantity); its entries bring in
    // what was counted, each setting `column` to its cost, also one counted
    // 0. A row it makes is marked not counted. Nothing is short.
    Count,
  };
  enum class Cost {
    Keep,     // costs are left as stored
    Start,    // a row the posting created takes the move's cost as its three costs
    Average,  // Start, and an entry with a cost sets the last cost and weighs the average
  };
  Rule rule = Rule::Refuse;
  Cost cost = Cost::Keep;
  double rate = 1;  // local currency per unit of the document's, for the costs kept
  // A missing row is created with zero stock and costs; otherwise it is
  // short (Refuse) or refused (PointOfSale).
  bool createMissing = true;
  // PointOfSale: par_controlar_existencia_pos and par_ind_backorder are 'S';
  // the exits are a sale's (tdo_entrada_salida 'S'), whose shortfall may go
  // to the back order.
  bool controlPos = false, backorder = false, sale = false;
  // Count: the costing method's cost column the entries set.
  CostColumn column = CostColumn::Estandar;

  // The sales rule for a document of side `origen` under those parameters.
  static StockPolicy Sales(const std::string& origen, bool controlPos, bool backorder, bool createMissing);
};

// A point-of-sale refusal; what() is the text shown to the user.
struct StockRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StockLedger {
 public:
  StockLedger(db::Connection& conn, std::string cia);
  StockLedger(const StockLedger&) = delete;
  StockLedger& operator=(const StockLedger&) = delete;

  const std::string& Company() const { return cia_; }

  // Up to this many keys a statement on the server finds each stock row by
  // a look-up of its own; past it (the count of a whole warehouse) one pass
  // over the company's stock rows costs less.
  static constexpr size_t kKeysLookedUpOneByOne = 2000;

  // Locks the rows of these keys in key order, each once, and answers the
  // keys that have no row (nothing is inserted for them). Rows this ledger
  // already holds are skipped: locks last until the transaction ends. The
  // server takes them all in one statement; SQLite, whose transaction holds
  // the whole database, finds them a few hundred at a time.
  std::set<StockKey> LockRows(std::vector<StockKey> keys);
  // The rows of these keys as stored now, read together; a key without a
  // row is left out. Read them after LockRows().
  std::map<StockKey, StockRow> ReadRows(const std::vector<StockKey>& keys);
  // On SQLite, whose transaction holds the whole database, a statement of
  // the caller may read its stock rows along with its own: it selects
  // KnownColumns() of the row `alias` last, and Known() takes the row at the
  // current record of q (nothing when the join found none) as LockRows()
  // would have found it, so that LockRows() looks it up no more. Read them
  // after anything this transaction changes in them. On a server nothing:
  // there LockRows() locks the rows it reads.
  std::string KnownColumns(const std::string& alias) const;
  static constexpr int kKnownColumns = 6;
  void Known(const StockKey& key, db::Query& q);
  // Inserts the row with zero stock and costs unless it exists; true when
  // this call created it. The row is locked afterwards either way.
  bool InsertIfAbsent(const StockKey& key);
  // The row as stored now; nullopt without one. Read it after LockRows().
  std::optional<StockRow> Read(const StockKey& key);
  // ara_existencia := ara_existencia + qty. DbError when the row is missing.
  void Move(const StockKey& key, double qty);
  // Overwrites cost columns of the row.
  void SetCosts(const StockKey& key, const std::vector<std::pair<CostColumn, double>>& costs);

  // Posts the moves of a posting, in their order, under the policy, and
  // answers the moves short of stock. The rows are locked first (in key
  // order); a row this ledger created and no move has filled yet counts as
  // holding nothing.
  std::vector<Shortage> Post(const std::vector<LedgerMove>& moves, const StockPolicy& policy);

 private:
  void Bind(db::Query& q, const StockKey& key);
  int64_t Exec(db::Query& q, const StockKey& key);
  void PostAtPointOfSale(const std::vector<LedgerMove>& moves, const StockPolicy& policy,
                         std::vector<Shortage>& shortages);
  void PostRefusing(const std::vector<LedgerMove>& moves, const StockPolicy& policy,
                    std::vector<Shortage>& shortages);
  void PostCount(const std::vector<LedgerMove>& moves, const StockPolicy& policy);
  // What a posting writes to one row: the stock moves by `cantidad` (left
  // alone when absent), then by `luego` when given, each added in turn as two
  // writes would add them, and each cost given overwrites its column.
  struct RowWrite {
    StockKey key;
    std::optional<double> cantidad, luego, ultimo, promedio, estandar;
  };
  // Changes the rows of the keys by `set`, each with its values (see
  // db::KeyedRows::Update); DbError naming the first key without a row.
  void Change(const std::string& set, const std::vector<db::KeyedRows::Given>& given,
              const std::vector<StockKey>& keys, const std::vector<std::vector<db::Value>>& values,
              const std::vector<db::ColumnValue>& params = {});
  // Writes rows of distinct keys together.
  void WriteRows(const std::vector<RowWrite>& writes);
  // Rows by their folded key (see FoldedText in the .cpp).
  using FoldedRows = std::unordered_map<std::string, StockRow>;
  // The rows of these keys into `found`; `lock` takes them in key order for
  // the rest of the transaction.
  void SelectRows(const std::vector<StockKey>& keys, bool lock, FoldedRows& found);
  // ReadRows by folded key.
  FoldedRows ReadFolded(const std::vector<StockKey>& keys);
  // A sales move: stock changes by qty, the backorder grows by `backorder`
  // (or restarts from it when it was not positive), and the day the stock
  // ran out is stamped with `today` when the new stock is not positive.
  // False without a row (nothing written then).
  bool TryMoveSale(const StockKey& key, double qty, double backorder, const DateTime& today);
  void MoveSale(const StockKey& key, double qty, double backorder, const DateTime& today);
  // The sales moves of one posting, in the order they were made: each a
  // MoveSale of `cantidad` and `backorder`, then the back order lowered by
  // `vuelta` when positive, never below 0: the part of a sale being undone
  // that never left stock.
  struct SaleWrite {
    StockKey key;
    double cantidad = 0, backorder = 0, vuelta = 0;
  };
  void WriteSales(const std::vector<SaleWrite>& sales, const DateTime& today);

  db::Connection& conn_;
  std::string cia_;
  db::Query lock_, insert_, read_, move_, moveSale_, notCounted_;
  db::Statements stmts_;
  db::KeyedRows rows_;
  static db::KeyedRows::Key Codes(const StockKey& key);
  // Rows by their folded key (see FoldedText in the .cpp): those locked or
  // created by this ledger, and those it created that no move has filled yet.
  std::unordered_set<std::string> held_, fresh_;
  // The rows as LockRows() read them, by folded key, until this ledger
  // writes them: a read right after the lock needs no second trip.
  std::unordered_map<std::string, StockRow> locked_;
};

// How many stock units one unit of a document line holds, from
// unidades_medidas_conversion: 1 for a blank unit or the article's own
// (compared without regard to case or surrounding blanks). A missing
// conversion, or one whose factor is not positive, answers nullopt: the
// line measures nothing and its posting is refused. Each conversion is
// read once per reader.
class UnitFactors {
 public:
  explicit UnitFactors(db::Connection& conn);
  std::optional<double> Of(const std::string& unm, const std::string& base);

 private:
  db::Query q_;
  std::map<std::pair<std::string, std::string>, std::optional<double>> known_;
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

  const std::string& Company() const { return ledger_.Company(); }
  // parametros_fac.par_controlar_existencia_pos and par_ind_backorder as stored.
  const std::string& ControlPos() const { return controlPos_; }
  const std::string& IndBackorder() const { return indBackorder_; }
  // The sales rule under these parameters (see StockPolicy::Sales).
  StockPolicy SalesPolicy(const std::string& origen, bool createMissing) const {
    return StockPolicy::Sales(origen, controlPos_ == "S", indBackorder_ == "S", createMissing);
  }
  StockLedger& Ledger() { return ledger_; }

 private:
  StockLedger ledger_;
  std::string controlPos_, indBackorder_;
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

// What a posting's stock move found: nothing when all went well; an article
// missing from the catalogue (its move still went on); or a refusal, with
// nothing of that move left done. A posting fails on either text.
struct [[nodiscard]] StockMoveResult {
  std::string mensaje;
  bool refused = false;
  bool ok() const { return mensaje.empty(); }
};

}  // namespace balemo::core
