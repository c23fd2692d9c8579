// What differs between the engines, asked for by what the caller needs: a
// work table whose text groups on its bytes, turns taken by name, another
// database's tables reached under a name, and a database kept to its own
// schema.
#include "platform/db/dialect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/statements.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

TEST(DialectTest, ADatabaseIsAFileOnlyOnTheEmbeddedEngineAndNotInMemory) {
  struct Case {
    const char* provider;
    const char* name;
    bool file;
  };
  for (const Case& k : {Case{"SQLite", "/data/empresa.db", true}, Case{"SQLite", "empresa.db", true},
                        Case{"SQLite", ":memory:", false}, Case{"PostgreSQL", "empresa", false}}) {
    SCOPED_TRACE(std::string(k.provider) + " " + k.name);
    Connection c;
    c.SetProviderName(k.provider);
    EXPECT_EQ(c.DatabaseIsFile(k.name), k.file);
  }
}

// Codes that differ only in case, copied from a case-insensitive column,
// are groups of their own in the work table.
TEST(DialectTest, APlainWorkTableGroupsTextOnItsBytes) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  ApplySchemaText(c,
                  "CREATE TABLE l (id INTEGER NOT NULL PRIMARY KEY, art VARCHAR(10) NOT NULL, n INTEGER);\n");
  c.ExecScript(
      "insert into l (id, art, n) values (1, 'abc', 1);"
      "insert into l (id, art, n) values (2, 'ABC', 2);"
      "insert into l (id, art, n) values (3, 'abc', 4);");
  EXPECT_EQ(Scalar(c, "select count(*) from (select art from l group by art) g"), "1");
  CreatePlainWorkTable(c, CreateWorkTableAs(c, "w_plain"), "w_plain",
                       [](Query& q) { q.SQL.Add("select art, n from l"); });
  EXPECT_EQ(Scalar(c, "select count(*) from w_plain"), "3");
  EXPECT_EQ(Scalar(c, "select count(*) from (select art from w_plain group by art) g"), "2");
  EXPECT_EQ(Scalar(c, "select sum(n) from w_plain where art = 'abc'"), "5");
  // An index for its grouped reads leaves the rows as they are.
  IndexForGroupedReads(c, "w_plain_ix", "w_plain", "art, n");
  EXPECT_EQ(Scalar(c, "select sum(n) from w_plain where art = 'ABC'"), "2");
}

// Transactions that ask for the same name wait for one another; another
// name does not wait.
TEST(DialectTest, TurnsTakenByNameWaitOnlyForTheSameName) {
  TestDatabase db("empty");
  auto first = db.OpenConnection();
  auto second = db.OpenConnection();
  if (first->TransactionHoldsDatabase()) GTEST_SKIP() << "a transaction holds the whole database here";
  first->StartTransaction();
  first->TakeTurns("w_uno");
  second->StartTransaction();
  second->TakeTurns("w_dos");
  second->Commit();
  second->StartTransaction();
  auto waited = std::async(std::launch::async, [&] { second->TakeTurns("w_uno"); });
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  first->Commit();
  EXPECT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  waited.get();
  second->Commit();
}

// The tables of the other database answer as hd.<table>, again after a
// reconnect: a file attached on SQLite, the database's own schema hd on a
// server.
TEST(DialectTest, AnotherDatabasesTablesAreReachedUnderAName) {
  TestDatabase db("empty");
  testkit::ReachPastPooler(db);
  Connection& c = db.conn();
  Connection other;
  db.Configure(other);
  const bool file = c.DatabaseIsFile(c.Database);
  if (file) {
    other.Database = c.SiblingDatabase("hd_reach_test");
    std::filesystem::remove(other.Database);
    other.Connect();
    other.ExecScript("create table t (v varchar(10)); insert into t (v) values ('ayuda');");
    other.Disconnect();
  } else {
    c.ExecScript(
        "create schema hd; create table hd.t (v varchar(10)); insert into hd.t (v) values ('ayuda');");
  }
  c.Reach(other, "hd");
  EXPECT_EQ(Scalar(c, "select v from hd.t"), "ayuda");
  c.Disconnect();
  c.Connect();
  EXPECT_EQ(Scalar(c, "select v from hd.t"), "ayuda");
  c.Disconnect();
  if (file) std::filesystem::remove(other.Database);
}

// Kept to its schema hd, a server database reads hd's table t, and a table
// only beside it is missing; a database without that schema, and SQLite's,
// read their own.
TEST(DialectTest, ADatabaseKeptToItsSchemaSeesThatSchemaAlone) {
  TestDatabase db("empty");
  testkit::ReachPastPooler(db);
  Connection& c = db.conn();
  ApplySchemaText(c, "CREATE TABLE t (v VARCHAR(10));\nCREATE TABLE solo (v VARCHAR(10));\n");
  c.ExecScript("insert into t (v) values ('propia'); insert into solo (v) values ('fuera');");
  const bool server = !c.TransactionHoldsDatabase();
  if (server)
    c.ExecScript(
        "create schema hd; create table hd.t (v varchar(10)); insert into hd.t (v) values ('ayuda');");

  auto none = db.OpenConnection();
  none->KeepToSchema("nada");
  EXPECT_EQ(Scalar(*none, "select v from t"), "propia");

  auto kept = db.OpenConnection();
  kept->KeepToSchema("hd");
  for (int connect = 0; connect < 2; ++connect) {
    SCOPED_TRACE(connect ? "after a reconnect" : "at once");
    EXPECT_EQ(Scalar(*kept, "select v from t"), server ? "ayuda" : "propia");
    if (server)
      EXPECT_THROW(Scalar(*kept, "select v from solo"), DbError);
    else
      EXPECT_EQ(Scalar(*kept, "select v from solo"), "fuera");
    kept->Disconnect();
    kept->Connect();
  }
}

}  // namespace
