// A list read a window of rows at a time, on the test database engine: what
// the grid sends and what the query holds as the user scrolls and picks, the
// count and sums taken by the database, and one order for rows that sort
// alike.
#include "platform/db/rowwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/errors.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

constexpr int kArticles = 1000;

// Article i: code "A0000".."A0999", in one of 7 groups, stock i.
std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "A%04d", i);
  return code;
}
int Group(int i) { return (i * 37) % 7; }

class Tflista : public Form {
 public:
  db::Query qrylista;
  db::RowWindow lista{qrylista};
  DBGrid grid{this, "grid"};
  int scrolls = 0;

  explicit Tflista(db::Connection* c) : Form("flista"), qrylista(c) {
    // Seven groups: most rows sort alike and only the key tells them apart.
    qrylista.SQL.Add(
        "select art_grupo, art_codigo, art_existencia from art_ventana where art_existencia >= :desde");
    qrylista.AfterScroll = [this](db::Query&) { ++scrolls; };
    lista.OrderFields = "art_grupo";
    lista.KeyFields = "art_codigo";
    lista.TotalFields = {"art_existencia"};
    grid.SetDataSource(&lista);
    grid.AddColumn("art_grupo", "Grupo", 60);
    grid.AddColumn("art_codigo", "Código", 80);
    grid.SetPageSize(0);
  }
};

class RowWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = db_.conn();
    c.ExecScript(
        "create table art_ventana (art_codigo varchar(10) primary key, art_grupo integer, art_existencia "
        "integer);");
    std::string rows;
    for (int i = 0; i < kArticles; ++i)
      rows += std::string(rows.empty() ? "" : ",") + "('" + Code(i) + "'," + std::to_string(Group(i)) + "," +
              std::to_string(i) + ")";
    c.ExecScript("insert into art_ventana values " + rows + ";");
    // The list's order: by group, then by code.
    for (int i = 0; i < kArticles; ++i) expected_.push_back(i);
    std::sort(expected_.begin(), expected_.end(),
              [](int a, int b) { return std::pair(Group(a), Code(a)) < std::pair(Group(b), Code(b)); });
  }

  Tflista& Show(UiDriver& d, int desde = 0) {
    Tflista* f = nullptr;
    d.Run([&] {
      f = &d.session().CreateForm<Tflista>(&db_.conn());
      f->qrylista.ParamByName("desde").SetAsInteger(desde);
      f->lista.Open();
      f->Show();
    });
    return *f;
  }

  static json GridProps(UiDriver& d) {
    json props;
    const json update = json::parse(d.LastUpdate());
    for (auto& op : update["ops"]) {
      if (op["op"] == "form")
        for (auto& ch : op["def"]["ch"])
          if (ch["n"] == "grid") props = ch["p"];
      if (op["op"] == "set" && op["c"] == "grid") props = op["p"];
    }
    return props;
  }

  testkit::TestDatabase db_{"empty"};
  std::vector<int> expected_;
};

// The browser gets the window it scrolls to, kept inside the list; a row
// picked anywhere becomes the query's current row, while the query never
// holds more than a window.
TEST_F(RowWindowTest, TheGridSendsTheWindowScrolledToAndThePickedRowBecomesCurrent) {
  UiDriver d;
  Tflista& f = Show(d);
  const int window = DBGrid::kWindowRows;
  struct Case {
    const char* what;
    std::function<void()> act;
    int first;    // the first row sent; -1 when the browser holds the rows already
    int current;  // the query's current row
  } cases[] = {
      {"opened", [] {}, 0, 0},
      {"scrolled", [&] { d.ScrollTo(f.grid, 500); }, 500, 0},
      {"scrolled past the end", [&] { d.ScrollTo(f.grid, 990); }, kArticles - window, 0},
      {"row 950 picked", [&] { d.ChooseRow(f.grid, 950); }, -1, 950},
      {"row 10 picked", [&] { d.ChooseRow(f.grid, 10); }, 0, 10},
      {"row 450 picked", [&] { d.ChooseRow(f.grid, 450); }, 450 - window / 3, 450},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int scrolls = f.scrolls;
    c.act();
    const json p = GridProps(d);
    EXPECT_EQ(p["cur"], c.current);
    if (c.first < 0) {
      EXPECT_FALSE(p.contains("rows"));
    } else {
      EXPECT_EQ(p["total"], kArticles);
      ASSERT_EQ(p["first"], c.first);
      ASSERT_EQ(p["rows"].size(), static_cast<size_t>(window));
      for (int r : {0, window / 2, window - 1})
        EXPECT_EQ(p["rows"][r][1], Code(expected_[c.first + r])) << "row " << c.first + r;
    }
    EXPECT_EQ(f.qrylista.FieldByName("art_codigo").AsString(), Code(expected_[c.current]));
    EXPECT_EQ(f.lista.Current(), c.current);
    // A pick moves the query once, whether it read another window or not.
    EXPECT_EQ(f.scrolls - scrolls, std::string(c.what).find("picked") != std::string::npos ? 1 : 0);
    EXPECT_LE(f.qrylista.RecordCount(), db::RowWindow::kRows);
  }
}

// The count and the sums cover every row the statement selects, not the
// window held, and follow its parameters.
TEST_F(RowWindowTest, TheCountAndTotalsComeFromTheDatabase) {
  for (int desde : {0, 600, kArticles}) {
    SCOPED_TRACE(desde);
    UiDriver d;
    Tflista& f = Show(d, desde);
    const int n = kArticles - desde;
    EXPECT_EQ(f.lista.Count(), n);
    // Stock i for i from desde on.
    EXPECT_DOUBLE_EQ(f.lista.Total("art_existencia"), (desde + kArticles - 1) * n / 2.0);
    EXPECT_DOUBLE_EQ(f.lista.Total("art_grupo"), 0);  // not summed
    EXPECT_EQ(f.qrylista.RecordCount(), std::min(n, db::RowWindow::kRows));
    EXPECT_EQ(GridProps(d)["total"], n);
  }
  // Without sums a list that fits in its first window is counted from it.
  for (int desde : {kArticles - db::RowWindow::kRows, kArticles - db::RowWindow::kRows + 1, kArticles}) {
    SCOPED_TRACE(desde);
    db::Query q(&db_.conn());
    q.SQL.Add("select art_codigo from art_ventana where art_existencia >= :desde");
    q.ParamByName("desde").SetAsInteger(desde);
    db::RowWindow w(q);
    w.KeyFields = "art_codigo";
    w.Open();
    EXPECT_EQ(w.Count(), kArticles - desde);
  }
}

// Windows read one after another hold every row once, in the list's order,
// however many rows share a sort value.
TEST_F(RowWindowTest, WindowsReadInTurnHoldEveryRowOnceInOneOrder) {
  UiDriver d;
  Tflista& f = Show(d);
  const int code = 1;  // art_codigo in the result
  std::vector<std::string> read;
  const int step = db::RowWindow::kRows / 3 + 30;  // less than a window
  for (int from = 0; from < kArticles + 100; from += step) {
    f.lista.Need(from, step);
    for (int r = from; r < from + step; ++r) {
      const db::Value& v = f.lista.Cell(r, code);
      if (r >= kArticles) {
        EXPECT_TRUE(v.IsNull()) << "row " << r << " past the end";
        continue;
      }
      read.push_back(v.AsString());
    }
  }
  ASSERT_EQ(read.size(), static_cast<size_t>(kArticles));
  for (int r = 0; r < kArticles; ++r) ASSERT_EQ(read[r], Code(expected_[r])) << "row " << r;
}

// The window read after the query's follows its last row by key: a row
// added or removed before the edge since the query was read neither repeats
// the edge's row nor skips the one after it.
TEST_F(RowWindowTest, TheNextWindowFollowsTheLastRowReadWhateverChangedBeforeIt) {
  const int edge = db::RowWindow::kRows;
  struct Case {
    const char* what;
    std::string change;
  } cases[] = {
      {"a row added first", "insert into art_ventana values ('A0000a', 0, 5)"},
      {"the first row removed", "delete from art_ventana where art_codigo = '" + Code(expected_[0]) + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiDriver d;
    Tflista& f = Show(d);
    ASSERT_EQ(f.lista.Cell(edge - 1, 1).AsString(), Code(expected_[edge - 1]));
    db_.conn().ExecScript(c.change);
    f.lista.Need(edge - 10, 100);
    EXPECT_EQ(f.lista.Cell(edge - 1, 1).AsString(), Code(expected_[edge - 1]));
    for (int r = edge; r < edge + 90; ++r)
      ASSERT_EQ(f.lista.Cell(r, 1).AsString(), Code(expected_[r])) << "row " << r;
    db_.conn().ExecScript("delete from art_ventana where art_codigo = 'A0000a'");
    db_.conn().ExecScript(
        "insert into art_ventana select 'A0000', 0, 0 where not exists "
        "(select 1 from art_ventana where art_codigo = 'A0000')");
  }
}

// Rows whose sort value is null stand first on one engine and last on the
// other: read window after window, each row still comes once.
TEST_F(RowWindowTest, WindowsReadInTurnHoldRowsWithoutASortValueOnce) {
  db_.conn().ExecScript("update art_ventana set art_grupo = null where art_existencia % 9 = 0");
  UiDriver d;
  Tflista& f = Show(d);
  std::vector<std::string> read;
  const int step = db::RowWindow::kRows / 2 + 20;  // more than half a window
  for (int from = 0; from < kArticles; from += step) {
    f.lista.Need(from, step);
    for (int r = from; r < std::min(from + step, kArticles); ++r)
      read.push_back(f.lista.Cell(r, 1).AsString());
  }
  std::sort(read.begin(), read.end());
  std::vector<std::string> all;
  for (int i = 0; i < kArticles; ++i) all.push_back(Code(i));
  EXPECT_EQ(read, all);
}

TEST_F(RowWindowTest, AListWithoutKeyColumnsIsRefused) {
  db::Query q(&db_.conn());
  q.SQL.Add("select art_grupo, art_codigo from art_ventana");
  db::RowWindow w(q);
  w.OrderFields = "art_grupo";
  EXPECT_THROW(w.Open(), db::DbError);
  EXPECT_FALSE(q.Active());
}

// A row sought by its key becomes current wherever it stands in the list,
// the window around it read when the query does not hold it; a key the
// statement does not select leaves the current row where it was.
TEST_F(RowWindowTest, LocateFindsARowInAnyWindowAndKeepsTheCurrentOneOtherwise) {
  UiDriver d;
  Tflista& f = Show(d, 100);  // articles 0..99 are not listed
  // Row numbers over the listed articles only.
  std::vector<int> listed;
  for (int i : expected_)
    if (i >= 100) listed.push_back(i);
  const auto rowOf = [&](int article) {
    return static_cast<int>(std::find(listed.begin(), listed.end(), article) - listed.begin());
  };
  struct Case {
    int article;
    bool found;
    int current;  // the row current after it
  } cases[] = {
      {listed[5], true, 5},     {listed[800], true, 800},
      {listed[899], true, 899}, {50, false, 899},  // below the list's lower bound: kept on the last one found
      {listed[2], true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Code(c.article));
    const int scrolls = f.scrolls;
    EXPECT_EQ(f.lista.Locate("art_codigo", {db::Value(Code(c.article))}), c.found);
    EXPECT_EQ(f.lista.Current(), c.current);
    EXPECT_EQ(f.qrylista.FieldByName("art_codigo").AsString(), Code(listed[c.current]));
    EXPECT_EQ(f.scrolls - scrolls, c.found ? 1 : 0);
    EXPECT_LE(f.qrylista.RecordCount(), db::RowWindow::kRows);
    if (c.found) {
      EXPECT_EQ(rowOf(c.article), c.current);
    }
  }
}

// A count one session took is handed to another only when it shows every
// change the other reads: on PostgreSQL a snapshot taken later covers an
// earlier one, never the reverse; on SQLite only the same version does.
TEST(SharedCountVersionTest, ALaterSnapshotCoversAnEarlierOneAndNothingElseDoes) {
  using db::Provider;
  const struct {
    Provider provider;
    const char* taken;
    const char* read;
    bool covers;
  } cases[] = {
      {Provider::PostgreSQL, "100:105:101,103", "100:105:101,103", true},
      {Provider::PostgreSQL, "100:107:101", "100:105:101,103", true},  // 103 and later committed since
      {Provider::PostgreSQL, "100:105:101,103", "100:107:101", false},  // 103 committed only in the read one
      {Provider::PostgreSQL, "100:105:", "100:107:", false},            // 105 and 106 unseen
      {Provider::PostgreSQL, "102:110:", "100:105:101,103", true},
      {Provider::PostgreSQL, "102:110:104", "100:105:101,103", false},  // 104 was committed when read
      {Provider::PostgreSQL, "102:110:106", "100:105:101,103", true},   // 106 began after the read
      {Provider::PostgreSQL, "garbage", "100:105:", false},
      {Provider::SQLite, "3:17:2", "3:17:2", true},
      {Provider::SQLite, "3:18:2", "3:17:2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.taken) + " over " + c.read);
    EXPECT_EQ(db::VersionCovers(c.provider, c.taken, c.read), c.covers);
  }
}

// Sessions on links of their own that count one shared list at the same time
// each get its count, and after a change committed elsewhere, the new one.
TEST_F(RowWindowTest, SessionsCountingASharedListAtOnceGetItsCountBeforeAndAfterAChange) {
  constexpr int kSessions = 6;
  std::vector<std::unique_ptr<db::Connection>> links;
  for (int i = 0; i < kSessions; ++i) links.push_back(db_.OpenConnection());
  const auto countAll = [&links] {
    std::vector<int> counts(kSessions, -1);
    std::vector<double> totals(kSessions, -1);
    std::vector<std::string> errors(kSessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i)
      threads.emplace_back([&, i] {
        try {
          db::Query q(links[i].get());
          q.SQL.Add("select art_codigo, art_existencia from art_ventana where art_existencia >= :desde");
          q.ParamByName("desde").SetAsInteger(10);
          db::RowWindow w(q);
          w.KeyFields = "art_codigo";
          w.TotalFields = {"art_existencia"};
          w.CountLater = true;
          w.ShareCount = true;
          w.Open();
          counts[i] = w.Count();
          totals[i] = w.Total("art_existencia");
        } catch (const std::exception& e) {
          errors[i] = e.what();
        }
      });
    for (auto& t : threads) t.join();
    for (const std::string& e : errors) EXPECT_EQ(e, "");
    return std::pair(counts, totals);
  };
  const auto [before, beforeTotals] = countAll();
  EXPECT_EQ(before, std::vector<int>(kSessions, kArticles - 10));
  EXPECT_EQ(beforeTotals, std::vector<double>(kSessions, (10 + kArticles - 1) * (kArticles - 10) / 2.0));

  db_.conn().ExecScript("delete from art_ventana where art_existencia >= 990;");
  const auto [after, afterTotals] = countAll();
  EXPECT_EQ(after, std::vector<int>(kSessions, kArticles - 20));
  EXPECT_EQ(afterTotals, std::vector<double>(kSessions, (10 + 989) * (kArticles - 20) / 2.0));
}

}  // namespace
