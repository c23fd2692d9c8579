#include "platform/db/statements.h"

#include <algorithm>
#include <cstdio>

#include "platform/db/errors.h"

namespace balemo::db {

Query& Statements::Prepare(const std::string& sql, const std::vector<ColumnValue>& params) {
  auto& q = cache_[sql];
  if (!q) {
    q = std::make_unique<Query>(&conn_);
    q->SQL.SetText(sql);
  }
  q->Close();
  for (const auto& [column, value] : params) q->ParamByName(column) = value;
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
  std::string names;
  for (const auto& c : columns) names += (names.empty() ? "" : ", ") + c;
  // The server saves a round trip per row; SQLite, in process, runs one
  // prepared single-row insert per row faster than it binds a multi-row one.
  const size_t chunk = conn_.provider() == Provider::PostgreSQL ? RowsPerStatement(columns.size()) : 1;
  int64_t written = 0;
  for (const auto& row : rows)
    if (row.size() != columns.size())
      throw DbError("A row to insert into " + table + " has " + std::to_string(row.size()) + " values for " +
                    std::to_string(columns.size()) + " columns");
  for (size_t from = 0; from < rows.size(); from += chunk) {
    const size_t count = std::min(chunk, rows.size() - from);
    Query& q = Prepare("insert into " + table + " (" + names + ") values " +
                       RowPlaceholders(count, columns.size()));
    BindRows(q, rows, from, count);
    written += q.ExecSQL();
  }
  return written;
}

size_t RowsPerStatement(size_t width) { return std::clamp<size_t>(10000 / std::max<size_t>(width, 1), 1, 500); }

std::string RowPlaceholders(size_t rows, size_t width, const std::vector<std::string>& types) {
  std::string out;
  out.reserve(rows * width * 8);
  size_t n = 0;
  for (size_t r = 0; r < rows; ++r) {
    out += r ? ", (" : "(";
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

void BindRows(Query& q, const std::vector<std::vector<Value>>& rows, size_t from, size_t count) {
  size_t n = 0;
  for (size_t r = from; r < from + count; ++r)
    for (const auto& v : rows[r]) q.ParamByName("v" + std::to_string(n++)) = v;
}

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
      std::snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
      text = buf;
    } else {
      text = v.AsString();
    }
    // Every element quoted, its quotes and backslashes escaped.
    out += '"';
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

}  // namespace balemo::db
