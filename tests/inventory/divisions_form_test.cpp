// The product division form driven as a user drives it: the single entry
// type chosen at once, the source product and its stock, the component panel
// with its count limit and suggested price, "Aceptar" moving the components
// into the lines, the save's checks and what it stores for posting, the
// transit split, reload and the print that marks the document printed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/documents/udivisiondeproductos.h"
#include "testkit/dbkit.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::Tfdivisiondeproductos;
using testkit::UiDriver;

// Location 01, warehouse 01. DV is the only entry type of class 'TR'
// numbered there (review, print authorisation and split on); TS is the exit
// type posting takes the source out with. Source S (one unit, cost 80,
// ITBIS 18, mark-up 25); components A (sub-line X, ITBIS 18, mark-up 25) and
// B (sub-line Y, ITBIS 0, mark-up 10); Z has no stock row.
class DivisionsFormTest : public CoreTest {
 protected:
  // Seeds the rows before any form exists. Open is left to the tests, so they can still change
  // rows that the form reads when it opens.
  DivisionsFormTest() {
    // DV's direction is stored as a lower-case 'e' and must still count as an entry. A has a stock
    // row holding 0 while Z has none, which gives two different ways of being out of stock. B has
    // no stock row either, but carries a price of 75 and a last cost of 33 on the article itself.
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir, tdo_requiere_revision)
 values ('01', 'DV', 'Division de productos', 'TR', 'e', 'E', 'S', 'S', 'S');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'TS', 'Salida por transferencia', 'TR', 'S');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'DV');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'TS');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'Y', 'Y');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo,
  art_markup, art_porciento_itbis, art_precio, art_ultimo_costo)
 values ('01', '01', 'S', 'Juego de sala', 'JS', 'L', 'X', 25, 18, 0, 0);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo,
  art_markup, art_porciento_itbis, art_precio, art_ultimo_costo)
 values ('01', '01', 'A', 'Sofa', 'SF', 'L', 'X', 25, 18, 0, 0);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo,
  art_markup, art_porciento_itbis, art_precio, art_ultimo_costo)
 values ('01', '01', 'B', 'Mesa', 'MS', 'L', 'Y', 10, 0, 75, 33);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo)
 values ('01', '01', 'Z', 'Sin existencia', 'L', 'X');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'S', 1, 80);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'A', 0, 60);
insert into parametros_con (cia_codigo, cat_inventario_transito) values ('01', 'T');
update parametros_inv set tdo_salida_transferencia = 'TS' where cia_codigo = '01';
)sql");
    Prepare(m());
  }

  Tfdivisiondeproductos& Open() { return d_.Open<Tfdivisiondeproductos>(); }
  // The short helpers act on the fixture's own driver; the static ones ending in In take a driver,
  // for tests that run several sessions or a fresh driver per case.
  void Source(Tfdivisiondeproductos& f, const std::string& art) { SourceIn(d_, f, art); }
  // Source S, the panel opened for `count` components.
  void Panel(Tfdivisiondeproductos& f, const std::string& count) { PanelIn(d_, f, count); }
  void Component(Tfdivisiondeproductos& f, const std::string& art, const std::string& descripcion,
                 const std::string& cantidad, const std::string& costo) {
    ComponentIn(d_, f, art, descripcion, cantidad, costo);
  }
  static void SourceIn(UiDriver& d, Tfdivisiondeproductos& f, const std::string& art) {
    // Typing alone does not look the product up; leaving the box does, so the two steps belong
    // together.
    d.Type(f.editart_origen, art);
    d.Leave();
  }
  static void PanelIn(UiDriver& d, Tfdivisiondeproductos& f, const std::string& count) {
    // The button refuses without warehouse, source and count, in that order. The warehouse is not
    // typed here because the form already holds one when it opens.
    SourceIn(d, f, "S");
    d.Type(f.editcomponentes, count);
    d.Click(f.UniButton2);
  }
  static void ComponentIn(UiDriver& d, Tfdivisiondeproductos& f, const std::string& art,
                          const std::string& descripcion, const std::string& cantidad,
                          const std::string& costo) {
    // An empty code stands for a component that has no article yet; "Aceptar" creates it later.
    d.Type(f.editart_codigoC, art);
    d.Leave();
    // With an empty argument the description found by the lookup stays, such as "Sofa SF" for A.
    if (!descripcion.empty()) d.Type(f.editart_descripcionC, descripcion);
    d.Type(f.editcantidadC, cantidad);
    d.Type(f.editcostoC, costo);
    // Leaving the cost box is what suggests the price, so it has to happen after the cost is typed
    // and before OK takes the row.
    d.Leave();
    d.Click(f.btnokC);
  }
  // A session module of its own, set up as the fixture's.
  std::unique_ptr<core::TUniMainModule> Session() {
    // A separate module on the same database lets a thread or a second driver work without sharing
    // the fixture's module.
    auto mod = coretest::SignedInModule(db_);
    Prepare(*mod);
    return mod;
  }
  static void Prepare(core::TUniMainModule& mod) {
    mod.gsAlmDefault = "01";
    // The two formats explain the texts expected below: the source's cost of 80 shows as
    // "80.0000", while a total of 150 from the lines shows as "150.00".
    mod.gsFormat = "#,0.00";
    mod.gsFormatCosto = "#,0.0000";
    mod.gsFieldCosto = "ara_costo_promedio";
    mod.gs_tpi_codigo = "01";
  }
  void ExpectCodes(const std::string& rule, const std::string& setup, const std::string& first,
                   const std::string& second);
  // The argument is everything that follows "from", so it may carry a join or a where clause.
  int Count(const std::string& sql) { return std::stoi(Q("select count(*) from " + sql)); }
  UiDriver d_;
};

TEST_F(DivisionsFormTest, ASingleEntryTypeIsChosenWithItsFlagsAndTheSaveOpen) {
  auto& f = Open();
  // Nothing is clicked here: with one row in the list the form picks it by itself.
  EXPECT_EQ(f.dbltipo.KeyValue(), "DV") << "exit type TS is not listed";
  EXPECT_EQ(f.qrytiposdocumentos.RecordCount(), 1);
  // DV was seeded with review, print authorisation and split on, and the automatic choice has to
  // carry them into the form just as a choice by hand would.
  EXPECT_TRUE(f.arevisar);
  EXPECT_TRUE(f.aAutorizarImprimir);
  EXPECT_TRUE(f.aEd);
  EXPECT_TRUE(f.btngrabar.Enabled());
  // The exit type comes from the inventory parameters, not from the list, which holds entry types
  // only.
  EXPECT_EQ(f.ExitType(), "TS");
}

TEST_F(DivisionsFormTest, TheSourceProductNeedsAUnitInTheWarehouse) {
  // Z without a stock row and A with a stock of 0 give the same message, while an unknown code
  // gives another. S comes last because the check after the loop expects it still in the box.
  struct Case {
    const char* art;
    const char* message;  // empty: accepted
    const char* total;
  } cases[] = {{"Z", "producto sin existencia", ""},
               {"NOEXISTE", "codigo no encontrado", ""},
               {"A", "producto sin existencia", ""},
               {"S", "", "80.0000"}};
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.art);
    // A new document clears what the previous case left, and the messages are emptied after it, so
    // only the lookup's own message is compared.
    d_.Click(f.UniButton9);
    d_.ClearMessages();
    Source(f, c.art);
    if (*c.message) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
      // A refused product leaves no description behind, so the form never shows a name for a
      // source it did not accept.
      EXPECT_EQ(f.editarticuloorigen.Text(), "");
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(f.editarticuloorigen.Text(), "Juego de sala");
      EXPECT_EQ(f.edittotal.Text(), c.total);
    }
  }
  EXPECT_EQ(f.editart_origen.Text(), "S");
  // Without a warehouse nothing is looked up.
  d_.Run([&] { f.editalm_codigo.SetText(""); });
  d_.ClearMessages();
  // Z would normally be refused for lack of stock; getting the warehouse message instead shows
  // that this check comes first.
  Source(f, "Z");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"digite un almacen"});
}

TEST_F(DivisionsFormTest, TheSuggestedPriceAddsItbisThenTheMarkUpAndKeepsATypedPrice) {
  // The mark-up applies to the cost with ITBIS included: 100 x 1.18 = 118, then 118 x 1.25 =
  // 147.5. Adding both rates to the cost at once would give 143.
  EXPECT_DOUBLE_EQ(inventory::SuggestedPrice(100, 18, 25), 147.5);
  struct Case {
    const char* art;
    const char* precio;  // typed before the cost; empty: none
    const char* expected;
  } cases[] = {{"A", "", "147.50"},  // the component's own rates
               {"B", "", "110.00"},  // B's rates: no ITBIS, 10 %
               {"", "", "147.50"},   // a new component takes the source's rates
               {"", "99", "99"}};
  auto& f = Open();
  Panel(f, "3");
  ASSERT_TRUE(f.pnlcomponentes.Visible());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.art) + "/" + c.precio);
    // The third case follows B, so emptying the code must also bring back the source's rates of 18
    // and 25; B's rates would give 110.00 again.
    d_.Type(f.editart_codigoC, c.art);
    d_.Leave();
    // The lookup can fill the price box, with 75 for B, and a filled price is kept. The case's
    // price is therefore set after the code's exit and before the cost's exit. The typed "99" also
    // keeps its text and is not reformatted.
    d_.Run([&] { f.editprecioC.SetText(c.precio); });
    d_.Type(f.editcostoC, "100");
    d_.Leave();
    EXPECT_EQ(f.editprecioC.Text(), c.expected);
  }
}

TEST_F(DivisionsFormTest, ThePanelOpensOnlyWithWarehouseSourceAndCount) {
  auto& f = Open();
  // The steps build on each other: each one supplies what the previous message asked for, so the
  // table also fixes the order of the checks.
  struct Step {
    std::function<void()> act;
    const char* message;  // empty: the panel shows
  } steps[] = {
      {[&] { d_.Run([&] { f.editalm_codigo.SetText(""); }); }, "digite un almacn"},
      {[&] { d_.Run([&] { f.editalm_codigo.SetText("01"); }); }, "digite un producto"},
      {[&] { Source(f, "S"); }, "digite la cantidad de componentes"},
      {[&] { d_.Type(f.editcomponentes, "2"); }, ""},
  };
  for (const auto& s : steps) {
    s.act();
    // Messages raised by the step itself are dropped, so the comparison sees only what the button
    // says.
    d_.ClearMessages();
    d_.Click(f.UniButton2);
    if (*s.message) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{s.message});
      EXPECT_FALSE(f.pnlcomponentes.Visible());
    } else {
      EXPECT_TRUE(f.pnlcomponentes.Visible());
    }
  }
}

// Both searches list inactive articles too; "Aceptar" puts the chosen code in
// its box as if typed, so the box's exit runs: the source shows its cost, the
// component its description, price and cost. Nothing found: nothing taken.
TEST_F(DivisionsFormTest, TheSearchesTakeTheChosenArticleAsIfTyped) {
  // The source and the component searched for are both made inactive, so a search limited to
  // active articles would find neither.
  Exec(conn(), "update articulos set art_estado = 'I' where art_codigo in ('S', 'B')");
  auto& f = Open();
  // The second case depends on the first: the panel opens only with a source product, and that is
  // the S chosen there. B shows its article's own price 75 and last cost 33, having no stock row
  // to take a cost from, while S shows its warehouse average.
  struct Case {
    const char* name;
    std::function<void()> before;
    ui::Button* open;
    core::Tfframearticulos* frame;
    const char* buscar;
    ui::Edit* code;
    const char* expected;
    std::function<std::string()> shown;
    const char* expectedShown;
  } cases[] = {
      {"origen", [] {}, &f.UniButton1, &f.fraartorigen, "Juego", &f.editart_origen, "S",
       [&] { return f.editarticuloorigen.Text() + "|" + f.edittotal.Text(); }, "Juego de sala|80.0000"},
      {"componente",
       [&] {
         d_.Type(f.editcomponentes, "1");
         d_.Click(f.UniButton2);
       },
       &f.UniButton6, &f.fracomponente, "Mesa", &f.editart_codigoC, "B",
       [&] { return f.editart_descripcionC.Text() + "|" + f.editprecioC.Text() + "|" + f.editcostoC.Text(); },
       "Mesa MS|75|33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    d_.ClearMessages();
    d_.Click(*c.open);
    ASSERT_TRUE(c.frame->Visible());
    // Accepting an empty result must neither close the search nor touch the code box, so the user
    // can search again.
    d_.Type(c.frame->editbuscar, "NADA");
    d_.Leave();
    d_.Click(c.frame->UniButton2);
    EXPECT_TRUE(c.frame->Visible());
    EXPECT_EQ(c.code->Text(), "");
    d_.Type(c.frame->editbuscar, c.buscar);
    d_.Leave();
    // The text has to match exactly one article, since the next step chooses row 0 without
    // checking which one it is.
    ASSERT_EQ(c.frame->qryConsulta.RecordCount(), 1);
    d_.ChooseRow(c.frame->UniDBGrid1, 0);
    d_.Click(c.frame->UniButton2);
    EXPECT_FALSE(c.frame->Visible());
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(c.code->Text(), c.expected);
    EXPECT_EQ(c.shown(), c.expectedShown);
  }
  // The form has a further search frame, which neither of the two buttons may leave open.
  EXPECT_FALSE(f.framearticulo.Visible());
}

TEST_F(DivisionsFormTest, AClickOnTheWarehouseCodeLooksItsDescriptionUpAgain) {
  auto& f = Open();
  // The rename happens after the form has opened, so the new text can only appear if the click
  // reads the database again.
  Exec(conn(), "update almacenes set alm_descripcion = 'Principal renombrado' where alm_codigo = '01'");
  struct Case {
    const char* code;
    const char* message;  // empty: none
    const char* shown;
  } cases[] = {{"01", "", "Principal renombrado"}, {"99", "codigo no encontrado", ""}, {"", "", "sin tocar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The marker beside the code tells three outcomes apart: replaced by the description found,
    // emptied when the code is unknown, and left alone when there is no code.
    d_.Run([&] {
      f.editalm_codigo.SetText(c.code);
      f.editAlmacen.SetText("sin tocar");
    });
    d_.ClearMessages();
    d_.Click(f.editalm_codigo);
    EXPECT_EQ(d_.MessageTexts(),
              *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(f.editAlmacen.Text(), c.shown);
  }
}

// Neither "Nueva Trs" nor a reloaded document keeps the component list, its
// count or the row being typed; location and type stay. The rates a new
// component's price is suggested with are those of the source now shown.
TEST_F(DivisionsFormTest, ANewOrReloadedDocumentStartsWithoutComponents) {
  // Document 8 is a division with source S and a single line for B, so reloading it changes both
  // source and lines while the component list must end up empty.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo, art_codigo_origen)
 values ('01', '01', 'DV', 8, '2026-01-05', '01', 'P', 'DIVISION', 'S');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto)
 values ('01', '01', 'DV', 8, 1, '01', '01', 'B', 2, 5, 10, 10);
)sql");
  auto& f = Open();
  // With no source the rates are zero and a cost of 100 is suggested unchanged; with S reloaded it
  // becomes 147.50. Rates left over from before would make the first case fail.
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* source;
    const char* price;  // suggested for a new component costing 100
  } cases[] = {{"Nueva Trs", [&] { d_.Click(f.UniButton9); }, "", "100.00"},
               {"recarga",
                [&] {
                  d_.Type(f.edittri_codigo, "8");
                  d_.Leave();
                },
                "S", "147.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d_.Click(f.UniButton9);
    Panel(f, "2");
    Component(f, "A", "", "1", "100");
    Component(f, "", "Cojin", "1", "10");
    // The half-typed description is never confirmed with OK, which covers the input boxes apart
    // from the stored rows.
    d_.Type(f.editart_descripcionC, "a medias");
    // RowCount is one more than the number of components: 3 for the two added here, 1 for the
    // empty list expected afterwards.
    ASSERT_EQ(f.sgcomponentes.RowCount(), 3);
    d_.ClearMessages();
    c.act();
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(f.sgcomponentes.RowCount(), 1);
    EXPECT_EQ(f.sgcomponentes.Cell(0, 0) + f.sgcomponentes.Cell(1, 0), "");
    EXPECT_EQ(f.editcomponentes.Text(), "");
    EXPECT_EQ(f.editart_descripcionC.Text(), "");
    EXPECT_EQ(f.editart_origen.Text(), c.source);
    EXPECT_EQ(f.dbllocalidad.KeyValue(), "01");
    EXPECT_EQ(f.dbltipo.KeyValue(), "DV");
    EXPECT_TRUE(f.btngrabar.Enabled());
    // No code is typed, so the suggestion uses whatever source rates the form holds after the
    // action.
    d_.Type(f.editcostoC, "100");
    d_.Leave();
    EXPECT_EQ(f.editprecioC.Text(), c.price);
    d_.Click(f.UniButton10);
  }
}

TEST_F(DivisionsFormTest, TheComponentCountLimitsTheList) {
  auto& f = Open();
  Panel(f, "3");
  Component(f, "A", "", "1", "100");
  Component(f, "B", "", "2", "25");
  d_.ClearMessages();
  // A quantity of 0 is refused before the row is stored, so it uses up none of the three places
  // and the same component fits on the next try.
  Component(f, "", "Cojin", "0", "5");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"digite una cantidad"});
  Component(f, "", "Cojin", "4", "5");
  // Cells are addressed by column, then row: column 0 is the code, 1 the description and 3 the
  // cost, and row 2 is the third component.
  EXPECT_EQ(f.sgcomponentes.Cell(1, 2), "Cojin");
  EXPECT_EQ(f.sgcomponentes.Cell(3, 2), "5.00");
  d_.ClearMessages();
  // This would be a fourth row for a count of three.
  Component(f, "A", "", "1", "100");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"cantidad de componentes no valida"});
  // A row taken back is refused too on a full list.
  d_.SelectCell(f.sgcomponentes, 0, 1);
  d_.DblClick(f.sgcomponentes);
  EXPECT_EQ(f.editart_codigoC.Text(), "B");
  d_.ClearMessages();
  d_.Click(f.btnokC);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"cantidad de componentes no valida"});
  // Deleting a row makes room.
  d_.Click(f.UniButton7);
  d_.ClearMessages();
  // The list is down from three rows to two, so the OK refused a moment ago now passes.
  d_.Click(f.btnokC);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
}

// A component code whose exit never reached the server: OK looks it up and
// waits, so the row never keeps one article's cost and price under another's code.
TEST_F(DivisionsFormTest, AComponentCodeIsLookedUpBeforeOkKeepsTheRow) {
  auto& f = Open();
  Panel(f, "2");
  d_.Type(f.editart_codigoC, "A");
  d_.Leave();
  ASSERT_EQ(f.editart_descripcionC.Text(), "Sofa SF");
  // The quantity is typed under A on purpose: it belongs to the row, not to the article, and must
  // survive the lookup of B.
  d_.Type(f.editcantidadC, "2");
  // The new code and the click on OK travel in one batch without an exit event, so the handler of
  // OK meets a code that nobody has looked up yet.
  ui::Batch b;
  b.values.emplace_back(f.Id(), f.editart_codigoC.Path(), ui::ClientValue::Of(std::string("B")));
  b.events.emplace_back(f.Id(), f.btnokC.Path(), ui::EventKind::Click);
  d_.ClearMessages();
  ASSERT_EQ(d_.Send(std::move(b)), "");
  // The first OK replaces description, price and cost with B's and stops there, giving the user a
  // chance to see them before a second OK keeps the row.
  EXPECT_EQ(f.sgcomponentes.Cell(0, 0), "") << "no row yet";
  EXPECT_EQ(f.editart_descripcionC.Text(), "Mesa MS");
  EXPECT_EQ(f.editprecioC.Text(), "75");
  EXPECT_EQ(f.editcostoC.Text(), "33");
  EXPECT_EQ(f.editcantidadC.Text(), "2");
  d_.Click(f.btnokC);
  EXPECT_EQ(f.sgcomponentes.Cell(0, 0) + "|" + f.sgcomponentes.Cell(1, 0), "B|Mesa MS");
}

TEST_F(DivisionsFormTest, AceptarMovesTheComponentsWithTheirTypedCostAndAddsThemAgain) {
  auto& f = Open();
  Panel(f, "2");
  Component(f, "A", "", "1", "100");
  Component(f, "B", "", "2", "25");
  // Components in the panel are not lines yet, so the total does not react to them.
  EXPECT_EQ(f.edittotal.Text(), "80.0000") << "the source cost until the first line";
  d_.Click(f.btnaceptarC);
  EXPECT_FALSE(f.pnlcomponentes.Visible());
  ASSERT_EQ(f.Lines().size(), 2u);
  EXPECT_EQ(f.Lines()[0].artCodigo, "A");
  EXPECT_DOUBLE_EQ(f.Lines()[0].costo, 100) << "typed, not A's current 60";
  EXPECT_EQ(f.Lines()[1].artCodigo, "B");
  EXPECT_DOUBLE_EQ(f.Lines()[1].cantidad, 2);
  EXPECT_DOUBLE_EQ(f.Lines()[1].costo, 25);
  // 1 x 100 + 2 x 25 = 150. The total now comes from the lines and no longer from the source's
  // cost.
  EXPECT_EQ(f.edittotal.Text(), "150.00");
  // The panel opens again with its list intact, and accepting it appends the same two components
  // instead of replacing the lines: 2 + 2 = 4.
  d_.Click(f.UniButton2);
  d_.Click(f.btnaceptarC);
  EXPECT_EQ(f.Lines().size(), 4u);
}

// Under numbering rule `rule`, after `setup`, the two new components of a
// list of three get `first` and `second`; the first press of "Aceptar" only
// creates them, the second moves all three into the lines.
void DivisionsFormTest::ExpectCodes(const std::string& rule, const std::string& setup,
                                    const std::string& first, const std::string& second) {
  // Line 'ABC' and sub-line '07' on the source are what the new codes are built from. The setup is
  // appended to the same statement text, so a caller with nothing to prepare passes "select 1".
  Exec(conn(),
       "update articulos set lin_codigo = 'ABC', sbl_codigo = '07', art_estado = 'A', mar_codigo = 'M1' "
       "where art_codigo = 'S'; update parametros_inv set par_secuencia_articulos = '" +
           rule + "';" + setup);
  auto& f = Open();
  Panel(f, "3");
  // The apostrophe has to reach the article table unharmed. The cost of 100 at the source's rates
  // suggests 147.5, the price the created article is checked for.
  Component(f, "", "Sofa O'Brien", "1", "100");
  Component(f, "A", "", "1", "20");
  Component(f, "", "Cojin", "2", "10.5");
  d_.ClearMessages();
  d_.Click(f.btnaceptarC);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Codes are given in list order and written back into the grid; A between the two new components
  // already has one and keeps it.
  EXPECT_EQ(f.sgcomponentes.Cell(0, 0), first);
  EXPECT_EQ(f.sgcomponentes.Cell(0, 1), "A");
  EXPECT_EQ(f.sgcomponentes.Cell(0, 2), second);
  EXPECT_TRUE(f.Lines().empty()) << "the first press only creates";
  EXPECT_TRUE(f.pnlcomponentes.Visible());
  // The barcode repeats the new code, while line, sub-line, brand and status are copied from the
  // source.
  EXPECT_EQ(Q("select art_descripcion || '|' || art_codigo_barra || '|' || lin_codigo || '|' || sbl_codigo "
              "|| '|' || "
              "mar_codigo || '|' || art_estado from articulos where art_codigo = '" +
              first + "'"),
            "Sofa O'Brien|" + first + "|ABC|07|M1|A");
  // Price and last cost the component's; rates the source's.
  EXPECT_EQ(Count("articulos n join articulos s on s.cia_codigo = n.cia_codigo and s.art_codigo = 'S' "
                  "where n.art_codigo = '" +
                  first +
                  "' and n.art_precio = 147.5 and n.art_ultimo_costo = 100 and n.art_markup = s.art_markup "
                  "and n.art_porciento_itbis = s.art_porciento_itbis"),
            1);
  // One audit row is written per created article, so A adds none.
  EXPECT_EQ(
      Count(
          "proceso_ejecutado where proceso = 'autocreado' and comentario = 'componente para el producto: S'"),
      2);
  // Each row has a code by now, so nothing is left to create and this press moves the list.
  d_.Click(f.btnaceptarC);
  ASSERT_EQ(f.Lines().size(), 3u);
  EXPECT_EQ(f.Lines()[2].artCodigo, second);
  EXPECT_DOUBLE_EQ(f.Lines()[2].costo, 10.5);
  EXPECT_FALSE(f.pnlcomponentes.Visible());
}

TEST_F(DivisionsFormTest, LineRuleContinuesTheLineCounter) {
  // The counter is named 'ART' plus the code's prefix, 'ABC-', and stores the last number given:
  // 41 leads to 42 and 43.
  ExpectCodes("L", "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ARTABC-', 41)",
              "ABC-42", "ABC-43");
}

TEST_F(DivisionsFormTest, ACodeAlreadyTakenIsPassedOver) {
  // The counter stands at 41, but ABC-42 exists already, so the first component gets 43 and the
  // second moves on to 44.
  ExpectCodes("L",
              "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ARTABC-', 41);"
              "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) "
              "values ('01', '01', 'ABC-42', 'A mano')",
              "ABC-43", "ABC-44");
}

// Eight sessions list three new components each and press "Aceptar" at once.
// Every component gets a code of its own from the counter, without gaps
// beyond the code taken by hand; the counter ends at the last code given;
// every article is there with its session's description and its audit row.
TEST_F(DivisionsFormTest, SessionsCreatingComponentsAtOnceGetDistinctCodes) {
  constexpr int kSessions = 8, kEach = 3;
  struct Case {
    const char* rule;
    const char* setup;
    const char* prefix;
    int first;
    const char* taken;  // a code entered by hand in the article master
  } cases[] = {{"L",
                "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ARTABC-', 41);"
                "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) "
                "values ('01', '01', 'ABC-45', 'A mano')",
                "ABC-", 42, "ABC-45"},
               {"S", "select 1", "07-", 1, ""}};  // a counter nobody has used yet
  // One source serves both rules: its line gives the prefix "ABC-" under 'L', its sub-line "07-"
  // under 'S'.
  Exec(conn(), "update articulos set lin_codigo = 'ABC', sbl_codigo = '07' where art_codigo = 'S'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    Exec(conn(),
         std::string("update parametros_inv set par_secuencia_articulos = '") + c.rule + "';" + c.setup);
    // Counted after the setup, so the article entered by hand is part of the starting number, as
    // are the rows that the first case leaves for the second.
    const int articles = Count("articulos"), audits = Count("proceso_ejecutado where proceso = 'autocreado'");
    std::mutex mu;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> made;  // code, description
    std::vector<std::thread> threads;
    for (int s = 0; s < kSessions; ++s) {
      threads.emplace_back([&, s] {
        // An exception leaving a thread's function would end the whole test program, so it is
        // caught and kept as an error for the main thread.
        try {
          // Module, scope and driver are local to the thread and destroyed in reverse order, so
          // the driver goes while its module is still alive.
          auto mod = Session();
          core::MainModuleScope scope(*mod);
          UiDriver d;
          auto& f = d.Open<Tfdivisiondeproductos>();
          PanelIn(d, f, std::to_string(kEach));
          for (int i = 0; i < kEach; ++i)
            ComponentIn(d, f, "", "Pieza " + std::to_string(s) + "-" + std::to_string(i), "1", "10");
          // The press happens outside the lock, so the sessions really compete for the counter;
          // only the collecting of results is serialised.
          d.Click(f.btnaceptarC);
          std::lock_guard<std::mutex> lock(mu);
          // No message is expected, so whatever a session shows counts as an error.
          for (const auto& msg : d.Messages()) errors.push_back(msg.text);
          for (int i = 0; i < kEach; ++i)
            made.emplace_back(f.sgcomponentes.Cell(0, i), f.sgcomponentes.Cell(1, i));
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(mu);
          errors.push_back(e.what());
        }
      });
    }
    for (auto& t : threads) t.join();
    ASSERT_TRUE(errors.empty()) << errors.front();
    constexpr int kTotal = kSessions * kEach;
    ASSERT_EQ(made.size(), size_t{kTotal});
    std::set<std::string> codes, expected;
    // For rule 'L' the numbers run from 42 and skip 45, so 24 codes end at 66 and n stops at 67.
    // For rule 'S' they run from 1 to 24 and n stops at 25. The counter must therefore equal n - 1
    // in both cases.
    int n = c.first;
    for (; static_cast<int>(expected.size()) < kTotal; ++n)
      if (c.prefix + std::to_string(n) != c.taken) expected.insert(c.prefix + std::to_string(n));
    for (const auto& [code, descripcion] : made) {
      codes.insert(code);
      EXPECT_EQ(Q("select art_descripcion from articulos where art_codigo = '" + code + "'"), descripcion);
    }
    // Two sessions sharing a code would make this set smaller than the 24 expected, so equality
    // proves the codes distinct as well as free of gaps.
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(Q(std::string("select sec_ultimo from secuencias where sec_codigo = 'ART") + c.prefix + "'"),
              std::to_string(n - 1));
    EXPECT_EQ(Count("articulos"), articles + kTotal);
    EXPECT_EQ(Count("proceso_ejecutado where proceso = 'autocreado'"), audits + kTotal);
  }
}

// No counter for "07-" is seeded, so it has to be created on first use and start at 1.
TEST_F(DivisionsFormTest, SubLineRuleStartsANewCounter) { ExpectCodes("S", "select 1", "07-1", "07-2"); }

TEST_F(DivisionsFormTest, AnyOtherRuleGivesBareNumbers) {
  // This counter is named 'ART' with no prefix after it, so its last number 500 gives the plain
  // codes 501 and 502.
  ExpectCodes("", "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ART', 500)",
              "501", "502");
}

TEST_F(DivisionsFormTest, ASourceInTwoInventoryTypesGivesOneArticlePerTypeUnderOneCode) {
  // S now exists under inventory types 01 and 02, both in line L, whose counter stands at 9. The
  // new component must follow the source into both types while using up a single number.
  Exec(conn(), R"sql(
insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion) values ('01', '02', 'Usados');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo)
 values ('01', '02', 'S', 'Juego de sala usado', 'L', 'X');
insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ARTL-', 9);
update parametros_inv set par_secuencia_articulos = 'L';
)sql");
  auto& f = Open();
  Panel(f, "1");
  Component(f, "", "Cojin", "1", "10");
  d_.Click(f.btnaceptarC);
  EXPECT_EQ(f.sgcomponentes.Cell(0, 0), "L-10");
  // The query folds three checks into one text: two articles, types "01" and "02" joined as
  // "0102", and the component's description.
  EXPECT_EQ(Q("select count(*) || '|' || min(tpi_codigo) || max(tpi_codigo) || '|' || max(art_descripcion) "
              "from articulos where art_codigo = 'L-10'"),
            "2|0102|Cojin");
}

// Under hand-typed numbering nothing is created and nothing moves.
TEST_F(DivisionsFormTest, UnderManualNumberingAComponentWithoutCodeIsRefused) {
  Exec(conn(), "update parametros_inv set par_secuencia_articulos = 'M'");
  auto& g = Open();
  Panel(g, "2");
  // A has a code and could move on its own, yet it has to wait for the component that has none.
  Component(g, "A", "", "1", "100");
  Component(g, "", "Cojin", "1", "10");
  d_.ClearMessages();
  d_.Click(g.btnaceptarC);
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_NE(d_.LastMessage().find("Cojin"), std::string::npos) << d_.LastMessage();
  EXPECT_TRUE(g.Lines().empty());
  EXPECT_EQ(g.sgcomponentes.Cell(0, 1), "");
  // The four articles are the seeded S, A, B and Z. The next count rules out an article stored
  // with an empty code.
  EXPECT_EQ(Count("articulos"), 4);
  EXPECT_EQ(Count("articulos where coalesce(art_codigo, '') = ''"), 0);
}

// The database refuses one insert: that row keeps its empty code, the next
// one is still created.
TEST_F(DivisionsFormTest, AFailedCreationLeavesItsRowWithoutCodeWhileTheOthersGoOn) {
  // Both variants reject only the description 'FALLA', but PostgreSQL needs a separate function
  // for a trigger while the other branch uses SQLite's raise(abort).
  if (testkit::OnPostgres())
    Exec(conn(), R"sql(
create function refuse_falla() returns trigger language plpgsql as
 $$ begin if new.art_descripcion = 'FALLA' then raise exception 'falla'; end if; return new; end $$;
create trigger articulos_falla before insert on articulos for each row execute function refuse_falla();
)sql");
  else
    Exec(conn(), R"sql(
create trigger articulos_falla before insert on articulos when new.art_descripcion = 'FALLA'
 begin select raise(abort, 'falla'); end;
)sql");
  // 'X' is not one of the prefixed rules, so codes are plain numbers and creation is attempted for
  // both components.
  Exec(conn(), "update parametros_inv set par_secuencia_articulos = 'X'");
  auto& h = Open();
  Panel(h, "2");
  Component(h, "", "FALLA", "1", "10");
  Component(h, "", "Cojin", "1", "10");
  d_.ClearMessages();
  d_.Click(h.btnaceptarC);
  ASSERT_EQ(d_.Messages().size(), 1u);
  // Only the start of the message is compared, because the text after it may differ from one
  // database to the other.
  EXPECT_EQ(d_.LastMessage().rfind("proceso cancelado: ", 0), 0u) << d_.LastMessage();
  EXPECT_EQ(h.sgcomponentes.Cell(0, 0), "");
  EXPECT_FALSE(h.sgcomponentes.Cell(0, 1).empty());
  // Four seeded articles plus the one that succeeded. The failed insert leaves no audit row, and
  // since one component still has no code, nothing moves into the lines.
  EXPECT_EQ(Count("articulos"), 5);
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'autocreado'"), 1);
  EXPECT_TRUE(h.Lines().empty());
}

TEST_F(DivisionsFormTest, ASavedDivisionCarriesItsSourceAndExitTypeAndSplitsAgainstTransit) {
  auto& f = Open();
  Panel(f, "2");
  Component(f, "A", "", "1", "100");
  Component(f, "B", "", "1", "50");
  d_.Click(f.btnaceptarC);
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  // TS, the exit type, is stored in tdo_codigo_entrada next to the source's code, so posting can
  // find both on the document. Review and authorisation both start at N.
  EXPECT_EQ(
      Q("select tdo_codigo || '|' || tri_tipo || '|' || art_codigo_origen || '|' || tdo_codigo_entrada || "
        "'|' || tri_ind_revisada || '|' || tri_ind_autorizada || '|' || tri_estado from transacciones_inv"),
      "DV|DIVISION|S|TS|N|N|P");
  // The expected value is read through the database as well, so both sides are written out the
  // same way whatever the engine prints for 150.
  EXPECT_EQ(Q("select sum(dti_costo_total) from transacciones_inv_detalle"), Q("select 150.0"));
  db::Query q(&conn());
  // Each component's cost is debited to the account of its sub-line, X for A and Y for B, and the
  // sum is credited to the transit account T: 100 + 50 = 150, so the entry balances.
  q.SQL.SetText(
      "select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable order by tdc_item");
  q.Open();
  struct Entry {
    const char* account;
    double debit, credit;
  } expected[] = {{"X", 100, 0}, {"Y", 50, 0}, {"T", 0, 150}};
  for (const auto& e : expected) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("cat_codigo").AsString(), e.account);
    EXPECT_DOUBLE_EQ(q.FieldByName("tdc_debito").AsFloat(), e.debit);
    EXPECT_DOUBLE_EQ(q.FieldByName("tdc_credito").AsFloat(), e.credit);
    q.Next();
  }
  // No further row may follow, such as a second transit entry.
  EXPECT_TRUE(q.Eof());

  // Reloaded whole; once the source is gone it warns and the save is refused.
  const std::string numero = f.edittri_codigo.Text();
  // The stock runs out after the save, so the reload meets a document that was valid when it was
  // stored.
  Exec(conn(), "update articulos_almacen set ara_existencia = 0 where art_codigo = 'S'");
  d_.Click(f.UniButton9);
  EXPECT_EQ(f.editart_origen.Text(), "");
  d_.ClearMessages();
  d_.Type(f.edittri_codigo, numero);
  d_.Leave();
  // The missing stock is only a warning on reload: source and lines are still filled in, so the
  // document can be read.
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"producto sin existencia"});
  EXPECT_EQ(f.editart_origen.Text(), "S");
  EXPECT_EQ(f.editarticuloorigen.Text(), "Juego de sala");
  EXPECT_EQ(f.Lines().size(), 2u);
  d_.ClearMessages();
  // The save runs the stock check again on its own, whether or not the warning was noticed.
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"producto sin existencia"});
}

TEST_F(DivisionsFormTest, ADivisionWithoutLinesIsRefusedWhateverSourceCostIsShown) {
  auto& f = Open();
  // The total box shows the source's cost while there are no lines, so it can hold a positive
  // number. nullptr leaves that 80.0000 in place; the other cases write a text that is no number
  // and a larger amount. The save must go by the lines each time.
  struct Case {
    const char* shown;
  } cases[] = {{nullptr}, {"*"}, {"500.00"}};
  Source(f, "S");
  for (const auto& c : cases) {
    if (c.shown) d_.Run([&] { f.edittotal.SetText(c.shown); });
    SCOPED_TRACE(f.edittotal.Text());
    d_.ClearMessages();
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"total no valido"});
    EXPECT_EQ(Count("transacciones_inv"), 0);
  }
}

TEST_F(DivisionsFormTest, OnlyDivisionNumbersLoadAndPrintMarksThemPrinted) {
  // Both documents have type DV and one line, but only number 8 is marked 'DIVISION'. It is also
  // authorised, which DV demands before printing, and starts as not printed.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo)
 values ('01', '01', 'DV', 7, '2026-01-05', '01', 'P', 'NORMAL');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo, art_codigo_origen, tri_ind_autorizada, tri_ind_impresa)
 values ('01', '01', 'DV', 8, '2026-01-05', '01', 'P', 'DIVISION', 'S', 'S', 'N');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto)
 values ('01', '01', 'DV', 7, 1, '01', '01', 'A', 1, 10, 10, 10);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto)
 values ('01', '01', 'DV', 8, 1, '01', '01', 'B', 2, 5, 10, 10);
)sql");
  auto& f = Open();
  d_.Type(f.edittri_codigo, "7");
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), "transaccion no encontrada");
  // The refused number is removed from its box, so the form does not go on showing a document it
  // has not loaded.
  EXPECT_EQ(f.edittri_codigo.Text(), "");
  d_.ClearMessages();
  d_.Type(f.edittri_codigo, "8");
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_EQ(f.Lines().size(), 1u);
  d_.Click(f.UniButton8);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The report is dereferenced further down, so the test has to stop here if printing produced
  // none.
  ASSERT_TRUE(f.ppReport1);
  EXPECT_EQ(f.qrybuscatransaccion.RecordCount(), 1);
  EXPECT_EQ(f.qrybuscatransaccion.FieldByName("art_descripcion_origen").AsString(), "Juego de sala");
  // Every text in its box and the rows apart, with values as long as their columns hold too.
  EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, false), std::vector<std::string>{});
  // The mark is set on the printed document alone. Number 7 was inserted without the column, hence
  // the coalesce.
  EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv where tri_codigo = 8"), "S");
  EXPECT_EQ(Q("select coalesce(tri_ind_impresa, 'N') from transacciones_inv where tri_codigo = 7"), "N");
  // Printing writes the mark, so this checks that its transaction was ended and not left open on
  // the connection.
  EXPECT_FALSE(conn().InTransaction());
}

TEST_F(DivisionsFormTest, TheMenuCommandShowsTheForm) {
  inventory::RegisterInventoryDocumentForms();
  const core::MenuCommand* c = core::FindMenuCommand("Divisindeproductos1");
  ASSERT_NE(c, nullptr);
  Tfdivisiondeproductos* f = nullptr;
  // The form is created through the registered target, as the menu does it, and the cast yields
  // null if the target leads to a different form.
  d_.Run([&] {
    ui::Form& form = core::FindMenuTarget(*c)();
    form.Show();
    f = dynamic_cast<Tfdivisiondeproductos*>(&form);
  });
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "División de productos");
  EXPECT_EQ(f->dbltipo.KeyValue(), "DV");
  d_.CloseForm(*f);
  // Menu targets are registered outside the fixture and would outlast this test, so they are taken
  // out by name.
  for (const char* target : {"fajustesdeinventario", "fdivisiondeproductos", "fentradaporincaute",
                             "ftransferenciadeinventario", "ftransferenciadeinventarioporreevaluacion"})
    core::UnregisterMenuTarget(target);
}

// A number box of the component panel that holds no number refuses at the
// box, in Spanish, and never echoes what was typed.
TEST_F(DivisionsFormTest, ANumberBoxOfTheComponentsRefusesTextThatIsNoNumberInSpanish) {
  struct Case {
    const char* what;
    // A function instead of a reference, because the form is opened anew in each case and its
    // boxes do not exist when the table is built.
    ui::Edit& (*box)(Tfdivisiondeproductos&);
    bool panel;  // typed in the component panel, then OK (else before it opens)
  };
  const Case cases[] = {
      {"components", [](Tfdivisiondeproductos& f) -> ui::Edit& { return f.editcomponentes; }, false},
      {"quantity", [](Tfdivisiondeproductos& f) -> ui::Edit& { return f.editcantidadC; }, true},
      {"cost", [](Tfdivisiondeproductos& f) -> ui::Edit& { return f.editcostoC; }, true},
      {"price", [](Tfdivisiondeproductos& f) -> ui::Edit& { return f.editprecioC; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A driver and module per case keep rejected text and focus from carrying over into the next
    // one.
    UiDriver d;
    d.session().SetMainModule(Session());
    auto& f = d.Open<Tfdivisiondeproductos>();
    if (c.panel) {
      PanelIn(d, f, "2");
      ASSERT_TRUE(f.pnlcomponentes.Visible());
      d.Type(f.editart_codigoC, "A");
      d.Leave();
      // The boxes are first filled with valid values, so the one overwritten with "_" below is the
      // only reason for OK to refuse.
      d.Type(f.editcantidadC, "1");
      d.Type(f.editcostoC, "100");
      d.Type(f.editprecioC, "150");
      d.ClearMessages();
      d.Type(c.box(f), "_");
      d.Click(f.btnokC);
      EXPECT_EQ(f.sgcomponentes.Cell(0, 0), "") << "no line is added";
    } else {
      SourceIn(d, f, "S");
      // The count is read when the button is pressed, so bad text there keeps the panel closed.
      d.Type(f.editcomponentes, "_");
      d.Click(f.UniButton2);
      EXPECT_FALSE(f.pnlcomponentes.Visible());
    }
    // Exactly one message is allowed, and the focus must be back on the box at fault, not on the
    // button that was clicked.
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"Valor numérico no válido"});
    EXPECT_EQ(d.Focused(), &c.box(f));
  }
}

}  // namespace
}  // namespace balemo::inventorytest
