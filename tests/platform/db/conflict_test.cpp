// Failures caused by other sessions (a deadlock, a serialization failure, a
// database kept busy) are counted on the thread that met them, so a caller
// can tell a unit of work worth running again; other failures are not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/conflicts.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::TestDatabase;

namespace {

// The fixture holds a table with the single key 1 and a second connection to the same database,
// which plays the other session.
class ConflictCountTest : public ::testing::Test {
 protected:
  ConflictCountTest() : db_("empty") {
    ApplySchemaText(conn(), "CREATE TABLE t (k INTEGER NOT NULL, PRIMARY KEY (k));\n");
    conn().ExecScript("insert into t (k) values (1)");
    other_ = db_.OpenConnection();
  }
  Connection& conn() { return db_.conn(); }
  bool Pg() { return conn().provider() == Provider::PostgreSQL; }
  // The server reporting the failure of SQLSTATE `state`.
  std::function<void()> Raise(const char* state) {
    // A server block raises the wanted SQLSTATE directly, so a deadlock can be tested without
    // staging one. The lambda keeps only the pointer to state, which suits the literals passed
    // here.
    return [this, state] {
      conn().ExecScript(std::string("do $$ begin raise exception 'falla' using errcode = '") + state +
                        "'; end $$");
    };
  }

  TestDatabase db_;
  // Declared after db_, so it is destroyed first and its connection closes before the database
  // goes.
  std::unique_ptr<Connection> other_;
};

TEST_F(ConflictCountTest, OnlyFailuresCausedByOtherSessionsAreCounted) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    uint64_t counted;
  };
  std::vector<Case> cases = {
      {"a duplicate key", [this] { conn().ExecScript("insert into t (k) values (1)"); }, 0},
      {"a missing table", [this] { conn().ExecScript("select * from no_existe"); }, 0},
  };
  if (Pg()) {
    cases.push_back({"a deadlock", Raise("40P01"), 1});
    cases.push_back({"a serialization failure", Raise("40001"), 1});
    cases.push_back({"a lock not available at once", Raise("55P03"), 0});
  } else {
    cases.push_back({"a database another connection holds",
                     [this] {
                       // With no busy timeout the blocked connection fails at once instead of
                       // waiting for the lock, which the uncommitted insert on other_ holds.
                       conn().ExecScript("pragma busy_timeout = 0");
                       other_->StartTransaction();
                       Query q(other_.get());
                       q.SQL.Add("insert into t (k) values (2)");
                       q.ExecSQL();
                       try {
                         conn().StartTransaction();
                       } catch (...) {
                         // The other session lets go of the database before the error travels on
                         // to EXPECT_THROW.
                         other_->Rollback();
                         throw;
                       }
                     },
                     1});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count runs on for the whole thread, so only its growth during this case is compared.
    const uint64_t before = ConflictsOnThisThread();
    EXPECT_THROW(c.fail(), DbError);
    EXPECT_EQ(ConflictsOnThisThread() - before, c.counted);
  }
}

}  // namespace
