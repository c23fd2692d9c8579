/*
 * Builds one conditional update from the caller's names and values, runs it in a transaction and
 * judges the outcome by the number of rows changed. Names go into the text once checked, values
 * only as parameters.
 */
#include "platform/db/claim.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace balemo::db {

bool ClaimState(Connection& conn, const std::string& table, const std::string& statusColumn,
                const Value& from, const Value& to, const std::vector<ColumnValue>& keys,
                const std::vector<ColumnValue>& alsoSet, const std::vector<ClaimCondition>& conditions,
                const Value& statusWhenNull) {
  if (keys.empty()) throw LayerError("A state change of " + table + " needs the key of its row");
  Query q(&conn);
  int n = 0;
  // Binds the value under the next free name and returns its marker. With one key, P to A gives
  // "set status = :p1 where id = :p2 and status = :p3".
  auto param = [&](const Value& v) {
    const std::string p = "p" + std::to_string(++n);
    q.ParamByName(p) = v;
    return ":" + p;
  };
  auto assign = [&](const Value& v) { return " = " + param(v); };
  // In SQL "= null" matches no row, so a null needs its own test here, while assign() can bind it
  // as it is.
  auto compare = [&](const Value& v) { return v.IsNull() ? std::string(" is null") : assign(v); };
  const std::string& status = CheckIdentifier(statusColumn, "column name");
  std::string sql = "update " + CheckIdentifier(table, "table name") + " set " + status + assign(to);
  for (const ColumnValue& s : alsoSet)
    sql += ", " + CheckIdentifier(s.column, "column name") + assign(s.value);
  sql += " where ";
  for (const ColumnValue& k : keys)
    sql += CheckIdentifier(k.column, "column name") + compare(k.value) + " and ";
  for (const ClaimCondition& c : conditions) {
    const std::string& column = CheckIdentifier(c.column, "column name");
    sql += (c.whenNull.IsNull() ? column : "coalesce(" + column + ", " + param(c.whenNull) + ")") +
           compare(c.value) + " and ";
  }
  sql += (statusWhenNull.IsNull() ? status : "coalesce(" + status + ", " + param(statusWhenNull) + ")") +
         compare(from);
  q.SQL.SetText(sql);

  Transaction tx(conn);
  const int64_t changed = q.ExecSQL();
  // Throwing before Commit() is what leaves the extra rows unchanged; zero rows is an ordinary
  // false.
  if (changed > 1)
    throw LayerError("The state change of " + table + " matched " + std::to_string(changed) +
                     " rows: its key names no single row");
  tx.Commit();
  return changed == 1;
}

}  // namespace balemo::db
