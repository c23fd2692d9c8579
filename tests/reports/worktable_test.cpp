// The per-user work table: its name from any user code, the rebuild only when
// due, a failed build that keeps the old table, and two sessions of one user
// rebuilding and reading it at once.
#include "reports/common/worktable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"

namespace balemo::reportstest {
namespace {

using reports::WorkTable;
using reports::WorkTableName;
using testkit::Scalar;

// A code that is a plain identifier goes into the name unchanged, while any other code is
// rewritten so that the name can stand unquoted in SQL.
TEST(WorkTableNameTest, PlainCodesStandAsTypedAndOthersBecomeDistinctIdentifiers) {
  struct Case {
    const char* user;
    const char* name;
  };
  const Case kept[] = {{"DEMO", "tbl_ventas_DEMO"}, {"ana_2", "tbl_ventas_ana_2"}, {"7", "tbl_ventas_7"}};
  for (const Case& c : kept) EXPECT_EQ(WorkTableName("tbl_ventas_", c.user), c.name) << c.user;

  // The list mixes codes that need rewriting with codes that look like the result of a rewrite.
  // "a.b" becomes a__2eb, so a user whose code is typed as "a__2eb" must get some other name, or
  // the two would share one table.
  const char* odd[] = {"a b",  "a.b",  "a-b", "a;drop table x", "o'neil", "a__b", "a_b",  "a__5fb",
                       "a__2eb", "peña", "a\"b", "",   "a__",           "a_",     "_",   "__"};
  std::set<std::string> names;
  for (const char* user : odd) {
    const std::string name = WorkTableName("tbl_ventas_", user);
    EXPECT_TRUE(db::IsPlainIdentifier(name)) << user << " -> " << name;
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(name.rfind("tbl_ventas_", 0), 0u) << name;
    names.insert(name);
  }
  // The set drops repeated names, so its size equals the number of codes only when no two names
  // coincide.
  EXPECT_EQ(names.size(), std::size(odd)) << "two user codes share a table";
}

TEST(WorkTableNameTest, LongCodesStayWithinTheEnginesNameLengthAndDistinct) {
  // The codes differ only in their 80th character. With the 18 characters of the prefix a name
  // would reach 98, and simply cutting it at 63 would make both names equal.
  const std::string a(80, 'a'), b = std::string(79, 'a') + "b";
  const std::string na = WorkTableName("tbl_ventas_lineas_", a), nb = WorkTableName("tbl_ventas_lineas_", b);
  EXPECT_LE(na.size(), 63u);
  EXPECT_TRUE(db::IsPlainIdentifier(na));
  EXPECT_NE(na, nb);
}

TEST(WorkTableNameTest, ASuffixFollowsTheCodeAndSurvivesALongOne) {
  constexpr std::string_view kSuffix = "reporte_contable_auxiliar";
  EXPECT_EQ(WorkTableName("", "DEMO", kSuffix), "DEMOreporte_contable_auxiliar");
  EXPECT_EQ(WorkTableName("", "a.b", kSuffix), "a__2eb" + std::string(kSuffix));
  // The suffix takes 25 characters, so at most 38 of the 63 are left for a code of 60. The
  // shortening has to fall on the code and still keep the two users apart.
  const std::string a(60, 'a'), b = std::string(59, 'a') + "b";
  const std::string na = WorkTableName("", a, kSuffix), nb = WorkTableName("", b, kSuffix);
  EXPECT_LE(na.size(), 63u);
  EXPECT_TRUE(db::IsPlainIdentifier(na));
  EXPECT_TRUE(na.ends_with(kSuffix)) << na;
  EXPECT_NE(na, nb);
}

// Gives a test a source table of 50 rows in batch 1, with ids 0 to 49, and helpers to refill it,
// build a work table from it and sum up the result.
class WorkTableTest : public ::testing::Test {
 protected:
  WorkTableTest() {
    conn().ExecScript("create table fuente (id integer, lote integer)");
    Load(1, 50);
  }
  db::Connection& conn() { return db_.conn(); }
  // The source holds n rows of batch `lote`.
  void Load(int lote, int n) { Load(conn(), lote, n); }
  // Replaces the whole source through the connection it is given, so that a caller inside a
  // transaction keeps the new rows in that transaction.
  static void Load(db::Connection& c, int lote, int n) {
    c.ExecScript("delete from fuente");
    db::Query q(&c);
    q.SQL.Add("insert into fuente (id, lote) values (:id, :lote)");
    for (int i = 0; i < n; ++i) {
      q.ParamByName("id").SetAsInteger(i);
      q.ParamByName("lote").SetAsInteger(lote);
      q.ExecSQL();
    }
  }
  // Copies the source rows from `desde` on.
  static bool Build(db::Connection& c, WorkTable& t, int desde = 0) {
    // Rebuild hands the callback the opening of the create statement, and the callback completes
    // it with its own select. The result is true when the table was built and false when no
    // rebuild was due.
    return t.Rebuild(c, [&](const std::string& createAs) {
      db::Query q(&c);
      q.SQL.Add(createAs);
      q.SQL.Add("select id, lote from fuente where id >= :desde");
      q.ParamByName("desde").SetAsInteger(desde);
      q.ExecSQL();
    });
  }
  // Sums up the table as count/lowest batch/highest batch. "50/1/1" means 50 rows of batch 1 only;
  // a mixture would show two different batches.
  std::string Rows(const WorkTable& t) {
    return Scalar(conn(), "select count(*) || '/' || min(lote) || '/' || max(lote) from " + t.Name());
  }
  testkit::TestDatabase db_;
};

TEST_F(WorkTableTest, RebuildsOnlyWhenDueAndThenReadsTheSameRows) {
  WorkTable t("tbl_prueba_", "DEMO");
  EXPECT_TRUE(t.RebuildDue());
  EXPECT_TRUE(Build(conn(), t));
  EXPECT_FALSE(t.RebuildDue());
  EXPECT_EQ(Rows(t), "50/1/1");

  // The source changes here without MarkChanged, so the build is skipped and the old 50 rows stay.
  // The work table relies on being told of a change.
  Load(2, 20);
  EXPECT_FALSE(Build(conn(), t)) << "rebuilt without a change";
  EXPECT_EQ(Rows(t), "50/1/1");

  t.MarkChanged();
  EXPECT_TRUE(Build(conn(), t));
  EXPECT_EQ(Rows(t), "20/2/2");
  EXPECT_FALSE(conn().InTransaction());
}

TEST_F(WorkTableTest, AFailedBuildKeepsTheOldTableAndTheNextRunRebuilds) {
  WorkTable t("tbl_prueba_", "DEMO");
  ASSERT_TRUE(Build(conn(), t));
  Load(2, 20);
  t.MarkChanged();
  // The select names a view that does not exist, so the statement throws inside the callback and
  // Rebuild must pass the exception on.
  EXPECT_THROW(t.Rebuild(conn(),
                         [&](const std::string& createAs) {
                           db::Query q(&conn());
                           q.SQL.Add(createAs);
                           q.SQL.Add("select id, lote from vista_que_no_existe");
                           q.ExecSQL();
                         }),
               std::exception);
  EXPECT_FALSE(conn().InTransaction());
  EXPECT_EQ(Rows(t), "50/1/1") << "the failed build took the old table";
  // The failure leaves the change mark standing, so the next build runs without another
  // MarkChanged.
  EXPECT_TRUE(t.RebuildDue());
  EXPECT_TRUE(Build(conn(), t));
  EXPECT_EQ(Rows(t), "20/2/2");
}

TEST_F(WorkTableTest, AnOddUserCodeBuildsItsOwnTableOnly) {
  WorkTable demo("tbl_prueba_", "DEMO"), odd("tbl_prueba_", "DEMO; drop table fuente");
  ASSERT_TRUE(Build(conn(), demo));
  // Starting at id 45 leaves ids 45 to 49, five rows, so the two tables can be told apart by their
  // counts.
  ASSERT_TRUE(Build(conn(), odd, 45));
  EXPECT_NE(demo.Name(), odd.Name());
  EXPECT_EQ(Rows(demo), "50/1/1");
  EXPECT_EQ(Rows(odd), "5/1/1");
  EXPECT_EQ(Scalar(conn(), "select count(*) from fuente"), "50");
}

// One session rebuilds the user's table over and over, from a source that
// alternates between two batches; another session of the same user reads it
// meanwhile: each read finds one whole batch, never a missing table.
TEST_F(WorkTableTest, ASessionReadingWhileAnotherOfTheSameUserRebuildsSeesWholeRows) {
  WorkTable first("tbl_prueba_", "DEMO");
  // The table must exist before the writer starts, since the reader may get its first query in
  // before the first rebuild.
  ASSERT_TRUE(Build(conn(), first));

  std::atomic<bool> done{false};
  std::atomic<int> rebuilds{0};
  std::string writerError;
  std::thread writer([&] {
    // An exception leaving a thread's function would end the whole test program, so its text is
    // kept and compared after the join.
    try {
      auto c = db_.OpenConnection();
      WorkTable t("tbl_prueba_", "DEMO");
      for (int i = 0; i < 40; ++i) {
        // Even rounds write 30 rows of batch 2 and odd rounds 50 rows of batch 1, so a read that
        // mixed two rounds would match neither expected text.
        const int lote = i % 2 == 0 ? 2 : 1, n = lote == 2 ? 30 : 50;
        // Without the mark, rounds after the first would find nothing due and skip the build.
        t.MarkChanged();
        t.Rebuild(*c, [&](const std::string& createAs) {
          // The new rows are written inside the same transaction as the drop.
          Load(*c, lote, n);
          db::Query q(c.get());
          q.SQL.Add(createAs);
          q.SQL.Add("select id, lote from fuente");
          q.ExecSQL();
        });
        ++rebuilds;
      }
    } catch (const std::exception& e) {
      writerError = e.what();
    }
    // Set outside the try block, so the reader's loop also ends when the writer has failed.
    done = true;
  });

  auto reader = db_.OpenConnection();
  std::set<std::string> seen;
  int reads = 0;
  std::string readerError;
  // At least five reads are made even when the writer finishes first, unless a read throws.
  while (!done || reads < 5) {
    try {
      db::Query q(reader.get());
      q.SQL.Add("select count(*) n, min(lote) lo, max(lote) hi from " + first.Name());
      q.Open();
      const std::string r = q.FieldByName("n").AsString() + "/" + q.FieldByName("lo").AsString() + "/" +
                            q.FieldByName("hi").AsString();
      seen.insert(r);
      ++reads;
    } catch (const std::exception& e) {
      readerError = e.what();
      break;
    }
  }
  // The join comes before writerError is read: the string has no lock, and the writer may change
  // it until it ends.
  writer.join();
  EXPECT_EQ(writerError, "");
  EXPECT_EQ(readerError, "");
  EXPECT_EQ(rebuilds.load(), 40);
  for (const std::string& r : seen) EXPECT_TRUE(r == "50/1/1" || r == "30/2/2") << "a read found " << r;
}

}  // namespace
}  // namespace balemo::reportstest
