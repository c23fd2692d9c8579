#pragma once
// Rows of one table found by their key a batch at a time: locked in key
// order, read, and changed each by its own values. Callers state the rows
// and what to change; each engine runs its own statements: on the server
// one statement per batch, the keys and values sent as arrays; on SQLite,
// whose transaction holds the whole database, a prepared statement per row.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/statements.h"

namespace balemo::db {

// What a column of the key, or a value a change gives, holds: each engine
// names its own type for it. A code compares without regard to the case of
// its letters, as the columns of codes do on both engines; a decimal is
// exact, for prices kept to their digits.
enum class Holds { Code, Integer, Real, Decimal };

// A column of the key and what it holds.
struct KeyColumn {
  std::string name;
  Holds holds = Holds::Code;
  // A code compared along the server's index on the folded codes
  // (FoldedEquals) rather than as the column compares.
  bool folded = false;
};

class KeyedRows {
 public:
  // A value per column of `key`, in its order.
  using Key = std::vector<Value>;
  // A row found: the place of its key in the keys given, and the statement
  // at the row, the columns asked for from 0.
  using OnRow = std::function<void(size_t, Query&)>;

  // `shared`: the key's leading columns, with the one value every row has
  // in them (a company); `key`: the columns each row gives.
  KeyedRows(Connection& conn, std::string table, std::vector<std::pair<KeyColumn, Value>> shared,
            std::vector<KeyColumn> key);

  // Up to this many keys a statement on the server finds each row by a
  // look-up of its own; past it, the server may choose one pass over the
  // table instead.
  size_t lookedUpOneByOne = std::numeric_limits<size_t>::max();

  // Reads `columns` (expressions over the row, as t.<column>) of the rows of
  // `keys`; `lock` locks them for the rest of the transaction in the order
  // of the keys: give them in key order, so that sessions wait for one
  // another instead of deadlocking. A key without a row is not answered; a
  // key given twice is answered twice.
  void Read(const std::vector<Key>& keys, const std::vector<std::string>& columns, bool lock,
            const OnRow& row);

  // Locks the rows of `keys` as Read() does, reading nothing.
  void Lock(const std::vector<Key>& keys);

  // A value a change gives each row, named `name` (neither n nor starting
  // with key_), holding `holds`.
  struct Given {
    std::string name;
    Holds holds = Holds::Real;
  };
  // Changes the row of each key by `set`, the text of an update's set list:
  // the row's columns by their plain names, the values of the key's entry
  // in `values` (one per `given`, in its order) as :name, and `params`, the
  // same for every row, as :name too. A key given again is changed after
  // the changes given before it, each seeing what the earlier ones left.
  // `returning` (expressions over the row's columns after the change) go
  // to `row`. Answers the places of the keys without a row, in order.
  std::vector<size_t> Update(const std::string& set, const std::vector<Given>& given,
                             const std::vector<Key>& keys, const std::vector<std::vector<Value>>& values,
                             const std::vector<ColumnValue>& params = {},
                             const std::vector<std::string>& returning = {}, const OnRow& row = {});

  // What the caller read of an entry's row in this transaction, which
  // holds the row as read: its number, read as RowNumber() (nothing when
  // null or not read), and the figure Shift moves as the row holds it.
  struct Held {
    std::optional<int64_t> number{};
    double figure = 0;
  };

  // As Update, for a change that moves the number in column `figure` (a
  // balance) by an amount per entry: `moved(i)` is what entry i adds to it,
  // as `set` writes it. Answers what each entry left in the column, nothing
  // for a key without a row. On the server each block's update answers it;
  // on SQLite, whose update answers one row at a time, each row's figure is
  // taken as `held` (none, or one per entry) or Remember() gives it, or read
  // once (a block of rows per statement), and followed in memory through
  // the entries: the same sums the database makes. A held entry's row
  // counts from the caller's figure at its first entry. Rows with no figure
  // count from 0.
  std::vector<std::optional<double>> Shift(const std::string& set, const std::vector<Given>& given,
                                           const std::vector<Key>& keys,
                                           const std::vector<std::vector<Value>>& values,
                                           const std::string& figure,
                                           const std::function<double(size_t)>& moved,
                                           const std::vector<ColumnValue>& params = {},
                                           std::span<const Held> held = {});

  // A column that a caller's own statement may read of the row `alias`
  // along with its own, for Remember(): the row's number on SQLite, which
  // then finds the row without a walk down the key; nothing on the server.
  std::string RowNumber(const std::string& alias) const;
  // The row of this key has the number read as RowNumber() (nothing when
  // null). A number gone stale finds nothing, and the key finds the row.
  void Remember(const Key& key, const Value& number);
  // The same, with the figure Shift moves as the row holds it now: read in
  // this transaction, which holds the rows as read until it changes them.
  // Nothing when the number is null.
  void Remember(const Key& key, const Value& number, double figure);
  // The rows were changed, deleted or written again by other statements
  // since their figures were read or remembered: Shift reads them again,
  // and finds each row by its key once more.
  void ForgetFigures() {
    figures_.clear();
    figured_.clear();
  }

 private:
  // The key as one text, codes with ASCII letters folded, as the engines'
  // case-blind codes compare.
  static std::string Folded(const Key& key);
  std::string ServerKeys(size_t keys, const std::vector<Given>& given) const;
  std::string ServerSame() const;
  void BindServerKeys(Query& q, const std::vector<const Key*>& keys) const;
  std::string EmbeddedWhere() const;

  Connection& conn_;
  std::string table_;
  std::vector<std::pair<KeyColumn, Value>> shared_;
  std::vector<KeyColumn> key_;
  Statements stmts_;
  // SQLite: the number of each row read or remembered, by folded key.
  std::unordered_map<std::string, int64_t> numbers_;
  // SQLite: the figure Shift follows of each row, by the row's number, read
  // or remembered in this transaction, with the call of Shift that met it
  // last (0: none since it was remembered).
  struct Figure {
    double value = 0;
    uint64_t call = 0;
  };
  std::unordered_map<int64_t, Figure> figures_;
  uint64_t shifts_ = 0;
  // SQLite: the number of each row whose figure figures_ follows, by folded
  // key: unlike numbers_, never one of an earlier transaction.
  std::unordered_map<std::string, int64_t> figured_;
};

}  // namespace balemo::db
