#include "platform/db/statements.h"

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

}  // namespace balemo::db
