// State changes as claims: a document moves only from the state its caller
// expects, and of sessions racing for it exactly one wins.
#include "platform/db/claim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "testkit/dbkit.h"

using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

class ClaimTest : public ::testing::Test {
 protected:
  ClaimTest() : db_("empty") {
    ApplySchemaText(conn(), R"sql(
CREATE TABLE docs (
  cia VARCHAR(4) NOT NULL,
  num INTEGER NOT NULL,
  estado VARCHAR(1),
  usr VARCHAR(10),
  PRIMARY KEY (cia, num)
);
INSERT INTO docs VALUES ('01', 1, 'P', NULL);
INSERT INTO docs VALUES ('01', 2, 'A', NULL);
INSERT INTO docs VALUES ('02', 1, 'P', NULL);
INSERT INTO docs VALUES ('02', 2, NULL, NULL);
)sql");
  }
  Connection& conn() { return db_.conn(); }
  // The state of every row in key order, "-" for none: "P A P -".
  std::string States() {
    Query q(&conn());
    q.SQL.SetText(R"sql(select coalesce(estado, '-') from docs order by cia, num)sql");
    std::string out;
    for (q.Open(); !q.Eof(); q.Next()) out += (out.empty() ? "" : " ") + q.Fields(0).AsString();
    return out;
  }
  TestDatabase db_;
};

TEST_F(ClaimTest, MovesOnlyTheKeyedRowFromTheExpectedState) {
  const struct {
    const char* what;
    std::vector<ColumnValue> keys;
    Value from, to;
    bool moved;
    const char* estados;
  } cases[] = {
      {"pending to authorised", {{"cia", "01"}, {"num", 1}}, "P", "A", true, "A A P -"},
      {"already authorised", {{"cia", "01"}, {"num", 2}}, "P", "A", false, "P A P -"},
      {"key of no row", {{"cia", "03"}, {"num", 1}}, "P", "A", false, "P A P -"},
      {"same number, other company", {{"cia", "02"}, {"num", 1}}, "P", "R", true, "P A R -"},
      {"no state yet", {{"cia", "02"}, {"num", 2}}, Value(), "P", true, "P A P P"},
      {"text compares without case", {{"cia", "01"}, {"num", 1}}, "p", "A", true, "A A P -"},
  };
  for (const auto& c : cases) {
    Scalar(conn(),
           R"sql(update docs set estado = case when num = 1 then 'P' when cia = '01' then 'A' end)sql");
    EXPECT_EQ(ClaimState(conn(), "docs", "estado", c.from, c.to, c.keys), c.moved) << c.what;
    EXPECT_EQ(States(), c.estados) << c.what;
  }
}

TEST_F(ClaimTest, WritesTheExtraColumnsOnlyWithTheClaim) {
  EXPECT_TRUE(ClaimState(conn(), "docs", "estado", "P", "A", {{"cia", "01"}, {"num", 1}}, {{"usr", "ANA"}}));
  EXPECT_FALSE(
      ClaimState(conn(), "docs", "estado", "P", "A", {{"cia", "01"}, {"num", 1}}, {{"usr", "LUIS"}}));
  EXPECT_EQ(Scalar(conn(), R"sql(select estado || usr from docs where cia = '01' and num = 1)sql"), "AANA");
}

// A condition on a column reads a null there as its default: a flag never
// written counts as 'N', a version never written as 0.
TEST_F(ClaimTest, ConditionsReadANullAsTheirDefault) {
  const struct {
    const char* usr;  // the row's column before the claim, null for none
    ClaimCondition condition;
    bool moved;
  } cases[] = {
      {nullptr, {"usr", "N", "N"}, true},
      {"N", {"usr", "N", "N"}, true},
      {"S", {"usr", "N", "N"}, false},
      {nullptr, {"usr", "N", Value()}, false},  // no default: a null is no 'N'
      {"N", {"usr", "N", Value()}, true},
      {nullptr, {"usr", "S", "N"}, false},
  };
  for (const auto& c : cases) {
    Query set(&conn());
    set.SQL.SetText("update docs set estado = 'P', usr = :usr where cia = '01' and num = 1");
    set.ParamByName("usr") = c.usr ? Value(c.usr) : Value();
    set.ExecSQL();
    EXPECT_EQ(ClaimState(conn(), "docs", "estado", "P", "A", {{"cia", "01"}, {"num", 1}}, {}, {c.condition}),
              c.moved)
        << (c.usr ? c.usr : "null") << " " << c.condition.value.AsString();
    EXPECT_EQ(Scalar(conn(), R"sql(select estado from docs where cia = '01' and num = 1)sql"),
              c.moved ? "A" : "P");
  }
}

TEST_F(ClaimTest, RefusesNamesThatAreNotPlainAndKeysOfManyRows) {
  const struct {
    const char* table;
    const char* status;
    std::vector<ColumnValue> keys;
    std::vector<ColumnValue> also;
  } refused[] = {
      {"docs; delete from docs", "estado", {{"num", 1}}, {}},
      {"docs", "estado = 'X' --", {{"num", 1}}, {}},
      {"docs", "estado", {{"num = num or 1", 1}}, {}},
      {"docs", "estado", {{"num", 1}}, {{"usr = 'x', cia", "y"}}},
      {"docs", "estado", {}, {}},            // no key: every row would move
      {"docs", "estado", {{"num", 1}}, {}},  // matches a row of each company
      {"1docs", "estado", {{"num", 1}}, {}},
  };
  for (const auto& r : refused) {
    Transaction tx(conn());
    EXPECT_THROW(ClaimState(conn(), r.table, r.status, "P", "X", r.keys, r.also), DbError)
        << r.table << r.status;
  }
  EXPECT_EQ(Scalar(conn(), R"sql(select count(*) from docs where estado = 'X')sql"), "0");
  EXPECT_EQ(Scalar(conn(), R"sql(select count(*) from docs)sql"), "4");
  EXPECT_FALSE(conn().InTransaction());
}

// Eight sessions on their own connections claim the same documents at once,
// each inside its own transaction: every document has exactly one winner, and
// the winner's name is the one written beside the state.
TEST_F(ClaimTest, EightSessionsRacingForADocumentLeaveExactlyOneWinner) {
  constexpr int kSessions = 8, kDocs = 20;
  Scalar(conn(), "delete from docs");
  for (int d = 1; d <= kDocs; ++d)
    Scalar(conn(), "insert into docs (cia, num, estado) values ('09', " + std::to_string(d) + ", 'P')");
  std::atomic<int> wins[kDocs + 1] = {};
  std::vector<std::vector<int>> won(kSessions);
  std::vector<std::string> errors(kSessions);
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&, s] {
      try {
        auto c = db_.OpenConnection();
        c->Connect();
        start.arrive_and_wait();
        for (int d = 1; d <= kDocs; ++d) {
          Transaction tx(*c);
          if (ClaimState(*c, "docs", "estado", "P", "A", {{"cia", "09"}, {"num", d}},
                         {{"usr", "S" + std::to_string(s)}})) {
            ++wins[d];
            won[s].push_back(d);
          }
          tx.Commit();
        }
      } catch (const std::exception& e) {
        errors[s] = e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int s = 0; s < kSessions; ++s) EXPECT_EQ(errors[s], "") << "session " << s;
  for (int d = 1; d <= kDocs; ++d) EXPECT_EQ(wins[d].load(), 1) << "document " << d;
  for (int s = 0; s < kSessions; ++s)
    for (int d : won[s])
      EXPECT_EQ(Scalar(conn(), "select estado || usr from docs where num = " + std::to_string(d)),
                "AS" + std::to_string(s));
  EXPECT_EQ(Scalar(conn(), R"sql(select count(*) from docs where estado = 'A')sql"), std::to_string(kDocs));
}

}  // namespace
