// The requisition form driven as a user drives it: lines without cost or
// question, "Item(s)" counting lines, save, reload, a row removed, the search
// frame in place of the picker (only the session location's requisitions
// load), print and the refusals.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/ushowimpresion.h"
#include "inventory/documents/urequisiciondeinventario.h"
#include "inventory_fixture.h"
#include "testkit/articlepick.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::Tfrequisiciondeinventario;
using testkit::UiDriver;
using V = std::vector<std::string>;

// Opens the form over article A, taxed at 18 and in stock with a cost, and article B, untaxed,
// with a second location 02 assigned to the user. The helpers act through the driver, while
// StoredLines reads the table, so a test can compare what the form shows with what was saved.
class RequisitionsFormTest : public CoreTest {
 protected:
  RequisitionsFormTest() {
    AddTypes(conn(), {{"RQ", "Requisición", "RM", ""},
                      {"RX", "Requisición externa", "RM", ""},
                      {"AE", "Entrada", "AJ", "E"}});
    Exec(conn(), R"sql(
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_ind_impuesto,
  art_porciento_itbis) values ('01', '01', 'A', 'Tornillo', 'T-1', 'S', 18);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_ind_impuesto,
  art_porciento_itbis) values ('01', '01', 'B', 'Tuerca', 'T-2', 'N', 0);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'A', 5, 12.5);
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '01', 'Norte');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
)sql");
    // The session's values, divisions and locations go in before the form opens, because the form
    // starts with its warehouse already filled in.
    m().gsAlmDefault = "01";
    m().gsFormat = "#,0.00";
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
    f_ = &d_.Open<Tfrequisiciondeinventario>();
  }

  // Leaving the code field runs the article lookup, so that comes before the quantity and the OK
  // button.
  void AddLine(const std::string& art, const std::string& cantidad) {
    d_.Type(f_->editart_codigo, art);
    d_.Leave();
    d_.Type(f_->editdti_cantidad, cantidad);
    d_.Click(f_->btnok);
  }
  // The type goes in first because the number is looked up under it when its field is left.
  void Reload(const std::string& tdo, const std::string& numero) {
    d_.ChooseKey(f_->dbltipo, tdo);
    d_.Type(f_->edittri_codigo, numero);
    d_.Leave();
  }
  // Reads each row of the grid, the blank one at the end included, so three lines give four texts.
  V Column(int col) {
    V out;
    for (int r = 0; r < f_->sgdetalle.RowCount(); ++r) out.push_back(f_->sgdetalle.Cell(col, r));
    return out;
  }
  std::string StoredLines(const std::string& loc = "01") {
    db::Query q(&conn());
    // The order by type, number and item keeps the text stable. The format 0.## drops trailing
    // zeros and keeps two decimals at most, so a zero reads 0 and not 0.00.
    q.SQL.SetText(
        "select rmd_item, art_codigo, rmd_cantidad from requisicion_mercancia_detalle where loc_codigo = :l"
        " order by tdo_codigo, rem_codigo, rmd_item");
    q.ParamByName("l").SetAsString(loc);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next())
      s += std::to_string(q.FieldByName("rmd_item").AsInteger()) + ":" +
           q.FieldByName("art_codigo").AsString() + ":" +
           util::FormatFloat("0.##", q.FieldByName("rmd_cantidad").AsFloat()) + ";";
    return s;
  }
  // A requisition entered and saved through the form: A 1.256, B 0, A -2.
  void EnterAndSave() {
    d_.ChooseKey(f_->dbltipo, "RQ");
    d_.Type(f_->edittri_concepto, "Reposición");
    AddLine("A", "1.256");
    AddLine("B", "0");
    AddLine("A", "-2");
    // Drops what the entry may have said, so that a test sees the messages of the save alone.
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
  }

  UiDriver d_;
  Tfrequisiciondeinventario* f_ = nullptr;
};

TEST_F(RequisitionsFormTest, LinesGoInWithoutCostOrQuestionAndTheFooterCountsThem) {
  EXPECT_EQ(f_->Caption(), "Requisición de inventario");
  EXPECT_EQ(f_->dbltipo.KeyValue(), "");  // no type is preselected
  EXPECT_EQ(f_->editalm_codigo.Text(), "01");
  EXPECT_FALSE(f_->editdti_costo.Visible());
  d_.ChooseKey(f_->dbltipo, "RQ");
  d_.Type(f_->editart_codigo, "A");
  d_.Leave();
  EXPECT_EQ(f_->editart_descripcion.Text(), "Tornillo T-1");
  // The two hints carry the article's tax flag and rate; of the rate only the first two characters
  // are compared.
  EXPECT_EQ(f_->editart_codigo.Hint() + "|" + f_->editart_descripcion.Hint().substr(0, 2), "S|18");
  EXPECT_EQ(f_->editdti_costo.Number(), 0);  // the warehouse's cost is not read
  d_.PressKey(f_->editdti_cantidad, ui::VK_RETURN);
  EXPECT_EQ(d_.Focused(), &f_->btnok);
  // Clearing the code must reset the hints too, or A's tax would stay behind with no article
  // chosen.
  d_.Type(f_->editart_codigo, "");
  d_.Leave();
  EXPECT_EQ(f_->editart_codigo.Hint() + "|" + f_->editart_descripcion.Hint(), "N|0");
  AddLine("A", "1.256");
  AddLine("B", "0");
  AddLine("A", "-2");
  EXPECT_TRUE(d_.PendingQuestions().empty());
  // A repeated article stays a line of its own instead of adding to the first, and zero and
  // negative quantities are accepted.
  EXPECT_EQ(Column(0), (V{"A", "B", "A", ""}));
  EXPECT_EQ(Column(1), (V{"Tornillo T-1", "Tuerca T-2", "Tornillo T-1", ""}));
  EXPECT_EQ(Column(2), (V{"1.26", "0.00", "-2.00", ""}));
  // The number of lines written in the amount format, not the sum of quantities, which would be
  // 1.26 + 0 - 2 = -0.74.
  EXPECT_EQ(f_->edittotal.Text(), "3.00");
  d_.Type(f_->editart_codigo, "ZZ");
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), "codigo no encontrado");
  EXPECT_EQ(f_->editart_codigo.Text(), "");
}

// The article's tax flag and rate ride with a picked code as with a typed one.
TEST_F(RequisitionsFormTest, APickedArticleFillsTheItemRowAsTheTypedCodeDoes) {
  d_.ChooseKey(f_->dbltipo, "RQ");
  testkit::PickArticle(d_, f_->btnarticulo, f_->framearticulo, "A");
  EXPECT_EQ(f_->editart_codigo.Hint() + "/" + f_->editart_descripcion.Hint(), "S/18");
  // All edit boxes are kept and compared after UniButton9 clears the form and the code is typed,
  // so a box filled by only one of the two ways fails the test.
  const auto picked = testkit::EditBoxes(*f_);
  d_.Click(f_->UniButton9);
  d_.Type(f_->editart_codigo, "A");
  d_.Leave();
  EXPECT_EQ(testkit::EditBoxes(*f_), picked);
}

TEST_F(RequisitionsFormTest, SavedReloadedAndSavedAgainWithARowRemoved) {
  EnterAndSave();
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion grabada correctamente"});
  // No number was typed: the save assigns it and shows it.
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  EXPECT_EQ(StoredLines(), "1:A:1.26;2:B:0;3:A:-2;");
  EXPECT_EQ(Q("select rem_concepto || alm_codigo || rem_estado from requisicion_mercancia"), "Reposición01P");
  // A requisition lives in its own tables and writes no inventory transaction.
  EXPECT_EQ(CountRows(conn(), "transacciones_inv"), 0);

  d_.Click(f_->UniButton9);
  EXPECT_EQ(f_->edittotal.Text(), "0.00");
  EXPECT_EQ(f_->dbltipo.KeyValue(), "RQ");  // "Nueva" keeps the type
  Reload("RQ", "1");
  EXPECT_EQ(Column(2), (V{"1.26", "0.00", "-2.00", ""}));
  EXPECT_EQ(f_->edittri_concepto.Text(), "Reposición");
  EXPECT_EQ(f_->edittotal.Text(), "3.00");
  // Removing the first row leaves B and the second A. The save under the same number stores them
  // as items 1 and 2 in place of the old three; one that only rewrote matching items would leave
  // item 3 behind.
  d_.SelectCell(f_->sgdetalle, 0, 0);
  d_.Click(f_->UniButton11);
  EXPECT_EQ(f_->edittotal.Text(), "2.00");
  d_.ClearMessages();
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion grabada correctamente"});
  EXPECT_EQ(StoredLines(), "1:B:0;2:A:-2;");

  // A posted requisition loads with the save disabled; a missing one clears the number.
  Exec(conn(), "update requisicion_mercancia set rem_estado = 'A'");
  // The state was changed in the table while the form was open, so the reload has to read it from
  // there.
  Reload("RQ", "1");
  EXPECT_FALSE(f_->btngrabar.Enabled());
  d_.ClearMessages();
  Reload("RQ", "9");
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion no encontrada"});
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
}

TEST_F(RequisitionsFormTest, RefusedSavesWriteNothing) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* message;
  } cases[] = {
      {"no type", [&] { d_.ChooseKey(f_->dbltipo, ""); }, "tipo no valido"},
      {"no warehouse", [&] { f_->editalm_codigo.SetText(""); }, "almacen no valido"},
  };
  // Each case enters a complete requisition and then takes one value away, so the message can come
  // only from that value. The type is chosen again each time because UniButton9 keeps it, even
  // when empty.
  for (const auto& c : cases) {
    d_.Click(f_->UniButton9);
    d_.ChooseKey(f_->dbltipo, "RQ");
    AddLine("A", "1");
    c.set();
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
    EXPECT_EQ(d_.MessageTexts(), V{c.message}) << c.what;
    EXPECT_EQ(f_->edittri_codigo.Text(), "") << c.what;
  }
  EXPECT_EQ(CountRows(conn(), "requisicion_mercancia"), 0);
}

// Both requisitions are RQ 1 and differ in location, so a form that passed on only type and number
// would load the session's own document when the other row was chosen.
TEST_F(RequisitionsFormTest, TheSearchFrameLoadsOnlyRequisitionsOfTheSessionsLocation) {
  EnterAndSave();
  // Another location's requisition under the same type and number.
  Exec(conn(), R"sql(
insert into requisicion_mercancia (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rem_fecha, rem_estado,
  rem_concepto, alm_codigo)
select '01', '02', 'RQ', 1, rem_fecha, 'P', 'Del norte', '01' from requisicion_mercancia where loc_codigo = '01';
)sql");
  d_.Click(f_->UniButton9);
  auto& fr = f_->framerequisiciones;
  d_.Click(f_->UniButton4);
  ASSERT_TRUE(fr.Visible());
  // An early start date brings both rows in whatever day the test runs; the copy shares the saved
  // date.
  d_.Type(fr.dtpinicio, "01/01/2000");
  d_.Click(fr.UniButton1);
  ASSERT_EQ(fr.qryrequisiciones.RecordCount(), 2);
  // Rows come by company, division, location: the session's first.
  d_.ChooseRow(fr.UniDBGrid1, 1);
  d_.ClearMessages();
  d_.Click(fr.UniButton2);
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion no encontrada"});
  // The frame holds the chosen location 02, and the form answers by loading nothing rather than
  // the RQ 1 of location 01.
  EXPECT_EQ(fr.aLocalidad, "02");
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
  EXPECT_EQ(f_->edittri_concepto.Text(), "");
  EXPECT_EQ(f_->Lines().size(), 0u);

  // The rows found before are still in the frame, so no second search is made.
  d_.Click(f_->UniButton4);
  d_.ChooseRow(fr.UniDBGrid1, 0);
  d_.ClearMessages();
  d_.Click(fr.UniButton2);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_FALSE(fr.Visible());
  EXPECT_EQ(f_->dbltipo.KeyValue(), "RQ");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  EXPECT_EQ(f_->edittri_concepto.Text(), "Reposición");
  EXPECT_EQ(f_->Lines().size(), 3u);
}

// Printing reads the stored requisition, not the grid: it finds three records although a fourth
// line was added in the form. States P and A both print, and the type's format sets the page
// height, 11 inches for C and 5.5 for M.
TEST_F(RequisitionsFormTest, PrintsTheSavedRequisitionUnlessAnnulled) {
  EnterAndSave();
  AddLine("B", "4");  // not saved: not printed
  struct Case {
    const char *formato, *estado;
    double heightInches;
  } cases[] = {{"C", "P", 11}, {"M", "A", 5.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formato);
    // The form is not reloaded between cases, so each print has to read the format and the state
    // afresh.
    Exec(conn(), std::string("update tipos_documentos set tdo_formato_impresion = '") + c.formato +
                     "' where tdo_codigo = 'RQ'");
    Exec(conn(), std::string("update requisicion_mercancia set rem_estado = '") + c.estado + "'");
    d_.ClearMessages();
    d_.Click(f_->UniButton8);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    ASSERT_TRUE(f_->ppReport1);
    EXPECT_DOUBLE_EQ(f_->ppReport1->page.height, report::Inches(c.heightInches));
    EXPECT_EQ(f_->qrybuscatransaccion.RecordCount(), 3);
    EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
    // Every text in its box and the rows apart, with values as long as their columns hold too.
    EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), V{});
  }
  // The table and its condition go in as one text. Each print leaves one row here, and the refused
  // one below adds none.
  EXPECT_EQ(CountRows(conn(), "proceso_ejecutado where proceso = 'impresion' and tdo_codigo = 'RQ'"), 2);
  Exec(conn(), "update requisicion_mercancia set rem_estado = 'R'");
  d_.ClearMessages();
  d_.Click(f_->UniButton8);
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion anulada"});
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  EXPECT_EQ(CountRows(conn(), "proceso_ejecutado where proceso = 'impresion'"), 2);
}

}  // namespace
}  // namespace balemo::inventorytest
