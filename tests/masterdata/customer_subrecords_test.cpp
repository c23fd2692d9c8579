// The customer's five sub-record panels: item numbers from 0 within the
// customer and the company, the defaults of spouse and co-debtor rows, a
// pending customer saved before a new row, and sessions adding rows at once.
#include "customer_fixture.h"
#include "masterdata/uclientes.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Clicks and types through the customer form's sub-record panels as a user would, then reads the
// stored rows back with SQL. The constructor gives company 01 a customer 7 without sub-records and
// company 02 a customer 7 that already has some, so code that forgot the company would show in the
// item numbers, the row counts and the panels' contents. Shown opens the form on a customer of
// company 01, and AddRow runs new, type and save on whichever panel it gets.
class CustomerSubRecordsTest : public CustomerCatalogueTest {
 protected:
  CustomerSubRecordsTest() {
    // The seeded items of company 02 end at 1, 2 and 5. Numbering that ignored the company and
    // went on from them would start customer 7 of company 01 at 2, 3 and 6 instead of 0.
    Exec(conn(),
         "update usuarios set usr_crea_cliente = 'S', usr_modifica_cliente = 'S';"
         "insert into companias (cia_codigo, cia_descripcion) values ('02', 'Dos');"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, pro_codigo, sec_codigo) values "
         "('01', '7', 'Marta', 'DN', 'NAC'), ('02', '7', 'Otra', 'AA', 'AAA');"
         // The same customer code in another company already has rows.
         "insert into referencias_clientes (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre) values "
         "('02', '7', 0, 'x'), ('02', '7', 1, 'y');"
         "insert into referencia_comercial_cliente (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre) values "
         "('02', '7', 0, 'x'), ('02', '7', 1, 'y'), ('02', '7', 2, 'z');"
         "insert into clientes_trabajos (cia_codigo, clt_codigo, tra_codigo, tra_descripcion) values "
         "('02', '7', 5, 'x');");
  }
  // The driver is a parameter because the concurrent test calls this with each session's own
  // driver, not with d_.
  Tfclientes& Shown(UiDriver& d, const std::string& code = "7") {
    auto& f = d.Open<Tfclientes>();
    d.Run([&] { f.framemaestracliente.openCLT("01", code); });
    return f;
  }
  // Adds a row to the panel with its first text column typed, and saves it.
  static void AddRow(UiDriver& d, SubRecordPanel& p, const std::string& text) {
    // The new row must exist before EditingRow is asked for its position, so this click comes
    // first.
    d.Click(p.navegador.btnnuevo);
    // The panels differ in which leading columns are read-only, so the column is searched for. The
    // loop has no upper bound: a panel passed here needs at least one writable column.
    int col = 0;
    while (p.grid.Columns()[col].ReadOnly) ++col;
    d.TypeCell(p.grid, p.grid.EditingRow(), col, text);
    d.Click(p.navegador.btnguardar);
  }
  UiDriver d_;
};

// Runs the same steps on three panels through member pointers. Two rows are added to each, so both
// the starting number and the step to the next one are checked.
TEST_F(CustomerSubRecordsTest, NumberedRowsStartAtItemZeroWithinTheCompanyAndTheCustomer) {
  struct Case {
    ui::Button Tframemaestracliente::*button;
    SubRecordPanel Tframemaestracliente::*panel;
    const char *table, *item, *name;
  };
  const Case cases[] = {
      {&Tframemaestracliente::btnrefpersonales, &Tframemaestracliente::pnlreferencias, "referencias_clientes",
       "rcl_codigo", "rcl_nombre"},
      {&Tframemaestracliente::btnrefcomerciales, &Tframemaestracliente::pnlrefcomerciales,
       "referencia_comercial_cliente", "rcl_codigo", "rcl_nombre"},
      {&Tframemaestracliente::btntrabajo, &Tframemaestracliente::pnltrabajo, "clientes_trabajos",
       "tra_codigo", "tra_descripcion"},
  };
  auto& f = Shown(d_);
  auto& fr = f.framemaestracliente;
  // One form serves the three cases, so each round has to close its panel and get the button bar
  // back before the next button can be clicked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    d_.Click(fr.*c.button);
    SubRecordPanel& p = fr.*c.panel;
    ASSERT_TRUE(p.Visible());
    EXPECT_FALSE(fr.pnlbotones.Visible());
    // Zero here although company 02 has rows in these tables for the same customer code.
    EXPECT_EQ(0, p.qry.RecordCount());
    AddRow(d_, p, "Primero");
    AddRow(d_, p, "Segundo");
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    const std::string where =
        std::string(" from ") + c.table + " where cia_codigo = '01' and clt_codigo = '7' and ";
    // The item is looked up by the typed name, so the check ties number 0 to the row added first
    // and 1 to the second, and not just to any two rows.
    EXPECT_EQ("0", Q(std::string("select ") + c.item + where + c.name + " = 'Primero'"));
    EXPECT_EQ("1", Q(std::string("select ") + c.item + where + c.name + " = 'Segundo'"));
    EXPECT_EQ(2, p.qry.RecordCount());
    d_.Click(p.btncerrar);
    EXPECT_FALSE(p.Visible());
    EXPECT_TRUE(fr.pnlbotones.Visible());
  }
}

// Neither kind of row has its key typed by the user. The test adds two spouses, changes one and
// then adds a co-debtor, to see that the rows are told apart and belong to the open customer.
TEST_F(CustomerSubRecordsTest, SpouseAndCoDebtorRowsTakeTheirKindAndAnIdOfTheirOwn) {
  auto& f = Shown(d_);
  auto& fr = f.framemaestracliente;
  d_.Click(fr.btnesposo);
  AddRow(d_, fr.pnlconyuge, "Juan");
  AddRow(d_, fr.pnlconyuge, "Pedro");
  // One row changed alone: the other keeps its name.
  d_.Run([&] { fr.qryconyugue.First(); });
  // The edit acts on the dataset's current row, which First has just moved to, and the text then
  // goes into grid row 0, so the two positions must agree.
  d_.Click(fr.pnlconyuge.navegador.btneditar);
  d_.TypeCell(fr.pnlconyuge.grid, 0, 0, "Juan Carlos");
  d_.Click(fr.pnlconyuge.navegador.btnguardar);
  d_.Click(fr.pnlconyuge.btncerrar);
  d_.Click(fr.btncodeudor);
  AddRow(d_, fr.pnlcodeudor, "Fiador");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Counting distinct ids under the kind, company and customer filter covers four things at once:
  // a shared id or a wrong value in one of the three columns would give less than 2.
  EXPECT_EQ("2", Q("select count(distinct clc_id) from clientes_conyuge where clc_tipo = 'Esposa' and "
                   "cia_codigo = '01' and clt_codigo = '7'"));
  // An update that matched on the customer alone would rename both spouses; this count would be 2
  // and the one for Pedro 0.
  EXPECT_EQ("1", Q("select count(*) from clientes_conyuge where clc_nombres = 'Juan Carlos'"));
  EXPECT_EQ("1", Q("select count(*) from clientes_conyuge where clc_nombres = 'Pedro'"));
  // The query needs no filter because the single co-debtor added above is expected to be the
  // table's one row.
  EXPECT_EQ("01|7|Persona",
            Q("select cia_codigo || '|' || clt_codigo || '|' || fcl_tipo from fiadores_clientes"));
}

// A customer with no rows of a kind has nothing to edit or delete there:
// the panel says so in Spanish and the other company's rows stay.
TEST_F(CustomerSubRecordsTest, EditAndDeleteOnAnEmptyPanelSayThereIsNoRow) {
  // Button and panel are paired by member pointers, so one loop covers the five kinds; the table
  // name from Kind labels a failure.
  const std::pair<ui::Button Tframemaestracliente::*, SubRecordPanel Tframemaestracliente::*> panels[] = {
      {&Tframemaestracliente::btnrefpersonales, &Tframemaestracliente::pnlreferencias},
      {&Tframemaestracliente::btncodeudor, &Tframemaestracliente::pnlcodeudor},
      {&Tframemaestracliente::btnesposo, &Tframemaestracliente::pnlconyuge},
      {&Tframemaestracliente::btntrabajo, &Tframemaestracliente::pnltrabajo},
      {&Tframemaestracliente::btnrefcomerciales, &Tframemaestracliente::pnlrefcomerciales},
  };
  auto& f = Shown(d_);
  auto& fr = f.framemaestracliente;
  for (const auto& [button, panel] : panels) {
    SubRecordPanel& p = fr.*panel;
    SCOPED_TRACE(p.Kind().table);
    d_.Click(fr.*button);
    ASSERT_TRUE(p.Visible());
    ASSERT_TRUE(p.qry.IsEmpty());
    d_.ClearMessages();
    d_.Click(p.navegador.btneditar);
    d_.Click(p.navegador.btnborrar);
    // Both clicks are made before the comparison, so the list also fixes their order and shows
    // that neither click gave a second message.
    EXPECT_EQ(d_.MessageTexts(),
              (std::vector<std::string>{"No hay ningún registro para editar; elija uno de la lista",
                                        "No hay ningún registro para borrar; elija uno de la lista"}));
    EXPECT_EQ(d_.Messages().back().kind, ui::Notice::Kind::Message);
    d_.Click(p.btncerrar);
  }
  EXPECT_EQ("2", Q("select count(*) from referencias_clientes where cia_codigo = '02'"));
}

// The form is opened without openCLT, so there is no customer that a sub-record could belong to.
TEST_F(CustomerSubRecordsTest, WithoutACustomerTheButtonsDoNothing) {
  auto& f = d_.Open<Tfclientes>();
  auto& fr = f.framemaestracliente;
  for (ui::Button* b :
       {&fr.btnrefpersonales, &fr.btncodeudor, &fr.btnesposo, &fr.btntrabajo, &fr.btnrefcomerciales})
    d_.Click(*b);
  for (SubRecordPanel* p :
       {&fr.pnlreferencias, &fr.pnlcodeudor, &fr.pnlconyuge, &fr.pnltrabajo, &fr.pnlrefcomerciales})
    EXPECT_FALSE(p->Visible());
  EXPECT_TRUE(fr.pnlbotones.Visible());
}

TEST_F(CustomerSubRecordsTest, ACustomerBeingEditedIsSavedBeforeANewRowAndARefusedSaveStartsNone) {
  auto& f = Shown(d_);
  auto& fr = f.framemaestracliente;
  // The panel is opened while the customer is at rest and the edit starts afterwards. That leaves
  // a pending customer behind a panel whose own new button can be clicked.
  d_.Click(fr.btncodeudor);
  d_.Click(f.framenavegador1.btneditar);
  // The two blanks make a name that is not empty but still counts as missing.
  d_.Type(fr.datos.identidad["editclt_nombres"], "  ");
  d_.Click(fr.pnlcodeudor.navegador.btnnuevo);
  EXPECT_EQ(std::vector<std::string>{"digite un nombre"}, d_.MessageTexts());
  // After the refusal no co-debtor row has been started and the customer is still in edit, so the
  // user can correct the name and click again.
  EXPECT_EQ(db::DataSetState::Browse, fr.qryfiador.State());
  EXPECT_EQ(db::DataSetState::Edit, f.qrydatos.State());
  d_.ClearMessages();
  d_.Type(fr.datos.identidad["editclt_nombres"], "Marta Luisa");
  d_.Click(fr.pnlcodeudor.navegador.btnnuevo);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
  EXPECT_EQ(db::DataSetState::Insert, fr.qryfiador.State());
  EXPECT_EQ("Marta Luisa",
            Q("select clt_nombres from clientes where cia_codigo = '01' and clt_codigo = '7'"));
  // Of the two attempts just the successful one leaves an audit row; a refused save that wrote one
  // would make this 2.
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'cliente'"));
}

TEST_F(CustomerSubRecordsTest, SessionsAddingReferencesAtOnceTakeDistinctItems) {
  constexpr int kSessions = 6;
  auto r = RunSessionsAtOnce(kSessions, [this](int s, UiDriver& d, const std::function<void()>& start) {
    auto& f = Shown(d);
    auto& p = f.framemaestracliente.pnlreferencias;
    d.Click(f.framemaestracliente.btnrefpersonales);
    d.Click(p.navegador.btnnuevo);
    // The steps of AddRow are written out here because start() has to come between the typing and
    // the save, leaving the saves to compete.
    d.TypeCell(p.grid, p.grid.EditingRow(), 1, "Referencia " + std::to_string(s));
    start();
    d.Click(p.navegador.btnguardar);
  });
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  ASSERT_TRUE(r.messages.empty()) << r.messages.front();
  // For six sessions the expected text is 6|0|5: six distinct items between 0 and 5 leave room for
  // neither a gap nor a duplicate.
  EXPECT_EQ(std::to_string(kSessions) + "|0|" + std::to_string(kSessions - 1),
            Q("select count(distinct rcl_codigo) || '|' || min(rcl_codigo) || '|' || max(rcl_codigo) "
              "from referencias_clientes where cia_codigo = '01' and clt_codigo = '7'"));
}

}  // namespace
}  // namespace balemo::coretest
