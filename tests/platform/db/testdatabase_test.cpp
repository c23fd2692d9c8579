// Test databases: each starts as its template and belongs to one test alone,
// however many are made at once or one after another; nothing a test leaves
// in it reaches the next test.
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

TEST(TestDatabaseTest, NothingOfATestsDatabaseOutlivesTheTest) {
  // A tag of its own: no other test takes this test's databases in between.
  const std::string kind = "empty#gone";
  for (const bool sessionLeftOpen : {false, true}) {
    SCOPED_TRACE(sessionLeftOpen ? "a session left open" : "every session closed");
    std::string name;
    std::unique_ptr<Connection> other;
    {
      TestDatabase db(kind);
      name = db.name();
      other = db.OpenConnection();
      EXPECT_EQ(Scalar(*other, "select 1"), "1");
      if (!sessionLeftOpen) other.reset();
    }
    if (OnPostgres()) {
      // On a server the database waits for the next test, which finds no
      // session of the last one on it: one left open has been ended. A
      // connection pooler may keep emptied sessions for the next test.
      TestDatabase next(kind);
      ASSERT_EQ(next.name(), name);
      EXPECT_EQ(Scalar(next.conn(), "select count(*) from pg_stat_activity "
                                    "where datname = current_database() and pid <> pg_backend_pid() "
                                    "and not (state = 'idle' and application_name = 'testpool idle')"),
                "0");
      if (other) {
        EXPECT_ANY_THROW(Scalar(*other, "select 1"));
      }
    } else {
      EXPECT_FALSE(std::filesystem::exists(name));
    }
  }
}

namespace {

// Everything of the database's own schema: each table's and sequence's
// columns, and their rows in the order a plain scan reads them.
std::string Contents(Connection& c) {
  Query q(&c);
  q.SQL.Add(R"sql(select k.relname, k.relkind, (select string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod),
                                                 ',' order by a.attnum)
                                  from pg_attribute a where a.attrelid = k.oid and a.attnum > 0 and not a.attisdropped)
  from pg_class k where k.relnamespace = cast(current_schema() as regnamespace) order by k.relname)sql");
  q.Open();
  std::string out;
  std::vector<std::string> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string name = q.Fields(0).AsString(), kind = q.Fields(1).AsString();
    out += name + ":" + kind + ":" + q.Fields(2).AsString() + "\n";
    if (kind == "r") rows.push_back("select md5(coalesce(string_agg(t::text, '|'), '')) from " + name + " t");
    if (kind == "S") rows.push_back("select last_value || ' ' || is_called from " + name);
  }
  q.Close();
  for (const auto& sql : rows) out += Scalar(c, sql) + "\n";
  return out;
}

// Tells one database from another made later under the same name.
std::string Identity(Connection& c) { return Scalar(c, "select oid from pg_database where datname = current_database()"); }

}  // namespace

TEST(TestDatabaseTest, ADatabaseKeptForTheNextTestIsBackToItsTemplate) {
  if (!OnPostgres()) GTEST_SKIP() << "each test on SQLite copies the template's file";
  const std::string kind = "company#kept";
  struct Case {
    const char* what;
    std::vector<std::string> statements;
    bool leftOpen;  // run on a session kept open, inside its transaction, past the test's end
    bool changes;   // the statements change what Contents() reads (else only what it must not)
    bool remade;    // the schema changed: the database is made again from the template
  };
  const std::vector<Case> cases = {
      {"rows added, changed and removed; sequences moved",
       {"insert into usuarios (usr_codigo, usr_nombre) values ('NUEVO', 'Usuario nuevo')",
        "update monedas set mon_simbolo = 'RD' where mon_codigo = 'DOP'", "delete from almacenes",
        "truncate tipos_inventario",
        "insert into mensaje_interno (mensaje, indefinido, fecha_inicio, fecha_fin, prioridad, alcance, estado)"
        " values ('Aviso', 'S', now(), now(), 'Normal', 'General', 'Activo')",
        "select setval(pg_get_serial_sequence('mensaje_interno', 'idmensaje'), 500, false)",
        "begin; update usuarios set usr_nombre = 'Deshecho'; rollback"},
       false, true, false},
      {"a change still uncommitted when its test ended",
       {"update monedas set mon_descripcion = 'Sin confirmar'"}, true, true, false},
      {"temporary tables only",
       {"create temporary table trabajo (a int primary key, b text)", "create index on trabajo (b)",
        "alter table trabajo add column c int", "insert into trabajo values (1, 'x', 2)", "drop table trabajo"},
       false, false, false},
      {"a schema change rolled back", {"begin; create table informe_tmp (a int); rollback"}, false, false, false},
      {"a work table made, filled, indexed, altered and made again",
       {"create table informe_tmp as select mon_codigo, mon_simbolo from monedas", "insert into informe_tmp values ('X', 'x')",
        "create index informe_tmp_codigo on informe_tmp (mon_codigo)", "alter table informe_tmp add column total int",
        "drop table if exists informe_tmp", "create table informe_tmp (a serial primary key, b text)",
        "create view informe_vista as select * from informe_tmp"},
       false, true, false},
      {"an index on a table of the template", {"create index monedas_simbolo on monedas (mon_simbolo)"}, false, true,
       false},
      {"a view of the template replaced by the same text",
       {"do $$ begin execute 'create or replace view viewcompania_usuario as '"
        " || pg_get_viewdef('viewcompania_usuario'); end $$"},
       false, false, true},
      {"a column added", {"alter table monedas add column mon_extra int"}, false, true, true},
      {"a table dropped", {"drop table mensaje_interno"}, false, true, true},
  };

  // The contents to come back to, read from a database made from the
  // template just now (the schema change makes it be made again).
  std::string name, pristine;
  {
    TestDatabase db(kind);
    name = db.name();
    db.conn().ExecScript("alter table monedas add column mon_extra int");
  }
  {
    TestDatabase db(kind);
    ASSERT_EQ(db.name(), name);
    pristine = Contents(db.conn());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string identity;
    std::unique_ptr<Connection> left;
    {
      TestDatabase db(kind);
      ASSERT_EQ(db.name(), name);
      identity = Identity(db.conn());
      Connection* session = &db.conn();
      if (c.leftOpen) {
        left = db.OpenConnection();
        left->StartTransaction();
        session = left.get();
      }
      for (const auto& sql : c.statements) session->ExecScript(sql);
      EXPECT_EQ(Contents(*session) != pristine, c.changes);
    }
    TestDatabase next(kind);
    ASSERT_EQ(next.name(), name);
    EXPECT_EQ(Contents(next.conn()), pristine);
    EXPECT_EQ(Identity(next.conn()) != identity, c.remade);
    if (left) {
      EXPECT_ANY_THROW(left->Commit());
    }
  }
}
