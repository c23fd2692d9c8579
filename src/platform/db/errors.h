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

// What a user reads of a fault in the calling code: the detail stays in the server log.
inline constexpr const char* kInternalFault =
    "No se pudo completar la operación por un error interno; el detalle quedó en el registro del servidor";

// What a user reads when "Editar" or "Borrar" finds no row to act on.
inline constexpr const char* kNoRowToEdit = "No hay ningún registro para editar; elija uno de la lista";
inline constexpr const char* kNoRowToDelete = "No hay ningún registro para borrar; elija uno de la lista";

// A step the layer cannot take: the dataset's state does not allow it (a
// closed list, no row to edit), a value does not read as the asked type, or
// the calling code asks for what is not there (a field the query lacks).
// what() keeps the detail, in the layer's words, for the server log; shown()
// is the Spanish text a user reads.
class LayerError : public DbError {
 public:
  explicit LayerError(const std::string& detail) : LayerError(kInternalFault, detail) {}
  LayerError(std::string shown, const std::string& detail) : DbError(detail), shown_(std::move(shown)) {}
  const std::string& shown() const { return shown_; }

 private:
  std::string shown_;
};

// A value that cannot be read as the asked type ("'abc' is not a valid integer").
class ConversionError : public LayerError {
 public:
  using LayerError::LayerError;
};

// An update by key and read values found no row: another session changed or
// deleted the row since it was read (UpdateMode::WhereChanged).
class RowChangedError : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace balemo::db
