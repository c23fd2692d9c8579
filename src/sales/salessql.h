#pragma once
// Small helpers for the sales postings' statements: every value is bound by
// name, so typed numbers and codes never become SQL text.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dockey.h"
#include "platform/db/query.h"

namespace balemo::sales {

using Params = std::vector<std::pair<const char*, db::Value>>;

// Runs a statement and answers how many rows it changed.
int64_t Exec(db::Connection& conn, const std::string& sql, const Params& params = {});
// Writes the statement and its values into q and opens it.
void OpenWith(db::Query& q, const std::string& sql, const Params& params = {});

// Statements kept prepared for the length of one posting, by their text:
// a statement run once per line is prepared once.
class Statements {
 public:
  explicit Statements(db::Connection& conn) : conn_(conn) {}
  int64_t Exec(const std::string& sql, const Params& params = {});
  // The statement opened with these values; it stays open until the same
  // text is run again.
  db::Query& Open(const std::string& sql, const Params& params = {});

 private:
  db::Query& Prepared(const std::string& sql, const Params& params);

  db::Connection& conn_;
  std::map<std::string, std::unique_ptr<db::Query>> cache_;
};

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
