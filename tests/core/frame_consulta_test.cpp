// The generic pick list through a host form: each public field, the search
// line, accepting and closing.
#include <algorithm>

#include "core_fixture.h"
#include "frame_hosts.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;
using V = std::vector<std::string>;

class ConsultaTest : public CoreTest {
 protected:
  // Some rows are near twins that expose a wildcard: an unescaped "50%" would match both L4 and
  // L5, and an unescaped '_' in "n_p" would match the "nyp" of L7 besides L6. L3 is the inactive
  // row, and the units are inserted without a company.
  ConsultaTest() {
    Exec(conn(),
         "insert into lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) values "
         "('01', 'L1', 'Cementos', 'A'), ('01', 'L2', 'Pinturas', 'A'), ('01', 'L3', 'Pinturas viejas', 'I'),"
         "('01', 'L4', 'Cinta 50% ancha', 'A'), ('01', 'L5', 'Cinta 500 m', 'A'), ('01', 'L6', "
         "'D''Leon_pro', 'A'),"
         "('01', 'L7', 'DxLeonypro', 'A'), ('02', 'L1', 'Madera', 'A');"
         "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('UND', 'Unidad'), ('CJ', "
         "'Caja');");
    f_ = &d_.Open<Tfhostconsulta>();
    fr_ = &f_->frameconsulta;
  }
  // Sets the table and its two columns and nothing else; a narrowing, state column, third column
  // or company given earlier stays in force.
  void Lineas() {
    fr_->aTabla = "lineas";
    fr_->aCampoCodigo = "lin_codigo";
    fr_->aCampoDescripcion = "lin_descripcion";
  }
  // Types the search text and presses Enter, as the user does.
  V Buscar(const std::string& texto) {
    // Shown before each search, so a test can search again after the frame was hidden, as the
    // Escape test does.
    d_.Run([&] { fr_->Show(); });
    d_.Type(fr_->editbuscar, texto);
    d_.PressKey(fr_->editbuscar, VK_RETURN);
    return Lista();
  }
  // Gives "code|description" for the rows the query holds, which for a long list is one window and
  // not the full count. Cells are read by row number instead of stepping the cursor, and a closed
  // query gives an empty list.
  V Lista() {
    V out;
    auto& q = fr_->qryConsulta;
    if (!q.Active()) return out;
    for (int r = 0; r < q.RecordCount(); ++r)
      out.push_back(q.Cell(r, 0).AsString() + "|" + q.Cell(r, 1).AsString());
    return out;
  }
  testkit::UiDriver d_;
  Tfhostconsulta* f_ = nullptr;
  core::Tfframeconsultageneral* fr_ = nullptr;
};

TEST_F(ConsultaTest, PublicFieldsShapeTheList) {
  struct Case {
    const char* name;
    // Changes the frame after it was put back to a plain list of lines, so a case states just what
    // differs from that.
    std::function<void(core::Tfframeconsultageneral&)> set;
    const char* buscar;
    // Rows come by description, not by code: "Cinta 50% ancha" precedes "Cinta 500 m" because '%'
    // sorts before '0', and the two Pinturas come last although their codes are L2 and L3.
    V expected;
  } cases[] = {
      {"the session company, ordered by description", [](auto&) {}, "",
       V{"L1|Cementos", "L4|Cinta 50% ancha", "L5|Cinta 500 m", "L6|D'Leon_pro", "L7|DxLeonypro",
         "L2|Pinturas", "L3|Pinturas viejas"}},
      {"code or description containing the text", [](auto&) {}, "int",
       V{"L4|Cinta 50% ancha", "L5|Cinta 500 m", "L2|Pinturas", "L3|Pinturas viejas"}},
      {"the code matches too, in any letter case", [](auto&) {}, "l1", V{"L1|Cementos"}},
      {"only active rows", [](auto& f) { f.aCampoEstado = "lin_estado"; }, "pint", V{"L2|Pinturas"}},
      {"narrowed to a value", [](auto& f) { f.Narrow("lin_codigo", "L3"); }, "pint", V{"L3|Pinturas viejas"}},
      {"narrowed to any of some values",
       [](auto& f) {
         // The values inside one narrowing are alternatives: L1 or L3.
         f.aNarrowing = {{"lin_codigo", {"L1", "L3"}}};
       },
       "", V{"L1|Cementos", "L3|Pinturas viejas"}},
      {"narrowed to no value lists nothing",
       [](auto& f) {
         // An empty set of values matches no row; it is not the same as having no narrowing, which
         // would list all seven lines.
         f.aNarrowing = {{"lin_codigo", {}}};
       },
       "", V{}},
      // Values are bound: a quote is part of the value, '%' and '_' match themselves.
      {"narrowed to a value with a quote", [](auto& f) { f.Narrow("lin_descripcion", "D'Leon_pro"); }, "",
       V{"L6|D'Leon_pro"}},
      {"narrowed to a beginning",
       [](auto& f) {
         // With '%' taken as a wildcard this beginning would also fit "Cinta 500 m"; as plain text
         // it fits L4 alone.
         f.aNarrowing = {{.column = "lin_descripcion", .values = {"Cinta 50%"}, .startsWith = true}};
       },
       "", V{"L4|Cinta 50% ancha"}},
      {"narrowed to a beginning with a quote",
       [](auto& f) { f.aNarrowing = {{.column = "lin_descripcion", .values = {"D'L"}, .startsWith = true}}; },
       "", V{"L6|D'Leon_pro"}},
      {"narrowed to what another list holds",
       [](auto& f) {
         // Here the allowed values are looked up instead of given: the lin_codigo of those rows in
         // listedIn that meet all the listedWhere pairs. Company '01' with that description leaves
         // L6.
         f.aNarrowing = {{.column = "lin_codigo",
                          .listedIn = "lineas",
                          .listedColumn = "lin_codigo",
                          .listedWhere = {{"cia_codigo", "01"}, {"lin_descripcion", "D'Leon_pro"}}}};
       },
       "", V{"L6|D'Leon_pro"}},
      {"two narrowings hold together",
       [](auto& f) {
         // Separate narrowings must all hold: the first allows L1, L2 and L3, the second keeps the
         // inactive one, L3.
         f.aNarrowing = {{"lin_codigo", {"L1", "L2", "L3"}}, {"lin_estado", {"I"}}};
       },
       "", V{"L3|Pinturas viejas"}},
      {"another company", [](auto& f) { f.acompania = "02"; }, "", V{"L1|Madera"}},
      {"a third column joined to the description", [](auto& f) { f.aCampo3 = "lin_estado"; }, "viejas",
       V{"L3|Pinturas viejas I"}},
      {"units are listed for every company",
       [](auto& f) {
         // The table name is in capitals here although the rows were inserted under the lower-case
         // name, so the frame has to recognise a table without a company in either case.
         f.aTabla = "UNIDADES_MEDIDAS";
         f.aCampoCodigo = "unm_codigo";
         f.aCampoDescripcion = "unm_descripcion";
       },
       "", V{"CJ|Caja", "UND|Unidad"}},
      // Typed text is matched as typed: quotes, '%' and '_' are no wildcards.
      {"an apostrophe", [](auto&) {}, "D'Leon", V{"L6|D'Leon_pro"}},
      {"a percent sign", [](auto&) {}, "50%", V{"L4|Cinta 50% ancha"}},
      {"an underscore", [](auto&) {}, "n_p", V{"L6|D'Leon_pro"}},
      {"a backslash", [](auto&) {}, "a\\", V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One frame serves all the cases, so the settings of the previous one are undone first. Lineas
    // brings back the table after the units case; the optional settings it leaves alone are
    // cleared one by one, or a narrowing would carry over into the next list.
    Lineas();
    fr_->aCampoEstado.clear();
    fr_->aNarrowing.clear();
    fr_->aCampo3.clear();
    fr_->acompania.clear();
    c.set(*fr_);
    // Cleared so that a message is reported under the case that caused it.
    d_.ClearMessages();
    EXPECT_EQ(Buscar(c.buscar), c.expected);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  }
}

TEST_F(ConsultaTest, AThirdColumnWithATitleIsListedUnderIt) {
  Lineas();
  // The word after the column name is the title. The value is still joined to the description and
  // is also available as a field named by the title.
  fr_->aCampo3 = "lin_estado Estado";
  Buscar("Cementos");
  ASSERT_EQ(Lista(), V{"L1|Cementos A"});
  EXPECT_EQ(fr_->qryConsulta.FieldByName("estado").AsString(), "A");
  // Stops the test here if the column is absent, since the next lines go through the pointer.
  ASSERT_NE(fr_->UniDBGrid1.Column("Estado"), nullptr);
  EXPECT_EQ(fr_->UniDBGrid1.Column("Estado")->Title, "Estado");
  EXPECT_TRUE(fr_->UniDBGrid1.Column("Estado")->Visible);
  // A later list without it hides the column again.
  fr_->aCampo3.clear();
  Buscar("Cementos");
  // The grid column is still there after the second search; it is hidden, not removed.
  EXPECT_FALSE(fr_->UniDBGrid1.Column("Estado")->Visible);
}

TEST_F(ConsultaTest, HostTakesTheAcceptedRowAndTheConditionIsClearedOnClose) {
  // Goes through the host's button, which opens the list with no search typed, so all seven lines
  // of the company are there.
  d_.Click(f_->btnbuscarlinea);
  ASSERT_TRUE(fr_->Visible());
  EXPECT_EQ(fr_->lbltitulo.Caption(), "Lineas");
  EXPECT_EQ(Lista().size(), 7u);
  // Row 1 by description is L4, after Cementos.
  d_.ChooseRow(fr_->UniDBGrid1, 1);
  // Set after the list was opened, so that the check below can see accepting clear it.
  fr_->Narrow("lin_estado", "A");
  d_.Click(fr_->unibutton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->editlin_codigo.Text(), "L4");
  EXPECT_EQ(f_->editlin_descripcion.Text(), "Cinta 50% ancha");
  EXPECT_TRUE(fr_->aNarrowing.empty());

  // Double-click accepts in this host too.
  d_.Click(f_->btnbuscarlinea);
  d_.ChooseRow(fr_->UniDBGrid1, 0);
  d_.DblClick(fr_->UniDBGrid1);
  EXPECT_EQ(f_->editlin_codigo.Text(), "L1");

  d_.Click(f_->btnbuscarlinea);
  // The same check for the close button, which has to drop the condition without a row being
  // taken.
  fr_->aNarrowing = {{"lin_codigo", {}}};
  d_.Click(fr_->unibutton1);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_TRUE(fr_->aNarrowing.empty());
}

TEST_F(ConsultaTest, AcceptingAnEmptyListStopsSilently) {
  Lineas();
  EXPECT_EQ(Buscar("no hay tal cosa"), V{});
  // A marker: the host's method writes this field after calling the frame's handler, so L2
  // survives only if the frame stops the whole chain on an empty list.
  f_->editlin_codigo.SetText("L2");
  d_.Click(fr_->unibutton2);
  d_.DblClick(fr_->UniDBGrid1);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(fr_->Visible());
  EXPECT_EQ(f_->editlin_codigo.Text(), "L2");
}

TEST_F(ConsultaTest, EscapeHidesAndKeepsTheConditionLeavingTheLineSearches) {
  Lineas();
  // Unlike accepting and closing, Escape keeps the narrowing. The second search proves it, since
  // without the condition "pint" would list L2 as well.
  fr_->Narrow("lin_estado", "I");
  Buscar("pint");
  d_.PressKey(fr_->editbuscar, VK_ESCAPE);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(Buscar("pint"), V{"L3|Pinturas viejas"});

  // Leaving the search line searches when it holds text, not when blank.
  fr_->aNarrowing.clear();
  d_.Type(fr_->editbuscar, "cem");
  d_.Leave();
  EXPECT_EQ(Lista(), V{"L1|Cementos"});
  // Blanks on leaving keep the list as it was, while Enter on an empty line lists everything.
  d_.Type(fr_->editbuscar, "   ");
  d_.Leave();
  EXPECT_EQ(Lista(), V{"L1|Cementos"});
}

// A box whose flag is unset counts as unflagged: the null row is listed with the 'N' one.
TEST_F(ConsultaTest, ANarrowingThatAdmitsNullsListsTheUnsetRows) {
  Exec(conn(),
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) values ('01', 'L8', 'Sin "
       "estado', null)");
  Lineas();
  fr_->aNarrowing = {{.column = "lin_estado", .values = {"I"}, .orNull = true}};
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Buscar(""), (V{"L3|Pinturas viejas", "L8|Sin estado"}));
  // Without orNull the unset row drops out, because in SQL a comparison with null is never true.
  fr_->aNarrowing = {{.column = "lin_estado", .values = {"I"}}};
  EXPECT_EQ(Buscar(""), V{"L3|Pinturas viejas"});
}

// Column and table names of a narrowing are code; one that is no name is refused, never run.
TEST_F(ConsultaTest, ANarrowingColumnThatIsNoNameIsRefused) {
  Lineas();
  // Pasted into the SQL as it stands, this text would make a condition that is true for each row.
  // An empty list with a single message shows that it was turned down instead.
  fr_->aNarrowing = {{"lin_codigo = lin_codigo or 1", {"1"}}};
  EXPECT_EQ(Buscar(""), V{});
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_NE(d_.LastMessage().find("no valido"), std::string::npos) << d_.LastMessage();
}

TEST_F(ConsultaTest, ABadSettingShowsTheDatabaseError) {
  Lineas();
  fr_->aTabla = "no_existe";
  Buscar("x");
  // An assertion that stops the test, because the next line indexes the first message.
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_EQ(d_.Messages()[0].kind, Notice::Kind::Error);
}

TEST_F(ConsultaTest, LongListsArePaged) {
  std::string rows;
  // More rows than the largest page, so the page size checked below is the cap and not the number
  // of rows.
  for (int i = 0; i < 450; ++i)
    rows += std::string(rows.empty() ? "" : ",") + "('01', 'M" + std::to_string(i) + "', 'Marca " +
            std::to_string(i) + "')";
  Exec(conn(), "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values " + rows + ";");
  fr_->aTabla = "marcas";
  fr_->aCampoCodigo = "mar_codigo";
  fr_->aCampoDescripcion = "mar_descripcion";
  Buscar("");
  EXPECT_EQ(fr_->encontrados.Count(), 450);
  EXPECT_EQ(fr_->UniDBGrid1.PageSize(), core::Tfframeconsultageneral::kMaxPage);
  // Eleven matches are fewer than the cap, so the page shrinks to the number found.
  Buscar("Marca 44");  // 44, 440..449
  EXPECT_EQ(fr_->UniDBGrid1.PageSize(), 11);
}

// The suppliers listed whole: the list counts them all and holds a window by
// name (suppliers of one name by code), and the one picked far down is the
// one the host takes.
TEST_F(ConsultaTest, AWholeCatalogueIsHeldAWindowAtATime) {
  // Two windows and 40 rows more, so the last row lies well outside the first window.
  const int muchos = db::RowWindow::kRows * 2 + 40;
  std::vector<std::pair<std::string, std::string>> esperado;  // (name, code)
  std::string filas;
  for (int i = 0; i < muchos; ++i) {
    // Codes fall while i rises and names repeat every nine rows: i = 0 gives P9000 and i = 9 gives
    // P8991, both "Proveedor 0". Insertion order is therefore wrong within a name, and just a real
    // sort by name and then code passes.
    const std::string codigo = "P" + std::to_string(9000 - i), nombre = "Proveedor " + std::to_string(i % 9);
    esperado.emplace_back(nombre, codigo);
    filas += std::string(filas.empty() ? "" : ",") + "('01', '" + codigo + "', '" + nombre + "', 'A')";
  }
  Exec(conn(),
       "insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_estado) values " + filas + ";");
  // Pairs compare by name first and by code on a tie, the order the list must show.
  std::sort(esperado.begin(), esperado.end());
  fr_->SetList({"Suplidores", "suplidores", "sup_codigo", "sup_nombre", "sup_estado"});
  const V enVentana = Buscar("proveedor");
  EXPECT_EQ(fr_->encontrados.Count(), muchos);
  // Fixes the size before the loop compares row by row with the start of the expected order.
  ASSERT_EQ(enVentana.size(), static_cast<size_t>(db::RowWindow::kRows));
  for (size_t r = 0; r < enVentana.size(); ++r)
    ASSERT_EQ(enVentana[r], esperado[r].second + "|" + esperado[r].first) << "row " << r;
  EXPECT_EQ(fr_->UniDBGrid1.PageSize(), core::Tfframeconsultageneral::kMaxPage);
  // Rows count from 0, so this is the last one.
  const int ultimo = muchos - 1;
  d_.Leave();  // leaving the line searches again, before the row is picked
  d_.ChooseRow(fr_->UniDBGrid1, ultimo);
  d_.Click(fr_->unibutton2);
  EXPECT_EQ(f_->editlin_codigo.Text(), esperado[ultimo].second);
  EXPECT_EQ(f_->editlin_descripcion.Text(), esperado[ultimo].first);
}

// The search line takes up to the widest description a list searches; a
// longer text never reaches the database as a pattern.
TEST_F(ConsultaTest, TheSearchLineTakesWhatADescriptionHolds) {
  Lineas();
  // 250 characters are accepted and searched, finding nothing and raising no message; the far
  // longer text below must end in an exception instead of a search.
  EXPECT_EQ(Buscar(std::string(250, 'x')), V{});
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_THROW(Buscar(std::string(100000, 'x')), std::logic_error);
}

}  // namespace
}  // namespace balemo::coretest
