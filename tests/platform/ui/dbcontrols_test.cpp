// Grids and look-up lists over a query, on the test database engine.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

// A grid over the articles and a look-up list over the document types, each with a query of its
// own. The tests drive it from the browser's side or through the queries, then read what was sent.
class Tfconsulta : public Form {
 public:
  // The queries are declared before the controls that are given their addresses, so they are
  // destroyed after them.
  db::Query qryConsulta;
  db::Query qrytipos;
  DBGrid UniDBGrid1{this, "UniDBGrid1"};
  DBLookupComboBox dbltipo{this, "dbltipo"};
  Label lbltipo{this, "lbltipo"};
  int scrolls = 0;

  explicit Tfconsulta(db::Connection* c) : Form("fconsulta"), qryConsulta(c), qrytipos(c) {
    qryConsulta.SQL.Add(
        "select art_codigo, art_descripcion, art_existencia from art_prueba order by art_codigo");
    // Counts the cursor's moves, so a test can tell one move from several for a single choice.
    qryConsulta.AfterScroll = [this](db::Query&) { ++scrolls; };
    UniDBGrid1.SetDataSource(&qryConsulta);
    UniDBGrid1.AddColumn("art_codigo", "Código", 80);
    UniDBGrid1.AddColumn("art_descripcion", "Descripción", 200);
    UniDBGrid1.AddColumn("art_existencia", "Existencia", 90);
    // The 250 articles make pages of 100, 100 and 50 rows.
    UniDBGrid1.SetPageSize(100);
    qrytipos.SQL.Add(
        "select tdo_codigo, tdo_descripcion, tdo_afecta_costo from tipo_prueba order by tdo_codigo");
    dbltipo.SetListSource(&qrytipos);
    dbltipo.SetKeyField("tdo_codigo");
    dbltipo.SetListField("tdo_descripcion");
    // Reads the extra column from the list's query, not from the list. This works only if the
    // query already stands on the chosen row when the event fires.
    dbltipo.OnChange = [this](Control&) {
      lbltipo.SetCaption(qrytipos.FieldByName("tdo_afecta_costo").AsString());
    };
  }
};

// Creates the article and type tables afresh for each test and offers ShowForm to put a form over
// them.
class DbControls : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = db_.conn();
    c.ExecScript(
        "create table art_prueba (art_codigo varchar(10) primary key, art_descripcion varchar(40), "
        "art_existencia integer);"
        "create table tipo_prueba (tdo_codigo varchar(4) primary key, tdo_descripcion varchar(40), "
        "tdo_afecta_costo varchar(1));"
        "insert into tipo_prueba values ('AJ', 'Ajuste (AJ)', 'S'), ('TR', 'Transferencia (TR)', 'N');");
    std::string rows;
    // Article i has the code A followed by three digits and a stock of 2 * i: A002 holds 4. The
    // zero padding makes the text order of the codes the same as their number order.
    for (int i = 1; i <= 250; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "A%03d", i);
      // The rows are gathered into one insert statement, with a comma before each row but the
      // first.
      rows += std::string(rows.empty() ? "" : ",") + "('" + code + "','Articulo " + std::to_string(i) + "'," +
              std::to_string(i * 2) + ")";
    }
    c.ExecScript("insert into art_prueba values " + rows + ";");
  }
  // A form of type F on the test database, shown in d's session: `change`
  // (what the test sets up differently) first, then its query `open` opened
  // when one is given.
  template <class F>
  F& ShowForm(UiDriver& d, db::Query F::*open,
              const std::type_identity_t<std::function<void(F&)>>& change = {}) {
    // Filled in inside Run, so that the form is created and shown as part of one event and the
    // next LastUpdate describes it.
    F* f = nullptr;
    d.Run([&] {
      f = &d.session().CreateForm<F>(&db_.conn());
      // Runs before the query opens and before the form is shown, so a page size or a lock set
      // here is already in the first description sent.
      if (change) change(*f);
      // A null member pointer skips the opening, for tests that need to start with a closed query.
      if (open) (f->*open).Open();
      f->Show();
    });
    return *f;
  }
  testkit::TestDatabase db_{"empty"};
};

// The grid's properties in the last answer, whether it described the whole form or only changes.
// The result is null when the grid was not written, and it finds only a grid named UniDBGrid1.
json GridProps(UiDriver& d) {
  json props;
  const json update = json::parse(d.LastUpdate());
  for (auto& op : update["ops"]) {
    if (op["op"] == "form")
      for (auto& ch : op["def"]["ch"])
        if (ch["n"] == "UniDBGrid1") props = ch["p"];
    if (op["op"] == "set" && op["c"] == "UniDBGrid1") props = op["p"];
  }
  return props;
}

// A grid that counts how often an answer reads its query.
class ContadorGrid : public DBGrid {
 public:
  using DBGrid::DBGrid;
  int polls = 0;
  // Counts the call and then does the grid's normal work, so the grid behaves as any other.
  void Poll() override {
    ++polls;
    DBGrid::Poll();
  }
};

// Both grids show the same table but through separate queries, so a change to one query gives no
// reason to read the other grid.
class Tfdosrejillas : public Form {
 public:
  db::Query qryA, qryB;
  ContadorGrid gridA{this, "gridA"}, gridB{this, "gridB"};
  explicit Tfdosrejillas(db::Connection* c) : Form("fdosrejillas"), qryA(c), qryB(c) {
    for (db::Query* q : {&qryA, &qryB})
      q->SQL.Add("select art_codigo, art_descripcion from art_prueba order by art_codigo");
    gridA.SetDataSource(&qryA);
    gridB.SetDataSource(&qryB);
  }
};

// A grid is read again only when its query moved or was reopened: an answer
// does not read the rows of every grid the user has open.
TEST_F(DbControls, AnAnswerReadsOnlyTheGridsWhoseQueryChanged) {
  UiDriver d;
  auto& f = ShowForm<Tfdosrejillas>(d, &Tfdosrejillas::qryA, [](Tfdosrejillas& f) { f.qryB.Open(); });
  // Showing the form may itself read the grids, so the counts are taken here and later ones are
  // compared with them.
  const int a = f.gridA.polls, b = f.gridB.polls;

  d.Run([&] { f.qryA.Next(); });
  json ops = json::parse(d.LastUpdate())["ops"];
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["c"], "gridA");
  // Moving the cursor sends just its new zero-based position; the rows are already in the browser.
  EXPECT_EQ(ops[0]["p"], json({{"cur", 1}}));
  EXPECT_EQ(f.gridA.polls, a + 1);
  EXPECT_EQ(f.gridB.polls, b);

  d.Run([&] {
    // Qry B is closed, given a new select and reopened within one event. That must cost one read
    // of its grid, and none of the other.
    f.qryB.Close();
    f.qryB.SQL.Clear();
    f.qryB.SQL.Add("select art_codigo, art_descripcion from art_prueba where art_codigo = 'A002'");
    f.qryB.Open();
  });
  ops = json::parse(d.LastUpdate())["ops"];
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["c"], "gridB");
  EXPECT_EQ(ops[0]["p"]["rows"], json::array({json::array({"A002", "Articulo 2"})}));
  EXPECT_EQ(f.gridA.polls, a + 1);
  EXPECT_EQ(f.gridB.polls, b + 1);
}

TEST_F(DbControls, TheGridSendsAPageAndFollowsTheCursor) {
  UiDriver d;
  Tfconsulta& f = ShowForm(d, &Tfconsulta::qryConsulta);
  json p = GridProps(d);
  ASSERT_EQ(p["rows"].size(), 100u);
  EXPECT_EQ(p["total"], 250);
  EXPECT_EQ(p["rows"][0], json({"A001", "Articulo 1", "2"}));
  // The form sets no alignment. The two text columns come out left and the integer column right.
  EXPECT_EQ(p["ca"], json({"left", "left", "right"}));

  // Pages count from 0, so page 2 is the third: it starts at row 2 * 100 = 200 and holds the
  // remaining 50.
  d.ShowPage(f.UniDBGrid1, 2);
  p = GridProps(d);
  EXPECT_EQ(p["first"], 200);
  ASSERT_EQ(p["rows"].size(), 50u);
  EXPECT_EQ(p["rows"][49][0], "A250");

  const int scrolls = f.scrolls;
  // The browser's row index counts from 0 and RecNo from 1, so row 120 becomes record 121.
  d.ChooseRow(f.UniDBGrid1, 120);
  EXPECT_EQ(f.qryConsulta.RecNo(), 121);
  EXPECT_EQ(f.scrolls, scrolls + 1);
  // The grid was on the page starting at 200; the chosen row 120 takes it to the page that starts
  // at 100.
  EXPECT_EQ(GridProps(d)["first"], 100);

  d.Run([&] { f.qryConsulta.Last(); });
  p = GridProps(d);
  // Moving the cursor from code turns the page as well: index 249 lies on the page that starts at
  // 200.
  EXPECT_EQ(p["first"], 200);
  EXPECT_EQ(p["cur"], 249);

  // Reopened on fewer rows: the browser gets the new rows.
  d.Run([&] {
    f.qryConsulta.Close();
    f.qryConsulta.SQL.Clear();
    f.qryConsulta.SQL.Add(
        "select art_codigo, art_descripcion, art_existencia from art_prueba where art_codigo < 'A003'");
    f.qryConsulta.Open();
  });
  p = GridProps(d);
  EXPECT_EQ(p["total"], 2);
  // The old first row, 200, no longer exists among two rows, so the grid has to go back to the
  // start.
  EXPECT_EQ(p["first"], 0);
  EXPECT_EQ(p["rows"].size(), 2u);
}

// A page longer than the window (every row on one page) sends a window of
// rows: the one the browser scrolls to, kept inside the page, or the one
// the form's cursor moves into.
TEST_F(DbControls, ALongPageSendsTheWindowOfRowsScrolledToOrHoldingTheCursor) {
  // Codes after A250 in order: B0251 to B1000.
  std::string rows;
  // Four digits keep the text order right up to the last code: B0999 sorts before B1000, where
  // B999 would sort after it.
  for (int i = 251; i <= 1000; ++i)
    rows += std::string(rows.empty() ? "" : ",") + "('B" + (i < 1000 ? "0" : "") + std::to_string(i) +
            "','Articulo " + std::to_string(i) + "'," + std::to_string(i * 2) + ")";
  db_.conn().ExecScript("insert into art_prueba values " + rows + ";");
  UiDriver d;
  Tfconsulta& f =
      ShowForm(d, &Tfconsulta::qryConsulta, [](Tfconsulta& form) { form.UniDBGrid1.SetPageSize(0); });
  // Taken from the grid's own constant, so the positions expected below follow it if the window
  // size changes.
  const int window = DBGrid::kWindowRows;
  // The cases run in order on one form, each starting from the window the one before left. The
  // cursor case that expects 0, for instance, needs the window to have been scrolled away to 500
  // first.
  struct Case {
    const char* what;
    std::function<void()> act;
    int first;
  } cases[] = {
      {"opened", [] {}, 0},
      {"scrolled past the end", [&] { d.ScrollTo(f.UniDBGrid1, 990); }, 1000 - window},
      {"scrolled", [&] { d.ScrollTo(f.UniDBGrid1, 500); }, 500},
      {"cursor to a row of the first window", [&] { d.Run([&] { f.qryConsulta.SetRecNo(window / 3 + 1); }); }, 0},
      {"cursor to a row near the end", [&] { d.Run([&] { f.qryConsulta.SetRecNo(1000 - window / 4); }); },
       1000 - window},
      {"cursor moved inside the window", [&] { d.Run([&] { f.qryConsulta.SetRecNo(1000 - window / 4 + 1); }); },
       1000 - window},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const json p = GridProps(d);
    // This move stays within the rows sent by the case before, so the answer carries no rows and
    // the checks below would have nothing to read.
    if (std::string(c.what) == "cursor moved inside the window") {
      EXPECT_FALSE(p.contains("rows"));  // the browser holds them already
      continue;
    }
    EXPECT_EQ(p["total"], 1000);
    EXPECT_EQ(p["pfirst"], 0);
    EXPECT_EQ(p["prows"], 1000);
    EXPECT_EQ(p["first"], c.first);
    // The window is full even at the end of the list: scrolling to 990 is pulled back to 1000 -
    // window instead of sending only ten rows.
    ASSERT_EQ(p["rows"].size(), static_cast<size_t>(window));
    // Index 0 holds article 1, so the window's first row shows the number c.first + 1.
    EXPECT_EQ(p["rows"][0][1], "Articulo " + std::to_string(c.first + 1));
    EXPECT_EQ(f.UniDBGrid1.FirstRowSent(), c.first);
  }
}

TEST_F(DbControls, ColumnsColourTheirCellsFromTheirValues) {
  UiDriver d;
  Tfconsulta& f =
      ShowForm(d, &Tfconsulta::qryConsulta, [](Tfconsulta& form) { form.UniDBGrid1.SetPageSize(3); });
  // Without a colouring function the list is empty, not a table of blank entries.
  EXPECT_EQ(GridProps(d)["colors"], json::array());
  d.Run([&] {
    // The three rows shown hold 2, 4 and 6. Only 6 is above 4, so just the last cell gets colours,
    // sent as the pair joined by a bar.
    f.UniDBGrid1.Column("art_existencia")->Colors = [](const db::Value& v) {
      return v.AsFloat() > 4 ? CellColors{"#ff0000", "#ffffff"} : CellColors{};
    };
  });
  EXPECT_EQ(GridProps(d)["colors"], json({{"", "", ""}, {"", "", ""}, {"", "", "#ff0000|#ffffff"}}));
}

TEST_F(DbControls, AColumnStylesItsCellsFromTheWholeRow) {
  UiDriver d;
  Tfconsulta& f =
      ShowForm(d, &Tfconsulta::qryConsulta, [](Tfconsulta& form) { form.UniDBGrid1.SetPageSize(3); });
  EXPECT_EQ(GridProps(d)["styles"], json::array());
  // The quantity's look follows the code on its row: A001 blank, A002 bold
  // in size 10 and red, A003 as the grid draws it.
  d.Run([&] {
    // The function gets the whole row, so one column's look can depend on another column's value.
    // A size of 0 and an empty colour leave the grid's own look.
    f.UniDBGrid1.Column("art_existencia")->Style = [](const GridRow& row) {
      CellStyle s;
      const std::string code = row["art_codigo"].AsString();
      s.blank = code == "A001";
      s.bold = code == "A002";
      s.fontSize = code == "A002" ? 10 : 0;
      s.color = code == "A002" ? "#ff0000" : "";
      // Asking the row for a field it does not have gives a null value and does not throw.
      EXPECT_TRUE(row["no_such_field"].IsNull());
      return s;
    };
  });
  const json p = GridProps(d);
  // The blank cell of A001 is sent as empty text although its stock is 2; the other cells keep
  // their values.
  EXPECT_EQ(p["rows"],
            json({{"A001", "Articulo 1", ""}, {"A002", "Articulo 2", "4"}, {"A003", "Articulo 3", "6"}}));
  // Bold and size travel together as "b|10", while the text colour goes in the colours list, after
  // the bar.
  EXPECT_EQ(p["styles"], json({{"", "", ""}, {"", "", "b|10"}, {"", "", ""}}));
  EXPECT_EQ(p["colors"], json({{"", "", ""}, {"", "", "|#ff0000"}, {"", "", ""}}));
}

TEST_F(DbControls, TheLookUpListMovesItsQueryToTheChosenKey) {
  UiDriver d;
  Tfconsulta& f = ShowForm(d, &Tfconsulta::qrytipos);
  d.ChooseKey(f.dbltipo, "TR");
  EXPECT_EQ(f.dbltipo.KeyValue(), "TR");
  EXPECT_EQ(f.dbltipo.Text(), "Transferencia (TR)");
  // The caption comes from the query in OnChange, so "N" shows that the query was moved to TR
  // before the event ran.
  EXPECT_EQ(f.lbltipo.Caption(), "N");
  // Setting the key from code has to move the query too, not only a choice made in the browser.
  d.Run([&] { f.dbltipo.SetKeyValue("AJ"); });
  EXPECT_EQ(f.qrytipos.FieldByName("tdo_afecta_costo").AsString(), "S");

  // Sends a key that is not in the list, which the driver's ChooseKey is not used for. The value
  // is refused with a message and the previous key stays.
  Batch b;
  b.values.push_back({f.Id(), "dbltipo", ClientValue::Of(std::string("ZZ"))});
  EXPECT_EQ(d.Send(b), "valor no válido para dbltipo");
  EXPECT_EQ(f.dbltipo.KeyValue(), "AJ");
}

// A grid and an editable grid over the same rows, on a panel of one page of
// two, with an edit outside them that events can change.
class Tfexistencias : public Form {
 public:
  // The dataset and its data source come before the controls that are given their addresses. The
  // plain grid takes the query itself, the editable one goes through the data source.
  db::Query qryExistencias;
  db::DataSource dtsExistencias;
  PageControl paginas{this, "paginas"};
  TabSheet tabexistencias{&paginas, "tabexistencias"}, tabotros{&paginas, "tabotros"};
  Panel pnlgrids{&tabexistencias, "pnlgrids"};
  DBGrid grdexistencias{&pnlgrids, "grdexistencias"};
  DBEditGrid grdeditar{&pnlgrids, "grdeditar"};
  Edit editnota{this, "editnota"};

  explicit Tfexistencias(db::Connection* c) : Form("fexistencias"), qryExistencias(c) {
    qryExistencias.SQL.Add(
        "select art_codigo, art_descripcion, art_existencia from art_prueba where art_codigo <= 'A003' "
        "order by art_codigo");
    dtsExistencias.SetDataSet(&qryExistencias);
    grdexistencias.SetDataSource(&qryExistencias);
    grdexistencias.AddColumn("art_codigo", "Código", 80);
    grdexistencias.AddColumn("art_existencia", "Existencia", 90);
    grdeditar.SetDataSource(&dtsExistencias);
    grdeditar.AddColumn("art_codigo", "Código", 80);
    // The mask makes the same stock look different in the two grids: 2 in the plain one, 2.00
    // here.
    grdeditar.AddNumberColumn("art_existencia", "Existencia", 90, "#,0.00");
  }
};

// Rows as a grid sends them.
json Rows(const std::vector<std::vector<std::string>>& rows) { return rows; }

// The "set" ops of the last answer, by control path.
std::map<std::string, json> SetOps(UiDriver& d) {
  // Leaves out whole form descriptions, so a control missing from the map had no change sent for
  // it.
  std::map<std::string, json> out;
  const json update = json::parse(d.LastUpdate());
  for (auto& op : update["ops"])
    if (op["op"] == "set") out[op["c"].get<std::string>()] = op["p"];
  return out;
}

TEST_F(DbControls, GridsAreWrittenWhenTheirRowsChangeAndOnlyThen) {
  UiDriver d;
  Tfexistencias& f = ShowForm(d, &Tfexistencias::qryExistencias);
  // An event that leaves the rows alone writes neither grid.
  d.Run([&] { f.editnota.SetText("conteo de enero"); });
  auto ops = SetOps(d);
  EXPECT_TRUE(ops.count("editnota"));
  EXPECT_FALSE(ops.count("grdexistencias"));
  EXPECT_FALSE(ops.count("grdeditar"));
  // A stock changed in the database and read again reaches both grids.
  d.Run([&] {
    // The update goes straight to the database, behind the query's back, so the grids can learn of
    // it only through the Refresh that follows.
    db_.conn().ExecScript("update art_prueba set art_existencia = 77 where art_codigo = 'A002'");
    f.qryExistencias.Refresh();
  });
  ops = SetOps(d);
  ASSERT_TRUE(ops.count("grdexistencias"));
  EXPECT_EQ(ops["grdexistencias"]["rows"], Rows({{"A001", "2"}, {"A002", "77"}, {"A003", "6"}}));
  ASSERT_TRUE(ops.count("grdeditar"));
  EXPECT_EQ(ops["grdeditar"]["rows"], Rows({{"A001", "2.00"}, {"A002", "77.00"}, {"A003", "6.00"}}));
  // Only the rows changed, so the column definitions must not be sent again.
  EXPECT_FALSE(ops["grdeditar"].contains("cols"));
  // Fewer rows: the rows that went are gone from both.
  d.Run([&] {
    db_.conn().ExecScript("delete from art_prueba where art_codigo = 'A003'");
    f.qryExistencias.Refresh();
  });
  ops = SetOps(d);
  EXPECT_EQ(ops["grdexistencias"]["rows"], Rows({{"A001", "2"}, {"A002", "77"}}));
  EXPECT_EQ(ops["grdeditar"]["rows"], Rows({{"A001", "2.00"}, {"A002", "77.00"}}));
  // Read again with nothing changed: nothing is written.
  d.Run([&] { f.qryExistencias.Refresh(); });
  ops = SetOps(d);
  EXPECT_FALSE(ops.count("grdexistencias"));
  EXPECT_FALSE(ops.count("grdeditar"));
}

TEST_F(DbControls, AGridOutOfSightShowsItsCurrentRowsWhenItComesIntoSight) {
  // Each case names a way to take the grids out of sight and bring them back, and a stock to write
  // meanwhile.
  struct Case {
    const char* how;
    std::function<void(Tfexistencias&, bool)> show;
    int stock;  // what A001 comes to while the grids are out of sight
  } cases[] = {
      {"on a hidden panel", [](Tfexistencias& f, bool v) { f.pnlgrids.SetVisible(v); }, 55},
      {"on another page", [](Tfexistencias& f, bool v) { f.paginas.SetActivePageIndex(v ? 0 : 1); }, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case has a new session but shares the database. The stocks differ, 55 and 56, so the
    // second case cannot pass on the value left by the first.
    UiDriver d;
    Tfexistencias& f = ShowForm(d, &Tfexistencias::qryExistencias);
    // Hiding, changing and showing are three separate events. The rows therefore change while the
    // grids are already hidden, and the answer read below is the one that shows them.
    d.Run([&] { c.show(f, false); });
    d.Run([&] {
      db_.conn().ExecScript("update art_prueba set art_existencia = " + std::to_string(c.stock) +
                            " where art_codigo = 'A001'");
      f.qryExistencias.Refresh();
      // Moves the cursor as well, to index 2 of the three rows, so the position must also be
      // caught up when the grids return.
      f.qryExistencias.Last();
    });
    d.Run([&] { c.show(f, true); });
    auto ops = SetOps(d);
    ASSERT_TRUE(ops.count("grdexistencias"));
    const std::string stock = std::to_string(c.stock);
    EXPECT_EQ(ops["grdexistencias"]["rows"], Rows({{"A001", stock}, {"A002", "4"}, {"A003", "6"}}));
    EXPECT_EQ(ops["grdexistencias"]["cur"], 2);
    ASSERT_TRUE(ops.count("grdeditar"));
    EXPECT_EQ(ops["grdeditar"]["rows"], Rows({{"A001", stock + ".00"}, {"A002", "4.00"}, {"A003", "6.00"}}));
    EXPECT_EQ(ops["grdeditar"]["cur"], 2);
  }
}

// A catalogue editor: bound edits and the standard navigator over one dataset.
class Tfalmacen : public Form {
 public:
  db::Query qryAlmacen;
  db::DataSource dtsAlmacen;
  DBEdit editcodigo{this, "editcodigo"};
  DBEdit editdescripcion{this, "editdescripcion"};
  DBNavigator UniDBNavigator1{this, "UniDBNavigator1"};

  explicit Tfalmacen(db::Connection* c) : Form("falmacen"), qryAlmacen(c) {
    qryAlmacen.SQL.Add(
        "select art_codigo, art_descripcion from art_prueba where art_codigo <= 'A003' order by art_codigo");
    // The table that Post and Delete write to, with the key column that identifies the row. With
    // no table the navigator offers only moving and refreshing.
    qryAlmacen.UpdateTable = "art_prueba";
    qryAlmacen.KeyFields = "art_codigo";
    dtsAlmacen.SetDataSet(&qryAlmacen);
    editcodigo.SetDataSource(&dtsAlmacen);
    editcodigo.SetDataField("art_codigo");
    editdescripcion.SetDataSource(&dtsAlmacen);
    // In capitals on purpose of the binding: the column is selected in lower case and must still
    // be found.
    editdescripcion.SetDataField("ART_DESCRIPCION");
    UniDBNavigator1.SetDataSource(&dtsAlmacen);
  }
};

// "first prior next last insert delete edit post cancel refresh" as 0/1.
std::string Enabled(const DBNavigator& n) {
  // One digit per button in a fixed order, so a whole state can be compared at once. For example
  // "0011111001" has first, prior, post and cancel off and the rest on.
  std::string out;
  for (const Button* b : {&n.btnFirst, &n.btnPrior, &n.btnNext, &n.btnLast, &n.btnInsert, &n.btnDelete,
                          &n.btnEdit, &n.btnPost, &n.btnCancel, &n.btnRefresh})
    out += b->Enabled() ? '1' : '0';
  return out;
}

TEST_F(DbControls, BoundEditsTakeTypingOnlyWhileTheRowIsBeingEdited) {
  UiDriver d;
  Tfalmacen& f = ShowForm(d, &Tfalmacen::qryAlmacen);
  EXPECT_EQ(f.editdescripcion.Text(), "Articulo 1");
  EXPECT_TRUE(f.editdescripcion.ReadOnly());
  // Typing while browsing changes nothing.
  d.Type(f.editdescripcion, "Otro");
  d.Leave();
  EXPECT_EQ(f.editdescripcion.Text(), "Articulo 1");
  EXPECT_FALSE(f.qryAlmacen.Modified());

  d.Click(f.UniDBNavigator1.btnEdit);
  EXPECT_FALSE(f.editdescripcion.ReadOnly());
  d.Type(f.editdescripcion, "Cemento gris");
  d.Click(f.UniDBNavigator1.btnPost);
  // Read back with a separate select, to show that Post reached the table and not just the
  // dataset.
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select art_descripcion from art_prueba where art_codigo = 'A001'"),
            "Cemento gris");
  EXPECT_TRUE(f.editdescripcion.ReadOnly());

  // The edits follow the current row.
  d.Click(f.UniDBNavigator1.btnNext);
  EXPECT_EQ(f.editcodigo.Text(), "A002");
  EXPECT_EQ(f.editdescripcion.Text(), "Articulo 2");
}

TEST_F(DbControls, ALockedEditKeepsItsFieldWhileTheRowIsEdited) {
  UiDriver d;
  Tfalmacen& f =
      ShowForm(d, &Tfalmacen::qryAlmacen, [](Tfalmacen& form) { form.editcodigo.SetLocked(true); });
  d.Click(f.UniDBNavigator1.btnEdit);
  EXPECT_TRUE(f.editcodigo.ReadOnly());
  EXPECT_FALSE(f.editdescripcion.ReadOnly());
  // A browser that sends the value anyway changes nothing.
  Batch b;
  // Sends values directly, without the edit's own read-only state in the way. The locked one is
  // dropped silently, with an empty reply, and the other value in the same batch is still taken.
  b.values.push_back({f.Id(), "editcodigo", ClientValue::Of(std::string("A999"))});
  b.values.push_back({f.Id(), "editdescripcion", ClientValue::Of(std::string("Cal"))});
  EXPECT_EQ(d.Send(b), "");
  d.Click(f.UniDBNavigator1.btnPost);
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select art_descripcion from art_prueba where art_codigo = 'A001'"),
            "Cal");
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select count(*) from art_prueba where art_codigo = 'A999'"), "0");

  // Unlocking gives the edit back to its dataset: it is writable again once the insert puts the
  // row in editing.
  d.Run([&] { f.editcodigo.SetLocked(false); });
  d.Click(f.UniDBNavigator1.btnInsert);
  EXPECT_FALSE(f.editcodigo.ReadOnly());
  d.Type(f.editcodigo, "A000");
  d.Click(f.UniDBNavigator1.btnPost);
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select count(*) from art_prueba where art_codigo = 'A000'"), "1");
}

TEST_F(DbControls, TheNavigatorEnablesWhatTheDatasetAllows) {
  UiDriver d;
  // The form type is written out because nullptr gives the compiler nothing to deduce it from.
  Tfalmacen& f = ShowForm<Tfalmacen>(d, nullptr);
  auto& nav = f.UniDBNavigator1;
  EXPECT_EQ(Enabled(nav), "0000000000");  // closed
  d.Run([&] { f.qryAlmacen.Open(); });
  EXPECT_EQ(Enabled(nav), "0011111001");  // first row of three
  d.Click(nav.btnLast);
  EXPECT_EQ(f.editcodigo.Text(), "A003");
  // On the last row next and last go off, and first and prior come on.
  EXPECT_EQ(Enabled(nav), "1100111001");
  d.Click(nav.btnInsert);
  // While a row is being inserted only post and cancel join the moves back; insert, delete, edit
  // and refresh are off.
  EXPECT_EQ(Enabled(nav), "1100000110");
  d.Type(f.editcodigo, "A000");
  d.Type(f.editdescripcion, "Nuevo");
  // Drops the new row with what was typed in it, so the count of A000 below stays at 0.
  d.Click(nav.btnCancel);
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select count(*) from art_prueba where art_codigo = 'A000'"), "0");

  // Deleting asks first; Cancel keeps the row.
  d.Answer(mrCancel);
  // The answer is set before the click, as the question is asked while the click is being handled.
  d.Click(nav.btnDelete);
  EXPECT_EQ(d.LastMessage(), "¿Borrar el registro?");
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select count(*) from art_prueba where art_codigo <= 'A003'"), "3");
  d.Answer(mrOk);
  d.Click(nav.btnDelete);
  // The condition also covers A000, so a row left over from the cancelled insert would upset these
  // counts.
  EXPECT_EQ(testkit::Scalar(db_.conn(), "select count(*) from art_prueba where art_codigo <= 'A003'"), "2");
  EXPECT_EQ(f.qryAlmacen.RecordCount(), 2);

  // Without a table to write, only moving and refreshing.
  d.Run([&] {
    f.qryAlmacen.UpdateTable.clear();
    // Moves to the first of the two rows left, which is why next and last are on and first and
    // prior off.
    f.qryAlmacen.First();
  });
  EXPECT_EQ(Enabled(nav), "0011000001");
}

// A price list editor: bound edits over an amount, a whole number, a date and
// a text column.
class Tfprecios : public Form {
 public:
  db::Query qryPrecios;
  db::DataSource dtsPrecios;
  DBEdit editcodigo{this, "editcodigo"};
  DBEdit editmonto{this, "editmonto"};
  DBEdit editcantidad{this, "editcantidad"};
  DBEdit editfecha{this, "editfecha"};
  DBEdit editnota{this, "editnota"};
  DBNavigator UniDBNavigator1{this, "UniDBNavigator1"};

  explicit Tfprecios(db::Connection* c) : Form("fprecios"), qryPrecios(c) {
    // Has no order by, as the tests never put more than one row in this table.
    qryPrecios.SQL.Add("select pre_codigo, pre_monto, pre_cantidad, pre_fecha, pre_nota from precio_prueba");
    qryPrecios.UpdateTable = "precio_prueba";
    qryPrecios.KeyFields = "pre_codigo";
    dtsPrecios.SetDataSet(&qryPrecios);
    // Binds each edit to its column through the one data source, so all of them follow the same
    // row and the same editing state.
    for (auto [edit, field] : {std::pair{&editcodigo, "pre_codigo"}, std::pair{&editmonto, "pre_monto"},
                               std::pair{&editcantidad, "pre_cantidad"}, std::pair{&editfecha, "pre_fecha"},
                               std::pair{&editnota, "pre_nota"}}) {
      edit->SetDataSource(&dtsPrecios);
      edit->SetDataField(field);
    }
    UniDBNavigator1.SetDataSource(&dtsPrecios);
  }
};

// Adds to the base tables one whose columns have declared types, to check how typed text is turned
// into numbers and dates.
class TypedEdits : public DbControls {
 protected:
  void SetUp() override {
    // The base goes first: it creates the articles and types that the inherited tests' forms rely
    // on.
    DbControls::SetUp();
    db_.conn().ExecScript(
        "create table precio_prueba (pre_codigo varchar(10) primary key, pre_monto numeric(18,2), "
        "pre_cantidad integer, pre_fecha date, pre_nota varchar(40));");
  }
  // Rows matching a condition on typed values, so a number stored as text or a
  // date stored as "dd/mm/yyyy" does not count.
  int64_t Count(const std::string& where, const db::Value& fecha = {}) {
    db::Query q(&db_.conn());
    q.SQL.Add("select count(*) n from precio_prueba where " + where);
    // Bound only when a date is given, so a condition that mentions :fecha must come with one.
    // Passing it as a value avoids depending on how a database writes dates.
    if (!fecha.IsNull()) q.ParamByName("fecha") = fecha;
    q.Open();
    return q.FieldByName("n").AsInteger();
  }
};

TEST_F(TypedEdits, TheQueryKnowsWhatItsColumnsHold) {
  db::Query q(&db_.conn());
  q.SQL.Add("select pre_monto, pre_cantidad, pre_fecha from precio_prueba");
  q.Open();  // no rows: only the declared types tell
  EXPECT_EQ(q.FieldByName("pre_monto").DataType(), db::ValueKind::Float);
  EXPECT_EQ(q.FieldByName("pre_cantidad").DataType(), db::ValueKind::Integer);
  EXPECT_EQ(q.FieldByName("pre_fecha").DataType(), db::ValueKind::Date);
}

TEST_F(TypedEdits, ANewRowGetsNumbersAndDatesAsTheirColumnsHoldThem) {
  UiDriver d;
  Tfprecios& f = ShowForm(d, &Tfprecios::qryPrecios);
  d.Click(f.UniDBNavigator1.btnInsert);
  d.Type(f.editcodigo, "P1");
  // The comma groups thousands here and the point marks decimals, so 1,234.50 is stored as 1234.5.
  d.Type(f.editmonto, "1,234.50");
  d.Type(f.editcantidad, "12");
  d.Type(f.editfecha, "05/03/2024");
  // The column is text, so the comma is kept as typed and no number check applies.
  d.Type(f.editnota, "2,5 cajas");
  d.Click(f.UniDBNavigator1.btnPost);
  EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
  EXPECT_EQ(Count("pre_monto = 1234.5 and pre_cantidad = 12 and pre_nota = '2,5 cajas'"), 1);
  // Day comes before month: 05/03/2024 is stored as 5 March.
  EXPECT_EQ(Count("pre_fecha = :fecha", DateTime::FromYMD(2024, 3, 5)), 1);
  EXPECT_EQ(f.editfecha.Text(), "05/03/2024");

  // Blank text clears a number or date column.
  d.Click(f.UniDBNavigator1.btnEdit);
  d.Type(f.editmonto, "");
  // A single space counts as blank, just like the empty text above. The quantity is not typed
  // again and must stay 12.
  d.Type(f.editfecha, " ");
  d.Click(f.UniDBNavigator1.btnPost);
  EXPECT_EQ(Count("pre_monto is null and pre_fecha is null and pre_cantidad = 12"), 1);
}

TEST_F(TypedEdits, TextThatIsNotANumberOrDateIsRefusedAtItsEdit) {
  struct Case {
    // A pointer to the member, since each case opens a form of its own and the edit is picked from
    // that form.
    DBEdit Tfprecios::*edit;
    const char* text;
    const char* message;
  };
  // "2,5" is refused because its comma does not separate a group of three digits. The twenty nines
  // exceed the 64-bit limit of 9223372036854775807, 31 February does not exist, and the last date
  // is in year-first order.
  const Case cases[] = {
      {&Tfprecios::editmonto, "2,5", "Valor numérico no válido"},
      {&Tfprecios::editmonto, "doce", "Valor numérico no válido"},
      {&Tfprecios::editcantidad, "1.5", "Número entero no válido"},
      {&Tfprecios::editcantidad, "99999999999999999999", "Número entero no válido"},
      {&Tfprecios::editfecha, "31/02/2024", "Fecha no válida (dd/mm/aaaa)"},
      {&Tfprecios::editfecha, "2024-03-05", "Fecha no válida (dd/mm/aaaa)"},
  };
  // Inserted once for all the cases, so a value wrongly posted by one of them would also show up
  // in the next.
  db_.conn().ExecScript("insert into precio_prueba values ('P1', 10.5, 3, '2024-01-15', 'original');");
  for (const Case& c : cases) {
    UiDriver d;
    Tfprecios& f = ShowForm(d, &Tfprecios::qryPrecios);
    DBEdit& edit = f.*c.edit;
    // Kept before editing starts, to compare with what the edit shows after the refusal.
    const std::string shown = edit.Text();
    d.Click(f.UniDBNavigator1.btnEdit);
    // Both texts travel with the click on Post, the refused one first.
    d.Type(edit, c.text);
    d.Type(f.editnota, "cambiada");
    d.Click(f.UniDBNavigator1.btnPost);
    // Exactly one message: the refusal stops the Post, so it adds no second complaint.
    ASSERT_EQ(d.Messages().size(), 1u) << c.text;
    EXPECT_EQ(d.Messages()[0].type, mtInformation);
    EXPECT_EQ(d.Messages()[0].text, c.message) << c.text;
    EXPECT_EQ(d.Focused(), &edit) << c.text;
    // Nothing was posted, the field kept its value, and the edit shows it again.
    EXPECT_EQ(f.qryPrecios.State(), db::DataSetState::Edit) << c.text;
    EXPECT_EQ(edit.Text(), shown) << c.text;
    EXPECT_EQ(f.qryPrecios.FieldByName("pre_nota").AsString(), "cambiada") << "the other edit's text is kept";
    // "cambiada" stands in the dataset but not in the table, where the note is still "original".
    EXPECT_EQ(Count("pre_monto = 10.5 and pre_cantidad = 3 and pre_nota = 'original'"), 1) << c.text;
    EXPECT_EQ(Count("pre_fecha = :fecha", DateTime::FromYMD(2024, 1, 15)), 1) << c.text;
  }
}

}  // namespace
