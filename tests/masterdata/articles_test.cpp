// The article master: code rules with their counters, typed codes, required
// classification, defaults, fields locked by posted lines, the copies to other
// companies when articles are shared, the price proposal and the audit row.
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "../core/core_fixture.h"
#include "masterdata/uarticulos.h"
#include "state_steps.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Drives the article form through a UI driver and checks what it shows, which messages it gives
// and which rows it leaves in the database. A test usually prepares rows with SQL, opens the form,
// clicks and types as a user would, and then reads both the form's dataset and the tables. The
// fixtures build on each other: this one supplies rights, classification rows and companies,
// ArticleStateTest adds one complete article, and ArticleSearchTest adds more articles to search
// among. Parameters, rights and masks are set before the click that reads them, and loops over
// cases put the data back to a known state first. Refused saves are checked twice, by the message
// and by the absence of written rows, counter steps and audit rows.
class ArticlesTest : public CoreTest {
 protected:
  // Company 01 gets exactly one unit, line, sub-line, brand and model, and tests rely on that: a
  // new article is offered a code when there is a single candidate. Companies 02, 03 and 04 are
  // there so that a shared article has three copies, which is where the expected counts of 4 come
  // from.
  ArticlesTest() {
    Exec(conn(),
         "update usuarios set usr_crea_articulo = 'S', usr_modifica_articulo = 'S', usr_borra_articulo = 'S';"
         "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('UN', 'Unidad');"
         "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Ferreteria');"
         "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) "
         "values ('01', 'L1', 'S1', 'Clavos');"
         "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Acme');"
         "insert into modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion) "
         "values ('01', 'M1', 'O1', 'Estandar');"
         "insert into companias (cia_codigo, cia_descripcion) values ('02', 'Dos'), ('03', 'Tres'), ('04', "
         "'Cuatro');");
  }
  // Sets the code rule on every row of parametros_inv. As the tests below show, an empty value
  // numbers from the plain counter, L and S put the line or sub-line code in front, and M leaves
  // the code to the user.
  void Numbering(const std::string& tipo) {
    Exec(conn(), "update parametros_inv set par_secuencia_articulos = " + db::QuotedStr(tipo));
  }
  // A new article saved with what NewRecord proposes.
  void SaveNew(UiDriver& d, Tfarticulos& f, const std::string& typed = "") {
    // The new record has to be open before a code is typed into it.
    d.Click(f.framenavegador1.btnnuevo);
    // An empty text means that the form chooses the code. A typed one makes sense under rule M,
    // because the code box stays locked for the other rules that are tested.
    if (!typed.empty()) d.Type(f.dbCodigo, typed);
    d.Click(f.framenavegador1.btnguardar);
  }
  // One driver for the whole test, so messages pile up across steps and loops call ClearMessages.
  // Tests that need a form opened afresh for each case create a local driver instead.
  UiDriver d_;
};

// Each case sets a rule and a counter, saves one new article and compares the code, the number
// behind it and the texts built from them.
TEST_F(ArticlesTest, GeneratedCodesFollowTheCodeRuleAndSkipTakenCodes) {
  struct Case {
    const char* tipo;
    const char* fixture;
    const char* code;
    // The bare counter value kept in art_id, without the prefix that the rule puts in front of the
    // code.
    const char* artId;
  };
  // The next code is the counter plus one, moved on while it is taken. Counter 4 gives 5; rule L
  // with no counter row starts at L1-1; the counter named ARTS1- at 6 gives S1-7. With the counter
  // at 2 and code 3 already present the result is 4. In the last case the counter stands under
  // company 0, and 10 is skipped because company 03 has it, giving 11.
  const Case cases[] = {
      {"", "insert into secuencias values ('01', 'ART', 4)", "5", "5"},
      {"L", "", "L1-1", "1"},
      {"S", "insert into secuencias values ('01', 'ARTS1-', 6)", "S1-7", "7"},
      // Typed earlier by hand in this company.
      {"",
       "insert into secuencias values ('01', 'ART', 2);"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo) values ('01', '01', '3')",
       "4", "4"},
      // Shared articles: a code taken in another company is not free either.
      {"",
       "insert into secuencias values ('0', 'ART', 9);"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo) values ('03', '01', '10')",
       "11", "11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.code);
    // Articles, counters and audit rows are emptied, so each case counts from its own fixture and
    // the expected single audit row belongs to this save.
    Exec(conn(), "delete from articulos; delete from secuencias; delete from proceso_ejecutado;");
    Numbering(c.tipo);
    // Tests the first character, so an empty fixture text runs no SQL.
    if (*c.fixture) Exec(conn(), c.fixture);
    UiDriver d;
    auto& f = d.Open<Tfarticulos>();
    SaveNew(d, f);
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    // The barcode repeats the code, and the description is put together from the names of line,
    // sub-line and brand. The filter on art_id leaves out the row that a fixture inserted by hand,
    // which has none, so the query returns the saved article alone.
    EXPECT_EQ(std::string(c.code) + "|" + c.artId + "|" + c.code + "|Ferreteria Clavos Acme",
              Q("select art_codigo || '|' || art_id || '|' || art_codigo_barra || '|' || art_descripcion "
                "from articulos where cia_codigo = '01' and art_id is not null"));
    // One audit row per save, even in the shared case, where copies are written to other
    // companies.
    EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'articulo'"));
  }
}

// X is taken in the session's own company and Y in company 02, and the two refusals are worded
// differently. A-1 is free everywhere and must be saved.
TEST_F(ArticlesTest, TypedCodesMustBeFreeInEveryCompanySharingArticles) {
  struct Case {
    const char* typed;
    const char* message;  // nullptr: saved
  };
  const Case cases[] = {
      {"A-1", nullptr},
      {"X", "El código de artículo ya existe: X"},
      {"Y", "El código de artículo ya existe en la compañía 02: Y"},
  };
  // Set before the form opens, so that the code box accepts typing.
  Numbering("M");
  // The counter row under company 0 goes with sharing here: the saved A-1 is expected in four
  // companies at the end.
  Exec(conn(),
       "insert into secuencias values ('0', 'ART', 0);"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values "
       "('01', '01', 'X', 'Antes'), ('02', '01', 'Y', 'Otra');");
  auto& f = d_.Open<Tfarticulos>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d_.ClearMessages();
    SaveNew(d_, f, c.typed);
    if (c.message) {
      // Stops the test when the count is wrong, so the text compared next is known to be the one
      // message of this save.
      ASSERT_EQ(1u, d_.Messages().size());
      EXPECT_EQ(c.message, d_.LastMessage());
      // A refused save keeps the new record open, and the cancel that follows ends it so that the
      // next case can start another.
      EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
      d_.Click(f.framenavegador1.btncancelar);
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      // Once saved, the code can no longer be typed over, not even under manual numbering.
      EXPECT_TRUE(f.dbCodigo.Locked());
    }
  }
  // The refused X must not have overwritten the row that already had the code.
  EXPECT_EQ("Antes", Q("select art_descripcion from articulos where cia_codigo = '01' and art_codigo = 'X'"));
  EXPECT_EQ("4", Q("select count(*) from articulos where art_codigo = 'A-1'"));  // here and its three copies
}

// Only manual numbering opens the code of a new article, and takes the user there.
TEST_F(ArticlesTest, ManualNumberingAsksForTheCodeFirst) {
  // Runs the same steps under manual numbering and under two automatic rules, each with its own
  // driver, because the update text that is examined belongs to the latest click.
  for (const char* tipo : {"M", "", "L"}) {
    SCOPED_TRACE(tipo);
    Numbering(tipo);
    UiDriver d;
    auto& f = d.Open<Tfarticulos>();
    d.Click(f.framenavegador1.btnnuevo);
    const bool manual = std::string(tipo) == "M";
    EXPECT_EQ(!manual, f.dbCodigo.Locked());
    // The cursor move is looked for in the update sent to the browser: both the focus operation
    // and the name dbCodigo must be present. The comparison with manual works both ways, so for
    // the automatic rules it fails if both are found.
    EXPECT_EQ(manual, d.LastUpdate().find(R"("op":"focus")") != std::string::npos &&
                          d.LastUpdate().find(R"("c":"dbCodigo")") != std::string::npos)
        << d.LastUpdate();
  }
}

// The system's message names the code; the box that stops the save keeps
// its "STOP!!!" and says what to do.
TEST_F(ArticlesTest, RequiredCodesAreCheckedInOrder) {
  // Lists the fields to blank, the first message and the text of the box that stops the save.
  struct Case {
    std::vector<const char*> blank;
    const char* message;
    const char* stop;
  };
  // Where two fields are blank, just the one checked earlier is named: sub-line before brand, unit
  // before line. Putting both in one case is what proves the order.
  const Case cases[] = {
      {{"mod_codigo"}, "modelo", "STOP!!! El artículo no se grabó: indique el modelo y grabe de nuevo"},
      {{"sbl_codigo", "mar_codigo"},
       "sublinea",
       "STOP!!! El artículo no se grabó: indique la sublínea y grabe de nuevo"},
      {{"unm_codigo", "lin_codigo"},
       "unidad de medida",
       "STOP!!! El artículo no se grabó: indique la unidad de medida y grabe de nuevo"},
  };
  // The counter starts at 0 so that the end of the test can show that refused saves did not use up
  // a number.
  Exec(conn(), "insert into secuencias values ('01', 'ART', 0)");
  auto& f = d_.Open<Tfarticulos>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnnuevo);
    // The fields are cleared after the new record has been filled with proposals, otherwise the
    // single unit, line and sub-line would come back and nothing would be missing.
    d_.Run([&] {
      for (const char* field : c.blank) f.qrydatos.FieldByName(field).Clear();
    });
    d_.Click(f.framenavegador1.btnguardar);
    // Two messages per refusal, in this order: the short one naming the code, then the box.
    ASSERT_EQ(2u, d_.Messages().size());
    EXPECT_EQ(c.message, d_.Messages()[0].text);
    EXPECT_EQ(c.stop, d_.LastMessage());
    EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
    d_.Click(f.framenavegador1.btncancelar);
  }
  EXPECT_EQ("0", Q("select count(*) from articulos"));
  // After three refused saves the counter is unchanged, so either no number was drawn or it was
  // given back.
  EXPECT_EQ("0", Q("select sec_ultimo from secuencias"));
}

// The classification codes must name rows of their catalogues, a sublinea of
// the article's line and a model of its brand: a code left by a catalogue row
// removed meanwhile, or sent by a forged screen, is refused and nothing is written.
TEST_F(ArticlesTest, ClassificationCodesMustExistInTheirCatalogues) {
  // One wrong code per case, with the field it goes into and the message expected for it.
  struct Case {
    const char* field;
    const char* value;
    const char* message;
  };
  // L9 and M9 exist nowhere, while S2 and O2 do exist but under another line and another brand, so
  // a lookup by code alone would accept them. The quote and dashes in the unit code must travel as
  // plain data, and the message has to repeat them unchanged.
  const Case cases[] = {
      {"unm_codigo", "ZZ' --", "No existe la unidad de medida: ZZ' --"},
      {"lin_codigo", "L9", "No existe la línea: L9"},
      {"sbl_codigo", "S2", "No existe la sublínea en la línea: S2"},  // S2 is of line L2
      {"mar_codigo", "M9", "No existe la marca: M9"},
      {"mod_codigo", "O2", "No existe el modelo en la marca: O2"},  // O2 is of brand M2
  };
  // Adds the second line and brand with their own children. With two lines and two brands present,
  // a new article cannot count on those codes being proposed, so the loop below fills in all five
  // itself.
  Exec(conn(),
       "insert into secuencias values ('01', 'ART', 0);"
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L2', 'Pinturas');"
       "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) "
       "values ('01', 'L2', 'S2', 'Esmaltes');"
       "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M2', 'Otra');"
       "insert into modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion) "
       "values ('01', 'M2', 'O2', 'Grande');");
  auto& f = d_.Open<Tfarticulos>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnnuevo);
    d_.Run([&] {
      // Five valid codes are written first and the wrong one last. The case's field is therefore
      // set twice and the later value wins, so each save has a single fault.
      for (auto [field, value] : {std::pair{"unm_codigo", "UN"},
                                  {"lin_codigo", "L1"},
                                  {"sbl_codigo", "S1"},
                                  {"mar_codigo", "M1"},
                                  {"mod_codigo", "O1"},
                                  {c.field, c.value}})
        f.qrydatos.FieldByName(field).SetAsString(value);
    });
    d_.Click(f.framenavegador1.btnguardar);
    // Comparing the whole list, not just the last text, also proves that no second message
    // follows.
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
    d_.Click(f.framenavegador1.btncancelar);
  }
  // Five refusals must leave no article, no counter step and no audit row.
  EXPECT_EQ("0", Q("select count(*) from articulos"));
  EXPECT_EQ("0", Q("select sec_ultimo from secuencias"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
}

// Looks at a new record before it is saved: which codes are proposed, what the description boxes
// show and which values come from the parameters.
TEST_F(ArticlesTest, ANewArticleTakesTheOnlyActiveRowsAndTheParameters) {
  // The update covers a company that already has its accounting parameters and the insert one that
  // has none, so the inventory account is 1-05 either way. The second brand is added to take away
  // the single choice of brand.
  Exec(conn(),
       "update parametros_con set cat_inventario = '1-05' where cia_codigo = '01';"
       "insert into parametros_con (cia_codigo, cat_inventario) select '01', '1-05' "
       "where not exists (select 1 from parametros_con where cia_codigo = '01');"
       "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M2', 'Otra');");
  // Set before the new record is started, because the two percentages checked below are filled in
  // at that moment.
  m().gr_itbis = 18;
  auto& f = d_.Open<Tfarticulos>();
  d_.Click(f.framenavegador1.btnnuevo);
  auto v = [&f](const char* field) { return f.qrydatos.FieldByName(field).AsString(); };
  // Unit, line and sub-line have one candidate each and are proposed. There are two brands, so the
  // brand stays blank, and so does the model, even though only one model exists: it belongs to a
  // brand that has not been chosen.
  EXPECT_EQ("UN|L1|S1||", v("unm_codigo") + "|" + v("lin_codigo") + "|" + v("sbl_codigo") + "|" +
                              v("mar_codigo") + "|" + v("mod_codigo"));
  EXPECT_EQ("Unidad|Ferreteria|Clavos",
            f.editunidadmedida.Text() + "|" + f.editlinea.Text() + "|" + f.editsublinea.Text());
  // The same 18 is used both as the markup on cost and as the itbis percentage of the article.
  EXPECT_EQ(18.0, f.qrydatos.FieldByName("art_markup_costo").AsFloat());
  EXPECT_EQ(18.0, f.qrydatos.FieldByName("art_porciento_itbis").AsFloat());
  EXPECT_EQ("1-05|S|S|N|A", v("cat_codigo") + "|" + v("art_controla_existencia") + "|" +
                                v("art_ind_impuesto") + "|" + v("art_ind_ensamblado") + "|" +
                                v("art_estado"));
}

// What matters is the state of the line: article A has a line in state A and is locked, whereas B
// has one in state P and stays open.
TEST_F(ArticlesTest, PostedLinesLockDescriptionReferenceAndStockControl) {
  Exec(conn(),
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values "
       "('01', '01', 'A', 'Con movimientos'), ('01', '01', 'B', 'Sin movimientos');"
       "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
       "art_codigo, dti_estado) values ('01', '01', 'EN', 1, 1, 'A', 'A'), ('01', '01', 'EN', 2, 1, 'B', "
       "'P');");
  auto& f = d_.Open<Tfarticulos>();
  // A is visited again after B, so the test sees the lock being set, lifted and set again on the
  // same form, not just decided once when it opens.
  for (const auto& [code, locked] : {std::pair{"A", true}, {"B", false}, {"A", true}}) {
    SCOPED_TRACE(code);
    d_.Run([&] { f.getArticulo(code); });
    d_.Click(f.framenavegador1.btneditar);
    EXPECT_EQ(locked, f.textos["editdescripcion"].Locked());
    EXPECT_EQ(locked, f.textos["editreferencia"].Locked());
    // The stock box works the other way round: it is disabled where the text boxes are locked.
    EXPECT_EQ(!locked, f.chkexistencia.Enabled());
    d_.Click(f.framenavegador1.btncancelar);
  }
  d_.Click(f.framenavegador1.btnnuevo);
  // The article shown last was locked, and a new one must not inherit that.
  EXPECT_FALSE(f.textos["editdescripcion"].Locked());
}

// The article, its copies, the counter and the audit row commit together.
TEST_F(ArticlesTest, CopiesToOtherCompaniesAreAllOrNothing) {
  // Makes the last step of a save fail on purpose. The new article gets code 1 and barcode 1, but
  // company 04 already has a row with barcode 1, so the unique index rejects the copy there. The
  // code Z itself does not clash, which keeps the check for taken codes out of the way.
  Exec(conn(),
       "insert into secuencias values ('0', 'ART', 0);"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_codigo_barra) values ('04', '01', "
       "'Z', '1');"
       "create unique index ux_test_barra on articulos (cia_codigo, art_codigo_barra);");
  auto& f = d_.Open<Tfarticulos>();
  SaveNew(d_, f);
  EXPECT_EQ(1u, d_.Messages().size());
  EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
  // The one row is the fixture's Z: the article of company 01 went away together with the failed
  // copy.
  EXPECT_EQ("1", Q("select count(*) from articulos"));
  EXPECT_EQ("0", Q("select sec_ultimo from secuencias"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));

  // Frees the barcode, so that the same open record can be saved again without typing anything.
  Exec(conn(), "update articulos set art_codigo_barra = 'Z' where art_codigo = 'Z'");
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The second try gets code 1 again, because the first one gave its number back, and the article
  // now stands in four companies.
  EXPECT_EQ("4", Q("select count(distinct cia_codigo) from articulos where art_codigo = '1'"));
  EXPECT_EQ("1", Q("select sec_ultimo from secuencias"));
  // The copies carry no counter value of their own.
  EXPECT_EQ("3|0", Q("select count(*) || '|' || count(art_id) from articulos where art_codigo = '1' "
                     "and cia_codigo <> '01'"));
  // An edit reaches the copies.
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(f.textos["editdescripcion"], "Clavo de acero");
  d_.Click(f.framenavegador1.btnguardar);
  // Four rows carry the new text: the article itself and its three copies.
  EXPECT_EQ("4", Q("select count(*) from articulos where art_descripcion = 'Clavo de acero'"));
}

// The right is checked when the new record is asked for, not at the save, so the form never enters
// editing.
TEST_F(ArticlesTest, WithoutTheCreateRightNoArticleStarts) {
  Exec(conn(), "update usuarios set usr_crea_articulo = 'N'");
  auto& f = d_.Open<Tfarticulos>();
  d_.Click(f.framenavegador1.btnnuevo);
  ASSERT_EQ(1u, d_.Messages().size());
  EXPECT_EQ("no tiene acceso", d_.LastMessage());
  EXPECT_FALSE(f.Editing());
}

// Typing a margin recalculates the price from cost. The cases cover the plain result, rounding to
// a step, a zero margin and an article without a cost row.
TEST_F(ArticlesTest, TheMarginsProposeAPriceFromTheMainWarehouseCost) {
  struct Case {
    bool costRow;
    double markup;
    int step;
    double expected;
  };
  // With cost 100, the 18 stored as markup on cost and a margin of 30, the price is 100 x 1.18 x
  // 1.30 = 153.4. A step of 5 brings it to 155, and a step of 0 leaves it alone. With no margin or
  // no cost there is nothing to calculate from, and the old price of 42 stays.
  const Case cases[] = {
      {true, 30, 0, 153.4},
      {true, 30, 5, 155},
      {true, 0, 0, 42},
      {false, 30, 0, 42},
  };
  Exec(conn(),
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_precio, art_markup_costo) "
       "values ('01', '01', 'P', 42, 18)");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.markup) + " " + std::to_string(c.step));
    // Stock rows, price and margin go back to their starting values, so a result of 42 means that
    // the form left the price untouched.
    Exec(conn(),
         "delete from articulos_almacen; update articulos set art_precio = 42, art_markup = 0;"
         "update parametros_inv set par_aproximacion = " +
             std::to_string(c.step));
    if (c.costRow)
      Exec(conn(),
           "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, "
           "ara_costo_promedio) values ('01', '01', '01', 'P', 100)");
    UiDriver d;
    auto& f = d.Open<Tfarticulos>();
    d.Run([&] { f.getArticulo("P"); });
    d.Click(f.framenavegador1.btneditar);
    d.Type(f.margenes["UniDBEdit11"], std::to_string(c.markup));
    // Leaving the box completes the entry; the price is read after that.
    d.Leave();
    EXPECT_NEAR(c.expected, f.qrydatos.FieldByName("art_precio").AsFloat(), 1e-9);
  }
}

// Adds one complete article, K, for tests that work on an existing record: state changes, copies,
// prices, components, stock and purchases.
class ArticleStateTest : public ArticlesTest {
 protected:
  // K has all five classification codes, so a save inside a state change passes the required-code
  // checks. Its barcode differs from its code, which lets the copy test tell a kept barcode from
  // one that was generated.
  ArticleStateTest() {
    Exec(
        conn(),
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, lin_codigo, "
        "sbl_codigo, mar_codigo, mod_codigo, art_estado, art_codigo_barra) values "
        "('01', '01', 'K', 'Kit', 'UN', 'L1', 'S1', 'M1', 'O1', 'A', 'BAR-K');");
  }
  // Opens the form and loads K. The load goes through the driver's Run, like other direct calls on
  // the form. Loops call this again to return to K after a case has moved elsewhere.
  Tfarticulos& Shown() {
    auto& f = d_.Open<Tfarticulos>();
    d_.Run([&] { f.getArticulo("K"); });
    return f;
  }
  // What a grid cell of the query's current row shows.
  static std::string Cell(ui::DBGrid& g, db::Query& q, const std::string& field) {
    // Formats the value as the grid would. When the field has no column, or its column has no
    // formatter, the raw text is returned, so a missing mask shows up as an unexpected text and
    // not as a crash.
    const ui::GridColumn* col = g.Column(field);
    const db::Value& v = q.FieldByName(field).AsValue();
    return col && col->Format ? col->Format(v) : v.AsString();
  }
  // Presses the state button and accepts the question that follows. The outcome is left to the
  // caller, since it can be a change or a refusal.
  void Confirm(Tfarticulos& f) {
    d_.Click(f.btnestado);
    d_.Click(f.frameestado.btnAceptar);
  }
};

// Each fixture puts one possible obstacle in the way of K. The refusals must leave state, caption
// and audit as they were; the others must complete.
TEST_F(ArticleStateTest, InactivationIsRefusedByStockAndPendingDocuments) {
  struct Case {
    const char* fixture;
    const char* message;  // nullptr: inactivated
  };
  // Stock is judged by its sum over the warehouses: 5 alone blocks, while 5 and -5 add up to 0 and
  // do not. An invoice blocks in state P but not in state A, and returns and inventory documents
  // in state P block too, each with its own message.
  const Case cases[] = {
      {"insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) "
       "values "
       "('01', '01', '01', 'K', 5)",
       "stop!!! hay existencia"},
      {"insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) "
       "values "
       "('01', '01', '01', 'K', 5), ('01', '02', '01', 'K', -5)",
       nullptr},
      {"insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado) "
       "values ('01', '01', 'FT', 1, 'P');"
       "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, art_codigo) "
       "values ('01', '01', 'FT', 1, 1, 'K')",
       "stop!!! hay fts pendientes"},
      {"insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado) "
       "values ('01', '01', 'FT', 1, 'A');"
       "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, art_codigo) "
       "values ('01', '01', 'FT', 1, 1, 'K')",
       nullptr},
      {"insert into devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_estado) values "
       "('01', '01', 'DV', 1, 'P');"
       "insert into devoluciones_ventas_detalle (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dde_item, "
       "art_codigo) values ('01', '01', 'DV', 1, 1, 'K')",
       "stop!!! hay dv pendientes"},
      {"insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_estado) values "
       "('01', '01', 'EN', 1, 'P');"
       "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
       "art_codigo) values ('01', '01', 'EN', 1, 1, 'K')",
       "stop!!! hay tri pendientes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "inactivated");
    // Detail rows are deleted before their headers, and K is made active again because some cases
    // inactivate it.
    Exec(
        conn(),
        "delete from articulos_almacen; delete from facturas_detalle; delete from facturas;"
        "delete from devoluciones_ventas_detalle; delete from devoluciones_ventas;"
        "delete from transacciones_inv_detalle; delete from transacciones_inv; delete from proceso_ejecutado;"
        "update articulos set art_estado = 'A';");
    Exec(conn(), c.fixture);
    UiDriver d;
    auto& f = d.Open<Tfarticulos>();
    d.Run([&] { f.getArticulo("K"); });
    d.Click(f.btnestado);
    d.Click(f.frameestado.btnAceptar);
    if (c.message) {
      ASSERT_EQ(1u, d.Messages().size());
      EXPECT_EQ(c.message, d.LastMessage());
      // Reads state and audit count in one text. K is the sole article in this fixture, so the
      // query gives one row.
      EXPECT_EQ("A|0",
                Q("select art_estado || '|' || (select count(*) from proceso_ejecutado) from articulos"));
      EXPECT_EQ("Inactivar", f.btnestado.Caption());
    } else {
      EXPECT_EQ("proceso completado", d.LastMessage());
      EXPECT_EQ("I", Q("select art_estado from articulos"));
      EXPECT_EQ("Activar", f.btnestado.Caption());
      // A completed change leaves two audit rows, one for the saved article and one for the action
      // itself.
      EXPECT_EQ("1|1", Q("select sum(case when proceso = 'articulo' then 1 else 0 end) || '|' || "
                         "sum(case when proceso = 'Inactivar' then 1 else 0 end) from proceso_ejecutado"));
    }
  }
}

// Another session saves a pending invoice of the article while it is being
// inactivated: the trigger stands for that save, landing at the first write
// the inactivation makes to the article. The checks must see it.
TEST_F(ArticleStateTest, ADocumentSavedDuringTheInactivationKeepsTheArticleActive) {
  // The trigger may fire on several updates, so each insert first checks that the row is not there
  // yet. Without that, a second update would try to insert invoice 9 again.
  const std::string save =
      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado) "
      "select '01', '01', 'FT', 9, 'P' where not exists (select 1 from facturas where fac_codigo = 9);"
      "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, art_codigo) "
      "select '01', '01', 'FT', 9, 1, 'K' where not exists (select 1 from facturas_detalle where fac_codigo "
      "= 9);";
  // PostgreSQL wants the body in a function that the trigger executes, while the other provider
  // takes the statements inside the trigger itself. The SQL saved is the same in both.
  if (conn().provider() == db::Provider::PostgreSQL)
    Exec(conn(), "create function guardar_factura() returns trigger language plpgsql as $$ begin " + save +
                     " return new; end $$;"
                     "create trigger guardar_factura after update on articulos for each row "
                     "execute function guardar_factura();");
  else
    Exec(conn(), "create trigger guardar_factura after update on articulos begin " + save + " end;");
  auto& f = Shown();
  Confirm(f);
  // The invoice does not exist until the article is first updated, so this message appears only if
  // the pending documents are looked up after that write.
  EXPECT_EQ("stop!!! hay fts pendientes", d_.LastMessage());
  // The refusal comes after a write, so state A here shows that the write was undone.
  EXPECT_EQ("A|0", Q("select art_estado || '|' || (select count(*) from proceso_ejecutado) from articulos"));
  EXPECT_EQ("Inactivar", f.btnestado.Caption());
}

TEST_F(ArticleStateTest, ActivationIsNotCheckedAndAFailedChangeLeavesNothing) {
  // Stock of 5 would refuse an inactivation, which makes it a good witness that activation does
  // not look at stock.
  Exec(
      conn(),
      "update articulos set art_estado = 'I';"
      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) values "
      "('01', '01', '01', 'K', 5)");
  auto& f = Shown();
  EXPECT_EQ("Activar", f.btnestado.Caption());
  Confirm(f);
  EXPECT_EQ("A", Q("select art_estado from articulos"));
  // One row for the saved article and one for the action, as for an inactivation.
  EXPECT_EQ("2", Q("select count(*) from proceso_ejecutado"));

  // A blank classification fails the save inside the change: all of it is rolled back.
  Exec(
      conn(),
      "delete from articulos_almacen; delete from proceso_ejecutado; update articulos set mod_codigo = null");
  // Loads K again, so the form works with the blank model that was just written behind its back.
  d_.Run([&] { f.getArticulo("K"); });
  d_.ClearMessages();
  Confirm(f);
  ASSERT_FALSE(d_.Messages().empty());
  // Position 0 means that the message starts with this text; the reason that follows it is not
  // fixed here.
  EXPECT_EQ(0u, d_.LastMessage().find("proceso cancelado :")) << d_.LastMessage();
  EXPECT_EQ("A|0", Q("select art_estado || '|' || (select count(*) from proceso_ejecutado) from articulos"));
  // After the failure the form must not be left in edit mode, where a later save could write half
  // of the change.
  EXPECT_FALSE(f.Editing());
}

// A changed inventory account must be a detail account of the company, as a
// supplier's must: a summary account is refused when picked, by double click
// or "Aceptar", and the search stays open; one that became a summary account
// after the pick is refused at the save.
// An account left as it was is not checked again.
TEST_F(ArticleStateTest, AChangedAccountMustBeADetailAccount) {
  // Account 1 has type G, a summary account, and 1-01 has type D, a detail one. K points to VIEJA,
  // which is not in the chart, so checking an unchanged account would make the first edit below
  // fail.
  Exec(conn(),
       "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values "
       "('01', '1', 'Activos', 'G'), ('01', '1-01', 'Inventario', 'D');"
       "update articulos set cat_codigo = 'VIEJA'");  // no longer in the chart
  auto& f = Shown();
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(f.textos["editdescripcion"], "Kit grande");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("Kit grande|VIEJA", Q("select art_descripcion || '|' || cat_codigo from articulos"));
  struct Case {
    const char* picked;  // from the account search
    bool dblClick;       // else "Aceptar"
    // The accepted pick comes last on purpose: the refused ones expect the article still to have
    // VIEJA.
    const char* why;     // nullptr: taken
  } cases[] = {{"1", true, "La cuenta no es de detalle: 1"},
               {"1", false, "La cuenta no es de detalle: 1"},
               {"1-01", true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picked) + (c.dblClick ? " double click" : " Aceptar"));
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btneditar);
    d_.Click(f.btncuenta);
    ASSERT_TRUE(f.framecuenta.Visible());
    // Locate puts the query on the wanted account, and its record number then gives the grid row.
    // Record numbers start at 1 and grid rows at 0, hence the minus one: record 1 is row 0.
    ASSERT_TRUE(f.framecuenta.qryConsulta.Locate("codigo", {db::Value(c.picked)}));
    d_.ChooseRow(f.framecuenta.UniDBGrid1, f.framecuenta.qryConsulta.RecNo() - 1);
    if (c.dblClick)
      d_.DblClick(f.framecuenta.UniDBGrid1);
    else
      d_.Click(f.framecuenta.unibutton2);
    if (c.why) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.why});
      EXPECT_TRUE(f.framecuenta.Visible());
      // A refused pick must not touch the field, not even in the open edit.
      EXPECT_EQ("VIEJA", f.qrydatos.FieldByName("cat_codigo").AsString());
      // Ends the edit, so the next case can start its own.
      d_.Click(f.framenavegador1.btncancelar);
      EXPECT_EQ("VIEJA", Q("select cat_codigo from articulos"));
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_FALSE(f.framecuenta.Visible());
      EXPECT_EQ(c.picked, f.qrydatos.FieldByName("cat_codigo").AsString());
      d_.Click(f.framenavegador1.btnguardar);
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(c.picked, Q("select cat_codigo from articulos"));
    }
  }
  // An account that became a summary account after it was picked is still
  // refused by the save.
  Exec(conn(),
       "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values "
       "('01', '1-02', 'Mercancia', 'D')");
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btneditar);
  d_.Click(f.btncuenta);
  ASSERT_TRUE(f.framecuenta.qryConsulta.Locate("codigo", {db::Value("1-02")}));
  d_.ChooseRow(f.framecuenta.UniDBGrid1, f.framecuenta.qryConsulta.RecNo() - 1);
  d_.DblClick(f.framecuenta.UniDBGrid1);
  ASSERT_EQ("1-02", f.qrydatos.FieldByName("cat_codigo").AsString());
  // Changes the account between the pick and the save. The pick was valid when it was made, so
  // only a second check at the save can catch this.
  Exec(conn(), "update catalogo_cuentas set cat_tipo = 'G' where cat_codigo = '1-02'");
  d_.Click(f.framenavegador1.btnguardar);
  ASSERT_EQ(1u, d_.Messages().size());
  // Looks for the text anywhere in the message, since the save may put other words around it.
  EXPECT_NE(std::string::npos, d_.LastMessage().find("La cuenta no es de detalle")) << d_.LastMessage();
  EXPECT_EQ(db::DataSetState::Edit, f.qrydatos.State());
  d_.Click(f.framenavegador1.btncancelar);
  // The value saved by the last good case is still there, and 1-02 was not written.
  EXPECT_EQ("1-01", Q("select cat_codigo from articulos"));
}

// Goes through the copy three times: abandoned and then completed, refused because the code
// exists, and refused for lack of the create right.
TEST_F(ArticleStateTest, ACopyKeepsBarcodeAndStateNeedsTheCreateRightAndIsAudited) {
  Exec(conn(), "update articulos set art_estado = 'I', art_id = 7");
  auto& f = Shown();
  // The back arrow leaves without copying.
  d_.Click(f.btncopiar);
  ASSERT_TRUE(f.pnlcopiar.Visible());
  d_.Click(f.btncopiarregresar);
  EXPECT_FALSE(f.pnlcopiar.Visible());
  d_.Click(f.btncopiar);
  d_.Type(f.editcodigo, "K2");
  d_.Click(f.btncopiarok);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The form moves on to the copy after making it.
  EXPECT_EQ("K2", f.qrydatos.FieldByName("art_codigo").AsString());
  // The case expression turns a null art_id into an empty text, because joining a null would make
  // the whole result null.
  EXPECT_EQ("Kit|BAR-K|I|",
            Q("select art_descripcion || '|' || art_codigo_barra || '|' || art_estado || '|' || "
              "case when art_id is null then '' else 'id' end from articulos where art_codigo = 'K2'"));
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'Copiar articulo'"));

  // The form was left on K2, so K is loaded again before the same code is tried a second time.
  d_.Run([&] { f.getArticulo("K"); });
  d_.Click(f.btncopiar);
  d_.Type(f.editcodigo, "K2");
  d_.Click(f.btncopiarok);
  EXPECT_EQ("El código nuevo ya existe: K2", d_.LastMessage());
  // After the refusal the form shows K2, the article that already has the code, although the copy
  // was started from K.
  EXPECT_EQ("K2", f.qrydatos.FieldByName("art_codigo").AsString());

  Exec(conn(), "update usuarios set usr_crea_articulo = 'N'");
  // A second driver opens its own form after the right has been taken away, so nothing held by the
  // first form can affect the result.
  UiDriver d;
  auto& g = d.Open<Tfarticulos>();
  d.Run([&] { g.getArticulo("K"); });
  d.Click(g.btncopiar);
  d.Type(g.editcodigo, "K3");
  d.Click(g.btncopiarok);
  EXPECT_EQ("no tiene acceso", d.LastMessage());
  EXPECT_EQ("0", Q("select count(*) from articulos where art_codigo = 'K3'"));
}

// Types quantity and cost into the component grid, where they are columns 2 and 3, and expects 3 x
// 10 = 30 as the total. The row also gets state A without anyone typing it.
TEST_F(ArticleStateTest, AComponentRowTotalsItsCost) {
  auto& f = Shown();
  d_.Click(f.btncomponente);
  ASSERT_TRUE(f.pnlarticuloensamblado.Visible());
  d_.Click(f.componentes.nuevo);
  d_.TypeCell(f.grdcomponentes, 0, 0, "C1");
  d_.TypeCell(f.grdcomponentes, 0, 2, "3");
  d_.TypeCell(f.grdcomponentes, 0, 3, "10");
  d_.Click(f.componentes.grabar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("K|C1|30|A",
            Q("select art_codigo || '|' || art_codigo_componente || '|' || cast(art_total as integer) "
              "|| '|' || are_estado from articulos_ensamblados"));
}

// Picking a line with a single sub-line, or a sub-line, gives an article
// without a sales margin the sub-line's margin; minimums never go below 0.
TEST_F(ArticlesTest, PickedSubLinesProposeMargins) {
  // Gives the sub-line's margin, the margin already on the article and the three margins expected
  // after the pick.
  struct Case {
    double subLineMargin;
    double typedMargin;
    const char* expected;  // art_markup|art_margen_minimo_venta|art_markup_credito
  };
  // A margin of 30 goes to the article and both minimums become 25, five less. With 3 the same
  // step would give -2, so they stop at 0. An article that already has 12 keeps it, and its
  // minimums are left at 0.
  const Case cases[] = {{30, 0, "30|25|25"}, {3, 0, "3|0|0"}, {30, 12, "12|0|0"}};
  // L2 gets a single sub-line, so choosing the line settles the sub-line as well, and with it the
  // margin.
  Exec(conn(),
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L2', 'Pinturas');"
       "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) "
       "values ('01', 'L2', 'S2', 'Esmaltes');");
  auto& f = d_.Open<Tfarticulos>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Exec(conn(), "update sublineas set sbl_markup_vendedor = " + std::to_string(c.subLineMargin));
    d_.Click(f.framenavegador1.btnnuevo);
    // The typed margin is set before the line is picked, because the pick decides by what it finds
    // there.
    d_.Run([&] { f.qrydatos.FieldByName("art_markup").SetAsFloat(c.typedMargin); });
    d_.Click(f.btnlinea);
    ASSERT_TRUE(f.framelineas.Visible());
    ASSERT_TRUE(f.framelineas.qryConsulta.Locate("codigo", {db::Value("L2")}));
    d_.ChooseRow(f.framelineas.UniDBGrid1, f.framelineas.qryConsulta.RecNo() - 1);
    d_.DblClick(f.framelineas.UniDBGrid1);
    EXPECT_FALSE(f.framelineas.Visible());
    // Codes and description boxes must change together; otherwise the user would see L1's names
    // beside L2's codes.
    EXPECT_EQ("L2|S2|Pinturas|Esmaltes", f.qrydatos.FieldByName("lin_codigo").AsString() + "|" +
                                             f.qrydatos.FieldByName("sbl_codigo").AsString() + "|" +
                                             f.editlinea.Text() + "|" + f.editsublinea.Text());
    // Cuts the value to a whole number, so the three margins can be compared as one short text.
    auto n = [&f](const char* field) { return std::to_string(int(f.qrydatos.FieldByName(field).AsFloat())); };
    EXPECT_EQ(c.expected,
              n("art_markup") + "|" + n("art_margen_minimo_venta") + "|" + n("art_markup_credito"));
    d_.Click(f.framenavegador1.btncancelar);
  }
}

// Sessions saving articles at the same time get distinct codes from the shared counter.
TEST_F(ArticlesTest, SessionsSavingAtOnceGetDistinctCodes) {
  constexpr int kSessions = 8, kEach = 3;
  Exec(conn(), "insert into secuencias values ('0', 'ART', 0)");
  // Guards the errors list, which the threads share; each thread keeps its own module, driver and
  // form.
  std::mutex mu;
  std::vector<std::string> errors;
  std::vector<std::thread> threads;
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&] {
      try {
        // Each thread signs in separately and makes its module the current one through the scope,
        // which must outlive the driver and the form; being declared first, it is destroyed after
        // them.
        auto mod = SignedInModule(db_);
        core::MainModuleScope scope(*mod);
        UiDriver d;
        auto& f = d.Open<Tfarticulos>();
        for (int i = 0; i < kEach; ++i) {
          d.Click(f.framenavegador1.btnnuevo);
          d.Click(f.framenavegador1.btnguardar);
        }
        // The messages are copied out under the lock, so a refused save in any thread is reported
        // by the main thread.
        std::lock_guard<std::mutex> lock(mu);
        for (const auto& msg : d.Messages()) errors.push_back(msg.text);
      } catch (const std::exception& e) {
        // An exception that left the thread function would end the whole program, so its text is
        // kept as an error instead.
        std::lock_guard<std::mutex> lock(mu);
        errors.push_back(e.what());
      }
    });
  }
  // The threads use local variables by reference, so they must finish before this function goes
  // on. After the joins the list can be read without the lock.
  for (auto& t : threads) t.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  const int total = kSessions * kEach;
  EXPECT_EQ(std::to_string(total),
            Q("select count(distinct art_codigo) from articulos where cia_codigo = '01'"));
  // A counter at exactly 24 means that no number was drawn twice and none was lost.
  EXPECT_EQ(std::to_string(total), Q("select sec_ultimo from secuencias"));
  // 24 articles in 4 companies make 96 rows.
  EXPECT_EQ(std::to_string(total * 4), Q("select count(*) from articulos"));
}

// Enters a price for a second unit of K and checks both the saved row and what the grid shows for
// it.
TEST_F(ArticleStateTest, UnitPricesKeepTheUnitsDescription) {
  Exec(conn(), "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('CJ', 'Caja de 12')");
  auto& f = Shown();
  d_.Click(f.btnprecio);
  ASSERT_TRUE(f.pnlpreciounm.Visible());
  d_.Click(f.precios.nuevo);
  d_.TypeCell(f.grdpreciounm, 0, 0, "CJ");
  // Column 1 takes the price; column 0 takes the unit's code, and column 2 shows the state.
  d_.TypeCell(f.grdpreciounm, 0, 1, "1250.5");
  d_.Click(f.precios.grabar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The unit's description is stored in the price row itself, next to the code, and the state is
  // filled in as A.
  EXPECT_EQ("K|CJ|A|Caja de 12", Q("select art_codigo || '|' || unm_codigo || '|' || uma_estado || '|' || "
                                   "unm_descripcion from unidades_medidas_articulos"));
  // Multiplying by 100 before the cast compares two decimals without depending on how the database
  // writes them: 1250.5 becomes 125050.
  EXPECT_EQ("125050", Q("select cast(art_precio * 100 as integer) from unidades_medidas_articulos"));
  // The grid names the unit by its description and the state by its word.
  EXPECT_EQ("Caja de 12", f.grdpreciounm.CellText(0, 0));
  EXPECT_EQ("Activo", f.grdpreciounm.CellText(0, 2));
}

// Opens the stock window under a visible and a hidden cost mask and compares the cells as the grid
// formats them.
TEST_F(ArticleStateTest, StockPerWarehouseShowsCostsOnlyToUsersWhoMaySeeThem) {
  // Different stock and cost in the two warehouses make a swapped row visible, and the 18 percent
  // lies behind the second cost column.
  Exec(conn(),
       "insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Norte');"
       "update articulos set art_referencia = 'KR', art_porciento_itbis = 18 where art_codigo = 'K';"
       "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
       "ara_costo_promedio) values ('01', '01', '01', 'K', 4, 100), ('01', '02', '01', 'K', 2.5, 50);");
  m().gsFormat = "#,0.00";
  // The mask the sign-in gives users with usr_ver_costo 'S' and 'N'.
  struct Case {
    const char* mask;
    const char* cost;
    const char* withTax;
  } cases[] = {{"#,0.00", "100.00", "118.00"}, {"*", "*", "*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    // The mask is changed before the form is opened and the stock window shown, so the columns are
    // formatted with this case's value.
    m().gsFormatCosto = c.mask;
    auto& f = Shown();
    d_.Click(f.btnExistencia);
    auto& ara = f.frameara;
    ASSERT_TRUE(ara.Visible());
    // The box is hidden here but still filled: code, description and reference of the article
    // whose stock is listed.
    EXPECT_FALSE(ara.editbuscar.Visible());
    EXPECT_EQ(ara.editbuscar.Text(), "K | Kit | KR");
    std::vector<std::string> almacenes;
    for (ara.qryConsulta.First(); !ara.qryConsulta.Eof(); ara.qryConsulta.Next())
      almacenes.push_back(ara.qryConsulta.FieldByName("alm_codigo").AsString() + "=" +
                          ara.qryConsulta.FieldByName("ara_existencia").AsString());
    EXPECT_EQ(almacenes, (std::vector<std::string>{"01=4", "02=2.5"}));
    // The loop ran to the end of the query, so the cursor has to go back before the cells of
    // warehouse 01 are read.
    ara.qryConsulta.First();
    // Quantities use the general mask and stay readable when the costs are hidden.
    EXPECT_EQ(Cell(ara.UniDBGrid1, ara.qryConsulta, "ara_existencia"), "4.00");
    EXPECT_EQ(Cell(ara.UniDBGrid1, ara.qryConsulta, "ara_costo_actual"), c.cost);
    // 100 plus 18 percent gives 118.00; the hidden mask must cover this column too, since the cost
    // could be worked out from it.
    EXPECT_EQ(Cell(ara.UniDBGrid1, ara.qryConsulta, "art_costo_masitbis"), c.withTax);
    d_.Click(ara.UniButton2);
    EXPECT_FALSE(ara.Visible());
  }
}

// Five documents and six lines, of which three lines must be listed. The same rows are then read
// under both cost masks.
TEST_F(ArticleStateTest, PurchasesListPendingAndPostedPurchaseLinesNewestFirst) {
  Exec(
      conn(),
      "update articulos set art_porciento_itbis = 18 where art_codigo = 'K';"
      "insert into articulos (cia_codigo, tpi_codigo, art_codigo) values ('01', '01', 'X');"
      "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values "
      "('01', 'CO', 'Compra', 'CO'), ('01', 'CL', 'Compra local', 'CO'), ('01', 'AE', 'Ajuste', 'AJ');"
      "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferreteria Central');"
      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, "
      "sup_codigo, tri_estado) values "
      "('01', '01', 'CO', 1, '2026-01-10', '01', 'S1', 'A'), ('01', '01', 'CO', 2, '2026-03-05', '01', 'S1', "
      "'P'), ('01', '01', 'CL', 3, '2026-03-05', '01', 'S1', 'A'), ('01', '01', 'CO', 4, '2026-04-01', '01', "
      "'S1', 'N'), ('01', '01', 'AE', 5, '2026-05-01', '01', null, 'A');");
  // Document number, article and unit cost. Document 2 has a line for K and one for X, so listing
  // the wrong article would add a row.
  const char* lines[][3] = {{"1", "K", "100"}, {"2", "K", "50"}, {"2", "X", "7"},
                            {"3", "K", "10"},  {"4", "K", "1"},  {"5", "K", "2"}};
  for (const auto& l : lines) {
    // The document type follows from the number: 3 is CL, 5 is AE and the others are CO. One side
    // is made a std::string because comparing two char pointers would compare addresses.
    const std::string tdo = l[0] == std::string("3") ? "CL" : l[0] == std::string("5") ? "AE" : "CO";
    Exec(conn(),
         std::string("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, "
                     "dti_item, tpi_codigo, art_codigo, alm_codigo, dti_cantidad, dti_costo_unitario) values "
                     "('01', '01', '") +
             tdo + "', " + l[0] + ", " + (l[1] == std::string("K") ? "1" : "2") + ", '01', '" + l[1] +
             "', '01', 3, " + l[2] + ")");
  }
  m().gsFormat = "#,0.00";
  struct Case {
    const char* mask;
    const char* cost;
    const char* withTax;
  } cases[] = {{"#,0.00", "50.00", "59.00"}, {"*", "*", "*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    m().gsFormatCosto = c.mask;
    auto& f = Shown();
    d_.Click(f.btnCompras);
    ASSERT_TRUE(f.pnlcompras.Visible());
    auto& q = f.qrycompras;
    std::vector<std::string> seen;
    for (q.First(); !q.Eof(); q.Next())
      seen.push_back(q.FieldByName("tdo_codigo").AsString() + q.FieldByName("tri_codigo").AsString() + " " +
                     q.FieldByName("tri_estado").AsString() + " " + q.FieldByName("sup_nombre").AsString());
    // Voided purchases, adjustments and other articles stay out; same date by type then number.
    EXPECT_EQ(seen, (std::vector<std::string>{"CL3 A Ferreteria Central", "CO2 P Ferreteria Central",
                                              "CO1 A Ferreteria Central"}));
    q.First();
    // The second row is CO2, with unit cost 50, so the last column is 50 x 1.18 = 59.00.
    q.Next();
    EXPECT_EQ(Cell(f.grdcompras, q, "dti_cantidad"), "3.00");
    EXPECT_EQ(Cell(f.grdcompras, q, "dti_costo_unitario"), c.cost);
    EXPECT_EQ(Cell(f.grdcompras, q, "costo_masitbis"), c.withTax);
    d_.Click(f.btncomprasregresar);
    EXPECT_FALSE(f.pnlcompras.Visible());
    // Going back also closes the query, so the next opening reads the purchases again.
    EXPECT_FALSE(q.Active());
  }
}

// The button does nothing under either value of the right: no message, no deleted row, no audit
// row, and K stays on screen.
TEST_F(ArticleStateTest, BorrarNeverDeletesAnArticleWhateverTheUsersRight) {
  for (const char* right : {"S", "N"}) {
    SCOPED_TRACE(right);
    Exec(conn(), std::string("update usuarios set usr_borra_articulo = '") + right + "'");
    auto& f = Shown();
    d_.Click(f.framenavegador1.btnborrar);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ("1", Q("select count(*) from articulos where art_codigo = 'K'"));
    EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
    EXPECT_EQ(f.qrydatos.FieldByName("art_codigo").AsString(), "K");
  }
}

// Adds articles that the search must tell apart: one active, one inactive, and one of another
// company with a similar description.
class ArticleSearchTest : public ArticleStateTest {
 protected:
  // T2 begins with the same word as T but belongs to company 02, so a search that forgot the
  // company would find it.
  ArticleSearchTest() {
    Exec(conn(),
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
         "art_estado, unm_codigo, lin_codigo, sbl_codigo, mar_codigo, mod_codigo) values "
         "('01', '01', 'T', 'Tornillo', 'T-3', 'A', 'UN', 'L1', 'S1', 'M1', 'O1'),"
         "('01', '01', 'J', 'Junta vieja', 'JV', 'I', 'UN', 'L1', 'S1', 'M1', 'O1'),"
         "('02', '01', 'T2', 'Tornillo de otra', '', 'A', 'UN', 'L1', 'S1', 'M1', 'O1');");
  }
  // Searches by description and leaves the cursor on the first row found, if any.
  void Search(Tfarticulos& f, const std::string& text) {
    d_.Type(f.framearticulos.editbuscar, text);
    // The search runs when the box is left, so this has to come before the result is looked at.
    d_.Leave();
    // Row 0 exists only when something was found. With an empty result no row is chosen, and the
    // caller's accept has nothing to act on.
    if (!f.framearticulos.qryConsulta.IsEmpty()) d_.ChooseRow(f.framearticulos.UniDBGrid1, 0);
  }
};

// The search finds inactive articles too and only the session company's; its
// "Aceptar" shows the chosen one, "Cerrar" and an empty result leave the shown one.
TEST_F(ArticleSearchTest, TheSearchShowsTheChosenArticle) {
  struct Case {
    const char* text;
    bool accept;
    const char* shown;  // the article shown afterwards
    bool searchOpen;
  };
  // Junta is inactive and is found all the same. The third text fits just the article of company
  // 02, so K stays and the window remains open for another try.
  const Case cases[] = {
      {"Junta", true, "J", false},
      {"Tornillo", true, "T", false},
      {"Tornillo de otra", true, "K", true},  // another company's: nothing found, the search stays
      {"Tornillo", false, "K", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.accept ? " aceptar" : " cerrar"));
    // Brings back K, because a case that accepts leaves the form on another article.
    auto& f = Shown();
    d_.ClearMessages();
    d_.Click(f.btnarticulo);
    ASSERT_TRUE(f.framearticulos.Visible());
    Search(f, c.text);
    d_.Click(c.accept ? f.framearticulos.UniButton2 : f.framearticulos.UniButton1);
    EXPECT_EQ(c.shown, f.qrydatos.FieldByName("art_codigo").AsString());
    EXPECT_EQ(c.searchOpen, f.framearticulos.Visible());
    // Looking up an article must not start an edit.
    EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
  }
  // A loaded article is shown whole: its boxes, its state button, and it may be edited.
  auto& f = Shown();
  d_.Click(f.btnarticulo);
  Search(f, "Junta");
  d_.Click(f.framearticulos.UniButton2);
  // J is inactive, so the button has to offer the opposite action; a caption left over from K
  // would read Inactivar.
  EXPECT_EQ("Activar", f.btnestado.Caption());
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(f.textos["editdescripcion"], "Junta de goma");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("Junta de goma", Q("select art_descripcion from articulos where art_codigo = 'J'"));
}

// An edit in progress is never thrown away by the search: the button waits for
// the edit to end, and a search left open closes when the edit begins.
TEST_F(ArticleSearchTest, TheSearchWaitsForTheEditToEnd) {
  auto& f = Shown();
  d_.Click(f.btnarticulo);
  ASSERT_TRUE(f.framearticulos.Visible());
  d_.Click(f.framenavegador1.btnnuevo);
  EXPECT_FALSE(f.framearticulos.Visible());
  d_.Click(f.btnarticulo);
  EXPECT_FALSE(f.framearticulos.Visible());
  // The press on the search button left the new record as it was.
  EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
  d_.Click(f.framenavegador1.btncancelar);
  d_.Click(f.btnarticulo);
  // After the cancel the same button works again.
  EXPECT_TRUE(f.framearticulos.Visible());
}

// A component picked from the search takes the article's code and its
// description with its reference; its total is its cost times its quantity.
TEST_F(ArticleSearchTest, AComponentIsPickedFromTheSearch) {
  struct Case {
    const char* picked;    // searched by description; nullptr: typed code below
    const char* typed;     // code typed in the grid
    const char* quantity;  // typed
    const char* cost;
    const char* message;  // nullptr: saved
    const char* row;      // component|description|tenths of the quantity|total, as saved
  };
  // Totals are quantity times cost: 2.5 x 4 = 10 and 4 x 1.5 = 6. The quantity is compared in
  // tenths, so 2.5 reads as 25 without depending on how decimals are printed. An inactive article
  // is accepted as a component, and a typed code gets the same description as a picked one.
  const Case cases[] = {
      {"Tornillo", nullptr, "3", "10", nullptr, "T|Tornillo T-3|30|30"},
      {"Junta", nullptr, "2.5", "4", nullptr, "J|Junta vieja JV|25|10"},
      {nullptr, "T", "4", "1.5", nullptr, "T|Tornillo T-3|40|6"},
      {"Kit", nullptr, "1", "1", "Un artículo no puede ser componente de sí mismo", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked ? c.picked : c.typed);
    // The saved row is read by kit alone, so the one left by the previous case has to go first.
    Exec(conn(), "delete from articulos_ensamblados");
    auto& f = Shown();
    d_.ClearMessages();
    d_.Click(f.btncomponente);
    ASSERT_TRUE(f.pnlarticuloensamblado.Visible());
    d_.Click(f.componentes.nuevo);
    if (c.picked) {
      d_.Click(f.btncompbuscar);
      // The search takes the place of the components panel, which must come back once a row has
      // been accepted.
      EXPECT_FALSE(f.pnlarticuloensamblado.Visible());
      ASSERT_TRUE(f.framearticulos.Visible());
      Search(f, c.picked);
      d_.Click(f.framearticulos.UniButton2);
      EXPECT_FALSE(f.framearticulos.Visible());
      ASSERT_TRUE(f.pnlarticuloensamblado.Visible());
    } else {
      d_.TypeCell(f.grdcomponentes, 0, 0, c.typed);
    }
    // Quantity and cost are typed after the component is chosen, into the same open row.
    d_.TypeCell(f.grdcomponentes, 0, 2, c.quantity);
    d_.TypeCell(f.grdcomponentes, 0, 3, c.cost);
    d_.Click(f.componentes.grabar);
    // The article shown stays the kit.
    EXPECT_EQ("K", f.qrydatos.FieldByName("art_codigo").AsString());
    if (c.message) {
      EXPECT_EQ(c.message, d_.LastMessage());
      // The refused row is still open for correction, and the cancel below drops it before the
      // next case.
      EXPECT_EQ(db::DataSetState::Insert, f.qryarticulo_ensamblado.State());
      EXPECT_EQ("0", Q("select count(*) from articulos_ensamblados"));
      d_.Click(f.componentes.cancelar);
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(c.row, Q("select art_codigo_componente || '|' || art_descripcion || '|' || "
                         "cast(art_cantidad * 10 as integer) || '|' || cast(art_total as integer) "
                         "from articulos_ensamblados where art_codigo = 'K'"));
    }
  }
}

// "Cerrar" on a component search goes back to the components, the row still open.
TEST_F(ArticleSearchTest, ClosingTheComponentSearchReturnsToTheComponents) {
  auto& f = Shown();
  d_.Click(f.btncomponente);
  d_.Click(f.componentes.nuevo);
  d_.Click(f.btncompbuscar);
  Search(f, "Tornillo");
  d_.Click(f.framearticulos.UniButton1);
  EXPECT_TRUE(f.pnlarticuloensamblado.Visible());
  EXPECT_EQ(db::DataSetState::Insert, f.qryarticulo_ensamblado.State());
  // The row is still open but has received nothing from the search.
  EXPECT_TRUE(f.qryarticulo_ensamblado.FieldByName("art_codigo_componente").IsNull());
  // The back arrow drops the open row.
  d_.Click(f.componentes.regresar);
  EXPECT_FALSE(f.pnlarticuloensamblado.Visible());
  // Neither closing the search nor going back saved the row.
  EXPECT_EQ("0", Q("select count(*) from articulos_ensamblados"));
}

// Which controls work with no article, on an article shown, while it is
// edited and on a new one: "x" enabled, "." disabled, in the order listed.
TEST_F(ArticleStateTest, ButtonsFollowTheStateOfTheArticle) {
  auto& f = d_.Open<Tfarticulos>();
  auto& nav = f.framenavegador1;
  // The position in this list is the position in the expected strings, so a control added in the
  // middle shifts every string below.
  const std::vector<ui::Control*> controls = {
      &nav.btnnuevo,    &nav.btneditar, &nav.btnguardar, &nav.btnborrar, &f.btnarticulo,
      &f.btnlinea,      &f.btnunidad,   &f.btncuenta,    &f.btnprecio,   &f.btncomponente,
      &f.btnExistencia, &f.btnCompras,  &f.btnestado,    &f.btncopiar};
  // While editing, the enabled ones are save, line, unit and account: "..x..xxx......". With K
  // shown it is the reverse, and the panels, the state change and the copy open up too. Loading a
  // code that does not exist takes the form back to the state without an article.
  ExpectStates(
      {
          {"sin articulo", [] {}, "x...x........."},
          {"nuevo", [&] { d_.Click(nav.btnnuevo); }, "..x..xxx......"},
          {"nuevo cancelado", [&] { d_.Click(nav.btncancelar); }, "x...x........."},
          {"mostrado", [&] { d_.Run([&] { f.getArticulo("K"); }); }, "xx.xx...xxxxxx"},
          {"editando", [&] { d_.Click(nav.btneditar); }, "..x..xxx......"},
          {"guardado", [&] { d_.Click(nav.btnguardar); }, "xx.xx...xxxxxx"},
          {"codigo inexistente", [&] { d_.Run([&] { f.getArticulo("NO"); }); }, "x...x........."},
      },
      controls);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // With nothing shown the actions do nothing, even when asked.
  d_.Click(f.btnestado);
  d_.Click(nav.btneditar);
  // The state question did not open, and the dataset is still just browsing, so both clicks were
  // ignored.
  EXPECT_FALSE(f.frameestado.Visible());
  EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
}

// The prices and components panels act on their own rows: saving and
// cancelling while a row is open, the rest while none is; editing the article
// closes them and drops a row left open.
TEST_F(ArticleStateTest, SubRecordPanelsFollowTheStateOfTheirRows) {
  auto& f = Shown();
  // Describes one panel by pointers to its controls, so a single loop can test both. buscar is
  // null for prices, which have no search button.
  struct Panel {
    const char* name;
    ui::Button *open, *nuevo, *editar, *grabar, *cancelar, *borrar, *buscar;
    ui::DBEditGrid* grid;
    int priceColumn;
    const char* table;
  };
  // The price stands in column 1 of the prices grid, and the cost in column 3 of the components
  // grid.
  const Panel panels[] = {
      {"precios", &f.btnprecio, &f.precios.nuevo, &f.precios.editar, &f.precios.grabar,
       &f.precios.cancelar, &f.precios.borrar, nullptr, &f.grdpreciounm, 1, "unidades_medidas_articulos"},
      {"componentes", &f.btncomponente, &f.componentes.nuevo, &f.componentes.editar, &f.componentes.grabar,
       &f.componentes.cancelar, &f.componentes.borrar, &f.btncompbuscar, &f.grdcomponentes, 3, "articulos_ensamblados"},
  };
  for (const auto& p : panels) {
    SCOPED_TRACE(p.name);
    // The order new, edit, save, cancel, delete and, if present, search fixes the letters of the
    // expected strings.
    std::vector<ui::Control*> buttons = {p.nuevo, p.editar, p.grabar, p.cancelar, p.borrar};
    if (p.buscar) buttons.push_back(p.buscar);
    auto states = [&] { return EnabledMap(buttons); };
    // The search button, when there is one, works only while a row is open.
    const std::string openRow = p.buscar ? "..xx.x" : "..xx.";
    // With a saved row and none open, new, edit and delete work: "xx..x". With no rows at all,
    // only new does.
    const std::string rest = p.buscar ? "xx..x." : "xx..x";
    const std::string empty = p.buscar ? "x....." : "x....";
    d_.Click(*p.open);
    EXPECT_EQ(empty, states());
    d_.Click(*p.nuevo);
    EXPECT_EQ(openRow, states());
    // UN serves both panels: it is the unit in one and is simply taken as the component's code in
    // the other.
    d_.TypeCell(*p.grid, 0, 0, "UN");
    d_.TypeCell(*p.grid, 0, p.priceColumn, "5");
    d_.Click(*p.grabar);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(rest, states());
    // "Editar" opens the saved row for typing.
    d_.Click(*p.editar);
    EXPECT_EQ(openRow, states());
    d_.TypeCell(*p.grid, 0, p.priceColumn, "7");
    d_.Click(*p.grabar);
    // The two tables name the amount differently, and the column number is enough to tell which
    // panel is being tested.
    const std::string column = p.priceColumn == 1 ? "art_precio" : "art_costo";
    // One row exists at this point, so the query needs no filter; 7 instead of 5 proves that the
    // edit reached it.
    EXPECT_EQ("7", Q("select cast(" + column + " as integer) from " + p.table));
    d_.Click(*p.borrar);
    EXPECT_EQ("0", Q(std::string("select count(*) from ") + p.table));
    // Deleting the last row takes the buttons back to the state of an empty panel.
    EXPECT_EQ(empty, states());
    // A row left open is dropped when the article's own edit begins.
    d_.Click(*p.nuevo);
    d_.TypeCell(*p.grid, 0, 0, "UN");
    d_.Click(f.framenavegador1.btneditar);
    // Both panels are checked in both rounds, since starting the article's edit has to close
    // whichever was open.
    EXPECT_FALSE(f.pnlpreciounm.Visible());
    EXPECT_FALSE(f.pnlarticuloensamblado.Visible());
    // The open row had a code typed into it, and it must not have been saved on the way out.
    EXPECT_EQ("0", Q(std::string("select count(*) from ") + p.table));
    // Leaves the article's edit, so the next panel can be opened.
    d_.Click(f.framenavegador1.btncancelar);
  }
}

// "Más" holds the other prices and flags, saved and audited with the article,
// and the costs, shown under the user's cost mask and never typed; components' costs are masked too.
TEST_F(ArticleStateTest, TheMorePanelKeepsTheOtherFieldsAndMasksCosts) {
  // The article's last cost and the component's cost are both 10, which is why one expected text
  // serves for both below.
  Exec(conn(),
       "update articulos set art_costo_promedio = 1234.5, art_ultimo_costo = 10 where art_codigo = 'K';"
       "insert into articulos_ensamblados (cia_codigo, tpi_codigo, art_codigo, art_codigo_componente, "
       "art_cantidad, art_costo, art_total) values ('01', '01', 'K', 'C1', 2.5, 10, 25)");
  m().gsFormat = "#,0.00";
  struct Case {
    const char* mask;
    const char* average;
    const char* last;
  } cases[] = {{"#,0.00", "1,234.50", "10.00"}, {"*", "*", "*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    m().gsFormatCosto = c.mask;
    auto& f = Shown();
    d_.Click(f.btnmas);
    ASSERT_TRUE(f.pnlmas.Visible());
    EXPECT_EQ(c.average, f.costos["editcostopromedio"].Text());
    EXPECT_EQ(c.last, f.costos["editultimocosto"].Text());
    // Read-only even when the mask shows the figure.
    EXPECT_TRUE(f.costos["editcostopromedio"].ReadOnly());
    d_.Click(f.btnmasregresar);
    EXPECT_FALSE(f.pnlmas.Visible());
    // A component's cost is a cost too.
    d_.Click(f.btncomponente);
    // The quantity has the general mask, so it reads 2.50 under both cost masks.
    EXPECT_EQ("2.50", f.grdcomponentes.CellText(0, 2));
    EXPECT_EQ(c.last, f.grdcomponentes.CellText(0, 3));
  }
  auto& f = Shown();
  // The cost mask is still the hidden one from the last case, so the save is also tried with the
  // costs masked.
  d_.Click(f.framenavegador1.btneditar);
  d_.Click(f.btnmas);
  d_.Type(f.editubicacion, "Pasillo 3");
  d_.Type(f.margenesmas["editotroprecio"], "99.5");
  d_.Check(f.marcasmas["chkensamblado"], true);
  d_.Check(f.marcasmas["chkpesado"], true);
  // Cleared while the other two are set, so the expected S|S|N shows both directions being stored.
  d_.Check(f.marcasmas["chkfacturable"], false);
  d_.Click(f.framenavegador1.btnguardar);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("Pasillo 3|S|S|N",
            Q("select art_ubicacion || '|' || art_ind_ensamblado || '|' || art_facturar_peso || "
              "'|' || art_ind_facturable from articulos where art_codigo = 'K'"));
  const std::string after = Q("select after_post from proceso_ejecutado where proceso = 'articulo'");
  // The bars on both sides belong to the text searched for, so the whole entry must match and
  // 199.5 or 99.55 would not pass.
  EXPECT_NE(std::string::npos, after.find("|PRECIO POR MAYOR: 99.5|")) << after;
  EXPECT_NE(std::string::npos, after.find("|IND FACTURABLE: N|")) << after;
  // A new article shows no costs of the one shown before.
  d_.Click(f.framenavegador1.btnnuevo);
  // An empty text, not the mask, is expected here because a new article has no cost yet.
  EXPECT_EQ("", f.costos["editcostopromedio"].Text());
}

// Which suppliers an article was bought from: once per company, article and
// supplier of purchase lines, whatever the purchase's state; adjustments and
// purchases without a supplier name none.
TEST_F(ArticlesTest, ArticlesKnowTheSuppliersTheyWereBoughtFrom) {
  // S1 appears on two purchases of company 01, one in state A and one in P. S3 is on an
  // adjustment, purchase 5 has no supplier, and S9 belongs to company 02.
  Exec(
      conn(),
      "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values "
      "('01', 'CO', 'Compra', 'CO'), ('01', 'AE', 'Ajuste', 'AJ'), ('02', 'CO', 'Compra', 'CO');"
      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo, "
      "tri_estado) "
      "values ('01', '01', 'CO', 1, 'S1', 'A'), ('01', '01', 'CO', 2, 'S1', 'P'), ('01', '01', 'CO', 3, "
      "'S2', "
      "'A'), ('01', '01', 'AE', 4, 'S3', 'A'), ('01', '01', 'CO', 5, null, 'A'), ('02', '01', 'CO', 1, 'S9', "
      "'A');");
  // Company, document type, document number and article of each line; the location is the same for
  // all of them.
  const char* lines[][4] = {{"01", "CO", "1", "A"}, {"01", "CO", "2", "A"}, {"01", "CO", "2", "B"},
                            {"01", "CO", "3", "A"}, {"01", "AE", "4", "A"}, {"01", "CO", "5", "A"},
                            {"02", "CO", "1", "A"}};
  // One running item number for all the lines, so two lines of the same document never share it.
  int item = 0;
  for (const auto& l : lines)
    Exec(conn(), std::string("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, "
                             "tri_codigo, dti_item, art_codigo) values ('") +
                     l[0] + "', '01', '" + l[1] + "', " + l[2] + ", " + std::to_string(++item) + ", '" +
                     l[3] + "')");
  db::Query q(&conn());
  q.SQL.SetText(
      "select cia_codigo, art_codigo, sup_codigo from viewarticulo_suplidor "
      "order by cia_codigo, art_codigo, sup_codigo");
  q.Open();
  std::vector<std::string> seen;
  for (; !q.Eof(); q.Next())
    seen.push_back(q.FieldByName("cia_codigo").AsString() + " " + q.FieldByName("art_codigo").AsString() +
                   " " + q.FieldByName("sup_codigo").AsString());
  // Article A meets S1 on purchases 1 and 2 but gets one row for it. B has its own row for S1, and
  // the A of company 02 is kept apart from that of company 01.
  EXPECT_EQ(seen, (std::vector<std::string>{"01 A S1", "01 A S2", "01 B S1", "02 A S9"}));
}

}  // namespace
}  // namespace balemo::coretest
