// The own rules of the plain catalogue forms: payment-means flags, accounts
// picked or typed, provinces and their sectors.
#include "../core/core_fixture.h"
#include "masterdata/ucajas.h"
#include "masterdata/uconceptosdesembolsos.h"
#include "masterdata/uformasdepago.h"
#include "masterdata/uprovinciaspueblos.h"
#include "masterdata/utiposclientes.h"
#include "masterdata/utipossuplidores.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Fixture for the catalogue forms with three accounts that cover the cases of the account rules: 1
// is not a detail account, 1-01 is a detail account of class 1, and 2-01 is one of class 2.
// Supplier types accept class 2, while customer types and cash boxes accept class 1.
class RulesTest : public CoreTest {
 protected:
  RulesTest() {
    Exec(conn(),
         "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase) values "
         "('01', '1', 'Activos', 'G', '1'), ('01', '1-01', 'Caja', 'D', '1'), "
         "('01', '2-01', 'Suplidores', 'D', '2');");
  }
  // Takes the accessor function of a form and deduces the form's type from it, so each test gets
  // its own form back without a cast.
  template <class F>
  F& Open(F& (*accessor)()) {
    F* f = nullptr;
    d_.Run([&] {
      f = &accessor();
      f->Show();
    });
    return *f;
  }
  UiDriver d_;
};

// Saving works out two flags from the type and the surcharge. Each case starts with a known value
// in the first flag, so the test can tell a flag that was set from one that was left alone.
TEST_F(RulesTest, PaymentMeansSetTheirFlagsOnSave) {
  struct Case {
    int tipo;  // index of "EFECTIVO", "CREDITO", "TARJETA", "BANCO", "OTROS"
    const char* cargo;
    const char* aplicarBefore;
    const char* expected;  // fpa_aplicar_cargo || fpa_afecta_cxc
  };
  // Credit with no surcharge keeps N and does not affect receivables, giving NN; with 2.5 the
  // first flag turns to S, giving SN. Cash and card give S for receivables.
  const Case cases[] = {
      {1, "0", "N", "NN"},
      {0, "0", "S", "SS"},  // a surcharge of 0 leaves the flag as it was
      {2, "5", "N", "SS"},
      {1, "2.5", "N", "SN"},  // any surcharge applies it
  };
  auto& f = Open(&fformasdepago);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cargo) + " " + c.aplicarBefore);
    Exec(conn(),
         std::string("delete from formas_pago; insert into formas_pago (cia_codigo, fpa_codigo, "
                     "fpa_descripcion, fpa_tipo, fpa_aplicar_cargo) values ('01', 'F1', 'Pago', 'OTROS', '") +
             c.aplicarBefore + "');");
    // The row was replaced directly in the table, so the open form must read it again before
    // editing.
    d_.Run([&] { f.qrydatos.Refresh(); });
    d_.Click(f.framenavegador1.btneditar);
    EXPECT_TRUE(f.pnlformulario.Visible());
    // The entry panel and the list take turns: editing hides the grid, and saving brings it back.
    EXPECT_FALSE(f.Grid(1).Visible());
    d_.Choose(f.cbtipo, c.tipo);
    d_.Type(f.editcargo, c.cargo);
    d_.Click(f.framenavegador1.btnguardar);
    EXPECT_EQ(c.expected, Q("select fpa_aplicar_cargo || fpa_afecta_cxc from formas_pago"));
    EXPECT_FALSE(f.pnlformulario.Visible());
    EXPECT_TRUE(f.Grid(1).Visible());
  }
}

// Just a code and a type are entered; the rest must come from the form. The last S is not a plain
// default but the receivables flag that saving derives from the cash type.
TEST_F(RulesTest, ANewPaymentMeansStartsWithItsDefaults) {
  auto& f = Open(&fformasdepago);
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.editcodigo, "EF");
  d_.Choose(f.cbtipo, 0);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("0|0|N|DOP|A|S",
            Q("select cast(fpa_porciento_cargo as integer) || '|' || cast(fpa_porciento_itbis as "
              "integer) || '|' || fpa_control_cheque || '|' || mon_codigo || '|' || fpa_estado || "
              "'|' || fpa_afecta_cxc from formas_pago where fpa_codigo = 'EF'"));
}

// A double-click takes only a detail account of the form's class, and only into a row being edited.
TEST_F(RulesTest, PickedAccountsMeetTheFormsRules) {
  struct Case {
    bool supplierTypes;
    const char* account;
    bool editing;
    const char* stored;
  };
  // Each form takes the detail account of its own class and leaves the column empty for the other
  // class and for account 1. The last case picks an account that would be accepted, but without
  // pressing edit, so nothing may be stored.
  const Case cases[] = {
      {true, "2-01", true, "2-01"},  {true, "1-01", true, ""},  {true, "1", true, ""},
      {false, "1-01", true, "1-01"}, {false, "2-01", true, ""}, {false, "1", true, ""},
      {true, "2-01", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.supplierTypes ? "suplidores " : "clientes ") + c.account);
    Exec(conn(),
         "delete from tipos_suplidores; delete from tipos_clientes;"
         "insert into tipos_suplidores (cia_codigo, tsu_codigo, tsu_descripcion) values ('01', 'T1', 'Tipo');"
         "insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion) values ('01', 'T1', 'Tipo');");
    // A new driver for each case, so the check for no messages at the end concerns this case
    // alone.
    UiDriver d;
    TAccountCatalogueForm* f = nullptr;
    d.Run([&] {
      // Both sides are cast to the common base because the conditional operator needs one type for
      // the two forms.
      f = c.supplierTypes ? static_cast<TAccountCatalogueForm*>(&ftipossuplidores())
                          : static_cast<TAccountCatalogueForm*>(&ftiposclientes());
      f->Show();
    });
    auto& search = f->fframecatalogodecuentas1;
    d.Type(search.editbuscar, c.account);
    d.PressKey(search.editbuscar, ui::VK_RETURN);
    ASSERT_TRUE(search.qryCuentas.Locate("cat_codigo", {db::Value(c.account)}));
    // RecNo counts from 1 and the grid's rows from 0, hence the subtraction.
    d.ChooseRow(search.UniDBGrid1, search.qryCuentas.RecNo() - 1);
    if (c.editing) d.Click(f->framenavegador1.btneditar);
    d.DblClick(search.UniDBGrid1);
    if (c.editing) d.Click(f->framenavegador1.btnguardar);
    EXPECT_EQ(c.stored, Q(std::string("select coalesce(cat_codigo, '') from ") +
                          (c.supplierTypes ? "tipos_suplidores" : "tipos_clientes")));
    // An unsuitable pick is ignored without a word, unlike a typed account, which is refused with
    // a message when saved.
    EXPECT_TRUE(d.Messages().empty());
  }
}

// A typed account meets the rules of a picked one; the row stays in edit.
TEST_F(RulesTest, TypedAccountsThatBreakTheRulesAreRefused) {
  Exec(conn(),
       "insert into tipos_suplidores (cia_codigo, tsu_codigo, tsu_descripcion) values ('01', 'T1', 'Tipo');");
  // Each account breaks a different rule: one does not exist, one is not a detail account, and one
  // is a detail account of the wrong class for suppliers. The second text is a part of the message
  // that tells them apart.
  const std::pair<const char*, const char*> cases[] = {
      {"9-99", "no existe"}, {"1", "no es de detalle"}, {"1-01", "clase"}};
  auto& f = Open(&ftipossuplidores);
  for (const auto& [account, why] : cases) {
    SCOPED_TRACE(account);
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btneditar);
    d_.TypeCell(f.Grid(1), 0, 3, account);
    d_.Click(f.framenavegador1.btnguardar);
    ASSERT_EQ(1u, d_.Messages().size());
    EXPECT_NE(std::string::npos, d_.LastMessage().find(why)) << d_.LastMessage();
    // The refused row stays open for correction and nothing reaches the table. Cancelling at the
    // end of the turn lets the next one begin a fresh edit.
    EXPECT_EQ(db::DataSetState::Edit, f.qrydatos.State());
    EXPECT_EQ("", Q("select coalesce(cat_codigo, '') from tipos_suplidores"));
    d_.Click(f.framenavegador1.btncancelar);
  }
}

// One navigator serves both tabs, so changing tab changes what its buttons act on and what they
// say. The sectors listed and added belong to the province that was current when the tab was
// opened.
TEST_F(RulesTest, SectorsBelongToTheProvinceCurrentWhenTheirTabIsShown) {
  auto& f = Open(&fprovinciaspueblos);
  auto& nav = f.framenavegador1;
  // No province yet: a sector cannot be added.
  d_.Choose(f.UPC, 1);
  EXPECT_EQ(2, f.framenavegador1.aNavegador);
  EXPECT_EQ("Nuevo sector", nav.btnnuevo.Caption());
  d_.Click(nav.btnnuevo);
  // With no province to belong to, the click does nothing: no new row and no message.
  EXPECT_EQ(db::DataSetState::Browse, f.qrysectores.State());
  EXPECT_TRUE(d_.Messages().empty());

  d_.Choose(f.UPC, 0);
  EXPECT_EQ("Nueva provincia", nav.btnnuevo.Caption());
  for (const char* p : {"P1", "P2"}) {
    d_.Click(nav.btnnuevo);
    // The new row's position is asked from the grid, since it need not be the first once a
    // province exists.
    d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 0, p);
    d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 1, std::string("Provincia ") + p);
    d_.Click(nav.btnguardar);
  }
  // When the lowest and the highest value are the same, both provinces have it: location 01 and
  // state A, neither of which was typed.
  EXPECT_EQ("01A|01A", Q("select min(loc_codigo || pro_estado) || '|' || max(loc_codigo || pro_estado) from "
                         "provincias_pueblos"));
  Exec(conn(),
       "insert into sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion) values "
       "('01', 'P1', 'S1', 'Del uno');");
  // P2 is selected before the tab changes. S1 belongs to P1, so the sector list must come up
  // empty.
  d_.ChooseRow(f.Grid(1), 1);
  d_.Choose(f.UPC, 1);
  EXPECT_EQ("Provincia P2", f.lblprovincia.Caption());
  EXPECT_TRUE(f.qrysectores.IsEmpty());
  d_.Click(nav.btnnuevo);
  d_.TypeCell(f.Grid(2), 0, 0, "S9");
  d_.TypeCell(f.Grid(2), 0, 1, "Nuevo");
  d_.Click(nav.btnguardar);
  // Code and description were typed; the province, location and state were filled in by the form.
  EXPECT_EQ("P2|01|A", Q("select pro_codigo || '|' || loc_codigo || '|' || sec_estado from sectores where "
                         "sec_codigo = 'S9'"));
  // Back on the first province, its own sector only.
  d_.Choose(f.UPC, 0);
  d_.ChooseRow(f.Grid(1), 0);
  d_.Choose(f.UPC, 1);
  ASSERT_EQ(1, f.qrysectores.RecordCount());
  EXPECT_EQ("S1", f.qrysectores.FieldByName("sec_codigo").AsString());
}

// The box gets its location from the session and starts closed, and its account comes from the
// list beside the grid, not from typing.
TEST_F(RulesTest, ANewCashBoxIsClosedAtTheSessionLocationAndTakesTheListedAccount) {
  auto& f = Open(&fcajas);
  d_.Click(f.framenavegador1.btnnuevo);
  d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 1, "C9");
  d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 2, "Caja nueva");
  ASSERT_TRUE(f.framecuentas.qryConsulta.Locate("codigo", {db::Value("1-01")}));
  EXPECT_FALSE(f.framecuentas.qryConsulta.Locate("codigo", {db::Value("2-01")}));  // class 1 only
  // Looked up again so that the cursor is on 1-01 whatever the failed search for 2-01 did to it;
  // RecNo is read from it next.
  ASSERT_TRUE(f.framecuentas.qryConsulta.Locate("codigo", {db::Value("1-01")}));
  d_.ChooseRow(f.framecuentas.UniDBGrid1, f.framecuentas.qryConsulta.RecNo() - 1);
  d_.Click(f.framecuentas.unibutton2);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("01|C|N|1-01", Q("select loc_codigo || '|' || caj_estado || '|' || caj_ind_cajachica || '|' || "
                             "cat_codigo from caja where caj_codigo = 'C9'"));
  EXPECT_TRUE(f.framecuentas.Visible());
  EXPECT_FALSE(f.framecuentas.unibutton1.Visible());
}

// A text too long for a column typed into the grid names the column by its title.
TEST_F(RulesTest, ACashBoxShiftTooLongNamesItsColumn) {
  auto& f = Open(&fcajas);
  d_.Click(f.framenavegador1.btnnuevo);
  d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 1, "C9");
  // Two characters for a column that holds one. The message must use the title the user sees on
  // the grid, Turno, and the row must not be stored.
  d_.TypeCell(f.Grid(1), f.Grid(1).EditingRow(), 3, "12");
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(d_.LastMessage(), "El texto es demasiado largo para el campo Turno (máximo 1 caracteres)");
  EXPECT_EQ("0", Q("select count(*) from caja where caj_codigo = 'C9'"));
}

// The account search of "Conceptos de desembolsos" takes up to an account's
// description; a longer text never reaches the database as a pattern.
TEST_F(RulesTest, TheAccountSearchTakesWhatADescriptionHolds) {
  // As long as the longest text the search has to accept. It becomes the description of 1-01, so
  // the search must take it whole and find exactly that account.
  const std::string longest(150, 'c');
  Exec(conn(), "update catalogo_cuentas set cat_descripcion = '" + longest + "' where cat_codigo = '1-01'");
  auto& search = Open(&fconceptosdesembolsos).fframecatalogodecuentas1;
  // Typing alone does not search; Return does. Both steps sit in one helper so that the last check
  // can catch an exception from either.
  const auto buscar = [&](const std::string& text) {
    d_.Type(search.editbuscar, text);
    d_.PressKey(search.editbuscar, ui::VK_RETURN);
  };
  buscar(longest);
  ASSERT_EQ(search.qryCuentas.RecordCount(), 1);
  EXPECT_EQ(search.qryCuentas.FieldByName("cat_codigo").AsString(), "1-01");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Far beyond any description: the text is refused with an exception instead of being searched
  // for and finding nothing.
  EXPECT_THROW(buscar(std::string(100000, 'c')), std::logic_error);
}

}  // namespace
}  // namespace balemo::coretest
