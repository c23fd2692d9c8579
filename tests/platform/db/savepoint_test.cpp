// Savepoints: a failing side statement is undone alone and the caller's
// transaction goes on and commits its own work.
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

// Runs savepoints on one connection inside an explicit transaction, against a one-column table
// made for each test. The first test recovers from a failed statement and commits; the second
// releases a savepoint, rolls everything back and then tries savepoints that must be refused.
TEST(SavepointTest, FailureInsideSavepointLeavesTransactionUsable) {
  TestDatabase db("empty");
  ApplySchemaText(db.conn(), "CREATE TABLE t (k INTEGER NOT NULL, PRIMARY KEY (k));\n");
  Connection& c = db.conn();
  c.StartTransaction();
  Query q(&c);
  q.SQL.Add("insert into t (k) values (1)");
  q.ExecSQL();

  c.Savepoint("side");
  Query bad(&c);
  bad.SQL.Add("insert into missing_table (k) values (2)");
  EXPECT_THROW(bad.ExecSQL(), DbError);
  EXPECT_TRUE(c.TransactionFailed());
  // Clears the failed state; until then PostgreSQL refuses further statements in the transaction.
  c.RollbackToSavepoint("side");
  EXPECT_FALSE(c.TransactionFailed());

  Query q2(&c);
  q2.SQL.Add("insert into t (k) values (3)");
  q2.ExecSQL();
  c.Commit();
  // Rows 1 and 3, written on either side of the failure.
  EXPECT_EQ(Scalar(c, "select count(*) from t"), "2");
}

TEST(SavepointTest, ReleasedSavepointKeepsItsWorkAndRollbackUndoesAll) {
  TestDatabase db("empty");
  ApplySchemaText(db.conn(), "CREATE TABLE t (k INTEGER NOT NULL, PRIMARY KEY (k));\n");
  Connection& c = db.conn();
  c.StartTransaction();
  c.Savepoint("side");
  Query q(&c);
  q.SQL.Add("insert into t (k) values (7)");
  q.ExecSQL();
  c.ReleaseSavepoint("side");
  EXPECT_EQ(Scalar(c, "select count(*) from t"), "1");
  c.Rollback();
  // Releasing did not commit row 7; it still belonged to the outer transaction.
  EXPECT_EQ(Scalar(c, "select count(*) from t"), "0");
  EXPECT_THROW(c.Savepoint("outside"), DbError);
  c.StartTransaction();
  // A transaction is open here, unlike above, so it is the name that is refused.
  EXPECT_THROW(c.Savepoint("bad name; drop table t"), DbError);
  c.Rollback();
}
