#pragma once
// Fresh databases for tests, on the engine named by BALEMO_TEST_BACKEND
// ("sqlite", the default, or "postgresql" with BALEMO_TEST_PG_HOST/PORT).
// A database starts as a template built once from schema/ and kept until the
// schema files change. On SQLite each test gets a copy of the template's file;
// on PostgreSQL a test takes a database kept from an earlier test, which it
// first puts back to the template's state (a copy is made only when none is
// free, or when the earlier test changed the schema).
#include <memory>
#include <string>

#include "platform/db/connection.h"

namespace balemo::testkit {

db::Provider TestProvider();
bool OnPostgres();
std::string SourceDir();
// The demo's catalogues, working day and month on the demo company, as the
// first run loads them.
void LoadDemoMonth(db::Connection& c);

class TestDatabase {
 public:
  // kind: "company" (schema/company plus the demo seed), "token", "empty", ...;
  // a tag after '#' ("company#mine") keeps the test's databases apart from
  // every other test's.
  explicit TestDatabase(const std::string& kind = "company");
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The test's own connection, opened on first use: a test that works only
  // through a signed-in session never pays for it.
  db::Connection& conn();
  // Another connection to the same database (for sessions running side by side).
  std::unique_ptr<db::Connection> OpenConnection() const;
  // Points a connection's settings at this database.
  void Configure(db::Connection& c) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;  // file path on SQLite, database name on PostgreSQL
  // PostgreSQL: the lock file held while this test has the pooled database.
  int claim_ = -1;
  std::unique_ptr<db::Connection> conn_;
};

// Points a connection's settings at the test database of that name (a file
// path on SQLite, a database name on PostgreSQL), as another process that
// works on a test's database finds it.
void ConfigureDatabase(db::Connection& c, const std::string& name);

// Sends this process's sessions on the test's database to the server itself,
// past the connection pooler that may stand in front of it: for tests of
// what a pooler stands between (the settings a session opens with, a
// session the server ends).
void ReachPastPooler(const TestDatabase& db);

// Runs a statement and returns the first column of the first row as text.
std::string Scalar(db::Connection& c, const std::string& sql);

}  // namespace balemo::testkit
