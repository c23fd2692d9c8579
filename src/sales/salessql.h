#pragma once
// Small helpers for the sales postings' statements: every value is bound by
// name, so typed numbers and codes never become SQL text.
#include <string>
#include <vector>

#include "core/dockey.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"

namespace balemo::sales {

using Params = std::vector<db::ColumnValue>;
using db::Statements;

// Runs a statement and answers how many rows it changed.
int64_t Exec(db::Connection& conn, const std::string& sql, const Params& params = {});
// Writes the statement and its values into q and opens it.
void OpenWith(db::Query& q, const std::string& sql, const Params& params = {});

}  // namespace balemo::sales

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::sales {

// Where the receivables of a document of (cia, loc) live: the location's
// external company and location when it names them, else the document's
// own, never the session's. Leaves them in gsCiaExterna, gsLocExterna and
// gsCltExterno.
void ReceivablesScope(core::TUniMainModule& m, const std::string& cia, const std::string& loc);

}  // namespace balemo::sales
