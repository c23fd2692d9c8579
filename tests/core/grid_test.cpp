// Grid helpers, the clearing of a form, and the module of a UI session.
#include "core_fixture.h"
#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;

// Checks the main module's grid row deletion and form clearing on a small form, and that code run
// in a UI session reaches that session's own module. The form has controls set directly on it, in
// a panel and in a nested frame, so the tests can tell how deep the clearing goes. Its grid starts
// with the same five rows every time, and Rows turns them into strings that can be compared whole.
// Forms are created inside d_.Run, in the session.
class Tfarticulodetalle : public Frame {
 public:
  explicit Tfarticulodetalle(Control* parent) : Frame(parent, "framearticulo") {}
  Edit editbuscar{this, "editbuscar"};
};

// The description and date sit in a panel and the search edit in a frame: clearing must go into
// the first and stay out of the second.
class Tfprueba : public ui::Form {
 public:
  Edit editcodigo{this, "editcodigo"};
  Panel pnldatos{this, "pnldatos"};
  Edit editdescripcion{&pnldatos, "editdescripcion"};
  DateEdit editfecha{&pnldatos, "editfecha"};
  StringGrid sgdetalle{this, "sgdetalle"};
  Label lbltitulo{this, "lbltitulo", "Titulo"};
  Tfarticulodetalle framearticulo{this};

  Tfprueba() : Form("fprueba") {
    sgdetalle.SetColCount(3);
    sgdetalle.SetRowCount(5);
    sgdetalle.SetFixedRows(1);
    // Row 0 holds the titles and column 0 the line numbers, which renumbering rewrites; column 1
    // is the key column in the cases below.
    const char* filas[5][3] = {
        {"#", "Codigo", "Desc"}, {"1", "A", "x"}, {"2", "B", "y"}, {"3", "C", "z"}, {"4", "D", "w"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) sgdetalle.SetCell(c, r, filas[r][c]);
  }
};

std::vector<std::string> Rows(const StringGrid& g) {
  std::vector<std::string> out;
  for (int r = 0; r < g.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < g.ColCount(); ++c) row += (c ? "|" : "") + g.Cell(c, r);
    out.push_back(row);
  }
  return out;
}

class GridTest : public CoreTest {
 protected:
  testkit::UiDriver d_;
};

// Deleting row 2 moves C and D up. With orden set, their numbers 3 and 4 become 2 and 3; without
// it they keep 3 and 4. A row outside the grid, or one whose key cell is blank, leaves all five
// rows as they were.
TEST_F(GridTest, DeleteRowMovesTheLaterRowsUp) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    int fila, columna;
    bool orden;
    const char* blankCell;  // key cell emptied first ("" for none)
    V expected;
  } cases[] = {
      {"renumbered", 2, 1, true, "", V{"#|Codigo|Desc", "1|A|x", "2|C|z", "3|D|w"}},
      {"kept numbers", 2, 1, false, "", V{"#|Codigo|Desc", "1|A|x", "3|C|z", "4|D|w"}},
      {"last row", 4, 1, true, "", V{"#|Codigo|Desc", "1|A|x", "2|B|y", "3|C|z"}},
      {"beyond the last row", 5, 1, true, "", V{"#|Codigo|Desc", "1|A|x", "2|B|y", "3|C|z", "4|D|w"}},
      {"negative row", -1, 1, true, "", V{"#|Codigo|Desc", "1|A|x", "2|B|y", "3|C|z", "4|D|w"}},
      {"blank key cell", 2, 1, true, "  ", V{"#|Codigo|Desc", "1|A|x", "2|  |y", "3|C|z", "4|D|w"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tfprueba* f = nullptr;
    // A new form for each case, since the deletion changes the grid and the next case expects the
    // full one.
    d_.Run([&] { f = &d_.session().CreateForm<Tfprueba>(); });
    // Blanks the key of row 2, the row that case asks to delete.
    if (*c.blankCell) f->sgdetalle.SetCell(1, 2, c.blankCell);
    m().DeleteRow(f->sgdetalle, c.fila, c.columna, c.orden);
    EXPECT_EQ(Rows(f->sgdetalle), c.expected);
  }
}

TEST_F(GridTest, LimpiarFormaClearsTheFormsOwnControlsOnly) {
  Tfprueba* f = nullptr;
  d_.Run([&] { f = &d_.session().CreateForm<Tfprueba>(); });
  f->editcodigo.SetText("A1");
  f->editcodigo.SetHint("codigo del articulo");
  f->editdescripcion.SetText("Clavo");
  f->framearticulo.editbuscar.SetText("clavo");
  m().LimpiarForma(*f);
  EXPECT_EQ(f->editcodigo.Text(), "");
  EXPECT_EQ(f->editcodigo.Hint(), "codigo del articulo");
  EXPECT_EQ(f->editdescripcion.Text(), "");
  // A date edit is set to the current date instead of being emptied.
  EXPECT_EQ(f->editfecha.Text(), m().GetFechaActual());
  EXPECT_EQ(f->framearticulo.editbuscar.Text(), "clavo");
  EXPECT_EQ(f->lbltitulo.Caption(), "Titulo");
  // The grid shrinks to a single blank row, titles included, and its fixed rows drop to 0. A form
  // that clears itself has to set its headings again.
  EXPECT_EQ(f->sgdetalle.RowCount(), 1);
  EXPECT_EQ(f->sgdetalle.FixedRows(), 0);
  EXPECT_EQ(f->sgdetalle.Cell(1, 0), "");
}

TEST(SessionModuleTest, UniMainModuleIsTheRunningSessionsModule) {
  testkit::UiDriver d;
  auto owned = std::make_unique<TUniMainModule>();
  // Taken before ownership moves to the session, as owned is null afterwards.
  TUniMainModule* module = owned.get();
  d.session().SetMainModule(std::move(owned));
  // Outside Run no session is current, so there is no module to find even though one has just been
  // installed.
  EXPECT_FALSE(core::HasUniMainModule());
  TUniMainModule* seen = nullptr;
  d.Run([&] {
    seen = &core::UniMainModule();
    // Abort inside a service is the UI's silent cancellation.
    seen->buscarSTR("vendedores", "ven_codigo", "", "ven_nombre", "");
  });
  EXPECT_EQ(seen, module);
  EXPECT_TRUE(d.Messages().empty());
}

}  // namespace
}  // namespace balemo::coretest
