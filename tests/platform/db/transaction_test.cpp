// db::Transaction: owns a transaction on a connection with none open, joins
// the open one otherwise, and never leaves a transaction of its own open.
#include "platform/db/transaction.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/ui/session.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

enum class End { Commit, Exception, Abort, LeaveScope };

const char* Name(End e) {
  switch (e) {
    case End::Commit:
      return "commit";
    case End::Exception:
      return "exception";
    case End::Abort:
      return "Abort()";
    case End::LeaveScope:
      return "leaving the scope";
  }
  return "?";
}

class TransactionTest : public ::testing::Test {
 protected:
  TransactionTest() : db_("empty") {
    ApplySchemaText(conn(), "CREATE TABLE t (k INTEGER NOT NULL, PRIMARY KEY (k));\n");
    other_ = db_.OpenConnection();
  }
  Connection& conn() { return db_.conn(); }
  void Insert(int k) {
    Query q(&conn());
    q.SQL.Add("insert into t (k) values (:k)");
    q.ParamByName("k").SetAsInteger(k);
    q.ExecSQL();
  }
  // Writes row k inside a db::Transaction and leaves its scope the way asked;
  // what escapes the scope is caught here.
  bool WriteAndEnd(int k, End end) {
    try {
      Transaction tx(conn());
      Insert(k);
      switch (end) {
        case End::Commit:
          tx.Commit();
          break;
        case End::Exception:
          throw std::runtime_error("failed");
        case End::Abort:
          ui::Abort();
        case End::LeaveScope:
          break;
      }
      return tx.Owns();
    } catch (const std::runtime_error&) {
    } catch (const ui::EAbort&) {
    }
    return false;
  }
  // The rows another session sees: only committed work.
  std::string Committed() { return Scalar(*other_, "select count(*) from t"); }

  TestDatabase db_;
  std::unique_ptr<Connection> other_;
};

TEST_F(TransactionTest, OwnTransactionCommitsOnlyOnCommit) {
  const struct {
    End end;
    const char* rows;
  } cases[] = {{End::Commit, "1"}, {End::Exception, "0"}, {End::Abort, "0"}, {End::LeaveScope, "0"}};
  int k = 0;
  for (const auto& c : cases) {
    Scalar(conn(), "delete from t");
    WriteAndEnd(++k, c.end);
    EXPECT_FALSE(conn().InTransaction()) << Name(c.end);
    EXPECT_EQ(Committed(), c.rows) << Name(c.end);
  }
  Transaction tx(conn());
  EXPECT_TRUE(tx.Owns());
}

TEST_F(TransactionTest, JoinedTransactionLeavesCommitAndRollbackToItsOwner) {
  for (End end : {End::Commit, End::Exception, End::Abort, End::LeaveScope}) {
    Scalar(conn(), "delete from t");
    conn().StartTransaction();
    Insert(1);
    EXPECT_FALSE(WriteAndEnd(2, end)) << Name(end);  // joined: not the owner
    // However the inner scope ended, the owner's transaction is still open
    // with both rows in it, and nothing is committed yet.
    EXPECT_TRUE(conn().InTransaction()) << Name(end);
    EXPECT_EQ(Scalar(conn(), "select count(*) from t"), "2") << Name(end);
    EXPECT_EQ(Committed(), "0") << Name(end);
    if (end == End::Commit) {
      conn().Rollback();
      EXPECT_EQ(Committed(), "0");
    } else {
      conn().Commit();
      EXPECT_EQ(Committed(), "2") << Name(end);
    }
  }
}

TEST_F(TransactionTest, AFailedStatementIsRolledBackQuietlyAndTheConnectionGoesOn) {
  {
    Transaction tx(conn());
    Insert(1);
    EXPECT_THROW(Insert(1), DbError);  // duplicate key: only rollback is left
    EXPECT_TRUE(conn().TransactionFailed());
    EXPECT_THROW(tx.Commit(), DbError);
  }
  EXPECT_FALSE(conn().InTransaction());
  EXPECT_EQ(Committed(), "0");
  WriteAndEnd(3, End::Commit);
  EXPECT_EQ(Committed(), "1");
}

TEST_F(TransactionTest, AnEndedTransactionIsNotTakenForALaterOne) {
  std::optional<Transaction> stale(std::in_place, conn());
  Insert(1);
  conn().Rollback();  // someone else ended it
  EXPECT_THROW(stale->Commit(), DbError);
  conn().StartTransaction();
  Insert(2);
  stale.reset();  // must leave the later transaction alone
  EXPECT_TRUE(conn().InTransaction());
  conn().Commit();
  EXPECT_EQ(Committed(), "1");
  EXPECT_EQ(Scalar(conn(), "select coalesce(sum(k), 0) from t"), "2");

  Transaction twice(conn());
  twice.Commit();
  EXPECT_THROW(twice.Commit(), DbError);
}

}  // namespace
