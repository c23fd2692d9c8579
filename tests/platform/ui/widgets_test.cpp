// Widget rules the forms rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::DateTime;
using balemo::testkit::UiDriver;

// Form used by most of the widget tests. Declaration order matters, because members are
// constructed in that order and a child is given its parent's address: pcpaginas comes before its
// sheets, and tsdos before btndos. The handlers only count their calls in dos and cambios, so a
// test can tell whether an event got through and how often.
class Tfwidgets : public Form {
 public:
  StringGrid sgdetalle{this, "sgdetalle"};
  DateEdit edittri_fecha{this, "edittri_fecha"};
  ComboBox cbtipo{this, "cbtipo"};
  PageControl pcpaginas{this, "pcpaginas"};
  TabSheet tsuno{&pcpaginas, "tsuno", "Uno"};
  TabSheet tsdos{&pcpaginas, "tsdos", "Dos"};
  Button btndos{&tsdos, "btndos"};
  TreeView TreeViewmenu{this, "TreeViewmenu"};
  Memo memonotas{this, "memonotas"};
  Image imglogo{this, "imglogo"};
  int dos = 0, cambios = 0;
  Tfwidgets() : Form("fwidgets") {
    sgdetalle.SetColCount(6);
    sgdetalle.SetRowCount(1);
    // Column 5 is the last of the six. Its width of -1 has to be handed back unchanged, also after
    // the column count grows.
    sgdetalle.SetColWidth(5, -1);
    btndos.OnClick = [this](Control&) { ++dos; };
    cbtipo.OnChange = [this](Control&) { ++cambios; };
  }
};

TEST(StringGrid, CellsSurviveResizingAndStayInside) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  auto& g = f.sgdetalle;
  g.SetCell(0, 0, "A1");
  g.SetCell(5, 0, "UND");
  g.SetCell(6, 0, "fuera");  // outside: ignored
  g.SetRowCount(3);
  g.SetCell(2, 2, "5.00");
  EXPECT_EQ(g.Cell(0, 0), "A1");
  EXPECT_EQ(g.Cell(5, 0), "UND");
  // The columns run from 0 to 5, so column 6 is outside, and reading there gives an empty text
  // instead of an error.
  EXPECT_EQ(g.Cell(6, 0), "");
  EXPECT_EQ(g.ColWidth(5), -1);
  // Cells keep their coordinates when the grid widens. With a flat row * columns + column index,
  // cell (2, 2) would move from 2*6+2 = 14 to 2*7+2 = 16, so this catches a resize that doesn't
  // relocate the contents.
  g.SetColCount(7);
  EXPECT_EQ(g.Cell(2, 2), "5.00");
  EXPECT_EQ(g.ColWidth(5), -1);
  g.SetRowCount(1);
  EXPECT_EQ(g.Cell(2, 2), "");
  EXPECT_EQ(g.Cell(0, 0), "A1");
  g.SetRowCount(3);
  EXPECT_EQ(g.Cell(2, 2), "") << "a row cut off comes back empty";
}

TEST(StringGrid, TheUsersCellChoiceMovesRowAndCol) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  f.sgdetalle.SetRowCount(4);
  // The driver takes the column first and then the row. Two different numbers are used so that
  // swapping them would show, and row 3 exists only because the count was raised to 4.
  d.SelectCell(f.sgdetalle, 2, 3);
  EXPECT_EQ(f.sgdetalle.Row(), 3);
  EXPECT_EQ(f.sgdetalle.Col(), 2);
}

TEST(DateEdit, ReadsDisplayAndIsoDates) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  // The shown text is what the control holds after SetText. A refused text leaves it empty, while
  // an empty input is accepted and also shows nothing.
  struct Case {
    const char* in;
    bool ok;
    const char* shown;
  };
  for (auto c : {Case{"05/03/2024", true, "05/03/2024"}, Case{"2024-02-29", true, "29/02/2024"},
                 Case{"29/02/2023", false, ""}, Case{"31/04/2024", false, ""}, Case{"2024-13-01", false, ""},
                 Case{"5/3/24", false, ""}, Case{"05/03/2024x", false, ""}, Case{"", true, ""},
                 Case{"5/3/2024", true, "05/03/2024"}, Case{"00/01/2024", false, ""},
                 Case{"05/03/2024 10:00", false, ""}}) {
    // Each case starts from an empty control, so a date left by the case before can't be taken for
    // the result of this one.
    f.edittri_fecha.ClearDate();
    EXPECT_EQ(f.edittri_fecha.SetText(c.in), c.ok) << c.in;
    EXPECT_EQ(f.edittri_fecha.Text(), c.shown) << c.in;
  }
  d.Type(f.edittri_fecha, "2024-03-05");
  d.Send(Batch{});  // typed values travel with the next request
  EXPECT_EQ(f.edittri_fecha.Text(), "05/03/2024");
  EXPECT_EQ(f.edittri_fecha.IsoText(), "2024-03-05");
  EXPECT_EQ(f.edittri_fecha.AsDateTime(), DateTime::FromYMD(2024, 3, 5));
  // Emptying the field has to give no date at all, not day zero.
  d.Type(f.edittri_fecha, "");
  d.Send(Batch{});
  EXPECT_FALSE(f.edittri_fecha.AsDateTime().has_value());
}

TEST(ComboBox, ChoosingAnItemSetsTextAndFiresChange) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  d.Run([&] { f.cbtipo.SetItems({"Entrada", "Salida"}); });
  d.Choose(f.cbtipo, 1);
  EXPECT_EQ(f.cbtipo.Text(), "Salida");
  EXPECT_EQ(f.cambios, 1);
  f.cbtipo.SetText("Otro");  // not an item of a list-only combo
  EXPECT_EQ(f.cbtipo.ItemIndex(), -1);
  EXPECT_EQ(f.cbtipo.Text(), "");
  // The batch is built by hand to send an index the list doesn't have: two items have indexes 0
  // and 1, so 2 is one past the end. Send returns the refusal, which names the control.
  Batch b;
  b.values.push_back({f.Id(), "cbtipo", ClientValue::Of(int64_t{2})});
  EXPECT_EQ(d.Send(b), "valor no válido para cbtipo");
}

// Holds the controls the change test walks through as ChangingControl pointers. A control added
// here also has to go into that test's list to be covered.
class Tfcambios : public Form {
 public:
  Edit edit{this, "edit"};
  DateEdit date{this, "date"};
  Memo memo{this, "memo"};
  CheckBox check{this, "check"};
  RadioGroup radio{this, "radio"};
  ComboBox combo{this, "combo"};
  TreeView tree{this, "tree"};
  PageControl pages{this, "pages"};
  DBLookupComboBox lookup{this, "lookup"};
  Tfcambios() : Form("fcambios") {}
};

// Each control the user changes asks the browser for change events only while
// it has a handler, and a change runs that handler once, with itself as sender.
TEST(ChangingControl, AsksForChangesOnlyWithAHandlerAndRunsItOnce) {
  UiDriver d;
  auto& f = d.Open<Tfcambios>();
  f.edit.OnKeyDown = [](Control&, int&) {};  // its own key event leaves the change alone
  for (ChangingControl* c : std::initializer_list<ChangingControl*>{
           &f.edit, &f.date, &f.memo, &f.check, &f.radio, &f.combo, &f.tree, &f.pages, &f.lookup}) {
    SCOPED_TRACE(c->Name());
    // Without a handler the event bit is clear and Fire returns false, which tells the caller that
    // nothing ran.
    EXPECT_FALSE(c->EventMask() & EventBit(EventKind::Change));
    EXPECT_FALSE(c->Fire(EventKind::Change, 0));
    int runs = 0;
    // The handler captures runs and c by reference, and both end with this iteration, so the
    // change has to be fired inside it.
    c->OnChange = [&](Control& sender) {
      EXPECT_EQ(&sender, c);
      ++runs;
    };
    EXPECT_TRUE(c->EventMask() & EventBit(EventKind::Change));
    EXPECT_TRUE(c->Fire(EventKind::Change, 0));
    EXPECT_EQ(runs, 1);
  }
  // Event bits add up: giving the edit a change handler must not drop the key event it already
  // asked for.
  EXPECT_TRUE(f.edit.EventMask() & EventBit(EventKind::KeyDown));
}

TEST(PageControl, ControlsOfAnInactivePageTakeNoEvents) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  // The button sits on the second sheet, which isn't active yet, so this click must not reach its
  // handler. The same click counts once page 1 has been chosen.
  d.Click(f.btndos);
  EXPECT_EQ(f.dos, 0);
  d.Choose(f.pcpaginas, 1);
  EXPECT_EQ(f.pcpaginas.ActivePage(), &f.tsdos);
  d.Click(f.btndos);
  EXPECT_EQ(f.dos, 1);
}

TEST(TreeView, NodesFoundByTheirData) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  auto& t = f.TreeViewmenu;
  // Parent 0 is accepted before any node exists, so it stands for the top level. An unknown parent
  // such as 99 throws.
  int inv = t.AddNode(0, "Inventario", "inv");
  int ent = t.AddNode(inv, "Entradas de productos", "entradas");
  EXPECT_EQ(t.FindByData("entradas"), ent);
  EXPECT_EQ(t.Node(ent)->parent, inv);
  EXPECT_THROW(t.AddNode(99, "x"), std::invalid_argument);
  d.Choose(t, ent);
  EXPECT_EQ(t.Selected(), ent);
}

TEST(Memo, LinesSplitOnNewLines) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  // The pair of carriage return and line feed counts as one break, and AddLine starts a new line
  // without leaving an empty one between.
  f.memonotas.SetText("uno\r\ndos");
  f.memonotas.AddLine("tres");
  EXPECT_EQ(f.memonotas.Lines(), (std::vector<std::string>{"uno", "dos", "tres"}));
}

TEST(SessionCache, PicturesAndNewFilesLandInTheSessionCache) {
  UiDriver d;
  auto& f = d.Open<Tfwidgets>();
  // The picture is put one level above the cache folder, so a URL inside the cache proves that
  // loading made it available there. CachePath has to end in a slash for this path to work.
  std::string src = d.CachePath() + "../balemo-logo-test.jpg";
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // it is loaded.
  std::ofstream(src) << "jpeg";
  bool loaded = false;
  std::string url, path;
  d.Run([&] {
    loaded = f.imglogo.LoadFromFile(src);
    url = NewCacheFileUrl("pdf", &path);
  });
  // The file is removed before the assertion, which would otherwise leave it behind when it ends
  // the test.
  std::filesystem::remove(src);
  ASSERT_TRUE(loaded);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(f.imglogo.Url().rfind(d.CacheUrl(), 0), 0u);
  EXPECT_EQ(url.rfind(d.CacheUrl(), 0), 0u);
  EXPECT_EQ(url.substr(url.size() - 4), ".pdf");
  EXPECT_EQ(path.rfind(d.CachePath(), 0), 0u);
  // The test writes nothing to this path, so NewCacheFileUrl itself must have created the file.
  EXPECT_TRUE(std::filesystem::exists(path));
  // Starts as true so that a false afterwards shows the load ran and reported the failure.
  bool missing = true;
  d.Run([&] { missing = f.imglogo.LoadFromFile("/no/such/picture.jpg"); });
  EXPECT_FALSE(missing);
}

}  // namespace
