// Rows grouped case-blind on their codes (db::FoldedGroups) form the groups
// of the codes the column holds equal: codes that differ only in ASCII case
// are one group on both engines, an empty code is a group of its own, and a
// code kept beside the key is one of its group's spellings.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/db/folding.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::TestDatabase;

namespace {

struct Line {
  const char* art;
  const char* cia;
  int cantidad;
};

// Lines of an article code in several spellings, and their company; the
// quantities tell the groups' sums apart.
const std::vector<Line> kLines = {{"abc", "C1", 1}, {"ABC", "c1", 2}, {"aBc", "C1", 4}, {"Ñu", "c2", 8},
                                  {"ñu", "c2", 16}, {"ñU", "C2", 32}, {"", "c3", 64},   {"", "C3", 128},
                                  {"x", "c4", 256}, {"solo", "c5", 1}};

// The lines as table l, and names of two codes as table n.
void LoadLines(Connection& c) {
  ApplySchemaText(
      c,
      "CREATE TABLE l (id INTEGER NOT NULL PRIMARY KEY, art VARCHAR(20) NOT NULL, cia VARCHAR(5) NOT NULL,"
      " cantidad INTEGER NOT NULL);\n"
      "CREATE TABLE n (art VARCHAR(20) NOT NULL PRIMARY KEY, nombre VARCHAR(20) NOT NULL);\n");
  c.StartTransaction();
  Query ins(&c);
  ins.SQL.SetText("insert into l (id, art, cia, cantidad) values (:id, :art, :cia, :cantidad)");
  int id = 0;
  for (const Line& l : kLines) {
    ins.ParamByName("id").SetAsInteger(++id);
    ins.ParamByName("art").SetAsString(l.art);
    ins.ParamByName("cia").SetAsString(l.cia);
    ins.ParamByName("cantidad").SetAsInteger(l.cantidad);
    ins.ExecSQL();
  }
  c.ExecScript("insert into n (art, nombre) values ('ABC', 'Alfa'), ('X', 'Equis')");
  c.Commit();
}

// Each line's class: the first line whose code the column holds equal to
// the line's. Letters other than ASCII ones compare as each engine's column
// compares them (PostgreSQL may hold "Ñu" and "ñu" equal, SQLite does not).
std::map<int, int> ColumnClasses(Connection& c) {
  Query q(&c);
  q.SQL.SetText("select l1.id, min(l2.id) clase from l l1 join l l2 on l1.art = l2.art group by l1.id");
  q.Open();
  std::map<int, int> out;
  for (q.First(); !q.Eof(); q.Next())
    out[static_cast<int>(q.FieldByName("id").AsInteger())] =
        static_cast<int>(q.FieldByName("clase").AsInteger());
  return out;
}

TEST(FoldedGroupsTest, GroupsCodesTheColumnHoldsEqual) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  LoadLines(c);
  const std::map<int, int> clases = ColumnClasses(c);
  // Codes differing in ASCII case only are equal on both engines; an empty
  // code is a code of its own.
  EXPECT_EQ(clases.at(2), 1);
  EXPECT_EQ(clases.at(3), 1);
  EXPECT_EQ(clases.at(6), clases.at(5));
  EXPECT_EQ(clases.at(8), 7);
  EXPECT_EQ(clases.at(9), 9);

  // The sums each class should have: lines under 200, sums over 1.
  std::map<int, int64_t> porClase;
  std::map<int, std::vector<std::string>> spellings, cias;
  for (size_t i = 0; i < kLines.size(); ++i) {
    const Line& l = kLines[i];
    if (l.cantidad >= 200) continue;
    const int clase = clases.at(static_cast<int>(i) + 1);
    porClase[clase] += l.cantidad;
    spellings[clase].push_back(l.art);
    cias[clase].push_back(l.cia);
  }
  struct Group {
    std::string art, cia;
    int64_t cantidad;
  };
  std::vector<Group> expected;
  for (const auto& [clase, cantidad] : porClase)
    if (cantidad > 1) expected.push_back({"", "", cantidad});
  std::sort(expected.begin(), expected.end(),
            [](const Group& a, const Group& b) { return a.cantidad < b.cantidad; });

  const FoldedGroups g(c, {{"l.art", "art", true}, {"l.cia", "cia", false}}, {{"l.cantidad", "cantidad"}});
  Query q(&c);
  q.SQL.SetText("select " + g.CodeOf("art") + " art, " + g.CodeOf("cia") + " cia, " + g.SumOf("cantidad") +
                " cantidad " + g.Open() + " from l where l.cantidad < :hasta " + g.Close() + " group by " +
                g.GroupBy() + " having " + g.SumOf("cantidad") + " > 1 order by " + g.SumOf("cantidad") +
                ", " + g.Key("art"));
  q.ParamByName("hasta").SetAsInteger(200);
  q.Open();
  std::vector<Group> listed;
  for (q.First(); !q.Eof(); q.Next())
    listed.push_back({q.FieldByName("art").AsString(), q.FieldByName("cia").AsString(),
                      q.FieldByName("cantidad").AsInteger()});
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].cantidad, expected[i].cantidad) << i;
    // The group keeps one of its lines' spellings of each code.
    int clase = 0;
    for (const auto& [k, cantidad] : porClase)
      if (cantidad == listed[i].cantidad) clase = k;
    ASSERT_NE(clase, 0) << listed[i].art;
    const auto& arts = spellings[clase];
    const auto& cs = cias[clase];
    EXPECT_NE(std::find(arts.begin(), arts.end(), listed[i].art), arts.end()) << listed[i].art;
    EXPECT_NE(std::find(cs.begin(), cs.end(), listed[i].cia), cs.end()) << listed[i].cia;
  }
}

// The first groups, before they are merged, join other tables case-blind:
// every spelling of a code finds the row of the code.
TEST(FoldedGroupsTest, FirstGroupsJoinOtherTablesCaseBlind) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  LoadLines(c);
  const FoldedGroups g(c, {{"l.art", "art"}}, {{"l.cantidad", "cantidad"}});
  Query q(&c);
  q.SQL.SetText("select coalesce(n.nombre, '-') nombre, sum(v.cantidad) cantidad from (select " +
                g.Stored("art") + " art, " + g.FirstSum("cantidad") + " cantidad " + g.Open() + " from l " +
                g.Close() + ") v left join n on n.art = v.art group by coalesce(n.nombre, '-')");
  q.Open();
  std::map<std::string, int64_t> sums;
  for (q.First(); !q.Eof(); q.Next())
    sums[q.FieldByName("nombre").AsString()] = q.FieldByName("cantidad").AsInteger();
  const std::map<std::string, int64_t> expected = {
      {"Alfa", 7}, {"Equis", 256}, {"-", 8 + 16 + 32 + 64 + 128 + 1}};
  EXPECT_EQ(sums, expected);
}

// Each line joined to the name of its code by key: the inner join leaves out
// a line whose code has no name, the left join keeps it with a null name.
TEST(FoldedGroupsTest, EachRowJoinsItsOneRowAndTheLeftJoinKeepsARowWithout) {
  TestDatabase db("empty");
  Connection& c = db.conn();
  LoadLines(c);
  const std::string condition = "n.art = l.art";
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "left" : "inner");
    Query q(&c);
    q.SQL.SetText("select l.id, coalesce(n.nombre, '-') nombre from l " +
                  (left ? LeftJoinEach(c, "n", "n", condition) : JoinEach(c, "n", "n", condition)) +
                  " where l.id <= 5 or l.id = 9 order by l.id");
    q.Open();
    std::string rows;
    for (q.First(); !q.Eof(); q.Next())
      rows += std::to_string(q.FieldByName("id").AsInteger()) + " " + q.FieldByName("nombre").AsString() + "; ";
    EXPECT_EQ(rows, left ? "1 Alfa; 2 Alfa; 3 Alfa; 4 -; 5 -; 9 Equis; " : "1 Alfa; 2 Alfa; 3 Alfa; 9 Equis; ");
  }
}

}  // namespace
