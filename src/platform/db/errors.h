#pragma once
#include <stdexcept>
#include <string>

namespace balemo::db {

// Any failure of the database or of the layer; what() carries the database's
// own message.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
