// The data layer against the engine the suite runs on (SQLite or PostgreSQL).
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/db/datasource.h"
#include "platform/db/schema.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

// The fixture for tests that share one small article table. gtest builds a new fixture object for
// each test, so the constructor creates the table and its three rows again before a test body
// runs, and the counts and texts expected below are worked out from those rows. Tests go through
// conn() and mostly follow one path: bind or edit through a Query, then read the table back with a
// second statement to see what was really stored.
class QueryTest : public ::testing::Test {
 protected:
  // Later tests lean on details of these rows: the stocks are 3, 0 and 100, A2 has no timestamp,
  // B1 has no date, and the descriptions differ in their first letters. A change to one of them
  // means going through the expected values in the whole file.
  QueryTest() : db_("empty") {
    ApplySchemaText(conn(), R"(
CREATE TABLE articulos (
  cia_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  art_descripcion VARCHAR(100),
  art_precio NUMERIC(18,2),
  art_existencia INTEGER,
  art_fecha DATE,
  art_modificado DATETIME,
  PRIMARY KEY (cia_codigo, art_codigo)
);
INSERT INTO articulos VALUES ('01', 'A1', 'Clavo', 10.5, 3, '2024-01-31', '2024-01-31 08:30:00');
INSERT INTO articulos VALUES ('01', 'A2', 'Martillo', 250, 0, '2024-02-29', NULL);
INSERT INTO articulos VALUES ('01', 'B1', 'Tornillo', 1.25, 100, NULL, NULL);
)");
  }
  Connection& conn() { return db_.conn(); }
  // Owns the database and the connection that conn() hands out. Tests that need a second session
  // on the same data ask it for one with OpenConnection().
  TestDatabase db_;
};

// Binding is checked in both directions: the insert sends values of several kinds, and the select
// finds the row again by a bound string holding a quote and by a bound date.
TEST_F(QueryTest, ParametersRoundTripEveryKind) {
  Query ins(&conn());
  ins.SQL.Add("insert into articulos (cia_codigo, art_codigo, art_descripcion, art_precio, art_existencia,");
  ins.SQL.Add("  art_fecha, art_modificado)");
  ins.SQL.Add("values (:cia, :art, :des, :precio, :exi, :fecha, :mod)");
  ins.ParamByName("cia").SetAsString("01");
  ins.ParamByName("art").SetAsString("C'1");
  ins.ParamByName("des").SetAsString("Llave de 1/2\" 'inglesa' ñandú");
  ins.ParamByName("precio").SetAsFloat(1234.56);
  // Clear() binds a null. The checks below show why IsNull() must be asked first: AsInteger() on a
  // null gives 0, the same as a stock that really is zero.
  ins.ParamByName("exi").Clear();
  ins.ParamByName("fecha").SetAsDateTime(DateTime::FromYMD(2024, 3, 5));
  ins.ParamByName("mod").SetAsDateTime(DateTime::FromYMD(2024, 3, 5, 17, 4, 9));
  EXPECT_EQ(1, ins.ExecSQL());

  Query q(&conn());
  q.SQL.Add("select * from articulos where art_codigo = :art and art_fecha = :fecha");
  q.ParamByName("art").SetAsString("C'1");
  q.ParamByName("fecha").SetAsDateTime(DateTime::FromYMD(2024, 3, 5));
  q.Open();
  ASSERT_EQ(1, q.RecordCount());
  // Field names are found without regard to case; the column was created as art_descripcion.
  EXPECT_EQ("Llave de 1/2\" 'inglesa' ñandú", q.FieldByName("ART_DESCRIPCION").AsString());
  EXPECT_DOUBLE_EQ(1234.56, q.FieldByName("art_precio").AsFloat());
  EXPECT_TRUE(q.FieldByName("art_existencia").IsNull());
  EXPECT_EQ(0, q.FieldByName("art_existencia").AsInteger());
  EXPECT_EQ(DateTime::FromYMD(2024, 3, 5), q.FieldByName("art_fecha").AsDateTime());
  // A date without a time of day reads as text with the date part alone.
  EXPECT_EQ("2024-03-05", q.FieldByName("art_fecha").AsString());
  EXPECT_EQ(DateTime::FromYMD(2024, 3, 5, 17, 4, 9), q.FieldByName("art_modificado").AsDateTime());
  // A column with a time of day has the same value kind as a plain date; the line above shows that
  // 17:04:09 is kept all the same.
  EXPECT_EQ(ValueKind::Date, q.FieldByName("art_modificado").AsValue().Kind());
}

TEST_F(QueryTest, ValuesReadTheSameWayOnEveryEngine) {
  Query q(&conn());
  // The condition leaves the A2 row alone, so there is one group: a count of 1, a sum of 250 and
  // 2024-02-29 as the latest date.
  q.SQL.Add("select count(*) as n, sum(art_precio) as total, max(art_fecha) as ultima,");
  q.SQL.Add("  'x' || art_codigo as etiqueta, art_precio from articulos where art_codigo = 'A2'");
  q.SQL.Add("group by art_codigo, art_precio");
  q.Open();
  EXPECT_EQ(1, q.FieldByName("n").AsInteger());
  EXPECT_EQ("1", q.FieldByName("n").AsString());
  EXPECT_DOUBLE_EQ(250, q.FieldByName("total").AsFloat());
  // The column has two decimals, yet a whole amount reads as "250" and not "250.00", on either
  // engine. Its kind stays Float even when the amount is whole.
  EXPECT_EQ("250", q.FieldByName("art_precio").AsString());
  EXPECT_EQ(ValueKind::Float, q.FieldByName("art_precio").AsValue().Kind());
  // A computed date comes back as text on SQLite and as a date on PostgreSQL; both read as the date.
  EXPECT_EQ(DateTime::FromYMD(2024, 2, 29), q.FieldByName("ultima").AsDateTime());
  EXPECT_EQ("2024-02-29", q.FieldByName("ultima").AsString());
  EXPECT_EQ("xA2", q.FieldByName("etiqueta").AsString());
  // Text that is no number throws when read as an integer, where a null would quietly give 0. The
  // two errors differ: a bad conversion is a ConversionError, an unknown column a DbError.
  EXPECT_THROW(q.FieldByName("etiqueta").AsInteger(), ConversionError);
  EXPECT_THROW(q.FieldByName("no_existe"), DbError);
}

TEST_F(QueryTest, LookupReadsAnotherRowWithoutMovingAndStatementsAreCounted) {
  Query q(&conn());
  int scrolls = 0;
  q.AfterScroll = [&](Query&) { ++scrolls; };
  // Lookup on a closed query answers with an empty result and does not throw.
  EXPECT_FALSE(q.Lookup("art_codigo", Value("A2"), "art_descripcion"));  // closed
  q.SQL.Add("select art_codigo, art_descripcion, art_existencia from articulos order by art_codigo");
  // The count is compared as a difference, because statements have run before this point, those of
  // the fixture among them.
  const int64_t before = StatementsRun();
  q.Open();
  // Open() on a query that is already open runs the statement again, which is why two opens count
  // 2.
  q.Open();
  EXPECT_EQ(StatementsRun() - before, 2);
  // Opening puts the cursor on the first row and fires AfterScroll, so the count starts again from
  // zero here; the lookups that follow must add nothing to it.
  scrolls = 0;
  // The result is empty when no row matches, so it has to be tested before it is dereferenced
  // wherever the key may be missing. The column name ignores case, while the key is compared
  // exactly, unlike in Locate, which ignores case by default.
  EXPECT_EQ(q.Lookup("art_codigo", Value("A2"), "ART_DESCRIPCION")->AsString(), "Martillo");
  EXPECT_EQ(q.Lookup("art_codigo", Value("B1"), "art_existencia")->AsInteger(), 100);
  EXPECT_FALSE(q.Lookup("art_codigo", Value("a2"), "art_descripcion"));  // the key exactly
  EXPECT_FALSE(q.Lookup("art_codigo", Value("Z9"), "art_descripcion"));
  // A missing row is an ordinary answer, but a missing column is an error, even though the row A2
  // exists.
  EXPECT_THROW(q.Lookup("art_codigo", Value("A2"), "no_existe"), DbError);
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(scrolls, 0);

  // A script and a transaction's ends count one each.
  const int64_t scripted = StatementsRun();
  conn().StartTransaction();
  conn().ExecScript("update articulos set art_existencia = 4 where art_codigo = 'A1'");
  conn().Commit();
  EXPECT_EQ(StatementsRun() - scripted, 3);
}

TEST_F(QueryTest, ColonsInsideQuotesAndCastsAreNotParameters) {
  Query q(&conn());
  // The names :x and :y sit inside SQL comments and the colon of 10:30 inside quotes; no value is
  // set for them, so taking one as a parameter would break the statement. The "--" comment must
  // also end before the next added line, so the lines of SQL have to be joined by line breaks, or
  // the "from" would be commented out.
  q.SQL.Add("select 'hora: 10:30' as t, cast(:n as integer) + 1 as m -- comentario :x");
  q.SQL.Add("/* :y */ from articulos where art_codigo = :art and art_codigo = :ART");
  q.ParamByName("n").SetAsInteger(41);
  // The value set for "art" serves both :art and :ART, since parameter names ignore case. The 41
  // bound above becomes 42 in column m.
  q.ParamByName("art").SetAsString("A1");
  q.Open();
  ASSERT_EQ(1, q.RecordCount());
  EXPECT_EQ("hora: 10:30", q.FieldByName("t").AsString());
  EXPECT_EQ(42, q.FieldByName("m").AsInteger());
}

TEST_F(QueryTest, NavigationAndLocate) {
  Query q(&conn());
  std::vector<std::string> scrolled;
  // Notes the row under the cursor at each scroll event, so the list at the end shows both which
  // moves fire AfterScroll and which do not.
  q.AfterScroll = [&](Query& d) {
    scrolled.push_back(d.IsEmpty() ? "" : d.FieldByName("art_codigo").AsString());
  };
  q.SQL.Add("select art_codigo, art_descripcion from articulos order by art_codigo");
  q.Open();
  EXPECT_EQ(3, q.RecordCount());
  EXPECT_TRUE(q.Bof());
  EXPECT_FALSE(q.Eof());
  std::vector<std::string> seen;
  // Eof() is not yet true on the last row; it turns true when Next() finds nothing after it. That
  // is what lets this loop see B1 before it stops.
  while (!q.Eof()) {
    seen.push_back(q.FieldByName("art_codigo").AsString());
    q.Next();
  }
  EXPECT_EQ((std::vector<std::string>{"A1", "A2", "B1"}), seen);
  EXPECT_EQ("B1", q.FieldByName("art_codigo").AsString());  // Next at the end stays on the last row
  // The cursor had stayed on B1 when the end was reached, so one step back lands on A2 and not on
  // B1.
  q.Prior();
  EXPECT_EQ("A2", q.FieldByName("art_codigo").AsString());
  q.First();
  // Prior() on the first row stays there and sets Bof(), as Next() does with Eof() at the other
  // end.
  q.Prior();
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ("A1", q.FieldByName("art_codigo").AsString());
  q.Last();
  // RecNo() counts from 1, so on the last row it equals RecordCount().
  EXPECT_EQ(3, q.RecNo());
  // Locate ignores case unless its third argument is false. A search that finds nothing leaves the
  // cursor where it was, so the row is still A2 after the two failed ones.
  EXPECT_TRUE(q.Locate("art_descripcion", {Value("MARTILLO")}));
  EXPECT_EQ("A2", q.FieldByName("art_codigo").AsString());
  EXPECT_FALSE(q.Locate("art_descripcion", {Value("MARTILLO")}, false));
  EXPECT_FALSE(q.Locate("art_codigo", {Value("Z9")}));
  EXPECT_EQ("A2", q.FieldByName("art_codigo").AsString());
  // In order: the open (A1), two Next (A2, B1), Prior (A2), First (A1), Last (B1) and the
  // successful Locate (A2). Next at the end, Prior at the start and the failed searches moved
  // nothing and fired nothing.
  EXPECT_EQ((std::vector<std::string>{"A1", "A2", "B1", "A2", "A1", "B1", "A2"}), scrolled);

  // A query can take new SQL while open; the next Open() replaces the old result.
  q.SQL.Clear();
  q.SQL.Add("select * from articulos where 1 = 0");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
  // With no rows the columns are still known, so a field can be asked for by name and reads as
  // null instead of throwing.
  EXPECT_TRUE(q.FieldByName("art_codigo").IsNull());
}

TEST_F(QueryTest, TextCodesCompareWithoutRegardToCase) {
  // Here the database itself compares literals, with "=" and with "like"; the query below checks
  // that a bound value is compared in the same way.
  EXPECT_EQ("1", Scalar(conn(), "select count(*) from articulos where art_codigo = 'a1'"));
  EXPECT_EQ("1", Scalar(conn(), "select count(*) from articulos where art_descripcion like 'clav%'"));
  Query q(&conn());
  q.SQL.Add("select art_descripcion from articulos where cia_codigo = :cia and art_codigo = :art");
  q.ParamByName("cia").SetAsString("01");
  q.ParamByName("art").SetAsString("b1");
  q.Open();
  ASSERT_EQ(1, q.RecordCount());
  EXPECT_EQ("Tornillo", q.Fields(0).AsString());
  // The key is case-insensitive too: "a1" is the same article as "A1".
  Query ins(&conn());
  ins.SQL.Add("insert into articulos (cia_codigo, art_codigo) values ('01', 'a1')");
  EXPECT_THROW(ins.ExecSQL(), DbError);
}

// More rows than one statement carries go in sets, each row once and each
// value as bound: quotes, colons and nulls included. A row of the wrong
// width is refused before anything is written.
TEST_F(QueryTest, InsertRowsWritesEveryRowOnceInSets) {
  // One row more than a statement takes with four columns, so the rows cannot go in one set and
  // the last set holds a single row.
  const size_t n = RowsPerStatement(4) + 1;
  std::vector<std::vector<Value>> rows;
  // Starting the codes at 10000 keeps them equally long, so sorting by code gives back the order
  // of i; with plain numbers R10 would come before R2. Rows 0, 3, 6 and so on have a null
  // description, and prices go in quarters (row 1 costs 0.25), which fit two decimals exactly.
  for (size_t i = 0; i < n; ++i)
    rows.push_back({Value("02"), Value("R" + std::to_string(10000 + i)),
                    i % 3 == 0 ? Value() : Value("d'o :x " + std::to_string(i)), Value(static_cast<double>(i) / 4)});
  Statements stmts(conn());
  const std::vector<std::string> columns{"cia_codigo", "art_codigo", "art_descripcion", "art_precio"};
  // The first row is good and the second has two values for four columns. No transaction is open
  // here, so the count of 0 below shows that the widths are checked before the first write and not
  // that something was undone.
  EXPECT_THROW(stmts.InsertRows("articulos", columns, {rows[0], {Value("02"), Value("X")}}), DbError);
  EXPECT_EQ(Scalar(conn(), "select count(*) from articulos where cia_codigo = '02'"), "0");
  EXPECT_EQ(stmts.InsertRows("articulos", columns, rows), static_cast<int64_t>(n));
  Query q(&conn());
  q.SQL.Add("select art_codigo, art_descripcion, art_precio from articulos where cia_codigo = :c order by art_codigo");
  q.ParamByName("c").SetAsString("02");
  q.Open();
  ASSERT_EQ(q.RecordCount(), static_cast<int>(n));
  size_t i = 0;
  // The cursor and i move together, which pairs each stored row with the one it was built from.
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    EXPECT_EQ(q.Fields(0).AsString(), rows[i][1].AsString());
    EXPECT_EQ(q.Fields(1).IsNull(), i % 3 == 0) << i;
    if (i % 3) {
      EXPECT_EQ(q.Fields(1).AsString(), rows[i][2].AsString());
    }
    EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), static_cast<double>(i) / 4);
  }
}

// An upsert inserts the rows it does not find by key and writes over those
// it does, leaving the key and the columns kept for inserts alone; a row
// already holding its values is not written, a code retyped in other
// capitals is.
TEST_F(QueryTest, UpsertRowsInsertsNewKeysAndWritesOnlyChangedRows) {
  Statements stmts(conn());
  const std::vector<std::string> columns{"cia_codigo", "art_codigo", "art_descripcion", "art_precio",
                                         "art_existencia"};
  // The stock of 99 is a marker: art_existencia is passed as a column kept for inserts, so 99 must
  // not reach A1 or A2, while the new C1 does take its 5.
  const auto rows = [](const char* a1, double precio, const char* c1) {
    return std::vector<std::vector<Value>>{
        {Value("01"), Value("A1"), Value(a1), Value(10.5), Value(99LL)},
        {Value("01"), Value("A2"), Value("Martillo"), Value(precio), Value(99LL)},
        {Value("01"), Value("C1"), Value(c1), Value(2.0), Value(5LL)}};
  };
  struct Case {
    const char* a1;
    double precio;
    const char* c1;
    int64_t written;
  } cases[] = {
      {"Clavo", 250, "Cable", 1},  // C1 is new; A1 and A2 hold these values already
      {"Clavo", 250, "Cable", 0},  // nothing changed
      {"clavo", 251, "Cable", 2},  // a retyped name and a price
  };
  // The cases build on one another, since they run in order on the same table. The first adds C1,
  // the second sends the same rows again and writes none, and the third changes the name of A1 and
  // the price of A2, which makes 2. Reordering them changes the expected counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(stmts.UpsertRows("articulos", columns, rows(c.a1, c.precio, c.c1), {"cia_codigo", "art_codigo"},
                               {"art_existencia"}),
              c.written);
  }
  Query q(&conn());
  q.SQL.Add(
      "select art_codigo, art_descripcion, art_precio, art_existencia from articulos order by art_codigo");
  q.Open();
  std::string shown;
  for (; !q.Eof(); q.Next())
    shown += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + ":" + q.Fields(2).AsString() + ":" +
             q.Fields(3).AsString() + ";";
  // A1 and A2 keep their stocks of 3 and 0, and C1 has the 5 it was inserted with. "clavo" shows
  // that the test for a changed value is exact, although the database finds "Clavo" and "clavo"
  // equal. B1 was not among the rows sent and stays as it was.
  EXPECT_EQ(shown, "A1:clavo:10.5:3;A2:Martillo:251:0;B1:Tornillo:1.25:100;C1:Cable:2:5;");
}

// Each column takes its own type whatever value kind comes for it (a date,
// a whole number as text, a null); a column left out keeps its default; a
// value too long for its column is refused as a plain insert refuses it.
TEST_F(QueryTest, InsertRowsStoresEachColumnAsItsOwnType) {
  Statements stmts(conn());
  const std::vector<std::string> columns{"cia_codigo", "art_codigo", "art_precio", "art_existencia", "art_fecha"};
  const Value fecha(DateTime::FromYMD(2024, 3, 5));
  try {
    // The exception destroys tx before the catch block runs. That matters because a failed
    // transaction accepts nothing but a rollback, and the same connection has to take further
    // inserts below.
    Transaction tx(conn());
    // art_codigo holds 20 characters, so the second row is one too long. The error must carry the
    // kind TooLong, also when the engine would not check the length by itself.
    stmts.InsertRows("articulos", columns,
                     {{Value("03"), Value("X1"), Value(1.0), Value(1LL), fecha},
                      {Value("03"), Value(std::string(21, 'L')), Value(1.0), Value(1LL), fecha}});
    ADD_FAILURE() << "a code of 21 characters was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbError::Kind::TooLong) << e.what();
  }
  // Also where every row holds the same value, and in a single row.
  for (const auto& rows : std::vector<std::vector<std::vector<Value>>>{
           {{Value("03"), Value(std::string(21, 'L')), Value(1.0), Value(1LL), fecha},
            {Value("03"), Value(std::string(21, 'L')), Value(2.0), Value(1LL), fecha}},
           {{Value("03"), Value(std::string(21, 'L')), Value(1.0), Value(1LL), fecha}}}) {
    try {
      Transaction tx(conn());
      stmts.InsertRows("articulos", columns, rows);
      ADD_FAILURE() << "a code of 21 characters was stored in " << rows.size() << " rows";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::TooLong) << e.what();
    }
  }
  EXPECT_EQ(stmts.InsertRows("articulos", columns, {{Value("03"), Value("X0"), Value(0.5), Value(2LL), fecha}}), 1);
  // The amount reads as "0.5", without the second decimal the column allows for.
  EXPECT_EQ(Scalar(conn(), "select art_precio from articulos where cia_codigo = '03' and art_codigo = 'X0'"), "0.5");
  // Clears company 03, so the query at the end finds the two rows of the next insert and no
  // others.
  conn().ExecScript("delete from articulos where cia_codigo = '03'");
  // The kinds differ within one column: the stock comes as the text "7" in one row and as the
  // number -3 in the other, and price and date are null in the second row. Each must arrive as the
  // type of its column.
  EXPECT_EQ(stmts.InsertRows("articulos", columns,
                             {{Value("03"), Value("X1"), Value(2.25), Value("7"), fecha},
                              {Value("03"), Value("X2"), Value(), Value(-3LL), Value()}}),
            2);
  Query q(&conn());
  q.SQL.Add("select art_precio, art_existencia, art_fecha, art_descripcion from articulos");
  q.SQL.Add(" where cia_codigo = '03' order by art_codigo");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 2.25);
  EXPECT_EQ(q.Fields(1).AsInteger(), 7);
  EXPECT_EQ(q.Fields(2).AsDateTime(), DateTime::FromYMD(2024, 3, 5));
  // art_descripcion was not among the inserted columns and has no default of its own, so it is
  // null.
  EXPECT_TRUE(q.Fields(3).IsNull());
  q.Next();
  EXPECT_TRUE(q.Fields(0).IsNull());
  EXPECT_EQ(q.Fields(1).AsInteger(), -3);
  EXPECT_TRUE(q.Fields(2).IsNull());
}

// A value named again after thousands of others binds the same value, and
// each of the others keeps its own place.
TEST_F(QueryTest, ANameUsedAgainBindsTheSameValueInALongStatement) {
  // The name :a stands at both ends, with 3000 other names between the two uses, so a slip in
  // numbering the places would put a wrong value in the last condition.
  std::string sql = "select art_codigo from articulos where art_existencia in (:a";
  for (int i = 0; i < 3000; ++i) sql += ", :p" + std::to_string(i);
  sql += ") and art_existencia <> :a";
  Query q(&conn());
  q.SQL.Add(sql);
  q.ParamByName("a").SetAsInteger(100);
  // These are the values -1 to -3000, which match no stock in the table.
  for (int i = 0; i < 3000; ++i) q.ParamByName("p" + std::to_string(i)).SetAsInteger(-1 - i);
  // Setting a parameter again replaces its value: p1234 goes from -1235 to 3, the stock of A1. The
  // list then finds A1 by 3 and B1 by 100, and the closing condition on :a drops B1, so A1 alone
  // is left.
  q.ParamByName("p1234").SetAsInteger(3);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).AsString(), "A1");
}

// Values bound as one array literal come back from the server each as it
// was: quotes, backslashes, commas, braces, blanks, the word NULL and a null.
TEST_F(QueryTest, AnArrayLiteralCarriesEveryValueAsItWas) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "array literals are bound on the server only";
  const std::vector<Value> values{Value("d'o\"s\\"), Value("a,b"), Value("{x}"), Value(" "), Value(""),
                                  Value("NULL"), Value(), Value(2.5)};
  Query q(&conn());
  // "with ordinality" numbers the elements in array order, and sorting by that number makes row i
  // of the result belong to values[i].
  q.SQL.Add("select v from unnest(cast(:a as text[])) with ordinality as t(v, n) order by n");
  q.ParamByName("a").SetAsString(ArrayLiteral(values));
  q.Open();
  ASSERT_EQ(q.RecordCount(), static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i, q.Next()) {
    // Whether each is null is compared before its text, because the null, the empty text and the
    // word NULL have to stay three different things. The elements are cast to text, so 2.5 is
    // compared as text too.
    EXPECT_EQ(q.Fields(0).IsNull(), values[i].IsNull()) << i;
    if (!values[i].IsNull()) {
      EXPECT_EQ(q.Fields(0).AsString(), values[i].AsString()) << i;
    }
  }
}

TEST_F(QueryTest, ExecSqlReportsRowsAffected) {
  Query q(&conn());
  q.SQL.Add("update articulos set art_existencia = art_existencia + 1 where art_codigo like :p");
  q.ParamByName("p").SetAsString("A%");
  // "A%" matches A1 and A2. The same query then runs again with a new value and matches nothing,
  // which is a count of 0 and no error.
  EXPECT_EQ(2, q.ExecSQL());
  q.ParamByName("p").SetAsString("Z%");
  EXPECT_EQ(0, q.ExecSQL());
  Query ddl(&conn());
  ddl.SQL.Add("create table otra (x integer)");
  // A statement that creates a table affects no rows and reports 0.
  EXPECT_EQ(0, ddl.ExecSQL());
}

// Adds a query that can write its rows back to the table, for the tests of Insert, Edit, Delete
// and Post.
class EditableTest : public QueryTest {
 protected:
  // etiqueta is computed and has no column in the table, so a write must leave it out; the posts
  // below would fail otherwise. UpdateTable names the table to write to, and KeyFields lists its
  // key columns, separated by semicolons.
  void OpenEditable(Query& q) {
    q.SQL.Add("select a.*, 'label ' || art_codigo as etiqueta from articulos a order by art_codigo");
    q.UpdateTable = "articulos";
    q.KeyFields = "cia_codigo;art_codigo";
    q.Open();
  }
};

TEST_F(EditableTest, InsertEditDeleteWriteByKey) {
  Query q(&conn());
  int newRecords = 0;
  // Runs once per Insert(), when the fields can already be set, and fills in values that the code
  // after Insert() does not give. The company code is needed here, as it is part of the key and
  // may not be null.
  q.OnNewRecord = [&](Query& d) {
    ++newRecords;
    d.FieldByName("cia_codigo").SetAsString("01");
    d.FieldByName("art_existencia").SetAsInteger(0);
  };
  OpenEditable(q);
  q.Insert();
  EXPECT_EQ(DataSetState::Insert, q.State());
  q.FieldByName("art_codigo").SetAsString("C1");
  q.FieldByName("art_descripcion").SetAsString("Cinta");
  q.Post();
  EXPECT_EQ(1, newRecords);
  EXPECT_EQ(DataSetState::Browse, q.State());
  EXPECT_EQ("C1", q.FieldByName("art_codigo").AsString());
  // The 0 is the stock set by OnNewRecord. Joining with a null gives null in SQL, so this text
  // also shows that neither column was left empty.
  EXPECT_EQ("Cinta|0",
            Scalar(conn(),
                   "select art_descripcion || '|' || art_existencia from articulos where art_codigo = 'C1'"));

  ASSERT_TRUE(q.Locate("art_codigo", {Value("A2")}));
  q.Edit();
  q.FieldByName("art_codigo").SetAsString("A3");  // a key change updates the row found by the old key
  q.FieldByName("art_precio").SetAsFloat(300.75);
  q.Post();
  EXPECT_EQ("0", Scalar(conn(), "select count(*) from articulos where art_codigo = 'A2'"));
  EXPECT_EQ("300.75", Scalar(conn(), "select art_precio from articulos where art_codigo = 'A3'"));
  // A column that was not edited keeps its value through the change of key.
  EXPECT_EQ("Martillo", Scalar(conn(), "select art_descripcion from articulos where art_codigo = 'A3'"));

  ASSERT_TRUE(q.Locate("art_codigo", {Value("A1")}));
  q.Delete();
  EXPECT_EQ("0", Scalar(conn(), "select count(*) from articulos where art_codigo = 'A1'"));
  // Three rows, plus C1, less A1. Changing the key of A2 leaves the number as it is.
  EXPECT_EQ(3, q.RecordCount());
}

TEST_F(EditableTest, BeforePostThatCancelsWritesNothingAndKeepsTheEdit) {
  Query q(&conn());
  int afterPost = 0;
  // An exception thrown here leaves Post() with its own type, before anything is written and
  // without AfterPost being called. The query stays in Edit with what was typed, so the user can
  // correct it and post again.
  q.BeforePost = [](Query& d) {
    if (d.FieldByName("art_descripcion").AsString().empty())
      throw std::runtime_error("Digite la descripción");
  };
  q.AfterPost = [&](Query&) { ++afterPost; };
  OpenEditable(q);
  q.Edit();
  q.FieldByName("art_descripcion").SetAsString("");
  EXPECT_THROW(q.Post(), std::runtime_error);
  EXPECT_EQ(DataSetState::Edit, q.State());
  EXPECT_EQ(0, afterPost);
  EXPECT_EQ("Clavo", Scalar(conn(), "select art_descripcion from articulos where art_codigo = 'A1'"));
  // Cancel() brings back the values the row had before Edit(), and a new edit can start from
  // there.
  q.Cancel();
  EXPECT_EQ("Clavo", q.FieldByName("art_descripcion").AsString());
  q.Edit();
  q.FieldByName("art_descripcion").SetAsString("Clavo 2\"");
  q.Post();
  EXPECT_EQ(1, afterPost);
  EXPECT_EQ("Clavo 2\"", Scalar(conn(), "select art_descripcion from articulos where art_codigo = 'A1'"));
}

TEST_F(EditableTest, BeforeDeleteCanRefuseAndMisuseIsReported) {
  Query q(&conn());
  q.BeforeDelete = [](Query&) { throw std::runtime_error("no"); };
  OpenEditable(q);
  // Delete() calls BeforeDelete first, so throwing there keeps the row in the table.
  EXPECT_THROW(q.Delete(), std::runtime_error);
  EXPECT_EQ("3", Scalar(conn(), "select count(*) from articulos"));
  EXPECT_THROW(q.FieldByName("art_precio").SetAsFloat(1), DbError);  // not in edit mode

  // With neither UpdateTable nor KeyFields set, Edit() and setting a field still work; the refusal
  // comes at Post(), when there is a row to write.
  Query noKey(&conn());
  noKey.SQL.Add("select * from articulos");
  noKey.Open();
  noKey.Edit();
  noKey.FieldByName("art_precio").SetAsFloat(1);
  EXPECT_THROW(noKey.Post(), DbError);
}

TEST_F(EditableTest, EditOfARowDeletedMeanwhileFails) {
  Query q(&conn());
  OpenEditable(q);
  // "returning" gives Scalar a row to read, which lets it run a write. The query still holds its
  // own copy of A1 and its cursor stays on it.
  Scalar(conn(), "delete from articulos where art_codigo = 'A1' returning art_codigo");
  // Edit() works on the copy in memory and does not notice that the row is gone; Post() is where
  // it shows.
  q.Edit();
  q.FieldByName("art_precio").SetAsFloat(1);
  EXPECT_THROW(q.Post(), DbError);
}

// Two sessions edit one row: with UpdateMode::WhereChanged the later save is
// refused only when the other session changed a column this one changes.
TEST_F(EditableTest, UpdateCarriesTheValuesReadForTheChangedColumns) {
  struct Case {
    const char* what;
    const char* row;
    const char* field;
    Value typed;
    const char* otherSession;  // run after the row was read; empty: nobody else wrote
    UpdateMode mode;
    bool refused;
    const char* stored;  // the row afterwards: description|price|stock|date
  };
  // Two cases are easy to break. An amount such as 10.3 has no exact binary form, yet the value
  // read must match the stored one when nobody else wrote. A null that was read must match a null
  // still stored, which a plain "=" in SQL does not do.
  const Case cases[] = {
      {"text changed by both", "A1", "art_descripcion", Value("Clavo largo"),
       "update articulos set art_descripcion = 'Clavo corto' where art_codigo = 'A1'",
       UpdateMode::WhereChanged, true, "Clavo corto|10.30|3|2024-01-31"},
      {"other column changed meanwhile", "A1", "art_descripcion", Value("Clavo largo"),
       "update articulos set art_existencia = 7 where art_codigo = 'A1'", UpdateMode::WhereChanged, false,
       "Clavo largo|10.30|7|2024-01-31"},
      {"amount read back from the server", "A1", "art_precio", Value(11.25), "", UpdateMode::WhereChanged,
       false, "Clavo|11.25|3|2024-01-31"},
      {"amount changed by both", "A1", "art_precio", Value(11.25),
       "update articulos set art_precio = 12 where art_codigo = 'A1'", UpdateMode::WhereChanged, true,
       "Clavo|12.00|3|2024-01-31"},
      {"null read, nobody wrote", "B1", "art_fecha", Value("2024-05-01"), "", UpdateMode::WhereChanged, false,
       "Tornillo|1.25|100|2024-05-01"},
      {"null read, other session set it", "B1", "art_fecha", Value("2024-05-01"),
       "update articulos set art_fecha = '2024-03-01' where art_codigo = 'B1'", UpdateMode::WhereChanged,
       true, "Tornillo|1.25|100|2024-03-01"},
      {"row deleted meanwhile", "A1", "art_existencia", Value(9LL),
       "delete from articulos where art_codigo = 'A1'", UpdateMode::WhereChanged, true, ""},
      {"key only: the later save wins", "A1", "art_descripcion", Value("Clavo largo"),
       "update articulos set art_descripcion = 'Clavo corto' where art_codigo = 'A1'",
       UpdateMode::WhereKeyOnly, false, "Clavo largo|10.30|3|2024-01-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a database of its own, so a write in one cannot decide the outcome of the
    // next. The table of the fixture is not used here.
    TestDatabase db("empty");
    ApplySchemaText(db.conn(), R"(
CREATE TABLE articulos (cia_codigo VARCHAR(10) NOT NULL, art_codigo VARCHAR(20) NOT NULL,
  art_descripcion VARCHAR(100), art_precio NUMERIC(18,2), art_existencia INTEGER, art_fecha DATE,
  PRIMARY KEY (cia_codigo, art_codigo));
INSERT INTO articulos VALUES ('01', 'A1', 'Clavo', 10.3, 3, '2024-01-31');
INSERT INTO articulos VALUES ('01', 'B1', 'Tornillo', 1.25, 100, NULL);
)");
    Query q(&db.conn());
    q.SQL.Add("select * from articulos order by art_codigo");
    q.UpdateTable = "articulos";
    q.KeyFields = "cia_codigo;art_codigo";
    q.UpdateCheck = c.mode;
    q.Open();
    ASSERT_TRUE(q.Locate("art_codigo", {Value(c.row)}));
    q.Edit();
    // The other session writes after the row was read and Edit() was called, and on its own
    // connection, so the query still holds the old values when it posts.
    if (*c.otherSession) {
      auto other = db.OpenConnection();
      Query w(other.get());
      w.SQL.Add(c.otherSession);
      EXPECT_EQ(1, w.ExecSQL());
    }
    q.FieldByName(c.field).SetValue(c.typed);
    // A refused save throws RowChangedError, also for a row that was deleted, and leaves the query
    // in Edit. A save that goes through returns it to Browse.
    if (c.refused) {
      EXPECT_THROW(q.Post(), RowChangedError);
      EXPECT_EQ(DataSetState::Edit, q.State());
    } else {
      q.Post();
      EXPECT_EQ(DataSetState::Browse, q.State());
    }
    Query row(&db.conn());
    row.SQL.Add("select * from articulos where art_codigo = :c");
    row.ParamByName("c").SetAsString(c.row);
    row.Open();
    std::string stored;
    // A deleted row leaves the text empty, which is what the table of cases gives for it.
    if (!row.IsEmpty()) {
      auto date = row.FieldByName("art_fecha");
      char price[32];
      // Fixed to two decimals so that 10.3 reads "10.30" and 12 reads "12.00", as the cases have
      // them.
      std::snprintf(price, sizeof price, "%.2f", row.FieldByName("art_precio").AsFloat());
      stored = row.FieldByName("art_descripcion").AsString() + "|" + price + "|" +
               row.FieldByName("art_existencia").AsString() + "|" +
               (date.IsNull() ? "" : date.AsDateTime().ToIsoDate());
    }
    EXPECT_EQ(c.stored, stored);
  }
}

TEST(QueryWrites, ARowDeletedElsewhereIsReportedAsGoneOnUpdateAndDelete) {
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "update");
    TestDatabase db("empty");
    ApplySchemaText(db.conn(), R"(
CREATE TABLE unidades (unm_codigo VARCHAR(10) NOT NULL PRIMARY KEY, unm_descripcion VARCHAR(40));
INSERT INTO unidades VALUES ('UD', 'Unidad');
)");
    Query q(&db.conn());
    q.SQL.Add("select * from unidades");
    q.UpdateTable = "unidades";
    q.KeyFields = "unm_codigo";
    q.Open();
    // The other session removes the row after q has read it, so q goes on to write a row it holds
    // only in memory.
    auto other = db.OpenConnection();
    Query w(other.get());
    w.SQL.Add("delete from unidades");
    ASSERT_EQ(1, w.ExecSQL());
    try {
      if (deleting) {
        q.Delete();
      } else {
        q.Edit();
        q.FieldByName("unm_descripcion").SetAsString("Caja");
        q.Post();
      }
      // ADD_FAILURE() records the failure and lets the test go on, so the check after the catch
      // and the second round still run.
      ADD_FAILURE() << "the write found no row and said nothing";
    } catch (const DbError& e) {
      // The error tells what happened by its kind and names the table, so a caller need not read
      // the message text.
      EXPECT_EQ(DbError::Kind::RowGone, e.kind());
      EXPECT_EQ("unidades", e.table());
    }
    EXPECT_EQ(1, q.RecordCount());  // the row stays on screen until the user reloads
  }
}

TEST_F(QueryTest, FailedStatementLeavesTheTransactionOnlyForRollback) {
  conn().StartTransaction();
  EXPECT_TRUE(conn().InTransaction());
  Query q(&conn());
  q.SQL.Add("insert into articulos (cia_codigo, art_codigo) values ('01', 'N1')");
  q.ExecSQL();
  Query bad(&conn());
  bad.SQL.Add("insert into articulos (cia_codigo, art_codigo) values ('01', 'A1')");  // duplicate key
  // The duplicate key spoils the whole transaction. SQLite by itself would let it go on after such
  // an error, so the connection has to keep this rule for both engines to behave alike.
  EXPECT_THROW(bad.ExecSQL(), DbError);
  try {
    Scalar(conn(), "select count(*) from articulos");
    FAIL() << "a statement ran in a failed transaction";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("can only be rolled back"), std::string::npos) << e.what();
  }
  // Commit() is refused as well and does not end the transaction; the Rollback() after it does.
  EXPECT_THROW(conn().Commit(), DbError);
  conn().Rollback();
  EXPECT_FALSE(conn().InTransaction());
  // N1 was inserted without error before the failure, and the rollback takes it away too.
  EXPECT_EQ("0", Scalar(conn(), "select count(*) from articulos where art_codigo = 'N1'"));
  EXPECT_EQ("3", Scalar(conn(), "select count(*) from articulos"));
}

TEST_F(QueryTest, CommitKeepsAndRollbackUndoes) {
  conn().StartTransaction();
  // Transactions do not nest. The refused second start does no harm to the first, which still
  // takes the update and commits it.
  EXPECT_THROW(conn().StartTransaction(), DbError);
  Scalar(conn(), "update articulos set art_existencia = 7 where art_codigo = 'A1' returning art_codigo");
  conn().Commit();
  conn().StartTransaction();
  Scalar(conn(), "update articulos set art_existencia = 8 where art_codigo = 'A1' returning art_codigo");
  conn().Rollback();
  // The 7 was committed; the 8 was undone with its transaction.
  EXPECT_EQ("7", Scalar(conn(), "select art_existencia from articulos where art_codigo = 'A1'"));
}

TEST_F(QueryTest, SyntaxErrorCarriesTheDatabaseMessage) {
  Query q(&conn());
  q.SQL.Add("selec * form articulos");
  try {
    q.Open();
    FAIL();
  } catch (const DbError& e) {
    // The text of the engine must get through to the caller; both engines use the words "syntax
    // error" for this.
    EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(q.Active());
  Query missing(&conn());
  missing.SQL.Add("select * from no_existe");
  EXPECT_THROW(missing.Open(), DbError);
}

// 8 sessions taking numbers from one counter at once get distinct numbers.
TEST_F(QueryTest, AtomicCounterUnderConcurrency) {
  ApplySchemaText(conn(),
                  "CREATE TABLE contador (codigo VARCHAR(10) PRIMARY KEY, ultimo INTEGER NOT NULL);\n"
                  "INSERT INTO contador VALUES ('DOC', 0);");
  // 8 threads with 500 calls each take 4000 numbers in all.
  constexpr int kThreads = 8, kCalls = 500;
  // Both vectors have their full size before a thread starts, and each thread writes to its own
  // slot, so they need no lock.
  std::vector<std::vector<int64_t>> got(kThreads);
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // An exception that leaves a thread function ends the whole program, so it is kept as text
      // and checked after the join.
      try {
        // Each thread opens a connection of its own, since a transaction belongs to its
        // connection.
        auto c = db_.OpenConnection();
        Query upd(c.get());
        upd.SQL.Add("update contador set ultimo = ultimo + 1 where codigo = :c");
        Query sel(c.get());
        sel.SQL.Add("select ultimo from contador where codigo = :c");
        for (int i = 0; i < kCalls; ++i) {
          // The order is what makes the numbers distinct. The update comes first and holds the row
          // until the commit, so the select in the same transaction reads the number this thread
          // has just made. Reading before the update or after the commit could give one number to
          // two threads.
          c->StartTransaction();
          // "doc" and "DOC" both find the row stored as 'DOC', as codes compare without regard to
          // case.
          upd.ParamByName("c").SetAsString("doc");
          upd.ExecSQL();
          sel.ParamByName("c").SetAsString("DOC");
          sel.Open();
          got[t].push_back(sel.Fields(0).AsInteger());
          c->Commit();
        }
      } catch (const std::exception& e) {
        errors[t] = e.what();
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<int64_t> all;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ("", errors[t]);
    all.insert(got[t].begin(), got[t].end());
  }
  // 4000 distinct numbers, the lowest 1 and the highest 4000, leave no room for a gap or a repeat.
  EXPECT_EQ(static_cast<size_t>(kThreads * kCalls), all.size());
  EXPECT_EQ(1, *all.begin());
  EXPECT_EQ(kThreads * kCalls, *all.rbegin());
}

TEST(ConnectionErrors, BadSettingsGiveClearMessages) {
  Connection file;
  file.SetProviderName("SQLite");
  file.Database = "/no/such/folder/empresa.db";
  try {
    file.Connect();
    FAIL();
  } catch (const DbError& e) {
    // The message has to name the path that was tried, and the connection must not count as
    // connected after the failure.
    EXPECT_NE(std::string(e.what()).find("/no/such/folder/empresa.db"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(file.Connected());

  Connection pg;
  pg.SetProviderName("PostgreSQL");
  pg.Server = "127.0.0.1";
  pg.Port = 1;  // nothing listens there
  pg.Database = "empresa";
  // Limits the wait, so the test does not hang where the attempt gets no answer.
  pg.ConnectTimeoutSeconds = 2;
  try {
    pg.Connect();
    FAIL();
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot connect to the PostgreSQL database \"empresa\""),
              std::string::npos)
        << e.what();
  }
  // An unknown provider is refused when its name is set, before any attempt to connect.
  EXPECT_THROW(Connection().SetProviderName("SQL Server 2000"), DbError);
  // This connection never opened, so a query on it must fail with a DbError too.
  Query q(&pg);
  q.SQL.Add("select 1");
  EXPECT_THROW(q.Open(), DbError);
}

TEST(QuotedStrTest, DoublesEmbeddedQuotes) {
  EXPECT_EQ("'O''Neil'", QuotedStr("O'Neil"));
  EXPECT_EQ("''", QuotedStr(""));
  // The outer pair adds two quotes and each of the two inner ones becomes two: 1 + 4 + 1 = 6.
  EXPECT_EQ("''''''", QuotedStr("''"));
}

TEST_F(QueryTest, QuotedTextSurvivesTheRoundTrip) {
  // If its quote were not doubled, this text would end the literal early and the rest would be
  // read as SQL. The description coming back unchanged and the three rows still there show that it
  // was stored as plain text.
  const std::string nasty = "x'); delete from articulos; --";
  Scalar(conn(), "update articulos set art_descripcion = " + QuotedStr(nasty) +
                     " where art_codigo = 'A1' returning art_codigo");
  EXPECT_EQ(nasty, Scalar(conn(), "select art_descripcion from articulos where art_codigo = 'A1'"));
  EXPECT_EQ("3", Scalar(conn(), "select count(*) from articulos"));
}

TEST_F(EditableTest, DataSourcesHearEveryStateChangeOnce) {
  // Held by pointer so that the query can be destroyed while the data sources are still alive, as
  // the end of the test needs.
  auto q = std::make_unique<Query>(&conn());
  DataSource ds, other;
  std::vector<DataSetState> seen;
  ds.OnStateChange = [&](DataSource& s) { seen.push_back(s.State()); };
  int otherCalls = 0;
  other.OnStateChange = [&](DataSource&) { ++otherCalls; };
  ds.SetDataSet(q.get());  // closed: no change from the unlinked state
  EXPECT_TRUE(seen.empty());
  OpenEditable(*q);
  q->Edit();
  q->Edit();  // already editing: no change
  q->Cancel();
  q->Insert();
  // No OnNewRecord is set in this test, so both key columns must be filled in before Post().
  q->FieldByName("cia_codigo").SetAsString("01");
  q->FieldByName("art_codigo").SetAsString("N1");
  q->Post();
  q->Refresh();  // reopens: browse to browse, a closed moment that nobody sees
  q->Close();
  using S = DataSetState;
  // Open, Edit, Cancel, Insert, Post and Close give one entry each. Linking to a closed query, the
  // second Edit() and the Refresh() add none.
  EXPECT_EQ(seen, (std::vector<S>{S::Browse, S::Edit, S::Browse, S::Insert, S::Browse, S::Inactive}));

  // Pointing a source at an open dataset is a change of state; unlinking too.
  q->Open();
  other.SetDataSet(q.get());
  EXPECT_EQ(otherCalls, 1);
  EXPECT_EQ(other.State(), S::Browse);
  other.SetDataSet(nullptr);
  EXPECT_EQ(otherCalls, 2);
  EXPECT_EQ(other.State(), S::Inactive);

  // A failing open leaves the dataset closed, and the source is told.
  q->SQL.Clear();
  q->SQL.Add("select * from no_existe");
  // The Open() above added a Browse to the list, which has to go before the failing open is
  // checked.
  seen.clear();
  EXPECT_THROW(q->Open(), DbError);
  // The query was open in Browse, so the failed reopening is one change, to Inactive.
  EXPECT_EQ(seen, (std::vector<S>{S::Inactive}));

  // A dataset freed before its source leaves the source unlinked.
  q.reset();
  // A data source does not own its dataset. The query clears the link when it is destroyed, so the
  // source is not left pointing at freed memory.
  EXPECT_EQ(ds.DataSet(), nullptr);
  EXPECT_EQ(ds.State(), S::Inactive);
}

}  // namespace
