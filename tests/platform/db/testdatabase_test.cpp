// Test databases: each is a fresh copy of its template and belongs to one
// test alone, however many are made at once or one after another, and it goes
// when its test ends.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo::db;
using balemo::testkit::OnPostgres;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

TEST(TestDatabaseTest, EachDatabaseIsAFreshCopyNoOtherTestSees) {
  constexpr int kRounds = 3, kAtOnce = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> rows(kAtOnce), errors(kAtOnce);
    std::vector<std::thread> threads;
    for (int t = 0; t < kAtOnce; ++t)
      threads.emplace_back([&, t] {
        try {
          TestDatabase db("empty");
          // Fails where an earlier test's table, or another thread's, is there.
          ApplySchemaText(db.conn(), "CREATE TABLE huella (dueno VARCHAR(60));");
          Query ins(&db.conn());
          ins.SQL.Add("insert into huella (dueno) values (:d)");
          ins.ParamByName("d").SetAsString(db.name());
          ins.ExecSQL();
          rows[t] = Scalar(db.conn(), "select count(*) || ' ' || min(dueno) from huella");
          EXPECT_EQ(rows[t], "1 " + db.name());
        } catch (const std::exception& e) {
          errors[t] = e.what();
        }
      });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kAtOnce; ++t) {
      EXPECT_EQ(errors[t], "");
      EXPECT_NE(rows[t], "");
    }
  }
}

TEST(TestDatabaseTest, ADatabaseIsGoneOnceItsTestEnds) {
  for (const bool sessionLeftOpen : {false, true}) {
    SCOPED_TRACE(sessionLeftOpen ? "a session left open" : "every session closed");
    std::string name;
    std::unique_ptr<Connection> other;
    {
      TestDatabase db("empty");
      name = db.name();
      other = db.OpenConnection();
      EXPECT_EQ(Scalar(*other, "select 1"), "1");
      if (!sessionLeftOpen) other.reset();
    }
    if (OnPostgres()) {
      TestDatabase probe("empty");
      EXPECT_EQ(Scalar(probe.conn(), "select count(*) from pg_database where datname = '" + name + "'"), "0");
    } else {
      EXPECT_FALSE(std::filesystem::exists(name));
    }
  }
}
