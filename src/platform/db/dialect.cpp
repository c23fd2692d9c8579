/*
 * Chooses SQL text and grouping strategy by the connection's provider. Most functions here only
 * answer with text or a yes or no; the two that make a work table or an index run statements on
 * the connection. Table, index and alias names pass CheckIdentifier before they are joined into
 * text here, while column lists and parameters go in as given.
 */
#include "platform/db/dialect.h"

#include "platform/db/query.h"

namespace balemo::db {

namespace {

bool OnServer(const Connection& conn) { return conn.provider() == Provider::PostgreSQL; }

}  // namespace

std::string TunedText(const Connection& conn, const std::string& embedded, const std::string& server) {
  return OnServer(conn) ? server : embedded;
}

bool GroupsByStoredCodesFirst(const Connection& conn) { return OnServer(conn); }

bool GroupsManyOverSortedRows(const Connection& conn) { return OnServer(conn); }

bool NarrowsTextSearchByTrigramTable(const Connection& conn) { return !OnServer(conn); }

std::string TrigramMatch(const Connection& conn, const std::string& index, const std::string& param) {
  // The server text matches no row and leaves out the parameter.
  if (OnServer(conn)) return "false";
  return CheckIdentifier(index, "table") + " match " + param;
}

std::string RowNumberOf(const Connection& conn, const std::string& alias) {
  CheckIdentifier(alias, "alias");
  return OnServer(conn) ? "cast(null as bigint)" : alias + ".rowid";
}

void CreatePlainWorkTable(Connection& conn, const std::string& createAs, const std::string& table,
                          const std::function<void(Query&)>& select) {
  Query q(&conn);
  q.SQL.Add(createAs);
  select(q);
  if (!OnServer(conn)) {
    q.ExecSQL();
    return;
  }
  CheckIdentifier(table, "table");
  // The types change while the table is empty, so no stored rows need converting. `select` is
  // therefore called a second time for the fill, and must add the same columns in the same order.
  q.SQL.Add("with no data");
  q.ExecSQL();
  std::string alter;
  Query cols(&conn);
  // System columns have attnum below 1, and dropped ones keep a row here, so both are left out.
  cols.SQL.Add("select attname from pg_attribute where attrelid = cast(:t as regclass)");
  cols.SQL.Add(" and atttypid = cast('citext' as regtype) and attnum > 0 and not attisdropped");
  cols.ParamByName("t").SetAsString(table);
  // Columns a and b give " alter column a type text, alter column b type text", run as one alter
  // table.
  for (cols.Open(); !cols.Eof(); cols.Next())
    alter += std::string(alter.empty() ? "" : ",") + " alter column " +
             CheckIdentifier(cols.Fields(0).AsString(), "column") + " type text";
  if (!alter.empty()) conn.ExecScript("alter table " + table + alter);
  Query fill(&conn);
  fill.SQL.Add("insert into " + table);
  select(fill);
  fill.ExecSQL();
}

void IndexForGroupedReads(Connection& conn, const std::string& name, const std::string& table,
                          const std::string& columns) {
  if (OnServer(conn)) return;
  conn.ExecScript("create index " + CheckIdentifier(name, "index") + " on " +
                  CheckIdentifier(table, "table") + " (" + columns + ")");
}

}  // namespace balemo::db
