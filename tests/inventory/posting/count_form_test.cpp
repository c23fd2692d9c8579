// The count form driven as a user drives it: lines typed or scanned, a pass
// saved and another entered over it, a row removed, the search inside the
// grid, the count type's filters and a decided count shown read-only.
#include "inventory/posting/count_fixture.h"
#include "inventory/posting/uconteofisico.h"
#include "testkit/uidriver.h"

namespace balemo::counttest {
namespace {

using inventory::Tfconteofisico;
using testkit::UiDriver;

// Drives the count form through a UiDriver and checks both what the grid shows and what reaches
// conteo_fisico_detalle. The constructor gives warehouse 01 stock of three articles and makes it
// the session's default, which has to be set before the form opens. Open yields a form with no
// messages pending, AddLine enters lines by hand, and Load brings back a saved count for one pass.
// Column then reads the grid, and Lines the stored rows.
class CountFormTest : public CountTest {
 protected:
  CountFormTest() {
    Exec(conn(), Stock("A", 3, 2, 2, 2) + Stock("B", 1, 4, 4, 4) + Stock("Q", 0, 5, 5, 5));
    m().gsAlmDefault = "01";
  }
  Tfconteofisico& Open() {
    auto& f = d_.Open<Tfconteofisico>();
    d_.Click(f.UniButton9);
    d_.ClearMessages();
    return f;
  }
  void AddLine(Tfconteofisico& f, const std::string& art, const std::string& cantidad) {
    d_.Type(f.editart_codigo, art);
    d_.Type(f.editdti_cantidad, cantidad);
    d_.Click(f.btnok);
  }
  // tomaIndex counts from 0, so 1 is pass 2. The pass is chosen first because the count is loaded
  // when the number box is left, and the grid then shows that pass's quantities.
  void Load(Tfconteofisico& f, const std::string& numero, int tomaIndex) {
    d_.Click(f.UniButton9);
    d_.Choose(f.cbtoma, tomaIndex);
    d_.Type(f.edittri_codigo, numero);
    d_.Leave();
  }
  // The grid keeps an empty row at its end, so expected lists close with a blank. Column 0 is the
  // article code and column 2 the quantity.
  std::vector<std::string> Column(Tfconteofisico& f, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < f.sgdetalle.RowCount(); ++r) out.push_back(f.sgdetalle.Cell(col, r));
    return out;
  }
  // Writes each line as item:article unit pass1/pass2. It does not filter by count number, so it
  // suits a test that has saved a single count.
  std::string Lines() {
    db::Query q(&conn());
    q.SQL.SetText(
        "select dco_item, art_codigo, unm_codigo, dco_toma1, dco_toma2 from conteo_fisico_detalle "
        "order by dco_item");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " " + q.Fields(2).AsString() + " " +
             util::FloatToText(q.Fields(3).AsFloat()) + "/" + util::FloatToText(q.Fields(4).AsFloat()) + ";";
    return out;
  }
  UiDriver d_;
};

TEST_F(CountFormTest, TypedLinesAreSavedWithTheirUnitAndAPassEnteredOverThemKeepsTheFirst) {
  auto& f = Open();
  AddLine(f, "A", "5");
  AddLine(f, "B", "6");
  AddLine(f, "Q", "7");
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"conteo grabado correctamente"});
  EXPECT_EQ(f.edittri_codigo.Text(), "1");
  EXPECT_EQ(Lines(), "1:A UND 5/0;2:B UND 6/0;3:Q UND 7/0;");

  // Pass 2: B is removed and Q, now second, gets its pass-2 quantity.
  Load(f, "1", 1);
  // The lines come from pass 1 but their quantities start at 0.00, as pass 2 has not been entered
  // yet.
  EXPECT_EQ(Column(f, 0), (std::vector<std::string>{"A", "B", "Q", ""}));
  EXPECT_EQ(Column(f, 2), (std::vector<std::string>{"0.00", "0.00", "0.00", ""}));
  // Rows count from 0, so this is B. Once it is removed Q moves up into row 1, which is why the
  // same cell is selected again before the double click.
  d_.SelectCell(f.sgdetalle, 0, 1);
  d_.Click(f.UniButton11);
  d_.SelectCell(f.sgdetalle, 0, 1);
  d_.DblClick(f.sgdetalle);
  d_.Type(f.editdti_cantidad, "9");
  d_.Click(f.btnok);
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"conteo grabado correctamente"});
  // Q was item 3 and is now item 2, yet it keeps its own 7 from pass 1 and not the 6 of the
  // removed B. A, left alone, stays at 0 in pass 2.
  EXPECT_EQ(Lines(), "1:A UND 5/0;2:Q UND 7/9;");
  // Saved again as shown: items follow the grid now.
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(Lines(), "1:A UND 5/0;2:Q UND 7/9;");
}

TEST_F(CountFormTest, EachScanOfTheReaderIsALineOfOne) {
  auto& f = Open();
  d_.Check(f.cblector, true);
  // No quantity is typed and btnok is not clicked: leaving the code box adds the line. The second
  // scan of A makes another line of 1.00, not one line of 2.00.
  for (int i = 0; i < 2; ++i) {
    d_.Type(f.editart_codigo, "A");
    d_.Leave();
  }
  EXPECT_EQ(Column(f, 0), (std::vector<std::string>{"A", "A", ""}));
  EXPECT_EQ(Column(f, 2), (std::vector<std::string>{"1.00", "1.00", ""}));
  EXPECT_EQ(f.editart_codigo.Text(), "");
  EXPECT_TRUE(d_.MessageTexts().empty());
}

TEST_F(CountFormTest, TheSearchPanelFindsACodeInTheGrid) {
  auto& f = Open();
  AddLine(f, "A", "1");
  AddLine(f, "Q", "1");
  d_.Click(f.lblcodigo);
  EXPECT_TRUE(f.pnlbuscar.Visible());
  struct Case {
    const char* codigo;
    int row;  // -1: not in the grid
  } cases[] = {{"zz", -1}, {"q", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codigo);
    d_.ClearMessages();
    // Back to row 0, so that a hit visibly moves the selection to row 1 and a miss visibly leaves
    // it.
    d_.SelectCell(f.sgdetalle, 0, 0);
    d_.Type(f.editcodigo, c.codigo);
    d_.Click(f.UniButton1);
    EXPECT_EQ(f.pnlbuscar.Visible(), c.row < 0);
    EXPECT_EQ(f.sgdetalle.Row(), c.row < 0 ? 0 : c.row);
    EXPECT_EQ(d_.MessageTexts(),
              c.row < 0 ? std::vector<std::string>{"codigo no encontrado"} : std::vector<std::string>{});
  }
}

TEST_F(CountFormTest, ATotalCountHasNoFiltersAndADecidedCountIsReadOnly) {
  auto& f = Open();
  // A line filter and the add-to-stock mark are set first, so that the switch to a total count has
  // something to clear.
  d_.ChooseKey(f.filtros["dbllinea"], "FE");
  d_.Check(f.cbsumarexistencia, true);
  d_.Choose(f.cbtipo, 1);
  EXPECT_EQ(f.filtros["dbllinea"].KeyValue(), "");
  EXPECT_FALSE(f.cbsumarexistencia.Checked());
  EXPECT_FALSE(f.filtros["dbllinea"].Enabled());
  d_.Choose(f.cbtipo, 0);
  EXPECT_TRUE(f.filtros["dbllinea"].Enabled());

  // Count 4 has a different quantity in each pass, so 3.00 in the grid proves that pass 3 was
  // read. Its type G is shown as index 1 of cbtipo.
  Exec(conn(), CountRow(4, "G") + CountLineRow(4, 1, "A", 1, 2, 3, 5) + CountRow(5) +
                   CountLineRow(5, 1, "B", 8, 0, 0, 4));
  struct Case {
    const char* estado;
    const char* texto;
    bool grabar;
  } cases[] = {{"A", "Actualizada", false}, {"R", "Anulada", false}, {"P", "Pendiente", true}};
  // The pending state comes last, after two read-only ones, to show that saving is enabled again
  // on the next load.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estado);
    Exec(conn(),
         std::string("update conteo_fisico set con_estado = '") + c.estado + "' where con_codigo = 4");
    Load(f, "4", 2);
    EXPECT_EQ(f.editestado.Text(), c.texto);
    EXPECT_EQ(f.btngrabar.Enabled(), c.grabar);
    EXPECT_EQ(f.cbtipo.ItemIndex(), 1);
    EXPECT_FALSE(f.filtros["dbllinea"].Enabled());
    EXPECT_EQ(Column(f, 2), (std::vector<std::string>{"3.00", ""}));
  }
  d_.ClearMessages();
  Load(f, "77", 0);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"conteo no encontrado"});
  EXPECT_EQ(f.edittri_codigo.Text(), "");
}

TEST_F(CountFormTest, ASaveWithoutWarehouseWritesNothing) {
  // Cleared before Open, overriding the constructor's default.
  m().gsAlmDefault = "";
  auto& f = Open();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"almacen no valido"});
  EXPECT_EQ(Q("select count(*) from conteo_fisico"), "0");
}

}  // namespace
}  // namespace balemo::counttest
