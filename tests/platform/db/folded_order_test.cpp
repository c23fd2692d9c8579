// A sort over several columns as one key (db::FoldedOrder) orders rows as
// the columns one by one would on the embedded engine: ASCII letters without
// regard to case and other letters as they are, a shorter value before a
// longer one it begins, an empty column before any value, whatever control
// characters the values hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::TestDatabase;

namespace {

using Value = std::optional<std::string>;

struct Row {
  int id;
  Value a, b;
};

// The embedded engine's order of a NOCASE column: no value first, then the
// bytes with ASCII letters folded.
int Compare(const Value& x, const Value& y) {
  if (!x || !y) return x ? 1 : y ? -1 : 0;
  const auto fold = [](const std::string& s) {
    std::string out = s;
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  return fold(*x).compare(fold(*y));
}

TEST(FoldedOrderTest, OrdersAsTheColumnsOneByOneWithoutRegardToCaseAndEmptyColumnsFirst) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  ApplySchemaText(c, "CREATE TABLE k (id INTEGER NOT NULL PRIMARY KEY, a VARCHAR(20), b VARCHAR(20));\n");
  // Values that begin one another, differ in case only (accented letters
  // too, which only the ASCII letters' folding keeps apart), or hold the
  // characters a joined key could take for its own marks.
  const std::vector<Value> values = {std::nullopt, "",       "a",     "A",         "ab", "aB\x01",
                                     "a\x01",      "a\x01b", "a\x02", "a\x01\x01", "b",  "\x01",
                                     "\x02",       "Z",      "Éa",    "éb",        "é"};
  std::vector<Row> rows;
  for (const Value& a : values)
    for (const Value& b : values) rows.push_back({static_cast<int>(rows.size() * 7919 % 1000), a, b});
  c.StartTransaction();
  Query ins(&c);
  ins.SQL.SetText("insert into k (id, a, b) values (:id, :a, :b)");
  for (const Row& r : rows) {
    ins.ParamByName("id").SetAsInteger(r.id);
    r.a ? ins.ParamByName("a").SetAsString(*r.a) : ins.ParamByName("a").Clear();
    r.b ? ins.ParamByName("b").SetAsString(*r.b) : ins.ParamByName("b").Clear();
    ins.ExecSQL();
  }
  c.Commit();

  std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    if (int d = Compare(x.a, y.a)) return d < 0;
    if (int d = Compare(x.b, y.b)) return d < 0;
    return x.id < y.id;
  });
  std::vector<int> expected;
  for (const Row& r : rows) expected.push_back(r.id);

  Query q(&c);
  q.SQL.SetText("select id from k order by " + FoldedOrder(c, {"a", "b"}) + ", id");
  q.Open();
  std::vector<int> listed;
  for (q.First(); !q.Eof(); q.Next()) listed.push_back(static_cast<int>(q.FieldByName("id").AsInteger()));
  EXPECT_EQ(listed, expected);
}

}  // namespace
