// The adjustments form on the document entry machinery, driven as a user
// drives it: header, lines typed or looked up, save, reload, a line fewer,
// print, refusals that write nothing, the stock check of exits, the menu's
// direction and a save racing a posting.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/documents/uajustesdeinventario.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::Tfajustesdeinventario;
using testkit::UiDriver;

// A member whose print marks the document printed, as transfers and divisions do.
class MarkingMember : public Tfajustesdeinventario {
 protected:
  // With this override a print stores 'S' in tri_ind_impresa, which the print test compares with
  // the plain form.
  bool MarksPrinted() const override { return true; }
};

// A member whose lines may come from elsewhere (an import), as transfers' do.
class ImportingMember : public Tfajustesdeinventario {
 public:
  using TDocumentForm::ReplaceLines;
};

// Fixture that seeds a small catalogue and drives the form through one UiDriver session. The
// helpers fill the form as a user would, and the readers query the database directly, so that a
// test compares what was stored with what the screen shows. googletest builds it anew for each
// test.
class AdjustmentsFormTest : public CoreTest {
 protected:
  // The articles sit in sublines with different inventory accounts, X and Y, so a document with
  // both gives more than one accounting entry per side. A's average cost has four decimals on
  // purpose: a cost taken from two-decimal text would show up as a changed amount. A's stock of 5
  // is the limit that the exit tests try.
  AdjustmentsFormTest() {
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir)
 values ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E', 'E', 'S', 'N');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir)
 values ('01', 'AS', 'Salida por ajuste', 'AJ', 'S', 'E', 'S', 'N');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
 values ('01', 'C1', 'Sobrante', 'C');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'Y', 'Y');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'A', 'Tornillo', 'T-1', 'L', 'X');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'B', 'Tuerca', 'T-2', 'L', 'Y');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'A', 5, 12.3456);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'B', 10, 20);
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'P1', 'Papelera');
)sql");
    // Header() fills in no warehouse, so the '01' expected in saved documents rests on this
    // default. The format below shows two decimals, hence 12.3456 appears as 12.35.
    m().gsAlmDefault = "01";
    m().gsFormat = "#,0.00";
  }

  // The form as the menu command of that direction shows it.
  Tfajustesdeinventario& Open(bool entry) {
    // Tests that open the form repeatedly click UniButton9 straight afterwards, so that lines and
    // header left from the previous round do not carry over.
    return d_.Open<Tfajustesdeinventario>([&](auto& f) { f.SetDirection(entry ? "aje" : "ajs"); });
  }
  // Choosing a type starts a new document and empties the number, so a test that needs both must
  // call this before Reload().
  void Header(Tfajustesdeinventario& f, const std::string& tdo) {
    d_.ChooseKey(f.dbltipo, tdo);
    d_.ChooseKey(f.dblconceptodc, "C1");
  }
  // A line through the item row; an empty cost keeps the one looked up.
  void AddLine(Tfajustesdeinventario& f, const std::string& art, const std::string& cantidad,
               const std::string& costo = "") {
    // The article goes first because the looked-up cost depends on it, and a typed cost goes last
    // so that it replaces the looked-up one. Nothing here checks that the line was accepted: a
    // refusal shows only as a message and in Lines().
    d_.Type(f.editart_codigo, art);
    d_.Type(f.editdti_cantidad, cantidad);
    if (!costo.empty()) d_.Type(f.editdti_costo, costo);
    d_.Click(f.btnok);
  }
  // The document loads when the number box is left, not while typing, hence the Leave(). The type
  // is not given here: it must already be chosen on the form.
  void Reload(Tfajustesdeinventario& f, const std::string& numero) {
    d_.Type(f.edittri_codigo, numero);
    d_.Leave();
  }
  // Returns every grid row, including the blank one after the last line, so two lines read as
  // {"A", "B", ""}.
  std::vector<std::string> GridColumn(Tfajustesdeinventario& f, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < f.sgdetalle.RowCount(); ++r) out.push_back(f.sgdetalle.Cell(col, r));
    return out;
  }
  // Takes whatever follows "from", so a where clause can be passed along with the table name.
  int Count(const std::string& sql) { return std::stoi(Q("select count(*) from " + sql)); }
  // Reads the first field of the first row as a number, so that amounts are compared without
  // passing through rounded text.
  double Num(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    return q.Fields(0).AsFloat();
  }
  // The stored lines as "item:article:quantity;", in item order.
  std::string StoredLines(const std::string& tdo = "AE") {
    // Filters by type alone: with several documents of one type their lines would run together, so
    // the callers keep one document per type. The format "0.##" makes a quantity of 1.0 read "1".
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_item, art_codigo, dti_cantidad from transacciones_inv_detalle where tdo_codigo = :t "
        "order by dti_item");
    q.ParamByName("t").SetAsString(tdo);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next())
      s += std::to_string(q.FieldByName("dti_item").AsInteger()) + ":" +
           q.FieldByName("art_codigo").AsString() + ":" +
           util::FormatFloat("0.##", q.FieldByName("dti_cantidad").AsFloat()) + ";";
    return s;
  }

  UiDriver d_;
};

TEST_F(AdjustmentsFormTest, EntriesAndExitsAreSavedReloadedAndSavedWithALineFewer) {
  struct Case {
    bool entry;
    const char* tdo;
    int splitEntries;  // an entry debits each inventory account against one concept credit
  } cases[] = {{true, "AE", 3}, {false, "AS", 4}};
  // The two lines hit accounts X and Y. The entry has two debits and a single credit to the
  // concept, 3 in all, while the exit is expected with 4, two for each account.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    auto& f = Open(c.entry);
    d_.Click(f.UniButton9);
    // Later checks compare the whole list of messages, so anything shown while opening and
    // clearing must go first.
    d_.ClearMessages();
    Header(f, c.tdo);
    d_.Type(f.edittri_fecha, "02/03/2026");
    d_.Type(f.editsup_codigo, "P1");
    AddLine(f, "A", "2", "10");
    AddLine(f, "B", "1", "5.5");
    // 2 * 10 + 1 * 5.5 = 25.50.
    EXPECT_EQ(f.edittotal.Text(), "25.50");
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion grabada correctamente"});
    // Both rounds expect 1, although the second follows a saved entry: each document type has its
    // own numbering.
    EXPECT_EQ(f.edittri_codigo.Text(), "1");
    const std::string doc = " from transacciones_inv where tdo_codigo = '" + std::string(c.tdo) + "'";
    EXPECT_EQ(Q("select sup_codigo || '|' || cdc_codigo || '|' || alm_codigo" + doc), "P1|C1|01");
    EXPECT_DOUBLE_EQ(Num("select tri_costo_neto" + doc), 25.5);
    EXPECT_EQ(Count("transacciones_inv_contable where tdo_codigo = '" + std::string(c.tdo) + "'"),
              c.splitEntries);

    // Emptying the form first proves that the values checked after Reload() come from the database
    // and not from what was left on screen. The type survives the clearing, and Reload() depends
    // on that.
    d_.Click(f.UniButton9);
    EXPECT_EQ(f.Lines().size(), 0u);
    EXPECT_EQ(f.editsup_codigo.Text(), "");
    Reload(f, "1");
    EXPECT_EQ(GridColumn(f, 0), (std::vector<std::string>{"A", "B", ""}));
    EXPECT_EQ(f.editsup_codigo.Text(), "P1");
    EXPECT_EQ(f.editsuplidor.Text(), "Papelera");
    EXPECT_EQ(f.dblconceptodc.KeyValue(), "C1");
    EXPECT_EQ(f.editestado.Text(), "Pendiente");
    EXPECT_EQ(f.edittotal.Text(), "25.50");
    EXPECT_EQ(f.edittri_fecha.Text(), "02/03/2026");
    // A refusal keeps the reloaded number.
    d_.Run([&] { f.dblconceptodc.SetKeyValue(""); });
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.LastMessage(), "concepto no valido");
    EXPECT_EQ(f.edittri_codigo.Text(), "1");
    d_.ChooseKey(f.dblconceptodc, "C1");

    // Takes out the first line, A. B was item 2 and must be stored as item 1, with the old lines
    // replaced and the net cost down to 5.5.
    d_.SelectCell(f.sgdetalle, 0, 0);
    d_.Click(f.UniButton11);
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
    EXPECT_EQ(StoredLines(c.tdo), "1:B:1;");
    EXPECT_DOUBLE_EQ(Num("select tri_costo_neto" + doc), 5.5);
    // Exactly one log row: the first save was no modification, and the save refused for its
    // concept must not have logged one.
    EXPECT_EQ(Count("proceso_ejecutado where proceso = 'modificando' and tdo_codigo = '" +
                    std::string(c.tdo) + "'"),
              1);
  }
}

TEST_F(AdjustmentsFormTest, LinesKeepTheCostTypedOrLookedUpNotTheGridText) {
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "3");             // cost looked up: 12.3456 in the warehouse
  AddLine(f, "B", "1", "12.3456");  // cost typed
  // Cell texts are rounded for display: 3 * 12.3456 = 37.0368 shows as 37.04. The checks on the
  // stored rows below make sure that these texts are never read back as amounts.
  EXPECT_EQ(GridColumn(f, 3), (std::vector<std::string>{"12.35", "12.35", ""}));
  EXPECT_EQ(GridColumn(f, 4), (std::vector<std::string>{"37.04", "12.35", ""}));
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  // Saved, reloaded and saved again: no amount moves.
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass first checks what is stored, then reloads and saves again. Pass 1 therefore
    // examines the result of the save that ended pass 0, where rounding picked up by a round trip
    // would appear.
    SCOPED_TRACE(pass);
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_costo_unitario, dti_costo_total, dti_costo_neto from transacciones_inv_detalle "
        "order by dti_item");
    q.Open();
    for (double cantidad : {3.0, 1.0}) {
      EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario").AsFloat(), 12.3456);
      EXPECT_NEAR(q.FieldByName("dti_costo_total").AsFloat(), cantidad * 12.3456, 1e-9);
      q.Next();
    }
    // The header adds up line amounts already rounded to cents: 37.04 + 12.35 = 49.39. Rounding
    // only the sum, 49.3824, would give 49.38, so the order of rounding matters here.
    EXPECT_DOUBLE_EQ(Num("select tri_costo_neto from transacciones_inv"), 49.39);
    d_.Click(f.UniButton9);
    Reload(f, "1");
    EXPECT_DOUBLE_EQ(f.Lines().at(0).costo, 12.3456);
    d_.Click(f.btngrabar);
  }
  // A line taken back into the item row and confirmed keeps its cost too.
  d_.SelectCell(f.sgdetalle, 1, 1);
  d_.DblClick(f.sgdetalle);
  // The box can show only the rounded cost, so the full one has to be remembered beside it for the
  // confirmed line to hold 12.3456 again.
  EXPECT_EQ(f.editdti_costo.Text(), "12.35");
  d_.Type(f.editdti_cantidad, "2");
  d_.Click(f.btnok);
  // Still two lines: confirming a line taken back replaces it at its own index instead of
  // appending a copy.
  ASSERT_EQ(f.Lines().size(), 2u);
  EXPECT_DOUBLE_EQ(f.Lines()[1].costo, 12.3456);
  EXPECT_DOUBLE_EQ(f.Lines()[1].cantidad, 2);
}

TEST_F(AdjustmentsFormTest, BadInputGivesAMessageAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(Tfajustesdeinventario&)> spoil;
    const char* message;
  };
  // Each entry spoils one thing in an otherwise valid document. The header values are set in code
  // and not typed and left, because leaving the box empties a bad number, as the loop below shows,
  // and the save would then no longer meet it. 4294967296 is 2^32, which would wrap to 0 in a
  // 32-bit integer.
  const Case cases[] = {
      {"number", [&](auto& f) { d_.Run([&] { f.edittri_codigo.SetText("12a"); }); },
       "numero de transaccion no valido"},
      {"number beyond the column", [&](auto& f) { d_.Run([&] { f.edittri_codigo.SetText("4294967296"); }); },
       "numero de transaccion no valido"},
      {"type", [&](auto& f) { d_.Run([&] { f.dbltipo.SetKeyValue(""); }); }, "tipo no valido"},
      {"concept", [&](auto& f) { d_.Run([&] { f.dblconceptodc.SetKeyValue(""); }); }, "concepto no valido"},
      {"warehouse", [&](auto& f) { d_.Run([&] { f.editalm_codigo.SetText(" "); }); }, "almacen no valido"},
      {"quantity", [&](auto& f) { AddLine(f, "B", "abc"); }, "Valor numérico no válido"},
  };
  auto& f = Open(true);
  // A number that is not one is not loaded either: leaving it empties it.
  Header(f, "AE");
  // 2147483648 is one more than the largest signed 32-bit integer, so it consists of digits only
  // and still must be refused as a number.
  for (const char* typed : {"12a", "2147483648"}) {
    d_.ClearMessages();
    Reload(f, typed);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"numero de transaccion no valido"}) << typed;
    EXPECT_EQ(f.edittri_codigo.Text(), "") << typed;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d_.Click(f.UniButton9);
    Header(f, "AE");
    AddLine(f, "A", "1", "4");
    d_.ClearMessages();
    c.spoil(f);
    // The quantity case has already been refused by btnok inside AddLine(). Saving then would
    // store the valid first line and break the counts of zero below.
    if (std::string(c.what) != "quantity") d_.Click(f.btngrabar);
    // The whole list is compared, so a second message after the refusal would fail the test too.
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.Lines().size(), 1u) << "the lines on screen stay";
    EXPECT_EQ(Count("transacciones_inv"), 0);
    EXPECT_EQ(Count("transacciones_inv_detalle"), 0);
    EXPECT_EQ(Count("proceso_ejecutado"), 0);
  }
}

// What the database refuses reaches the user in Spanish: a concept longer
// than its column is named by its caption on the form, and nothing is written.
TEST_F(AdjustmentsFormTest, ATextTooLongForItsColumnIsNamedByItsCaption) {
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "1", "4");
  d_.Type(f.edittri_concepto, std::string(251, 'x'));
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(
      d_.MessageTexts(),
      std::vector<std::string>{"transaccion no grabada debido al siguiente mensaje: El texto es demasiado "
                               "largo para el campo Concepto (máximo 250 caracteres)"});
  EXPECT_EQ(Count("transacciones_inv"), 0);
  // 250 characters is the longest text that fits. The save goes through on the same form without
  // entering the line again, so the refusal left the form usable.
  d_.Type(f.edittri_concepto, std::string(250, 'x'));
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion grabada correctamente"});
}

// The server drops the session's link (restarted, or an administrator ended
// it): the save says so in Spanish without naming the server, writes
// nothing, and the next save opens the link again.
TEST_F(AdjustmentsFormTest, ALostServerLinkIsToldInSpanishAndTheNextSaveGoesThrough) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no server link";
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "1", "4");
  // The process id must come from the form's own connection, because that is the link to be cut.
  // The termination then runs on a second connection, so the module learns of the loss only when
  // it next uses its link, during the save.
  const std::string pid = testkit::Scalar(m().dbConnection, "select pg_backend_pid()");
  testkit::Scalar(*db_.OpenConnection(), "select pg_terminate_backend(" + pid + ")");
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Se perdió la conexión con el servidor de la base de "
                                                        "datos; intente de nuevo"});
  // The interrupted save is not repeated behind the user's back: nothing is stored until the
  // button is clicked again, and then exactly one document exists.
  EXPECT_EQ(Count("transacciones_inv"), 0);
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion grabada correctamente"});
  EXPECT_EQ(Count("transacciones_inv"), 1);
}

TEST_F(AdjustmentsFormTest, StockIsCheckedOnLeavingTheQuantityOfExitsOnly) {
  // Stock of A is 5. An exit of 6 is refused and one of exactly 5 is allowed, so the limit itself
  // is included. An entry of 600 shows that the other direction is not compared with stock at all.
  struct Case {
    bool entry;
    const char* cantidad;
    bool refused;
  } cases[] = {{false, "6", true}, {false, "5", false}, {true, "600", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry ? "entry " : "exit ") + c.cantidad);
    auto& f = Open(c.entry);
    d_.Click(f.UniButton9);
    Header(f, c.entry ? "AE" : "AS");
    d_.ClearMessages();
    d_.Type(f.editart_codigo, "A");
    d_.Type(f.editdti_cantidad, c.cantidad);
    d_.Leave();
    if (c.refused) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"cantidad mayor que existencia"});
      // The refused quantity is also emptied, so it cannot be confirmed by mistake afterwards.
      EXPECT_EQ(f.editdti_cantidad.Text(), "");
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      // The looked-up cost as stored, not as the cost box shows it (12.35).
      EXPECT_EQ(f.editdti_total.Text(), util::FormatFloat("#,0.00", std::stod(c.cantidad) * 12.3456));
    }
  }
}

TEST_F(AdjustmentsFormTest, AZeroTotalAsksBeforeTheLineGoesIn) {
  auto& f = Open(true);
  Header(f, "AE");
  // The answer has to be in place before the click, because the question comes up while btnok is
  // being handled.
  d_.Answer(ui::mrNo);
  AddLine(f, "A", "2", "0");
  EXPECT_EQ(d_.LastMessage(), "total en cero, desea continuar?");
  EXPECT_TRUE(f.Lines().empty());
  EXPECT_EQ(f.editart_codigo.Text(), "A") << "No leaves the row in the item boxes";
  d_.Answer(ui::mrYes);
  // Confirms the same item boxes again without retyping, which works only because No left them
  // filled. The question returns and this time is answered with Yes.
  d_.Click(f.btnok);
  ASSERT_EQ(f.Lines().size(), 1u);
  EXPECT_EQ(f.sgdetalle.Cell(4, 0), "0.00");
  EXPECT_EQ(f.editart_codigo.Text(), "");
}

// The menu's two commands share one form: each showing takes the caption,
// the type list, the stock check and the split of the last command.
TEST_F(AdjustmentsFormTest, EachMenuCommandReappliesItsDirection) {
  inventory::RegisterInventoryDocumentForms();
  // Goes the way of the menu: finds the command by name, asks its target for the form and shows
  // it. The name must exist and its target must be a Tfajustesdeinventario, since both pointers
  // are dereferenced without a check.
  auto command = [&](const char* name) -> Tfajustesdeinventario& {
    const core::MenuCommand* c = core::FindMenuCommand(name);
    Tfajustesdeinventario* f = nullptr;
    d_.Run([&] {
      ui::Form& form = core::FindMenuTarget(*c)();
      form.Show();
      f = dynamic_cast<Tfajustesdeinventario*>(&form);
    });
    return *f;
  };
  // Collects the codes that the form's type list offers, to show that it is filtered by direction
  // and does not hold both AE and AS.
  auto types = [&](Tfajustesdeinventario& f) {
    std::vector<std::string> codes;
    for (f.qrytiposdocumentos.First(); !f.qrytiposdocumentos.Eof(); f.qrytiposdocumentos.Next())
      codes.push_back(f.qrytiposdocumentos.FieldByName("tdo_codigo").AsString());
    return codes;
  };
  struct Step {
    const char* command;
    const char* caption;
    const char* tdo;
    const char* split;  // account of the first split entry
  } steps[] = {{"Entradasdeinventario1", "Entrada de productos", "AE", "X"},
               {"Salidasdeproductos1", "Salida de productos", "AS", "C"},
               {"Entradasdeinventario1", "Entrada de productos", "AE", "X"}};
  int numero = 0;
  // Entry, exit, then entry again: the third step would fail if anything from the exit stuck to
  // the shared form.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    auto& f = command(s.command);
    EXPECT_TRUE(m().CompanyChangeLocked());
    EXPECT_EQ(f.Caption(), s.caption);
    EXPECT_EQ(types(f), std::vector<std::string>{s.tdo});
    Header(f, s.tdo);
    d_.ClearMessages();
    d_.Type(f.editart_codigo, "A");
    // 7 is above A's stock of 5, so it brings one message for the exit and none for the entries.
    // AddLine() then types a quantity that fits over it.
    d_.Type(f.editdti_cantidad, "7");
    d_.Leave();
    const bool exit = std::string(s.tdo) == "AS";
    EXPECT_EQ(d_.Messages().size(), exit ? 1u : 0u) << d_.LastMessage();
    AddLine(f, "A", "1", "3");
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
    // Read from the form because the third step saves a second entry, whose number differs from
    // that of the first.
    numero = std::stoi(f.edittri_codigo.Text());
    EXPECT_EQ(Q("select cat_codigo from transacciones_inv_contable where tdc_item = 1 and tdo_codigo = '" +
                std::string(s.tdo) + "' and tri_codigo = " + std::to_string(numero)),
              s.split);
    d_.Click(f.UniButton9);
  }
  // The lock on changing company was checked while the form was showing, and closing the form is
  // what must release it.
  d_.CloseForm(d_.Form<Tfajustesdeinventario>());
  EXPECT_FALSE(m().CompanyChangeLocked());
  // The registration was made through free functions and not through the fixture, so it is taken
  // back here and does not reach into later tests.
  core::UnregisterMenuTarget("fajustesdeinventario");
}

// Another session posts the document, or saves it, between reload and save:
// this save is refused, nothing of it remains and the form keeps its lines.
TEST_F(AdjustmentsFormTest, ASaveRacingAnotherSessionIsRefusedAndLeavesNothing) {
  // The first case imitates a posting, which moves the status from P to A. The second imitates
  // another save, which leaves the document pending and only raises tri_version, so the status
  // check alone would not notice it.
  struct Case {
    const char* meanwhile;
    const char* message;
  } cases[] = {
      {"update transacciones_inv set tri_estado = 'A' where tri_estado = 'P'", "stop. verifique status trs"},
      {"update transacciones_inv set tri_version = tri_version + 1, tri_referencia = 'otro'",
       "La transacción fue grabada por otro usuario mientras la editaba; vuelva a cargarla."},
  };
  auto& f = Open(true);
  // A second signed-in module on the same database, whose connection makes the changes that the
  // form cannot know about.
  auto other = coretest::SignedInModule(db_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Removes what the previous case saved, because the counts and StoredLines() below look at
    // whole tables and not at one number.
    Exec(conn(),
         "delete from transacciones_inv_contable; delete from transacciones_inv_detalle; "
         "delete from transacciones_inv; delete from proceso_ejecutado;");
    d_.Click(f.UniButton9);
    Header(f, "AE");
    AddLine(f, "A", "1", "4");
    AddLine(f, "B", "2", "5");
    d_.Click(f.btngrabar);
    const std::string numero = f.edittri_codigo.Text();
    // Loads the document as it stands now. The other session's change comes after this, so what
    // the form holds is out of date by the time it saves.
    Reload(f, numero);
    ASSERT_EQ(StoredLines(), "1:A:1;2:B:2;");
    Exec(other->dbConnection, c.meanwhile);
    // Drops line B on screen only, so that a save which got partly through would be visible as a
    // missing stored line.
    d_.SelectCell(f.sgdetalle, 0, 1);
    d_.Click(f.UniButton11);
    d_.ClearMessages();
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(StoredLines(), "1:A:1;2:B:2;");
    // Two debits, to X and Y, and one credit to the concept, all from the first save and untouched
    // by the refused one.
    EXPECT_EQ(Count("transacciones_inv_contable"), 3);
    EXPECT_EQ(Count("proceso_ejecutado where proceso = 'modificando'"), 0);
    EXPECT_EQ(f.edittri_codigo.Text(), numero);
    // The edited state stays: one line, not the two in the database, so the user's work is not
    // reloaded away.
    ASSERT_EQ(f.Lines().size(), 1u);
    EXPECT_EQ(f.Lines()[0].artCodigo, "A");
  }
}

// Posted and annulled documents are shown but not saved again; nor are the
// types physical counts generate. Choosing a type afresh starts a new document.
TEST_F(AdjustmentsFormTest, StatusAndTypeDecideWhetherTheDocumentMayBeSaved) {
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "1", "4");
  d_.Click(f.btngrabar);
  ASSERT_EQ(f.edittri_codigo.Text(), "1");
  struct Case {
    const char* estado;
    const char* shown;
    bool saves;
  } cases[] = {{"A", "Actualizada", false}, {"R", "Anulada", false}, {"P", "Pendiente", true}};
  // The status is changed directly in the database, so the form sees it only through the reload.
  // The pending case comes last and leaves the save open for the steps that follow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estado);
    Exec(conn(), std::string("update transacciones_inv set tri_estado = '") + c.estado + "'");
    d_.Click(f.UniButton9);
    Reload(f, "1");
    EXPECT_EQ(f.editestado.Text(), c.shown);
    EXPECT_EQ(f.btngrabar.Enabled(), c.saves);
  }
  Exec(conn(), "update parametros_inv set par_tdo_entrada_fisico = 'AE'");
  // AE is already chosen, so it is emptied first to make the second choice a real change, which
  // has the type examined against the new parameter.
  d_.ChooseKey(f.dbltipo, "");
  d_.ChooseKey(f.dbltipo, "AE");
  EXPECT_FALSE(f.btngrabar.Enabled());
  Exec(conn(), "update parametros_inv set par_tdo_entrada_fisico = 'XX'");
  d_.ChooseKey(f.dbltipo, "");
  d_.ChooseKey(f.dbltipo, "AE");
  EXPECT_TRUE(f.btngrabar.Enabled());
  EXPECT_EQ(f.edittri_codigo.Text(), "") << "a type chosen again starts a new document";
  // Choosing the type dropped the number but kept the line, so the next save stores that line as
  // document 2 beside the first.
  ASSERT_EQ(f.Lines().size(), 1u);
  d_.Click(f.btngrabar);
  EXPECT_EQ(f.edittri_codigo.Text(), "2");
  EXPECT_EQ(Count("transacciones_inv"), 2);
}

// A pending entry of the type physical counts generate stays unsavable
// however the form comes back to it: reloaded, after "Nueva Trs", or taken
// from the picker. Another type chosen opens the save again.
TEST_F(AdjustmentsFormTest, APendingPhysicalCountEntryStaysUnsavableHoweverItIsReached) {
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "1", "4");
  d_.Click(f.btngrabar);
  ASSERT_EQ(f.edittri_codigo.Text(), "1");
  // Set only after the document has been saved, because with this parameter in place the form
  // would no longer save an entry of type AE.
  Exec(conn(), "update parametros_inv set par_tdo_entrada_fisico = 'AE'");
  const char* ways[] = {"type chosen", "reload", "Nueva Trs", "picker"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    // Every way starts by choosing the type again, and "type chosen" does nothing more. The other
    // ways then go on to a path that could wrongly enable the button again.
    d_.ChooseKey(f.dbltipo, "");
    d_.ChooseKey(f.dbltipo, "AE");
    const std::string w = way;
    if (w == "reload") Reload(f, "1");
    if (w == "Nueva Trs") d_.Click(f.UniButton9);
    if (w == "picker") {
      // The path through the picker: UniButton4 opens it, btnbuscar fills its list, and UniButton2
      // takes the chosen row back to the form.
      d_.Click(f.UniButton9);
      d_.Click(f.UniButton4);
      d_.Click(f.frametrs.btnbuscar);
      ASSERT_EQ(f.frametrs.qrytransacciones.RecordCount(), 1);
      d_.ChooseRow(f.frametrs.UniDBGrid1, 0);
      d_.Click(f.frametrs.UniButton2);
      ASSERT_EQ(f.edittri_codigo.Text(), "1");
    }
    EXPECT_EQ(f.editestado.Text(), "Pendiente");
    EXPECT_FALSE(f.btngrabar.Enabled());
  }
  Exec(conn(), "update parametros_inv set par_tdo_entrada_fisico = 'XX'");
  d_.ChooseKey(f.dbltipo, "");
  d_.ChooseKey(f.dbltipo, "AE");
  // The document that was blocked is pending all along. Once its type is no longer the generated
  // one, reloading it leaves the save open.
  Reload(f, "1");
  EXPECT_TRUE(f.btngrabar.Enabled());
}

// The picker lists the documents of the last command's side at the form's
// location; "Aceptar" loads the chosen one.
TEST_F(AdjustmentsFormTest, ThePickerListsTheSidesDocumentsAndLoadsTheChosenOne) {
  // Both documents get number 1, one per type. They are saved with different quantities, 2 and 1,
  // so that the loaded line tells which of them the picker really brought back.
  for (bool entry : {true, false}) {
    auto& f = Open(entry);
    d_.Click(f.UniButton9);
    Header(f, entry ? "AE" : "AS");
    AddLine(f, "A", entry ? "2" : "1", "4");
    d_.Click(f.btngrabar);
    ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  }
  // The same type and number at another location is not this form's to load.
  Exec(
      conn(),
      "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', "
      "'01', "
      "'Sucursal');"
      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado) "
      "select cia_codigo, '02', tdo_codigo, 1, tri_fecha, 'P' from transacciones_inv where tdo_codigo = "
      "'AE';");
  struct Case {
    bool entry;
    const char* tdo;
    double cantidad;
  } cases[] = {{true, "AE", 2}, {false, "AS", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    auto& f = Open(c.entry);
    d_.Click(f.UniButton9);
    d_.Click(f.UniButton4);
    EXPECT_TRUE(f.frametrs.Visible());
    d_.Click(f.frametrs.btnbuscar);
    db::Query& listed = f.frametrs.qrytransacciones;
    // Three documents are stored by now. Exactly one row means that the other direction and the
    // other location were both left out.
    ASSERT_EQ(listed.RecordCount(), 1);
    EXPECT_EQ(listed.FieldByName("tdo_codigo").AsString(), c.tdo);
    EXPECT_EQ(listed.FieldByName("loc_codigo").AsString(), "01");
    d_.ChooseRow(f.frametrs.UniDBGrid1, 0);
    d_.Click(f.frametrs.UniButton2);
    EXPECT_FALSE(f.frametrs.Visible());
    EXPECT_EQ(f.dbltipo.KeyValue(), c.tdo);
    EXPECT_EQ(f.edittri_codigo.Text(), "1");
    ASSERT_EQ(f.Lines().size(), 1u);
    EXPECT_DOUBLE_EQ(f.Lines()[0].cantidad, c.cantidad);
  }
}

TEST_F(AdjustmentsFormTest, PrintsTheSavedDocumentWithTheTypesLayout) {
  // Each column of the type steers one part of the page: logo 'S' hides the company and location
  // names, format 'M' makes the page 5.5 inches high instead of 11, and cost 'N' hides the unit
  // cost and the total.
  struct Case {
    const char *logo, *formato, *costo;
    bool names;
    double heightInches;
    bool costs;
  } cases[] = {{"N", "C", "S", true, 11, true}, {"S", "M", "N", false, 5.5, false}};
  auto& f = Open(true);
  Header(f, "AE");
  AddLine(f, "A", "1.5", "4");
  d_.Click(f.btngrabar);
  AddLine(f, "B", "1", "4");  // not saved: not printed
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logo);
    // Changed between two prints of the same open form, so the layout has to follow the type as
    // stored at the time of printing and not as it was when the form opened.
    Exec(conn(), std::string("update tipos_documentos set tdo_ind_logo = '") + c.logo +
                     "', tdo_formato_impresion = '" + c.formato + "', tdo_afecta_costo = '" + c.costo +
                     "' where tdo_codigo = 'AE'");
    d_.ClearMessages();
    d_.Click(f.UniButton8);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    ASSERT_TRUE(f.ppReport1);
    const report::Report& r = *f.ppReport1;
    EXPECT_DOUBLE_EQ(r.page.height, report::Inches(c.heightInches));
    EXPECT_EQ(f.ppReport1->Find("cia_descripcion").visible, c.names);
    EXPECT_EQ(f.ppReport1->Find("loc_descripcion").visible, c.names);
    EXPECT_EQ(f.ppReport1->Find("dti_costo_unitario").visible, c.costs);
    EXPECT_EQ(f.ppReport1->Find("total_general").visible, c.costs);
    // One row, for the stored line of A. The unsaved B on screen would make it two if the print
    // took its lines from the form.
    EXPECT_EQ(f.qrybuscatransaccion.RecordCount(), 1);
    EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
    // Every text in its box and the rows apart, with values as long as their columns hold too.
    EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, false), std::vector<std::string>{});
    // The page says which of how many it is.
    const auto lines = testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
    // The space added to each line lets the prefix match when the text ends right after the 1,
    // while a line such as "Pagina 1 de 10" still does not match.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return (l + " ").rfind("Pagina 1 de 1 ", 0) == 0; }),
              lines.end())
        << ::testing::PrintToString(lines);
  }
  // One log row for each of the two prints above.
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'impresion' and tdo_codigo = 'AE' and numero = 1"), 2);
  EXPECT_NE(Q("select coalesce(tri_ind_impresa, 'N') from transacciones_inv"), "S")
      << "adjustments are not marked printed";
  // The same stored document, printed through the member that marks. Its header is chosen first
  // because Reload() needs the type, and this print is the third to be logged.
  auto& marking = d_.Open<MarkingMember>([](auto& form) { form.SetDirection("aje"); });
  Header(marking, "AE");
  Reload(marking, "1");
  d_.Click(marking.UniButton8);
  EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv"), "S");

  // The form f is not reloaded after this change, so the refusal must come from the status looked
  // up when printing. The log stays at 3, since a refused print is not recorded.
  Exec(conn(), "update transacciones_inv set tri_estado = 'R'");
  d_.ClearMessages();
  d_.Click(f.UniButton8);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion anulada"});
  EXPECT_EQ(d_.Focused(), &f.edittri_codigo);
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'impresion'"), 3);
}

TEST_F(AdjustmentsFormTest, FiguresNoBusinessHasAreRefusedAtTheItemRow) {
  // A quantity can be refused twice, on leaving its box and again by btnok. With
  // 999,999,999,999,999 the quantity itself passes, but its product with the looked-up cost of
  // 12.3456 is already too large a line total. The negative cost is met only by btnok, as it is
  // typed later.
  struct Case {
    bool entry;
    const char* tdo;
    const char *cantidad, *costo;
    const char* refusal;  // part of the message shown
    bool atQuantity;      // refused on leaving the quantity already
  } cases[] = {
      {false, "AS", "-3", "", "debe ser mayor que cero", true},
      {true, "AE", "0", "", "debe ser mayor que cero", true},
      {true, "AE", "-1", "", "debe ser mayor que cero", true},
      {true, "AE", "2", "-5", "no puede ser negativo", false},
      {true, "AE", "1e308", "", "Valor numérico no válido", true},
      {true, "AE", "99,999,999,999,999,999", "", "Valor fuera de rango", true},
      {true, "AE", "999,999,999,999,999", "99,999,999,999", "Total de la línea", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tdo) + " " + c.cantidad + " x " + c.costo);
    UiDriver d;  // each case on a fresh session and form
    auto& f = d.Open<Tfajustesdeinventario>([&](auto& form) { form.SetDirection(c.entry ? "aje" : "ajs"); });
    d.ChooseKey(f.dbltipo, c.tdo);
    d.ChooseKey(f.dblconceptodc, "C1");
    d.Type(f.editart_codigo, "A");
    d.Type(f.editdti_cantidad, c.cantidad);
    d.ClearMessages();
    d.Leave();
    EXPECT_EQ(!d.Messages().empty(), c.atQuantity) << d.LastMessage();
    if (c.atQuantity) {
      EXPECT_NE(d.LastMessage().find(c.refusal), std::string::npos) << d.LastMessage();
    }
    // The cost is typed only after the quantity has been left, so the first check ran with the
    // cost from the warehouse.
    if (*c.costo) d.Type(f.editdti_costo, c.costo);
    d.ClearMessages();
    d.Click(f.btnok);
    // An assertion and not an expectation, because the text of the last message is examined next
    // and there must be one.
    ASSERT_FALSE(d.Messages().empty());
    EXPECT_NE(d.LastMessage().find(c.refusal), std::string::npos) << d.LastMessage();
    EXPECT_TRUE(f.Lines().empty());
    // Saving after the refusal shows that the refused line is not held anywhere from where it
    // could still be stored.
    d.Click(f.btngrabar);
    EXPECT_EQ(Count("transacciones_inv_detalle"), 0);
  }
}

TEST_F(AdjustmentsFormTest, TheSaveRefusesLinesThatReachedItWithoutTheBoxes) {
  struct Case {
    double cantidad, costo;
    const char* refusal;
  } cases[] = {
      {-3, 10, "Línea 2 (A): El valor debe ser mayor que cero"},
      {0, 10, "Línea 2 (A): El valor debe ser mayor que cero"},
      {4, -1, "Línea 2 (A): El valor no puede ser negativo"},
      {1e15, 1e11, "Línea 2 (A): Total de la línea: Valor fuera de rango"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    // ImportingMember makes ReplaceLines public, so lines can be put in without the item boxes and
    // their checks. The save is then the only step left that can refuse them.
    auto& f = d_.Open<ImportingMember>([](auto& form) { form.SetDirection("aje"); });
    d_.Click(f.UniButton9);
    Header(f, "AE");
    inventory::DocumentLine good, bad;
    good.artCodigo = "B";
    good.cantidad = 1;
    good.costo = 20;
    bad.artCodigo = "A";
    bad.cantidad = c.cantidad;
    bad.costo = c.costo;
    d_.Run([&] { f.ReplaceLines({good, bad}); });
    d_.ClearMessages();
    d_.Click(f.btngrabar);
    EXPECT_NE(d_.LastMessage().find(c.refusal), std::string::npos) << d_.LastMessage();
    // Not even the header may remain, whichever line was at fault.
    EXPECT_EQ(Count("transacciones_inv"), 0);
  }
}

}  // namespace
}  // namespace balemo::inventorytest
