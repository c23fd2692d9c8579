// Writes the database refuses: each engine's refusal comes back as a DbError
// of the same kind, naming the table and column where the engine tells, and
// declared text lengths hold on both engines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::OnPostgres;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

// Sends inserts, an update and raw scripts that the database must refuse, and compares the DbError
// each one raises. The fixture builds padre and hijo afresh for every test, and its Insert turns a
// thrown DbError into a return value so that a table of cases can check kind, column and length.
// The last test needs no database: it checks the DDL text from TranslateDdl, whose constraint
// names carry the column and limit that ReadLengthCheckName reads back.
class RefusalTest : public ::testing::Test {
 protected:
  RefusalTest() : db_("empty") {
    // The default 'a,b' puts a comma inside quotes, and extra arrives through ALTER TABLE, so
    // length checks have to survive both forms.
    ApplySchemaText(db_.conn(), R"(
CREATE TABLE padre (cod VARCHAR(4) NOT NULL, PRIMARY KEY (cod));
CREATE TABLE hijo (
  cia VARCHAR(2) NOT NULL,
  cod VARCHAR(3) DEFAULT 'a,b' NOT NULL,
  nombre VARCHAR(5),
  padre VARCHAR(4) REFERENCES padre (cod),
  nota TEXT
);
CREATE UNIQUE INDEX ux_hijo ON hijo (cia, cod);
ALTER TABLE hijo ADD extra VARCHAR(2);
)");
    // SQLite enforces REFERENCES only on a connection that has switched foreign keys on; without
    // this the 'P9' row would be accepted.
    if (!OnPostgres()) db_.conn().ExecScript("PRAGMA foreign_keys = ON");
    db_.conn().ExecScript("insert into padre (cod) values ('P1')");
  }
  // Inserts a row; the error it raised, or nullopt when it went in.
  std::optional<DbError> Insert(const std::string& cia, const std::string& cod, const std::string& nombre,
                                const std::string& padre = "", const std::string& extra = "") {
    Query q(&db_.conn());
    q.SQL.Add(
        "insert into hijo (cia, cod, nombre, padre, extra) values (:cia, :cod, :nombre, :padre, :extra)");
    auto set = [&](const char* name, const std::string& v) {
      // The text "null" stands for SQL NULL, the only way to reach the Required case; for padre
      // and extra an empty string means NULL too.
      if (v == "null")
        q.ParamByName(name).Clear();
      else
        q.ParamByName(name).SetAsString(v);
    };
    set("cia", cia);
    set("cod", cod);
    set("nombre", nombre);
    set("padre", padre.empty() ? "null" : padre);
    set("extra", extra.empty() ? "null" : extra);
    try {
      q.ExecSQL();
    } catch (const DbError& e) {
      return e;
    }
    return std::nullopt;
  }
  std::string Q(const std::string& sql) { return Scalar(db_.conn(), sql); }
  TestDatabase db_;
};

TEST_F(RefusalTest, EachRefusedWriteSaysItsKindAndColumn) {
  // Seeds the key 01/A that the Duplicate case collides with, and the parent P1 shows that a valid
  // reference passes.
  ASSERT_FALSE(Insert("01", "A", "Ana", "P1").has_value());
  struct Case {
    const char *cia, *cod, *nombre, *padre, *extra;
    DbError::Kind kind;
    // Empty where the engine does not tell: SQLite's foreign key failure names no column.
    const char* column;
    // The declared limit, not the length typed: "Ana María" has 9 characters and reports 5. Kinds
    // other than TooLong report 0.
    int max;
  } cases[] = {
      // The key ends with the code typed; its letter case does not matter.
      {"01", "a", "Otra", "", "", DbError::Kind::Duplicate, "cod", 0},
      {"null", "B", "Ana", "", "", DbError::Kind::Required, "cia", 0},
      {"01", "C", "Ana María", "", "", DbError::Kind::TooLong, "nombre", 5},
      {"01", "D", "Ana", "", "abc", DbError::Kind::TooLong, "extra", 2},
      {"01", "E", "Ana", "P9", "", DbError::Kind::MissingReference, OnPostgres() ? "padre" : "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cod));
    auto e = Insert(c.cia, c.cod, c.nombre, c.padre, c.extra);
    // An assert, because the lines below dereference the optional.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind(), c.kind) << e->what();
    EXPECT_EQ(e->column(), c.column) << e->what();
    EXPECT_EQ(e->maxLength(), c.max) << e->what();
    if (c.kind == DbError::Kind::Required || c.kind == DbError::Kind::Duplicate) {
      EXPECT_EQ(e->table(), "hijo");
    }
    if (c.kind == DbError::Kind::MissingReference && OnPostgres()) {
      EXPECT_EQ(e->referencedTable(), "padre");
    }
  }
  // Only the seeded row remains, so no refused insert left anything behind.
  EXPECT_EQ(Q("select count(*) from hijo"), "1");
}

TEST_F(RefusalTest, LengthsCountCharactersAndHoldOnUpdatesToo) {
  // Five characters, eight bytes in UTF-8.
  ASSERT_FALSE(Insert("01", "ñ", "ñañoñ", "", "ññ").has_value());
  EXPECT_EQ(Q("select nombre from hijo"), "ñañoñ");
  Query q(&db_.conn());
  q.SQL.Add("update hijo set nombre = :n");
  // Six characters against the limit of five.
  q.ParamByName("n").SetAsString("ñañoño");
  try {
    q.ExecSQL();
    FAIL() << "a sixth character was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbError::Kind::TooLong);
    EXPECT_EQ(e.column(), "nombre");
  }
  EXPECT_EQ(Q("select nombre from hijo"), "ñañoñ");
  // A free text column keeps any length.
  db_.conn().ExecScript("update hijo set nota = '" + std::string(3000, 'x') + "'");
  EXPECT_EQ(Q("select length(nota) from hijo"), "3000");
}

TEST_F(RefusalTest, OtherFailuresStayPlainErrors) {
  // The column is sized, but the value 'no' breaks a different check, which must not be reported
  // as TooLong.
  db_.conn().ExecScript("create table libre (c varchar(10) check (c <> 'no'))");
  for (const char* sql : {"insert into libre (c) values ('no')", "select * from no_existe"}) {
    SCOPED_TRACE(sql);
    try {
      db_.conn().ExecScript(sql);
      FAIL() << "accepted";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::Other) << e.what();
    }
  }
}

TEST(SchemaLengthTest, SizedTextColumnsGetANamedLengthCheck) {
  struct Case {
    const char* ddl;
    // Fragments that must appear in the SQLite text. The cases cover commas and parentheses inside
    // defaults, spaces inside the size, and mixed case: the constraint name is lowered while the
    // check keeps the column's own spelling.
    std::vector<const char*> wanted;
  } cases[] = {
      {"CREATE TABLE t (a VARCHAR(10) NOT NULL, b CHAR(1) DEFAULT 'x,y', c INTEGER);",
       {"a VARCHAR(10) COLLATE NOCASE NOT NULL CONSTRAINT maxlen_10_a CHECK (length(a) <= 10),",
        "b CHAR(1) COLLATE NOCASE DEFAULT 'x,y' CONSTRAINT maxlen_1_b CHECK (length(b) <= 1),"}},
      {"CREATE TABLE t (\n  Nombre varchar( 30 ) DEFAULT ('(sin nombre)')\n);",
       {"Nombre varchar(30) COLLATE NOCASE DEFAULT ('(sin nombre)') CONSTRAINT maxlen_30_nombre CHECK "
        "(length(Nombre) <= 30)\n);"}},
      {"alter table t add COD varchar(12);",
       {"COD varchar(12) COLLATE NOCASE CONSTRAINT maxlen_12_cod CHECK (length(COD) <= 12);"}},
  };
  for (const auto& c : cases) {
    const std::string lite = TranslateDdl(c.ddl, Provider::SQLite);
    for (const char* w : c.wanted) EXPECT_NE(lite.find(w), std::string::npos) << lite << "\nwanted: " << w;
  }
  // A cast inside a table built from a query is no column of its own.
  const std::string cast =
      TranslateDdl("CREATE TABLE t AS SELECT cast(x as varchar(10)) AS y FROM s;", Provider::SQLite);
  EXPECT_EQ(cast.find("CONSTRAINT"), std::string::npos) << cast;
  const std::string pg = TranslateDdl("CREATE TABLE t (a VARCHAR(10) NOT NULL);", Provider::PostgreSQL);
  // citext takes no length, so on PostgreSQL the named check is what holds the limit of 10.
  EXPECT_NE(pg.find("a citext NOT NULL CONSTRAINT maxlen_10_a CHECK (length(a) <= 10)"), std::string::npos)
      << pg;

  std::string column;
  int max = 0;
  // The column comes back in lower case, since that is how the name stores it.
  EXPECT_TRUE(ReadLengthCheckName(LengthCheckName("Usr_Codigo", 20), &column, &max));
  EXPECT_EQ(column, "usr_codigo");
  EXPECT_EQ(max, 20);
  // In turn: no number, no column, another prefix, and a letter inside the number.
  for (const char* other : {"maxlen__x", "maxlen_20_", "ck_usuarios", "maxlen_2x_a"})
    EXPECT_FALSE(ReadLengthCheckName(other, &column, &max)) << other;
}

}  // namespace
