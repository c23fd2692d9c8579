// Keys the database generates: a new row posted through an editable dataset
// gets its identity back, and statements with "returning" leave their rows
// readable.
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "testkit/dbkit.h"

using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

class GeneratedKeyTest : public ::testing::Test {
 protected:
  GeneratedKeyTest() : db_("empty"), q_(&db_.conn()) {
    ApplySchemaText(conn(), R"sql(
CREATE TABLE grupos (
  id AUTOID,
  codigo VARCHAR(20),
  alta DATE DEFAULT '2024-03-01',
  activo VARCHAR(1) DEFAULT 'S'
);
)sql");
    q_.SQL.SetText("select * from grupos order by id");
    q_.UpdateTable = "grupos";
    q_.KeyFields = "id";
    q_.Open();
  }
  Connection& conn() { return db_.conn(); }
  // Posts a new row with this code and its id left to the database.
  int64_t PostNew(const std::string& codigo) {
    q_.Insert();
    q_.FieldByName("codigo").SetAsString(codigo);
    q_.Post();
    return q_.FieldByName("id").AsInteger();
  }
  TestDatabase db_;
  Query q_;
};

TEST_F(GeneratedKeyTest, ANewRowGetsTheIdTheDatabaseGaveIt) {
  const int64_t a = PostNew("A");
  const int64_t b = PostNew("B");
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_EQ(Scalar(conn(), "select codigo from grupos where id = " + std::to_string(a)), "A");
  EXPECT_EQ(Scalar(conn(), "select codigo from grupos where id = " + std::to_string(b)), "B");

  // The row can be edited and deleted by that key without reading the list again.
  q_.Edit();
  q_.FieldByName("codigo").SetAsString("B2");
  q_.Post();
  EXPECT_EQ(Scalar(conn(), "select codigo from grupos where id = " + std::to_string(b)), "B2");
  q_.Delete();
  // A deleted row's id is not handed out again.
  EXPECT_GT(PostNew("C"), b);
  EXPECT_EQ(Scalar(conn(), "select count(*) from grupos"), "2");
}

TEST_F(GeneratedKeyTest, AGivenKeyIsWrittenAsItIsAndGeneratedFieldsComeBackToo) {
  q_.Insert();
  q_.FieldByName("id").SetAsInteger(500);
  q_.FieldByName("codigo").SetAsString("X");
  q_.Post();
  EXPECT_EQ(q_.FieldByName("id").AsInteger(), 500);
  EXPECT_TRUE(q_.FieldByName("activo").IsNull());  // not asked for: the row keeps what was posted

  q_.GeneratedFields = "alta;activo";
  q_.Insert();
  q_.FieldByName("id").Clear();  // cleared by hand: still the database's to give
  q_.FieldByName("codigo").SetAsString("Y");
  q_.FieldByName("activo").SetAsString("N");
  q_.Post();
  const int64_t id = q_.FieldByName("id").AsInteger();
  EXPECT_GT(id, 0);
  EXPECT_NE(id, 500);
  EXPECT_EQ(q_.FieldByName("activo").AsString(), "N");
  EXPECT_EQ(q_.FieldByName("alta").AsDateTime(), balemo::DateTime::FromYMD(2024, 3, 1));
  // Reading the list again finds the new row by its key.
  q_.Refresh();
  EXPECT_EQ(q_.RecordCount(), 2);
  EXPECT_EQ(q_.FieldByName("id").AsInteger(), id);
  EXPECT_EQ(q_.FieldByName("codigo").AsString(), "Y");
}

// Rows that hang on the new one are written in AfterWrite, with its id; a
// failure there keeps the row on screen and undoes everything with the
// transaction, and the next try gets a fresh id.
TEST_F(GeneratedKeyTest, AfterWriteSeesTheKeyAndAFailureThereKeepsTheRowBeingInserted) {
  ApplySchemaText(conn(), "CREATE TABLE hijos (id_grupo INTEGER NOT NULL, n INTEGER NOT NULL);\n");
  bool fail = true;
  std::vector<int64_t> seen;
  q_.AfterWrite = [&](Query& q) {
    seen.push_back(q.FieldByName("id").AsInteger());
    Scalar(conn(), "insert into hijos (id_grupo, n) values (" + std::to_string(seen.back()) + ", 1)");
    if (fail) throw DbError("refused");
  };
  q_.Insert();
  q_.FieldByName("codigo").SetAsString("G");
  {
    Transaction tx(conn());
    EXPECT_THROW(q_.Post(), DbError);
  }
  EXPECT_EQ(q_.State(), DataSetState::Insert);
  EXPECT_EQ(q_.FieldByName("codigo").AsString(), "G");
  EXPECT_EQ(q_.RecordCount(), 0);
  EXPECT_EQ(Scalar(conn(), "select count(*) from grupos") + Scalar(conn(), "select count(*) from hijos"),
            "00");

  fail = false;
  q_.FieldByName("id").Clear();
  Transaction tx(conn());
  q_.Post();
  tx.Commit();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(q_.FieldByName("id").AsInteger(), seen[1]);
  EXPECT_EQ(Scalar(conn(), "select id_grupo from hijos"), std::to_string(seen[1]));
  EXPECT_EQ(q_.RecordCount(), 1);

  // An edit that changes no column still runs AfterWrite: the hanging rows may have changed.
  q_.Edit();
  q_.Post();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GeneratedKeyTest, StatementsWithReturningLeaveTheirRowsReadable) {
  Query ins(&conn());
  ins.SQL.SetText(R"sql(insert into grupos (codigo) values (:codigo) returning id, codigo, activo)sql");
  ins.ParamByName("codigo").SetAsString("R1");
  EXPECT_EQ(ins.ExecSQLReturning(), 1);
  const int64_t id = ins.FieldByName("id").AsInteger();
  EXPECT_EQ(Scalar(conn(), "select codigo from grupos where id = " + std::to_string(id)), "R1");
  EXPECT_EQ(ins.FieldByName("activo").AsString(), "S");

  ins.ParamByName("codigo").SetAsString("R2");
  ins.ExecSQLReturning();
  EXPECT_GT(ins.FieldByName("id").AsInteger(), id);

  Query upd(&conn());
  upd.SQL.SetText(R"sql(update grupos set activo = 'N' where codigo like 'R%' returning id)sql");
  EXPECT_EQ(upd.ExecSQLReturning(), 2);
  EXPECT_EQ(upd.RecordCount(), 2);
  upd.SQL.SetText(R"sql(update grupos set activo = 'N' where codigo = 'nadie' returning id)sql");
  EXPECT_EQ(upd.ExecSQLReturning(), 0);
  EXPECT_TRUE(upd.IsEmpty());
}

}  // namespace
