#pragma once
// Statements kept prepared by their text for the length of one job (a
// posting, a stock ledger): a statement run once per line is prepared once.
// Every value goes in bound by name.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace balemo::db {

class Statements {
 public:
  explicit Statements(Connection& conn) : conn_(conn) {}

  // The statement of this text, closed, with these values bound; it is
  // prepared the first time its text is asked for.
  Query& Prepare(const std::string& sql, const std::vector<ColumnValue>& params = {});
  // Runs it and answers how many rows it changed.
  int64_t Exec(const std::string& sql, const std::vector<ColumnValue>& params = {});
  // Opens it; it stays open until the same text is asked for again.
  Query& Open(const std::string& sql, const std::vector<ColumnValue>& params = {});
  // Inserts the rows, each a value per column in the columns' order: on
  // the server one statement of one array per column, whatever the number
  // of rows; on SQLite one prepared statement per row. Answers how many
  // were written.
  int64_t InsertRows(const std::string& table, const std::vector<std::string>& columns,
                     const std::vector<std::vector<Value>>& rows);
  // As InsertRows, but a row whose `key` columns match a stored row's
  // overwrites that row's columns other than the key and `insertOnly`; a
  // stored row already holding those values exactly (text compared case
  // and all) is not written again. Answers how many rows were written.
  int64_t UpsertRows(const std::string& table, const std::vector<std::string>& columns,
                     const std::vector<std::vector<Value>>& rows, const std::vector<std::string>& key,
                     const std::vector<std::string>& insertOnly = {});

 private:
  // The insert of InsertRows and UpsertRows, `tail` after its rows.
  int64_t Insert(const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<std::vector<Value>>& rows, const std::string& tail);
  // The server's type of each column of the table, by column name; read
  // once per table.
  const std::map<std::string, std::string>& ColumnTypes(const std::string& table);

  Connection& conn_;
  std::map<std::string, std::unique_ptr<Query>> cache_;
  std::map<std::string, std::map<std::string, std::string>> columnTypes_;
};

// How many rows of `width` values one multi-row statement carries: a few
// hundred, well inside both engines' limits on bound values.
size_t RowsPerStatement(size_t width);
// The placeholders of `rows` rows of `width` values, "(:v0, :v1), (:v2, :v3)",
// numbered in the order BindRows fills them. A column given a type in `types`
// is cast to it (a PostgreSQL VALUES list otherwise takes its values as text).
std::string RowPlaceholders(size_t rows, size_t width, const std::vector<std::string>& types = {});
// Binds rows[from, from + count) to the placeholders of RowPlaceholders(count, width).
void BindRows(Query& q, const std::vector<std::vector<Value>>& rows, size_t from, size_t count);
// The values as one PostgreSQL array literal ({"a","b",NULL}), to bind as a
// single value and cast to an array type: a statement over thousands of
// rows then binds a handful of values, whatever their number.
std::string ArrayLiteral(const std::vector<Value>& values);
// The parameter `param` (":art") cast to an array of `type`, in a sub-select
// that hides its length from the server's planner: a join of such arrays to
// a table is then planned for a handful of elements, each looked up along an
// index, where shown a thousand the server would read the whole table.
std::string ArrayOfUnseenLength(const std::string& param, const std::string& type);

// A left join of the row `alias` of `table` that `on` finds (one at most)
// for each row before it, `columns` (as alias.column) read of it. On the
// server each row's is a look-up of its own: shown a thousand rows before
// it, the planner would read and hash the whole table otherwise. SQLite
// looks each up so already.
std::string LeftJoinOne(const Connection& conn, const std::string& table, const std::string& alias,
                        const std::string& columns, const std::string& on);

// Binary values (a file's bytes). BlobParam(conn, "p") is the SQL of the
// parameter :p bound to BlobValue(conn, bytes); BlobColumn(conn, column)
// reads a binary column back as a value whose text BlobBytes() turns into
// the bytes. The server's bytea takes no raw bytes as text: they travel as
// hex there; SQLite stores the bytes as they come.
std::string BlobParam(const Connection& conn, const std::string& param);
Value BlobValue(const Connection& conn, const std::string& bytes);
std::string BlobColumn(const Connection& conn, const std::string& column);
// DbError when the server's text is not hex.
std::string BlobBytes(const Connection& conn, const std::string& read);

// The head of the statement that makes the work table `table` from a
// select ("create table t as"): on the server an unlogged table, its rows
// kept out of the write-ahead log, as a table rebuilt whenever it is due
// may be.
std::string CreateWorkTableAs(const Connection& conn, const std::string& table);
// After a new table is filled: the server plans the reads of a table blind
// until it is analysed. Nothing on SQLite.
void AnalyzeNewTable(Connection& conn, const std::string& table);

// How many rows one insert of rows of `width` values carries: on the server,
// where each statement is a round trip, RowsPerStatement(width); on SQLite
// one, through a prepared statement that binds a row's values rather than
// naming and parsing those of hundreds.
size_t RowsPerInsert(const Connection& conn, size_t width);

}  // namespace balemo::db
