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

 private:
  Connection& conn_;
  std::map<std::string, std::unique_ptr<Query>> cache_;
};

}  // namespace balemo::db
