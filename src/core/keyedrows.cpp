/*
 * Builds a query's select text from a semicolon-separated key list; EditByKey adds what posting
 * needs, and both leave binding and opening to the caller.
 */
#include "core/keyedrows.h"

namespace balemo::core {

void SelectByKey(db::Query& q, const std::string& table, const std::string& keys, const std::string& order) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select *");
  q.SQL.Add("from " + table);
  const char* joiner = "where ";
  // Keys "cia_codigo;clt_codigo" give "where cia_codigo = :cia_codigo" and "and clt_codigo =
  // :clt_codigo"; empty keys give no where line, so the whole table is selected.
  for (size_t from = 0; from < keys.size();) {
    size_t to = keys.find(';', from);
    if (to == std::string::npos) to = keys.size();
    const std::string column = keys.substr(from, to - from);
    q.SQL.Add(joiner + column + " = :" + column);
    joiner = "and ";
    from = to + 1;
  }
  if (!order.empty()) q.SQL.Add("order by " + order);
}

void EditByKey(db::Query& q, const std::string& table, const std::string& keys, const std::string& order,
               const std::string& keyFields) {
  SelectByKey(q, table, keys, order);
  q.UpdateTable = table;
  q.KeyFields = keyFields.empty() ? keys : keyFields;
}

}  // namespace balemo::core
