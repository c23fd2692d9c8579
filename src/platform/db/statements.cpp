/*
 * Keeps one query per SQL text for a job and writes out the differences between PostgreSQL and
 * SQLite. Row writes go from InsertRows or UpsertRows into Insert, which sends whole columns as
 * array literals on the server and runs a single-row statement per row on SQLite; either way the
 * text passes through Prepare, so one met again reuses its query. The free functions give pieces
 * of SQL for callers to fit into their own statements. Those for binary values work as a set,
 * since the SQL and the bound value must agree on the encoding.
 */
#include "platform/db/statements.h"

#include <algorithm>
#include <cstdio>

#include "platform/db/errors.h"
#include "platform/db/params.h"

namespace balemo::db {

// The text is the whole identity of a statement: asking for the same text again hands back the
// same Query, closed and bound anew, so a loop over its rows must not ask for that text inside.
// The reference itself stays good while other texts are added, as the map holds the queries by
// pointer.
Query& Statements::Prepare(const std::string& sql, const std::vector<ColumnValue>& params) {
  auto& q = cache_[sql];
  if (!q) {
    q = std::make_unique<Query>(&conn_);
    q->SQL.SetText(sql);
  }
  q->Close();
  SetParams(*q, params);
  return *q;
}

int64_t Statements::Exec(const std::string& sql, const std::vector<ColumnValue>& params) {
  return Prepare(sql, params).ExecSQL();
}

Query& Statements::Open(const std::string& sql, const std::vector<ColumnValue>& params) {
  Query& q = Prepare(sql, params);
  q.Open();
  return q;
}

int64_t Statements::InsertRows(const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<std::vector<Value>>& rows) {
  return Insert(table, columns, rows, "");
}

// Only the tail differs from a plain insert. With key {code} and columns {code, name} it reads "on
// conflict (code) do update set name = excluded.name where ...", and both engines need a unique
// index or constraint on exactly the key columns to accept it.
int64_t Statements::UpsertRows(const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<std::vector<Value>>& rows,
                               const std::vector<std::string>& key,
                               const std::vector<std::string>& insertOnly) {
  const bool server = conn_.provider() == Provider::PostgreSQL;
  std::string target, set, stored, given;
  for (const auto& c : key) target += (target.empty() ? "" : ", ") + c;
  for (const auto& c : columns) {
    // A column left out here is left out of the comparison too, so a row that differs only in an
    // insertOnly column is not written.
    if (std::find(key.begin(), key.end(), c) != key.end() ||
        std::find(insertOnly.begin(), insertOnly.end(), c) != insertOnly.end())
      continue;
    set += (set.empty() ? "" : ", ") + c + " = excluded." + c;
    // Both engines compare codes folded: a code retyped in other capitals
    // is a change to write.
    const std::string was = table + "." + c, now = "excluded." + c;
    // Both forms treat null as a value like any other: null against null is no change, null
    // against a value is one. A plain "<>" would yield null there and skip the update.
    if (server) {
      stored += (stored.empty() ? "" : ", ") + ("cast(" + was + " as text)");
      given += (given.empty() ? "" : ", ") + ("cast(" + now + " as text)");
    } else {
      stored += (stored.empty() ? "" : " or ") + was + " is not " + now + " collate binary";
    }
  }
  std::string tail = " on conflict (" + target + ") do ";
  // Reached when every column is a key or insertOnly column: a stored row then stays as it is and
  // adds nothing to the count.
  if (set.empty())
    tail += "nothing";
  else
    tail += "update set " + set + " where " +
            (server ? "(" + stored + ") is distinct from (" + given + ")" : stored);
  return Insert(table, columns, rows, tail);
}

int64_t Statements::Insert(const std::string& table, const std::vector<std::string>& columns,
                           const std::vector<std::vector<Value>>& rows, const std::string& tail) {
  // Widths are checked before any SQL is built, since the code below indexes every row by the
  // column's position.
  for (const auto& row : rows)
    if (row.size() != columns.size())
      throw LayerError("A row to insert into " + table + " has " + std::to_string(row.size()) + " values for " +
                    std::to_string(columns.size()) + " columns");
  if (rows.empty()) return 0;
  std::string names;
  for (const auto& c : columns) names += (names.empty() ? "" : ", ") + c;
  if (conn_.provider() == Provider::PostgreSQL) {
    // One array per column, each cast to its column's type: the same text
    // and plan serve every number of rows, and the server parses a handful
    // of values instead of one per cell. A column holding one value in
    // every row (the document's key, its date) goes as that value alone.
    const auto& types = ColumnTypes(table);
    // Which columns are constant shapes the text, so batches that differ in this get a cached
    // query each. A single row makes every column constant.
    std::vector<bool> same(columns.size());
    size_t varying = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      same[c] = std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return row[c] == rows[0][c]; });
      if (!same[c]) ++varying;
    }
    // The rows are counted by an array: one column goes as one, however alike.
    if (varying == 0) same[0] = false;
    // For columns doc (integer) and item (text) with rows (7, a) and (7, b), this gives "select
    // cast(:v0 as integer), u.v1 from unnest(cast(:v1 as text[])) as u(v1)". The number in a name
    // is the column's position, so the array names may skip some.
    std::string select, arrays, aliases;
    for (size_t c = 0; c < columns.size(); ++c) {
      // The look-up is by exact spelling, and the catalogue holds names created without quotes in
      // lower case.
      const auto type = types.find(columns[c]);
      if (type == types.end()) throw LayerError("The table " + table + " has no column " + columns[c]);
      const std::string v = "v" + std::to_string(c);
      select += (c ? ", " : "") + (same[c] ? "cast(:" + v + " as " + type->second + ")" : "u." + v);
      if (same[c]) continue;
      arrays += (arrays.empty() ? "cast(:" : ", cast(:") + v + " as " + type->second + "[])";
      aliases += (aliases.empty() ? "" : ", ") + v;
    }
    Query& q = Prepare("insert into " + table + " (" + names + ") select " + select + " from unnest(" +
                       arrays + ") as u(" + aliases + ")" + tail);
    // One buffer serves all the array columns; each pass overwrites every slot.
    std::vector<Value> column(rows.size());
    for (size_t c = 0; c < columns.size(); ++c) {
      Param& p = q.ParamByName("v" + std::to_string(c));
      if (same[c]) {
        p = rows[0][c];
        continue;
      }
      for (size_t r = 0; r < rows.size(); ++r) column[r] = rows[r][c];
      p.SetAsString(ArrayLiteral(column));
    }
    return q.ExecSQL();
  }
  // SQLite, in process, runs one prepared single-row insert per row faster
  // than it binds a multi-row one.
  Query& q = Prepare("insert into " + table + " (" + names + ") values " +
                     RowPlaceholders(1, columns.size()) + tail);
  int64_t written = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    BindRows(q, rows, r, 1);
    written += q.ExecSQL();
  }
  return written;
}

// Read from the catalogue without system columns (attnum of 0 or less) or dropped ones, which keep
// their entry there. The answer is kept as long as this object, so a column added to the table
// later is not seen.
const std::map<std::string, std::string>& Statements::ColumnTypes(const std::string& table) {
  auto [known, added] = columnTypes_.try_emplace(table);
  if (!added) return known->second;
  // The type without its length or scale: a value too long or too precise
  // is then refused or rounded by the column itself, as a plain insert does.
  Query& q = Open(R"sql(select a.attname, format_type(a.atttypid, null) from pg_attribute a
 where a.attrelid = cast(:t as regclass) and a.attnum > 0 and not a.attisdropped)sql",
                  {{"t", Value(table)}});
  for (q.First(); !q.Eof(); q.Next()) known->second[q.Fields(0).AsString()] = q.Fields(1).AsString();
  q.Close();
  return known->second;
}

size_t RowsPerStatement(size_t width) {
  // Width 8 gives 10000 / 8 = 1250, cut to 500; width 40 gives 250. A width of 0 counts as 1, and
  // one above 10000 still gets one row.
  return std::clamp<size_t>(10000 / std::max<size_t>(width, 1), 1, 500);
}

std::string RowPlaceholders(size_t rows, size_t width, const std::vector<std::string>& types) {
  std::string out;
  out.reserve(rows * width * 8);
  size_t n = 0;
  for (size_t r = 0; r < rows; ++r) {
    out += r ? ", (" : "(";
    // n runs on across the rows while c starts again, so types is indexed by column and holds for
    // every row. A missing or empty type leaves the marker bare.
    for (size_t c = 0; c < width; ++c, ++n) {
      if (c) out += ", ";
      const std::string marker = ":v" + std::to_string(n);
      if (c < types.size() && !types[c].empty())
        out += "cast(" + marker + " as " + types[c] + ")";
      else
        out += marker;
    }
    out += ')';
  }
  return out;
}

// Numbering starts at v0 on each call, whatever `from` is, so one prepared text serves successive
// batches. The range must lie within rows, and each row must have the width the placeholders were
// made for.
void BindRows(Query& q, const std::vector<std::vector<Value>>& rows, size_t from, size_t count) {
  size_t n = 0;
  for (size_t r = from; r < from + count; ++r)
    for (const auto& v : rows[r]) q.ParamByName("v" + std::to_string(n++)) = v;
}

std::string ArrayOfUnseenLength(const std::string& param, const std::string& type) {
  return "(select cast(" + param + " as " + type + "[]))";
}

// No values give "{}". A null goes unquoted, which is what tells it from the text "NULL".
std::string ArrayLiteral(const std::vector<Value>& values) {
  std::string out = "{";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    const Value& v = values[i];
    if (v.IsNull()) {
      out += "NULL";
      continue;
    }
    std::string text;
    if (v.Kind() == ValueKind::Float) {
      char buf[40];
      // Seventeen significant digits bring a double back exactly: 0.1 goes as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
      text = buf;
    } else {
      text = v.AsString();
    }
    // Every element quoted, its quotes and backslashes escaped.
    out += '"';
    // The text a"b becomes "a\"b". Going byte by byte is sound for UTF-8, where no byte of a
    // multi-byte character equals a quote or a backslash.
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// `columns` is used on the server only, and must list whatever the statement reads through the
// alias. SQLite gets no limit, so `on` itself must match one row at most, or the row before it is
// repeated. "on true" keeps that row when the sub-select finds nothing.
std::string LeftJoinOne(const Connection& conn, const std::string& table, const std::string& alias,
                        const std::string& columns, const std::string& on) {
  CheckIdentifier(table, "table");
  CheckIdentifier(alias, "alias");
  if (conn.provider() == Provider::SQLite) return "left join " + table + " " + alias + " on " + on;
  // A limited sub-select is never merged into a join.
  return "left join lateral (select " + columns + "\n                     from " + table + " " + alias +
         " where " + on + " limit 1) " + alias + " on true";
}

// The text ends in "as" with no blank after it; the caller puts one before the select.
std::string CreateWorkTableAs(const Connection& conn, const std::string& table) {
  CheckIdentifier(table, "table");
  return std::string(conn.provider() == Provider::PostgreSQL ? "create unlogged table " : "create table ") +
         table + " as";
}

void AnalyzeNewTable(Connection& conn, const std::string& table) {
  if (conn.provider() == Provider::PostgreSQL) conn.ExecScript("analyze " + CheckIdentifier(table, "table"));
}

size_t RowsPerInsert(const Connection& conn, size_t width) {
  return conn.provider() == Provider::SQLite ? 1 : RowsPerStatement(width);
}

namespace {

std::string ToHex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so that a byte of 128 or more gives an index from 0 to 15: 0xAF becomes "af".
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw LayerError("contenido de archivo no valido", std::string("a stored file holds the character ") + c);
}

std::string FromHex(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  // Two digits make a byte: "4a" is 4 * 16 + 10 = 74.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
  return out;
}

}  // namespace

std::string BlobParam(const Connection& conn, const std::string& param) {
  CheckIdentifier(param, "parameter");
  return conn.provider() == Provider::SQLite ? "cast(:" + param + " as blob)"
                                             : "decode(:" + param + ", 'hex')";
}

Value BlobValue(const Connection& conn, const std::string& bytes) {
  return Value(conn.provider() == Provider::SQLite ? bytes : ToHex(bytes));
}

// On the server the expression has no column name of its own; PostgreSQL calls the result "encode"
// unless the caller adds an alias.
std::string BlobColumn(const Connection& conn, const std::string& column) {
  CheckIdentifier(column, "column");
  return conn.provider() == Provider::SQLite ? column : "encode(" + column + ", 'hex')";
}

std::string BlobBytes(const Connection& conn, const std::string& read) {
  return conn.provider() == Provider::SQLite ? read : FromHex(read);
}

}  // namespace balemo::db
