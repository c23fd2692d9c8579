#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace balemo::db {

// Any failure of the database or of the layer; what() carries the database's
// own message. A refused write also says why (kind) and, where the engine
// tells, which table and column.
class DbError : public std::runtime_error {
 public:
  enum class Kind {
    Other,
    Duplicate,         // a unique key already holds the value
    Required,          // NOT NULL
    TooLong,           // text longer than its column
    MissingReference,  // a foreign key points at nothing
    RowGone,           // an update or delete by key found no row
  };

  explicit DbError(const std::string& what) : std::runtime_error(what) {}
  DbError(Kind kind, const std::string& what, std::string table, std::string column, int maxLength = 0,
          std::string referencedTable = {})
      : std::runtime_error(what),
        kind_(kind),
        table_(std::move(table)),
        column_(std::move(column)),
        referencedTable_(std::move(referencedTable)),
        maxLength_(maxLength) {}

  Kind kind() const { return kind_; }
  // Empty when the engine does not say.
  const std::string& table() const { return table_; }
  // For a key of several columns, the last one: keys here lead with the
  // company or document they belong to and end with the code people type.
  const std::string& column() const { return column_; }
  // MissingReference: the table the value should exist in.
  const std::string& referencedTable() const { return referencedTable_; }
  // TooLong: the column's length in characters, 0 when unknown.
  int maxLength() const { return maxLength_; }

 private:
  Kind kind_ = Kind::Other;
  std::string table_, column_, referencedTable_;
  int maxLength_ = 0;
};

// A value that cannot be read as the asked type ("'abc' is not a valid integer").
class ConversionError : public DbError {
 public:
  using DbError::DbError;
};

// An update by key and read values found no row: another session changed or
// deleted the row since it was read (UpdateMode::WhereChanged).
class RowChangedError : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace balemo::db
