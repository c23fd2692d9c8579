// Rows found by their key a batch at a time (db::KeyedRows): each key's row
// whatever the case of its codes, a key given twice changed twice in turn,
// keys without a row answered as missing, and batches larger than one
// statement's share.
#include "platform/db/keyedrows.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::TestDatabase;

namespace {

using Key = KeyedRows::Key;

// Instalments of company "C1": document codes "D<n>", item 1, balance 100 + n.
void Fill(Connection& c, int documents) {
  ApplySchemaText(
      c,
      "CREATE TABLE saldo (cia VARCHAR(4) NOT NULL, doc VARCHAR(10) NOT NULL, item INTEGER NOT NULL,\n"
      "  balance DOUBLE PRECISION, pagado DOUBLE PRECISION, PRIMARY KEY (cia, doc, item));\n");
  c.StartTransaction();
  Query ins(&c);
  ins.SQL.SetText("insert into saldo (cia, doc, item, balance) values ('C1', :doc, 1, :balance)");
  for (int n = 0; n < documents; ++n) {
    ins.ParamByName("doc").SetAsString("D" + std::to_string(n));
    ins.ParamByName("balance").SetAsFloat(100 + n);
    ins.ExecSQL();
  }
  // Another company's row of the same codes, never to be read or changed.
  ins.SQL.SetText("insert into saldo (cia, doc, item, balance) values ('C2', 'D0', 1, 7)");
  ins.ExecSQL();
  c.Commit();
}

double Stored(Connection& c, const std::string& cia, const std::string& doc) {
  Query q(&c);
  q.SQL.SetText("select balance from saldo where cia = :cia and doc = :doc and item = 1");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("doc").SetAsString(doc);
  q.Open();
  return q.Fields(0).AsFloat();
}

// The rows of company "C1"; the codes compared folded or as the column does.
KeyedRows Rows(Connection& c, bool folded) {
  return KeyedRows(c, "saldo", {{{"cia", Holds::Code, folded}, Value("c1")}},
                   {{"doc", Holds::Code, folded}, {"item", Holds::Integer}});
}

Key K(const std::string& doc, int item = 1) { return {Value(doc), Value(item)}; }

// The number of company C1's row of `doc`, read as RowNumber() gives it.
Value NumberOf(Connection& c, const KeyedRows& rows, const std::string& doc) {
  Query q(&c);
  q.SQL.SetText("select " + rows.RowNumber("t") + " from saldo t where cia = 'C1' and doc = :doc");
  q.ParamByName("doc").SetAsString(doc);
  q.Open();
  return q.Fields(0).AsValue();
}

TEST(KeyedRowsTest, ReadsEachKeysRowWhateverItsCaseAndLeavesOutKeysWithoutOne) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 3);
  for (const bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded" : "as the column compares");
    KeyedRows rows = Rows(c, folded);
    for (const bool lock : {false, true}) {
      c.StartTransaction();
      std::multimap<size_t, double> read;
      rows.Read({K("d2"), K("D9"), K("D0"), K("d0"), K("D1", 2)}, {"t.balance"}, lock,
                [&](size_t i, Query& q) { read.emplace(i, q.Fields(0).AsFloat()); });
      c.Commit();
      EXPECT_EQ(read, (std::multimap<size_t, double>{{0, 102}, {2, 100}, {3, 100}}));
    }
  }
}

TEST(KeyedRowsTest, NoKeysReadLockAndChangeNothing) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 1);
  KeyedRows rows = Rows(c, true);
  c.StartTransaction();
  int called = 0;
  rows.Read({}, {"t.balance"}, true, [&](size_t, Query&) { ++called; });
  rows.Lock({});
  EXPECT_TRUE(rows.Update("balance = balance - :m", {{"m", Holds::Real}}, {}, {}, {}, {"balance"},
                          [&](size_t, Query&) { ++called; })
                  .empty());
  c.Commit();
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Stored(c, "C1", "D0"), 100);
}

TEST(KeyedRowsTest, AKeyGivenAgainIsChangedAfterItsEarlierChangeAndMissingKeysAreAnswered) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 2);
  for (const bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded" : "as the column compares");
    KeyedRows rows = Rows(c, folded);
    c.StartTransaction();
    const std::vector<Key> keys = {K("D0"), K("D1"), K("d0"), K("D7"), K("D0"), K("D1", 2)};
    rows.Lock(keys);
    std::vector<std::vector<Value>> values;
    for (const double m : {10.0, 5.0, 20.0, 1.0, 30.0, 2.0}) values.push_back({Value(m)});
    // :mm, bound once for all, is not the rows' :m.
    std::map<size_t, double> left;
    const auto missing = rows.Update(
        "balance = balance - :m * :mm, pagado = coalesce(pagado, 0) + :m", {{"m", Holds::Real}}, keys, values,
        {{"mm", Value(1.0)}}, {"balance", "pagado"},
        [&](size_t i, Query& q) { left[i] = q.Fields(0).AsFloat() * 1000 + q.Fields(1).AsFloat(); });
    c.Commit();
    EXPECT_EQ(missing, (std::vector<size_t>{3, 5}));
    EXPECT_EQ(left, (std::map<size_t, double>{{0, 90010}, {1, 96005}, {2, 70030}, {4, 40060}}));
    EXPECT_EQ(Stored(c, "C1", "D0"), 40);
    EXPECT_EQ(Stored(c, "C1", "D1"), 96);
    EXPECT_EQ(Stored(c, "C2", "D0"), 7);
    c.ExecScript(
        "update saldo set balance = 100, pagado = null where cia = 'C1' and doc = 'D0';"
        "update saldo set balance = 101, pagado = null where cia = 'C1' and doc = 'D1';");
  }
}

TEST(KeyedRowsTest, BatchesLargerThanOneStatementTakeEveryKey) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  const int n = 1500;
  Fill(c, n);
  KeyedRows rows = Rows(c, true);
  // Past this many keys the server is shown the arrays' length.
  rows.lookedUpOneByOne = 100;
  std::vector<Key> keys;
  std::vector<std::vector<Value>> values;
  for (int i = n - 1; i >= 0; --i) {
    keys.push_back(K("d" + std::to_string(i)));
    values.push_back({Value(static_cast<double>(i))});
  }
  c.StartTransaction();
  std::vector<int> seen(n, 0);
  bool right = true;
  rows.Read(keys, {"t.balance"}, true, [&](size_t i, Query& q) {
    ++seen[i];
    right = right && q.Fields(0).AsFloat() == 100 + (n - 1 - static_cast<int>(i));
  });
  EXPECT_TRUE(right);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), n);
  std::vector<int> changed(n, 0);
  const auto missing = rows.Update("balance = balance - :m", {{"m", Holds::Real}}, keys, values, {},
                                   {"balance"}, [&](size_t i, Query& q) {
                                     ++changed[i];
                                     right = right && q.Fields(0).AsFloat() == 100;
                                   });
  c.Commit();
  EXPECT_TRUE(missing.empty());
  EXPECT_TRUE(right);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), 1), n);
  EXPECT_EQ(Stored(c, "C1", "D1499"), 100);
}

TEST(KeyedRowsTest, ARememberedNumberOfAnotherRowChangesOnlyTheKeysRow) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 2);
  KeyedRows rows = Rows(c, true);
  const Value number = NumberOf(c, rows, "D1");
  // The number of D1's row, remembered for D0 (a row deleted and another
  // inserted would leave one so).
  rows.Remember(K("D0"), number);
  c.StartTransaction();
  const auto missing =
      rows.Update("balance = balance - :m", {{"m", Holds::Real}}, {K("D0")}, {{Value(50.0)}});
  c.Commit();
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(Stored(c, "C1", "D0"), 50);
  EXPECT_EQ(Stored(c, "C1", "D1"), 101);
}

// Each entry of Shift answers the balance it left: a key given again sees
// what the entries before it left, a key without a row is answered with
// nothing and changes nothing, and a row whose balance is null counts from 0.
TEST(KeyedRowsTest, ShiftAnswersWhatEachEntryLeft) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 3);
  c.ExecScript("update saldo set balance = null where cia = 'C1' and doc = 'D2'");
  KeyedRows rows = Rows(c, false);
  const std::vector<Key> keys = {K("D0"), K("d1"), K("D9"), K("d0"), K("D2"), K("D1"), K("D0")};
  std::vector<std::vector<Value>> values;
  for (const double m : {10.0, 1.0, 5.0, 20.0, 3.0, 2.0, 0.25}) values.push_back({Value(m)});
  c.StartTransaction();
  const auto left = rows.Shift("balance = coalesce(balance, 0) - :m, pagado = coalesce(pagado, 0) + :m",
                               {{"m", Holds::Real}}, keys, values, "balance",
                               [&](size_t i) { return -values[i][0].AsFloat(); });
  c.Commit();
  EXPECT_EQ(left, (std::vector<std::optional<double>>{90, 100, std::nullopt, 70, -3, 98, 69.75}));
  EXPECT_EQ(Stored(c, "C1", "D0"), 69.75);
  EXPECT_EQ(Stored(c, "C1", "D1"), 98);
  EXPECT_EQ(Stored(c, "C1", "D2"), -3);
  EXPECT_EQ(Stored(c, "C2", "D0"), 7);
}

// Balances read by the caller in the transaction and remembered are taken
// as they are; once other statements changed the rows, ForgetFigures makes
// Shift read them again instead of following what it remembered.
TEST(KeyedRowsTest, ShiftFollowsRememberedBalancesUntilForgotten) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  Fill(c, 2);
  KeyedRows rows = Rows(c, true);
  const auto shift = [&](const Key& k, double m) {
    return rows.Shift("balance = coalesce(balance, 0) - :m", {{"m", Holds::Real}}, {k}, {{Value(m)}},
                      "balance", [&](size_t) { return -m; })[0];
  };
  c.StartTransaction();
  Query q(&c);
  q.SQL.SetText("select " + rows.RowNumber("t") + ", t.balance from saldo t where cia = 'C1' and doc = 'D1'");
  q.Open();
  rows.Remember(K("D1"), q.Fields(0).AsValue(), q.Fields(1).AsFloat());
  q.Close();
  EXPECT_EQ(shift(K("d1"), 1), 100);
  // Another statement of the transaction takes the row to 50.
  c.ExecScript("update saldo set balance = 50 where cia = 'C1' and doc = 'D1'");
  rows.ForgetFigures();
  EXPECT_EQ(shift(K("D1"), 5), 45);
  c.Commit();
  EXPECT_EQ(Stored(c, "C1", "D1"), 45);
}

// Entries the caller read in the transaction are taken by their row's
// number and figure: the same row given again, held or by its key, follows
// what the entries before it left, and a later call counts from the
// caller's figure again, as its rows hold them now.
TEST(KeyedRowsTest, ShiftTakesHeldRowsAsTheCallerReadThem) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  KeyedRows rows = Rows(c, true);
  Fill(c, 3);
  c.StartTransaction();
  const auto number = [&](const std::string& doc) -> std::optional<int64_t> {
    const Value n = NumberOf(c, rows, doc);
    if (n.IsNull()) return std::nullopt;
    return n.AsInteger();
  };
  using Held = KeyedRows::Held;
  const std::vector<Key> keys = {K("D0"), K("d0"), K("D1"), K("d1"), K("D9")};
  const std::vector<Held> held = {{number("D0"), 100}, {}, {number("D1"), 101}, {number("D1"), 101}, {}};
  std::vector<std::vector<Value>> values;
  for (const double m : {10.0, 1.0, 5.0, 2.0, 3.0}) values.push_back({Value(m)});
  const auto left = rows.Shift(
      "balance = coalesce(balance, 0) - :m", {{"m", Holds::Real}}, keys, values, "balance",
      [&](size_t i) { return -values[i][0].AsFloat(); }, {}, held);
  EXPECT_EQ(left, (std::vector<std::optional<double>>{90, 89, 96, 94, std::nullopt}));
  // Another statement of the transaction takes D1 to 50; the caller reads it so.
  c.ExecScript("update saldo set balance = 50 where cia = 'C1' and doc = 'D1'");
  const std::vector<Held> again = {{number("D1"), 50}};
  const auto after = rows.Shift(
      "balance = coalesce(balance, 0) - :m", {{"m", Holds::Real}}, {K("D1")}, {{Value(5.0)}}, "balance",
      [](size_t) { return -5.0; }, {}, again);
  c.Commit();
  EXPECT_EQ(after, (std::vector<std::optional<double>>{45}));
  EXPECT_EQ(Stored(c, "C1", "D0"), 89);
  EXPECT_EQ(Stored(c, "C1", "D1"), 45);
  EXPECT_EQ(Stored(c, "C1", "D2"), 102);
  EXPECT_EQ(Stored(c, "C2", "D0"), 7);
}

}  // namespace
