#pragma once
// What a statement does differently on each engine, named for what the
// caller needs: callers write one statement and ask these, never which
// engine they run on.
#include <functional>
#include <string>
#include <type_traits>

#include "platform/db/connection.h"

namespace balemo::db {

class Query;

// Where no one form of a statement (or of a piece of one) runs fast on both
// engines, it is written twice, each shaped for its engine's planner and
// both giving the same rows. TunedText answers the form for the
// connection's engine; RunTuned calls it, for a form built by code.
std::string TunedText(const Connection& conn, const std::string& embedded, const std::string& server);
template <typename Embedded, typename Server>
decltype(auto) RunTuned(const Connection& conn, Embedded&& embedded, Server&& server) {
  static_assert(std::is_same_v<std::invoke_result_t<Embedded>, std::invoke_result_t<Server>>);
  return conn.provider() == Provider::PostgreSQL ? server() : embedded();
}

// Whether a statement over many rows does better to group them on their
// codes as stored (StoredKey), and to meet other tables, filter and fold
// case-blind only the few groups (StoredCode): on the server, whose
// case-blind comparison folds both codes of every comparison, yes; not on
// SQLite, where a NOCASE comparison costs what a binary one does and each
// row meets the others along their indexes.
bool GroupsByStoredCodesFirst(const Connection& conn);

// Whether a grouping into very many groups (the hundred thousand articles of
// a company) is cheaper over rows sorted on its keys than hashed: on the
// server, whose hashed grouping keeps every group's sums at once, yes;
// SQLite groups over sorted rows anyway.
bool GroupsManyOverSortedRows(const Connection& conn);

// Whether a search for a text anywhere in a column (LikeCaseBlind over
// LikeContains) is first narrowed by a full-text trigram table the
// application keeps of the column: on SQLite, whose LIKE reads every row,
// yes; the server's own trigram index on the column serves LikeCaseBlind.
bool NarrowsTextSearchByTrigramTable(const Connection& conn);

// "<index> match <param>": the rows of the full-text trigram table `index`
// (NarrowsTextSearchByTrigramTable) holding the phrase bound to `param`.
std::string TrigramMatch(const Connection& conn, const std::string& index, const std::string& param);

// A column that a statement may read of the row `alias` to find the row
// again without a walk down its key: the row's number on SQLite; nothing
// (a null) on the server.
std::string RowNumberOf(const Connection& conn, const std::string& alias);

// Makes the new work table `table` from the select `select` adds to a
// query, after `createAs` (CreateWorkTableAs): its text columns hold plain
// text, grouped and hashed on their bytes. On the server the table is made
// empty, its case-insensitive columns turned into text, then filled: a
// case-insensitive hash would fold each value of each row at every
// grouping. On SQLite the copy of a column keeps no collation already.
void CreatePlainWorkTable(Connection& conn, const std::string& createAs, const std::string& table,
                          const std::function<void(Query&)>& select);

// An index `name` of `table` on `columns` for a grouped read of the table
// that would sort it whole otherwise: on SQLite, whose grouped reads take
// the groupings one after the other, each reads the table in that order;
// the server groups in one hashed pass and makes none.
void IndexForGroupedReads(Connection& conn, const std::string& name, const std::string& table,
                          const std::string& columns);

}  // namespace balemo::db
