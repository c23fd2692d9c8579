// The pivot grid over a small sales table, on the test database engine.
#include "platform/ui/pivotgrid.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;
using json = nlohmann::json;

// Two companies; "ana" in lower case so that only an order that ignores case
// puts her first; months whose names sort otherwise than their numbers.
constexpr const char* kFixture =
    "create table pv_ventas (cia varchar(10), vendedor varchar(20), mes integer, mesenletra varchar(12),"
    " monto numeric(12,2));"
    "insert into pv_ventas values ('A', 'ana', 1, 'Enero', 100), ('A', 'ana', 2, 'Febrero', 50),"
    " ('A', 'Luis', 1, 'Enero', 30), ('A', 'Luis', 12, 'Diciembre', 20),"
    " ('B', 'Marta', 2, 'Febrero', 2000), ('B', 'Marta', 2, 'Febrero', 10);";

class Tfpivote : public Form {
 public:
  db::Query qrydatos;
  PivotGrid ptVEN{this, "ptVEN"};

  explicit Tfpivote(db::Connection* c) : Form("fpivote"), qrydatos(c) {
    qrydatos.SQL.Add("select * from pv_ventas");
    ptVEN.SetTitle("VENDEDOR");
    ptVEN.SetDataSource(&qrydatos);
    ptVEN.Rows().levels.push_back({"cia", "COMPAÑIA", "", PivotOrder::Ascending});
    ptVEN.Rows().levels.push_back({"vendedor", "VENDEDOR", "", PivotOrder::Ascending});
    ptVEN.Columns().levels.push_back({"mesenletra", "MES", "mes", PivotOrder::Ascending});
    ptVEN.AddDataField("monto", "TOTAL");
  }
};

// A row as "text|text|...".
std::string Line(const PivotShown::Row& r) {
  std::string out;
  for (size_t i = 0; i < r.cells.size(); ++i) out += (i ? "|" : "") + r.cells[i].text;
  return out;
}

std::vector<std::string> Lines(const PivotShown& s) {
  std::vector<std::string> out;
  for (const auto& r : s.rows) out.push_back(Line(r));
  return out;
}

// The first cells of the rows below the header, joined: the row labels.
std::vector<std::string> Labels(const PivotShown& s, size_t labels) {
  std::vector<std::string> out;
  for (const auto& r : s.rows) {
    if (r.kind == PivotShown::RowKind::Header) continue;
    std::string l;
    for (size_t i = 0; i < labels; ++i) l += (i ? "|" : "") + r.cells[i].text;
    out.push_back(l);
  }
  return out;
}

class PivotGridTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.conn().ExecScript(kFixture); }
  // A form made in its own session, its query open.
  Tfpivote& Make(UiDriver& d) {
    Tfpivote* f = nullptr;
    d.Run([&] {
      f = &d.session().CreateForm<Tfpivote>(&db_.conn());
      f->qrydatos.Open();
    });
    return *f;
  }
  testkit::TestDatabase db_{"empty"};
};

// Row totals in each position, with two row levels; the columns keep their
// grand total last.
TEST_F(PivotGridTest, RowSubtotalsAndGrandTotalStandWhereTheAxisSays) {
  using TP = TotalsPosition;
  struct Case {
    TP subtotals, grand;
    std::vector<std::string> lines;
  };
  const std::string header = "COMPAÑIA|VENDEDOR|Enero|Febrero|Diciembre|Total general";
  const std::string ana = "A|ana|100|50||150", luis = "A|Luis|30||20|50", marta = "B|Marta||2,010||2,010";
  const std::string subA = "A|Total|130|50|20|200", subB = "B|Total||2,010||2,010";
  const std::string grand = "Total general||130|2,060|20|2,210";
  const Case cases[] = {
      {TP::None, TP::None, {header, ana, luis, marta}},
      {TP::Last, TP::Last, {header, ana, luis, subA, marta, subB, grand}},
      {TP::First, TP::First, {header, grand, subA, ana, luis, subB, marta}},
      {TP::First, TP::Last, {header, subA, ana, luis, subB, marta, grand}},
      {TP::None, TP::First, {header, grand, ana, luis, marta}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.subtotals) << "/" << int(c.grand));
    UiDriver d;
    auto& f = Make(d);
    d.Run([&] {
      f.ptVEN.Rows().subtotals = c.subtotals;
      f.ptVEN.Rows().grandTotals = c.grand;
      f.ptVEN.Refresh();
    });
    const PivotShown s = f.ptVEN.Shown();
    EXPECT_EQ(c.lines, Lines(s));
    EXPECT_EQ(c.lines.size() - 1, f.ptVEN.RowCount());
    for (const auto& r : s.rows) {
      const std::string first = r.cells[0].text, second = r.cells[1].text;
      const auto want = first == "COMPAÑIA"        ? PivotShown::RowKind::Header
                        : first == "Total general" ? PivotShown::RowKind::GrandTotal
                        : second == "Total"        ? PivotShown::RowKind::Subtotal
                                                   : PivotShown::RowKind::Data;
      EXPECT_EQ(want, r.kind) << Line(r);
    }
  }
}

// Column totals in each position, with two column levels (company, then
// month) and the salespeople down.
TEST_F(PivotGridTest, ColumnSubtotalsAndGrandTotalStandWhereTheAxisSays) {
  using TP = TotalsPosition;
  struct Case {
    TP subtotals, grand;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {TP::None,
       TP::None,
       {"COMPAÑIA|A|A|A|B", "VENDEDOR|Enero|Febrero|Diciembre|Febrero", "ana|100|50||", "Luis|30||20|",
        "Marta||||2,010"}},
      {TP::Last,
       TP::Last,
       {"COMPAÑIA|A|A|A|A|B|B|Total general", "VENDEDOR|Enero|Febrero|Diciembre|Total|Febrero|Total|",
        "ana|100|50||150|||150", "Luis|30||20|50|||50", "Marta|||||2,010|2,010|2,010"}},
      {TP::First,
       TP::First,
       {"COMPAÑIA|Total general|A|A|A|A|B|B", "VENDEDOR||Total|Enero|Febrero|Diciembre|Total|Febrero",
        "ana|150|150|100|50|||", "Luis|50|50|30||20||", "Marta|2,010|||||2,010|2,010"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.subtotals) << "/" << int(c.grand));
    UiDriver d;
    auto& f = Make(d);
    d.Run([&] {
      PivotGrid& g = f.ptVEN;
      g.Rows().levels.erase(g.Rows().levels.begin());
      g.Rows().grandTotals = TP::None;
      g.Columns().levels.insert(g.Columns().levels.begin(), {"cia", "COMPAÑIA", "", PivotOrder::Ascending});
      g.Columns().subtotals = c.subtotals;
      g.Columns().grandTotals = c.grand;
      g.Refresh();
    });
    EXPECT_EQ(c.lines, Lines(f.ptVEN.Shown()));
  }
}

// Level orders, a level ordered by another field, and the user's sort over
// the declared order.
TEST_F(PivotGridTest, LevelsOrderByTheirOrderFieldAndTheUsersSortFlipsTheRows) {
  struct Case {
    const char* name;
    PivotOrder rows, columns;
    std::optional<PivotOrder> user;
    const char* orderField;
    std::vector<std::string> header, labels;
  };
  const auto A = PivotOrder::Ascending, D = PivotOrder::Descending;
  const Case cases[] = {
      {"by month number", A, A, {}, "mes", {"VENDEDOR", "Enero", "Febrero", "Diciembre"}, {"ana", "Luis", "Marta"}},
      {"by name", A, A, {}, "", {"VENDEDOR", "Diciembre", "Enero", "Febrero"}, {"ana", "Luis", "Marta"}},
      {"descending", D, D, {}, "mes", {"VENDEDOR", "Diciembre", "Febrero", "Enero"}, {"Marta", "Luis", "ana"}},
      {"user ascending", D, A, A, "mes", {"VENDEDOR", "Enero", "Febrero", "Diciembre"}, {"ana", "Luis", "Marta"}},
      {"user descending", A, A, D, "mes", {"VENDEDOR", "Enero", "Febrero", "Diciembre"}, {"Marta", "Luis", "ana"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiDriver d;
    auto& f = Make(d);
    d.Run([&] {
      PivotGrid& g = f.ptVEN;
      g.Rows().levels.erase(g.Rows().levels.begin());
      g.Rows().levels[0].order = c.rows;
      g.Rows().grandTotals = TotalsPosition::None;
      g.Columns().levels[0].order = c.columns;
      g.Columns().levels[0].orderField = c.orderField;
      g.Columns().grandTotals = TotalsPosition::None;
      g.Refresh();
      if (c.user) g.SetRowOrder(*c.user);
    });
    const PivotShown s = f.ptVEN.Shown();
    ASSERT_FALSE(s.rows.empty());
    std::vector<std::string> header;
    for (const auto& cell : s.rows[0].cells) header.push_back(cell.text);
    EXPECT_EQ(c.header, header);
    EXPECT_EQ(c.labels, Labels(s, 1));
    EXPECT_EQ(c.user.value_or(c.rows), f.ptVEN.RowOrder());
  }
}

// Each aggregate's cells and grand total, side by side: an average total is
// the average of all the rows, not of the companies' averages.
TEST_F(PivotGridTest, TotalsFollowTheirAggregate) {
  UiDriver d;
  auto& f = Make(d);
  d.Run([&] {
    PivotGrid& g = f.ptVEN;
    g.Rows().levels.pop_back();
    g.Columns().levels.clear();
    g.KeepDataFields(0);
    g.AddDataField("monto", "SUMA");
    g.AddDataField("monto", "CUENTA", PivotAggregate::Count);
    g.AddDataField("monto", "MINIMO", PivotAggregate::Min);
    g.AddDataField("monto", "MAXIMO", PivotAggregate::Max);
    g.AddDataField("monto", "PROMEDIO", PivotAggregate::Average).format = "#,0.00";
    g.Refresh();
  });
  const std::vector<std::string> want = {
      "COMPAÑIA|SUMA|CUENTA|MINIMO|MAXIMO|PROMEDIO",
      "A|200|4|20|100|50.00",
      "B|2,010|2|10|2,000|1,005.00",
      "Total general|2,210|6|10|2,000|368.33",
  };
  const PivotShown s = f.ptVEN.Shown();
  EXPECT_EQ(want, Lines(s));
  // The cells keep their numbers and formats for an export.
  const auto& average = s.rows.back().cells.back();
  EXPECT_TRUE(average.isNumber);
  EXPECT_NEAR(2210.0 / 6, average.value, 1e-9);
  EXPECT_EQ("#,0.00", average.format);
  EXPECT_EQ("#,0", s.rows.back().cells[1].format);
  EXPECT_FALSE(s.rows.back().cells[0].isNumber);
  EXPECT_EQ((std::vector<int>{150, 100, 100, 100, 100, 100}), s.widths);
}

// The data query's parameters are bound to the grouped statement, a quote in
// a value included; an empty or closed query leaves the grid empty.
TEST_F(PivotGridTest, ParametersTravelAndNoRowsShowNothing) {
  db_.conn().ExecScript("insert into pv_ventas values ('O''Neil', 'Pedro', 3, 'Marzo', 7);");
  struct Case {
    const char* name;
    const char* cia;
    bool open;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a quote", "O'Neil", true, {"COMPAÑIA|VENDEDOR|Marzo|Total general", "O'Neil|Pedro|7|7", "Total general||7|7"}},
      {"no rows", "Z", true, {}},
      {"closed", "A", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiDriver d;
    auto& f = Make(d);
    d.Run([&] {
      f.ptVEN.Refresh();  // something shown before
      f.qrydatos.Close();
      f.qrydatos.SQL.Clear();
      f.qrydatos.SQL.Add("select * from pv_ventas");
      f.qrydatos.SQL.Add("where cia = :cia;");
      f.qrydatos.ParamByName("cia").SetAsString(c.cia);
      if (c.open) f.qrydatos.Open();
      f.ptVEN.Refresh();
    });
    EXPECT_EQ(c.lines, Lines(f.ptVEN.Shown()));
    EXPECT_EQ(c.lines.empty() ? 0u : c.lines.size() - 1, f.ptVEN.RowCount());
  }
}

// Grids over one grouped source: each asks for its own grouping and figures,
// one statement computes them all, and each shows what it would over a query
// of its own (a null row value and every aggregate included); grids with the
// same grouping share it; bound values travel; no rows shows nothing. Luis
// sells for both companies in January: a grid by salesperson gathers rows
// that the grids by company keep apart.
TEST_F(PivotGridTest, GridsOverOneGroupedSourceShowWhatEachWouldAlone) {
  db_.conn().ExecScript("insert into pv_ventas values ('B', null, 3, 'Marzo', 5), ('B', 'Luis', 1, 'Enero', 70);");
  struct Grid {
    std::vector<PivotLevel> rows, columns;
    std::vector<std::pair<const char*, PivotAggregate>> figures;
  };
  const Grid grids[] = {
      {{{"cia", "COMPAÑIA", "", PivotOrder::Ascending}},
       {{"mesenletra", "MES", "mes", PivotOrder::Ascending}},
       {{"monto", PivotAggregate::Sum}, {"monto", PivotAggregate::Average}}},
      {{{"vendedor", "VENDEDOR", "", PivotOrder::Descending}},
       {{"mesenletra", "MES", "mes", PivotOrder::Ascending}},
       {{"monto", PivotAggregate::Count}, {"monto", PivotAggregate::Min}, {"monto", PivotAggregate::Max}}},
      // The first grid's grouping in another order, with a figure of its own.
      {{{"mesenletra", "MES", "mes", PivotOrder::Ascending}},
       {{"cia", "COMPAÑIA", "", PivotOrder::Ascending}},
       {{"mes", PivotAggregate::Max}}},
      {{{"cia", "COMPAÑIA", "", PivotOrder::Ascending}, {"vendedor", "VENDEDOR", "", PivotOrder::Ascending}},
       {},
       {{"monto", PivotAggregate::Sum}}},
  };
  auto setUp = [](PivotGrid& g, const Grid& desc) {
    g.Rows().levels = desc.rows;
    g.Columns().levels = desc.columns;
    for (const auto& [field, a] : desc.figures) g.AddDataField(field, field, a).format = "#,0.00";
  };
  for (const char* where : {"1 = 1", "cia = :cia", "cia = 'Z'"}) {
    SCOPED_TRACE(where);
    UiDriver d;
    std::vector<std::vector<std::string>> alone, shared;
    d.Run([&] {
      Form& f = d.session().CreateForm<Form>("fgrupos");
      db::Query q(&db_.conn());
      q.SQL.Add("select * from pv_ventas where " + std::string(where));
      if (std::string(where).find(":cia") != std::string::npos) q.ParamByName("cia").SetAsString("B");
      GroupedSource source;
      std::vector<std::unique_ptr<PivotGrid>> own, over;
      for (const Grid& desc : grids) {
        own.push_back(std::make_unique<PivotGrid>(&f, "own" + std::to_string(own.size())));
        own.back()->SetDataSource(&q);
        setUp(*own.back(), desc);
        over.push_back(std::make_unique<PivotGrid>(&f, "over" + std::to_string(over.size())));
        over.back()->SetDataSource(&source);
        setUp(*over.back(), desc);
      }
      q.Open();
      for (auto& g : own) g->Refresh(), alone.push_back(Lines(g->Shown()));
      source.SetStatement(q);
      source.Open();
      for (auto& g : over) shared.push_back(Lines(g->Shown()));
    });
    ASSERT_EQ(alone.size(), shared.size());
    for (size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ(alone[i], shared[i]) << "grid " << i;
      EXPECT_EQ(std::string(where) == "cia = 'Z'", shared[i].empty()) << "grid " << i;
    }
  }
}

json GridProps(UiDriver& d) {
  json props;
  const json update = json::parse(d.LastUpdate());
  for (auto& op : update["ops"]) {
    if (op["op"] == "form")
      for (auto& ch : op["def"]["ch"])
        if (ch["n"] == "ptVEN") props = ch["p"];
    if (op["op"] == "set" && op["c"] == "ptVEN") props = op["p"];
  }
  return props;
}

// The browser gets the header, a page of rows with their kinds, and the order;
// the header click sorts and the pager moves.
TEST_F(PivotGridTest, TheBrowserGetsAPageAndSortsByTheRowHeader) {
  UiDriver d;
  auto& f = Make(d);
  d.Run([&] {
    f.ptVEN.SetPageSize(2);
    f.ptVEN.Rows().subtotals = TotalsPosition::Last;
    f.ptVEN.Refresh();
    f.Show();
  });
  json p = GridProps(d);
  EXPECT_EQ("VENDEDOR", p["title"]);
  EXPECT_EQ(json::parse(R"([["COMPAÑIA","VENDEDOR","Enero","Febrero","Diciembre","Total general"]])"), p["hdr"]);
  EXPECT_EQ(json::parse(R"([["A","ana","100","50","","150"],["A","Luis","30","","20","50"]])"), p["rows"]);
  EXPECT_EQ(json::parse(R"(["d","d"])"), p["kinds"]);
  EXPECT_EQ(json::parse(R"([0,0,0,1])"), p["tc"]);
  EXPECT_EQ(6, p["total"]);
  EXPECT_EQ("asc", p["ord"]);

  d.ShowPage(f.ptVEN, 2);
  p = GridProps(d);
  EXPECT_EQ(4, p["first"]);
  EXPECT_EQ(json::parse(R"(["s","g"])"), p["kinds"]);
  EXPECT_EQ("Total general", p["rows"][1][0]);

  d.SortRows(f.ptVEN, PivotOrder::Descending);
  EXPECT_EQ(PivotOrder::Descending, f.ptVEN.RowOrder());
  EXPECT_EQ((std::vector<std::string>{"B|Marta", "B|Total", "A|Luis", "A|ana", "A|Total", "Total general|"}),
            Labels(f.ptVEN.Shown(), 2));
  p = GridProps(d);
  EXPECT_EQ("desc", p["ord"]);
  EXPECT_EQ(json::parse(R"([["A","Total","130","50","20","200"],["Total general","","130","2,060","20","2,210"]])"),
            p["rows"]);
}

}  // namespace
