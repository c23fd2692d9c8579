// The supplier master on the master-record editor: numbering with and without
// the company's counter, rights, the type's account, account rules, the audit
// row's images and deletes.
#include "../core/core_fixture.h"
#include "masterdata/usuplidores.h"
#include "state_steps.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// The tests drive the supplier form through a UiDriver and then read the tables with Q, so they
// check both what the user is shown and what was stored. They share one starting point: all three
// supplier rights granted, a small chart of accounts for company '01' and two supplier types.
// Tests with one form use d_, whose messages pile up until cleared; tests that open a form per
// case make their own driver, so the message list starts empty.
class SuppliersTest : public CoreTest {
 protected:
  SuppliersTest() {
    // Account '2' is the heading (cat_tipo 'G') that the account checks refuse, while the 'D' rows
    // can be used. Type L brings account 2-02 and type X has none, so the two show a supplier's
    // account being replaced and being kept.
    Exec(conn(),
         "update usuarios set usr_crea_suplidor = 'S', usr_modifica_suplidor = 'S', usr_borra_suplidor = 'S';"
         "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase) values "
         "('01', '2', 'Pasivos', 'G', '2'), ('01', '2-01', 'Suplidores', 'D', '2'), "
         "('01', '2-02', 'Retenciones', 'D', '2'), ('01', '6-01', 'Gastos', 'D', '6');"
         "insert into tipos_suplidores (cia_codigo, tsu_codigo, tsu_descripcion, cat_codigo) values "
         "('01', 'L', 'Local', '2-02'), ('01', 'X', 'Exterior', null);");
  }
  Tfsuplidores& Open() { return d_.Open<Tfsuplidores>(); }
  // A saved supplier P1 shown on the form.
  Tfsuplidores& OpenWithSupplier() {
    // The row goes in by SQL and not through the form, so no audit row is written and tests can
    // count proceso_ejecutado from 0. Type, RNC and the expense and retention accounts stay null.
    Exec(conn(),
         "insert into suplidores (cia_codigo, sup_codigo, sup_nombre, cat_codigo, sup_ind_itbis) "
         "values ('01', 'P1', 'Papelera', '2-01', 'S');");
    auto& f = Open();
    d_.Run([&] { f.Load("P1"); });
    return f;
  }
  UiDriver d_;
};

// With a counter row the code field is locked and the save supplies the number; without one the
// user must type a code, and a blank one is refused.
TEST_F(SuppliersTest, NewSuppliersTakeTheCounterOrATypedCode) {
  struct Case {
    bool counter;
    const char* typed;  // nullptr: the code field is read-only
    const char* message;
    const char* code;  // saved code; nullptr when nothing is saved
  };
  const Case cases[] = {
      {true, nullptr, nullptr, "8"},
      {false, "P9", nullptr, "P9"},
      {false, "  ", "codigo no valido", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "counter");
    // The cases share one database. A counter left from the first case would lock the code field
    // in the second, and a leftover supplier would be found by max(sup_codigo) in the third, which
    // expects none.
    Exec(conn(), "delete from suplidores; delete from secuencias; delete from proceso_ejecutado;");
    if (c.counter)
      Exec(conn(), "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'SUP', 7);");
    UiDriver d;
    auto& f = d.Open<Tfsuplidores>();
    // A cancelled new supplier takes no number.
    d.Click(f.framenavegador1.btnnuevo);
    // The counter stands at 7, so the saved supplier must be 8. If "new" took the number at once,
    // the cancelled record would use up 8 and the saved one would become 9.
    d.Click(f.framenavegador1.btncancelar);
    d.Click(f.framenavegador1.btnnuevo);
    EXPECT_EQ(c.typed == nullptr, f.editcodigo.Locked());
    if (c.typed) d.Type(f.editcodigo, c.typed);
    d.Type(f.editnombre, "Ferretería");
    d.Click(f.framenavegador1.btnguardar);
    if (c.message) {
      ASSERT_EQ(1u, d.Messages().size());
      EXPECT_EQ(c.message, d.LastMessage());
      // A refused save keeps the dataset in Insert, so what was typed is still there to be mended.
      EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
    } else {
      EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    }
    // max() over an empty table is null, which coalesce turns into '', the value a case without a
    // saved code is compared with.
    EXPECT_EQ(c.code ? c.code : "", Q("select coalesce(max(sup_codigo), '') from suplidores"));
    EXPECT_EQ(c.code ? "1" : "0", Q("select count(*) from proceso_ejecutado where proceso = 'suplidores'"));
    if (c.counter) {
      EXPECT_EQ("8", Q("select sec_ultimo from secuencias where sec_codigo = 'SUP'"));
    }
    if (c.code) {
      // The test typed none of these columns, so they are the values a new supplier starts with:
      // for example state A, 1 instalment and 0 days to deliver.
      EXPECT_EQ("S|S|N|S|A|1|0",
                Q("select sup_ind_itbis || '|' || sup_transparentar_itbis || '|' || "
                  "sup_ind_informal || '|' || sup_requiere_ncf || '|' || sup_estado || '|' || "
                  "sup_cantidad_cuotas || '|' || sup_dias_entregar from suplidores"));
      EXPECT_TRUE(f.editcodigo.Locked());  // a saved supplier's code stays as it is
    }
  }
}

// The counter and the row commit together: a failed insert gives its number back.
TEST_F(SuppliersTest, AFailedInsertGivesItsNumberBack) {
  // The counter at 0 makes the next number 1, the very code already entered by hand, so the insert
  // collides after the number was taken.
  Exec(conn(),
       "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'SUP', 0);"
       "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', '1', 'Entrado a mano');");
  auto& f = Open();
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.editnombre, "Otro");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(1u, d_.Messages().size());
  EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
  // Had the increment been committed apart from the row, this would read 1.
  EXPECT_EQ("0", Q("select sec_ultimo from secuencias where sec_codigo = 'SUP'"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
}

TEST_F(SuppliersTest, MissingRightsAreRefusedWithTheirMessages) {
  struct Case {
    const char* column;
    const char* message;
    // A pointer to member lets the table name a button before any form exists; it is applied to
    // the navigator of the form opened for that case.
    ui::Button core::Tframenavegador::*button;
  };
  using core::Tframenavegador;
  const Case cases[] = {
      {"usr_crea_suplidor", "no puede crear suplidores", &Tframenavegador::btnnuevo},
      {"usr_modifica_suplidor", "no puede modificar suplidores", &Tframenavegador::btneditar},
      {"usr_borra_suplidor", "no puede borrar suplidores", &Tframenavegador::btnborrar},
  };
  Exec(conn(),
       "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'P1', 'Papelera');");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    // All three rights are given back before one is withdrawn, so a refusal can come only from the
    // right under test and not from one an earlier case removed.
    Exec(conn(),
         "update usuarios set usr_crea_suplidor = 'S', usr_modifica_suplidor = 'S', "
         "usr_borra_suplidor = 'S';");
    Exec(conn(), std::string("update usuarios set ") + c.column + " = 'N'");
    UiDriver d;
    auto& f = d.Open<Tfsuplidores>();
    d.Run([&] { f.Load("P1"); });
    d.Click(f.framenavegador1.*c.button);
    ASSERT_EQ(1u, d.Messages().size());
    EXPECT_EQ(c.message, d.LastMessage());
    // The refusal comes before any change of state: the form still browses P1 and the row is still
    // there, also when the button was delete.
    EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
    EXPECT_EQ("P1", f.qrydatos.FieldByName("sup_codigo").AsString());
    EXPECT_EQ("1", Q("select count(*) from suplidores"));
  }
}

TEST_F(SuppliersTest, ATypeWithAnAccountGivesItAsLiabilityAccount) {
  // The order matters. X has no account, so the supplier keeps 2-01; L then replaces it with 2-02.
  // Run the other way round, X would find 2-02 and keep that.
  const std::pair<const char*, const char*> cases[] = {{"X", "2-01"}, {"L", "2-02"}};
  auto& f = OpenWithSupplier();
  for (const auto& [tipo, cuenta] : cases) {
    SCOPED_TRACE(tipo);
    d_.Click(f.framenavegador1.btneditar);
    d_.Type(f.edittsu_codigo, tipo);
    d_.Leave();
    // The description is read before the save, so leaving the type box must already have looked it
    // up.
    EXPECT_EQ(std::string(tipo) == "L" ? "Local" : "Exterior", f.edittiposuplidor.Text());
    d_.Click(f.framenavegador1.btnguardar);
    EXPECT_EQ(cuenta, Q("select cat_codigo from suplidores"));
    EXPECT_EQ(std::string(cuenta) == "2-02" ? "Retenciones" : "Suplidores", f.editcuentapasivo.Text());
  }
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
}

// A changed account must be a detail account of the company; one left as it
// was is not checked again, and a heading picked from the search is passed over.
TEST_F(SuppliersTest, ChangedAccountsMustBeDetailAccounts) {
  struct Case {
    const char* field;
    const char* typed;
    const char* why;  // nullptr: saved
  };
  const Case cases[] = {
      {"cat_gasto", "9-99", "La cuenta no existe"},
      {"cat_retencion", "2", "La cuenta no es de detalle"},
      {"cat_codigo", "2-02", nullptr},
      {"cat_gasto", "6-01", nullptr},
  };
  auto& f = OpenWithSupplier();
  Exec(conn(), "update suplidores set cat_retencion = 'VIEJA'");  // no longer in the chart, left alone
  // The form read P1 before the update, so it has to load the row again to hold 'VIEJA' as the
  // unchanged value.
  d_.Run([&] { f.Load("P1"); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btneditar);
    // The casts give the arms of the conditional one type, so e refers to the box on the form
    // itself.
    ui::Edit& e = std::string(c.field) == "cat_codigo"  ? static_cast<ui::Edit&>(f.editcat_codigo)
                  : std::string(c.field) == "cat_gasto" ? static_cast<ui::Edit&>(f.editcat_gasto)
                                                        : static_cast<ui::Edit&>(f.editcat_retencion);
    d_.Type(e, c.typed);
    d_.Click(f.framenavegador1.btnguardar);
    if (c.why) {
      ASSERT_EQ(1u, d_.Messages().size());
      // Only part of the text is compared, because the message may also quote the code, as in "La
      // cuenta no existe: 9-99".
      EXPECT_NE(std::string::npos, d_.LastMessage().find(c.why)) << d_.LastMessage();
      EXPECT_EQ(db::DataSetState::Edit, f.qrydatos.State());
      // The refused record is still being edited; without the cancel the next case could not begin
      // with a click on edit.
      d_.Click(f.framenavegador1.btncancelar);
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(c.typed, Q(std::string("select ") + c.field + " from suplidores"));
    }
  }
  // Two saves went through with this unknown account in the row, and the "2" typed over it was
  // refused and cancelled, so the old value is still there.
  EXPECT_EQ("VIEJA", Q("select cat_retencion from suplidores"));

  d_.Click(f.framenavegador1.btneditar);
  d_.Click(f.UniButton4);
  auto& search = f.fractaretencion;
  EXPECT_TRUE(search.Visible());
  d_.Type(search.editbuscar, "2");
  d_.PressKey(search.editbuscar, ui::VK_RETURN);
  // The heading goes first because picking it leaves the search open for the second try; the
  // detail account 2-01 is taken and closes it.
  for (const auto& [code, taken] : {std::pair{"2", false}, {"2-01", true}}) {
    ASSERT_TRUE(search.qryCuentas.Locate("cat_codigo", {db::Value(code)}));
    // The grid row is the record number less one: record 1 is row 0.
    d_.ChooseRow(search.UniDBGrid1, search.qryCuentas.RecNo() - 1);
    d_.DblClick(search.UniDBGrid1);
    EXPECT_EQ(!taken, search.Visible());
  }
  EXPECT_EQ("Suplidores", f.editcuentaretencion.Text());
  d_.Click(f.framenavegador1.btnguardar);
  // The account is now a changed one, so it is checked, and it passes as a detail account.
  EXPECT_EQ("2-01", Q("select cat_retencion from suplidores"));
}

// A supplier is saved with a name and with codes that name rows of their
// catalogues; anything else is refused before a row or an audit row is written.
TEST_F(SuppliersTest, ANamelessSupplierOrOneWithUnknownCodesIsRefused) {
  struct Case {
    const char* name;
    ui::Captioned<ui::DBEdit> Tfsuplidores::*box;
    const char* typed;
    const char* message;
  };
  // The quote and dashes in ZZ' -- would upset a statement that had the code pasted into its text;
  // here the code must come back whole in the message.
  const Case cases[] = {
      {"no name", &Tfsuplidores::editnombre, "   ", "digite un nombre"},
      {"unknown type", &Tfsuplidores::edittsu_codigo, "ZZ' --", "No existe el tipo de suplidor: ZZ' --"},
      {"unknown liability account", &Tfsuplidores::editcat_codigo, "ZZ' --", "La cuenta no existe: ZZ' --"},
      {"unknown expense account", &Tfsuplidores::editcat_gasto, "ZZ' --", "La cuenta no existe: ZZ' --"},
  };
  auto& f = OpenWithSupplier();
  for (const bool nuevo : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (nuevo ? " on a new supplier" : " on a saved one"));
      d_.Run([&] { f.Load("P1"); });
      d_.Click(nuevo ? f.framenavegador1.btnnuevo : f.framenavegador1.btneditar);
      if (nuevo) d_.Type(f.editcodigo, "P2");
      // Good values are typed first and the case's value then goes over one of them, so a single
      // box is wrong. In the type case, for instance, "L" gives way to the unknown code.
      d_.Type(f.editnombre, "Ferretería Central");
      d_.Type(f.edittsu_codigo, "L");
      // The RNC is kept as typed: a passport is no RNC.
      d_.Type(f.editrnc, "PA-12345");
      d_.Type(f.*c.box, c.typed);
      d_.ClearMessages();
      d_.Click(f.framenavegador1.btnguardar);
      // Comparing the whole list checks the full text and also that no second message was shown.
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(nuevo ? db::DataSetState::Insert : db::DataSetState::Edit, f.qrydatos.State());
      d_.Click(f.framenavegador1.btncancelar);
      // The row reads exactly as OpenWithSupplier inserted it: the name, type and RNC typed in
      // this round have left no trace.
      EXPECT_EQ("P1|Papelera|||2-01|",
                Q("select sup_codigo || '|' || sup_nombre || '|' || coalesce(tsu_codigo, '') "
                  "|| '|' || coalesce(sup_rnc, '') || '|' || coalesce(cat_codigo, '') || '|' "
                  "|| coalesce(cat_gasto, '') from suplidores"));
      EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
    }
  }
  // Mended, the supplier is saved as typed.
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(f.edittsu_codigo, "X");
  d_.Type(f.editrnc, "PA-12345");
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("X|PA-12345", Q("select tsu_codigo || '|' || sup_rnc from suplidores"));
}

// The audit row keeps the supplier as text before and after the change. Only the name and the
// informal flag are altered, so the two images differ in NOMBRE and INFORMAL and agree elsewhere;
// null columns show as an empty value.
TEST_F(SuppliersTest, ASavedChangeIsAuditedWithBothImages) {
  auto& f = OpenWithSupplier();
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(f.editnombre, "Papelera Nacional");
  d_.Check(f.chkinformal, true);
  d_.Click(f.framenavegador1.btnguardar);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado"));
  EXPECT_EQ("suplidores|sup|P1",
            Q("select proceso || '|' || tdo_codigo || '|' || numero_documento from proceso_ejecutado"));
  EXPECT_EQ(
      "CODIGO: P1|NOMBRE: Papelera|DIRECCION: |TELEFONO: |TIPO: |RNC: |CUENTA PASIVO: 2-01|PAGA ITBIS: S|"
      "ITBIS EN COSTO: S|CUENTA RETENCION: |INFORMAL: N|CUENTA GASTO: |CUENTA BANCO: |",
      Q("select before_edit from proceso_ejecutado"));
  EXPECT_EQ(
      "CODIGO: P1|NOMBRE: Papelera Nacional|DIRECCION: |TELEFONO: |TIPO: |RNC: |CUENTA PASIVO: 2-01|"
      "PAGA ITBIS: S|ITBIS EN COSTO: S|CUENTA RETENCION: |INFORMAL: S|CUENTA GASTO: |CUENTA BANCO: |",
      Q("select after_post from proceso_ejecutado"));
  // A change begun and cancelled leaves no before image to the next save.
  d_.Click(f.framenavegador1.btneditar);
  d_.Click(f.framenavegador1.btncancelar);
  // The before image waits in gsBeforeEdit between the start of an edit and its save, so a cancel
  // has to empty it.
  EXPECT_EQ("", m().gsBeforeEdit);
}

// Three attempts on the same supplier: answered no, answered yes while an inventory document names
// it, and answered yes once that document is gone. Only the last removes the row.
TEST_F(SuppliersTest, DeletesAskAreRefusedWhileInUseAndAreAudited) {
  auto& f = OpenWithSupplier();
  // The answer is set before the click, since the question is asked while the click is being
  // handled.
  d_.Answer(ui::mrNo);
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_EQ("1", Q("select count(*) from suplidores"));

  Exec(conn(),
       "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo) "
       "values ('01', '01', 'CO', 1, 'P1')");
  d_.Answer(ui::mrYes);
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_NE(std::string::npos, d_.LastMessage().find("documentos de inventario")) << d_.LastMessage();
  EXPECT_EQ("1", Q("select count(*) from suplidores"));

  Exec(conn(), "delete from transacciones_inv");
  d_.Answer(ui::mrYes);
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_EQ("0", Q("select count(*) from suplidores"));
  EXPECT_EQ("suplidores|P1|BORRADO", Q("select proceso || '|' || numero_documento || '|' || comentario "
                                       "from proceso_ejecutado"));
  // The first 28 characters are 11 for "CODIGO: P1|" and 17 for "NOMBRE: Papelera|".
  EXPECT_EQ("CODIGO: P1|NOMBRE: Papelera|", Q("select substr(before_edit, 1, 28) from proceso_ejecutado"));
}

// The supplier search waits for an edit to end; the type and account pickers
// work on the row being edited; "Editar" and "Borrar" need a supplier.
TEST_F(SuppliersTest, ButtonsFollowTheStateOfTheSupplier) {
  Exec(conn(), "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'P1', 'Papelera')");
  auto& f = Open();
  auto& nav = f.framenavegador1;
  // The order here fixes the places in the maps below: edit, delete, supplier search, type picker,
  // then the three account pickers. "..x...." thus means that only the search can be used.
  const std::vector<ui::Control*> controls = {&nav.btneditar, &nav.btnborrar, &f.UniButton5, &f.UniButton1,
                                              &f.UniButton2,  &f.UniButton3,  &f.UniButton4};
  // The steps build on one another, each acting on the form as the last one left it. After the
  // final step a new supplier is still open, which the check of the type list needs.
  ExpectStates(
      {
          {"sin suplidor", [] {}, "..x...."},
          {"mostrado", [&] { d_.Run([&] { f.Load("P1"); }); }, "xxx...."},
          {"editando", [&] { d_.Click(nav.btneditar); }, "...xxxx"},
          {"cancelado", [&] { d_.Click(nav.btncancelar); }, "xxx...."},
          {"nuevo", [&] { d_.Click(nav.btnnuevo); }, "...xxxx"},
      },
      controls);
  // A type list left open when the edit ends is closed with it.
  d_.Click(f.UniButton1);
  ASSERT_TRUE(f.fratipo.Visible());
  d_.Click(nav.btncancelar);
  EXPECT_FALSE(f.fratipo.Visible());
  // A deleted supplier leaves nothing to edit or delete.
  d_.Run([&] { f.Load("P1"); });
  d_.Answer(ui::mrYes);
  d_.Click(nav.btnborrar);
  EXPECT_EQ("0", Q("select count(*) from suplidores"));
  // This is the same map as for a form that never showed a supplier.
  EXPECT_EQ("..x....", EnabledMap(controls));
}

TEST_F(SuppliersTest, NumbersNoSupplierHasAreRefusedAndNeverSaved) {
  // A pasted page is quoted by its first characters only.
  const std::string pegado(1048407, 'x');
  // Of the 1,048,407 characters pasted, the message repeats 30 and an ellipsis.
  const std::string pegadoRefusal =
      "\"" + std::string(30, 'x') + "…\" no es un número válido para Margen de venta";
  // typed and refusal are bare pointers, two of them into the strings above, so those strings must
  // outlive the table.
  struct Case {
    ui::Captioned<ui::DBNumberEdit> Tfsuplidores::*box;
    const char *typed, *refusal;
  } cases[] = {
      {&Tfsuplidores::editmargen, pegado.c_str(), pegadoRefusal.c_str()},
      {&Tfsuplidores::editcuotas, "dos", "\"dos\" no es un número válido para Cantidad de cuotas"},
      {&Tfsuplidores::editcuotas, "0", "El valor debe ser mayor que cero para Cantidad de cuotas"},
      {&Tfsuplidores::editcuotas, "2.5", "Número entero no válido para Cantidad de cuotas"},
      {&Tfsuplidores::editmargen, "-5", "El valor no puede ser negativo para Margen de venta"},
      {&Tfsuplidores::editmargen, "1e308", "\"1e308\" no es un número válido para Margen de venta"},
      {&Tfsuplidores::editmargen, "100,000",
       "Valor fuera de rango: debe ser menor que 100,000 para Margen de venta"},
      {&Tfsuplidores::editretencion, "101", "El valor no puede ser mayor que 100 para % de retención"},
  };
  auto& f = OpenWithSupplier();
  for (const auto& c : cases) {
    // A bad number is refused twice: on leaving the box and again on saving, as the text is still
    // there. The upper limits differ: a margin of 100,000 is itself out of range, while a
    // retention is refused only above 100.
    SCOPED_TRACE(c.typed);
    d_.Click(f.framenavegador1.btneditar);
    d_.ClearMessages();
    d_.Type(f.*c.box, c.typed);
    d_.Leave();
    EXPECT_EQ(c.refusal, d_.LastMessage());
    // Without this clear, the message from leaving the box would satisfy the next check even if
    // the save had said nothing.
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnguardar);
    EXPECT_EQ(c.refusal, d_.LastMessage());
    EXPECT_TRUE(f.Editing());
    // The row was inserted without these three columns, so 1, 0 and 0 are their stored defaults,
    // and a refused number must not replace them.
    EXPECT_EQ("1", Q("select count(*) from suplidores where sup_cantidad_cuotas = 1 "
                     "and sup_markup_adicional = 0 and sup_retencion = 0"));
    d_.Click(f.framenavegador1.btncancelar);
  }
}

}  // namespace
}  // namespace balemo::coretest
