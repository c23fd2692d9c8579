// The catalogue editor driven through every plain catalogue: a new row with
// its defaults, edit, cancel, save, a repeated code, two sessions saving one
// row, and deletes confirmed, declined and refused while the row is in use.
#include <functional>

#include "../core/core_fixture.h"
#include "masterdata/catalogueform.h"
#include "masterdata/ucajas.h"
#include "masterdata/uclasificacionclientes.h"
#include "masterdata/ucobradores.h"
#include "masterdata/uconceptosdeanulacion.h"
#include "masterdata/uconceptosdebitoscreditos.h"
#include "masterdata/uconceptosdesembolsos.h"
#include "masterdata/ucondicionesdepago.h"
#include "masterdata/ugruposclientes.h"
#include "masterdata/uprovinciaspueblos.h"
#include "masterdata/ustatusclientes.h"
#include "masterdata/utiposclientes.h"
#include "masterdata/utipossuplidores.h"
#include "masterdata/uvendedores.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using masterdata::TCatalogueForm;
using testkit::UiDriver;

// One entry describes one catalogue to the whole suite, so a new catalogue needs an entry and no
// new test. The form is held as a function because the entries are built when the tests are
// registered, before a fixture exists; it is called later, inside the session under test. The edit
// text must differ from what the new row holds, or saving it would prove nothing:
// cpa_afecta_cliente starts as S and is edited to N.
struct Catalogue {
  const char* name;
  std::function<TCatalogueForm&()> open;
  const char* table;
  const char* codeField;
  int codeCol;
  std::vector<std::pair<int, std::string>> typed;  // further cells of the new row
  const char* defaults;                            // select over the new row 'NEW'
  const char* defaultsExpected;
  int editCol;
  const char* editText;
  const char* editField;
  const char* editStored;
  const char* referrer;  // a row that uses 'NEW'; nullptr when nothing may refer to it yet
};

// What is typed and what is stored are separate because some cells show a word for a code:
// "Abierta" is stored as A in caj_estado, "Crédito suspendido" as C in stc_condicion. Only cajas
// has its code in grid column 1; the others have it in column 0. Joining the defaults with || also
// catches a missing one, since in standard SQL a single null makes the whole text null. The same
// goes for a case without else when a commission is not zero.
const std::vector<Catalogue>& Catalogues() {
  using namespace masterdata;
  // Each lambda spells out its return type because a deduced one would drop the reference and
  // return the form by value.
  static const std::vector<Catalogue> all = {
      {"vendedores",
       []() -> TCatalogueForm& { return fvendedores(); },
       "vendedores",
       "ven_codigo",
       0,
       {{1, "Ana Pérez"}, {6, "01"}},
       "div_codigo || '|' || ven_estado || '|' || case when ven_comision = 0 and ven_comision_credito = 0 "
       "then 'sin comisiones' end",
       "01|A|sin comisiones",
       1,
       "Ana María",
       "ven_nombre",
       "Ana María",
       "insert into clientes (cia_codigo, clt_codigo, ven_codigo) values ('01', 'C1', 'NEW')"},
      {"cobradores",
       []() -> TCatalogueForm& { return fcobradores(); },
       "cobradores",
       "cob_codigo",
       0,
       {{1, "Juan"}},
       "cob_estado || '|' || case when cob_comision = 0 and cob_comision_mora = 0 then 'sin comisiones' end",
       "A|sin comisiones",
       1,
       "Juan Luis",
       "cob_nombre",
       "Juan Luis",
       "insert into clientes (cia_codigo, clt_codigo, cob_codigo) values ('01', 'C1', 'NEW')"},
      {"tipos de suplidores",
       []() -> TCatalogueForm& { return ftipossuplidores(); },
       "tipos_suplidores",
       "tsu_codigo",
       0,
       {{1, "Local"}, {3, "2-01"}},
       "mon_codigo || '|' || tsu_ind_relacionado || '|' || tsu_estado || '|' || cat_codigo",
       "DOP|N|A|2-01",
       2,
       "S",
       "tsu_ind_relacionado",
       "S",
       nullptr},
      {"condiciones de pago",
       []() -> TCatalogueForm& { return fcondicionesdepago(); },
       "condiciones_pago",
       "cpa_codigo",
       0,
       {{1, "Contado"}},
       "cpa_afecta_cliente || cpa_afecta_suplidor || cpa_estado || '|' || cpa_dias",
       "SSA|0",
       4,
       "N",
       "cpa_afecta_cliente",
       "N",
       "insert into clientes (cia_codigo, clt_codigo, cpa_codigo) values ('01', 'C1', 'NEW')"},
      {"conceptos de débitos y créditos",
       []() -> TCatalogueForm& { return fconceptosdebitoscreditos(); },
       "conceptos_debitos_creditos",
       "cdc_codigo",
       0,
       {{1, "Ajuste"}, {2, "5-01"}},
       "cdc_estado || cat_codigo",
       "A5-01",
       1,
       "Ajuste de entrada",
       "cdc_descripcion",
       "Ajuste de entrada",
       "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, cdc_codigo) "
       "values ('01', '01', 'AJ', 1, 'NEW')"},
      {"conceptos de anulación",
       []() -> TCatalogueForm& { return fconceptosdeanulacion(); },
       "concepto_anulacion",
       "can_codigo",
       0,
       {{1, "Error"}},
       "can_estado",
       "A",
       2,
       "I",
       "can_estado",
       "I",
       nullptr},
      {"conceptos de desembolsos",
       []() -> TCatalogueForm& { return fconceptosdesembolsos(); },
       "desembolsos_conceptos",
       "cdc_codigo",
       0,
       {{1, "Gastos"}},
       "cdc_estado",
       "A",
       1,
       "Gastos menores",
       "cdc_descripcion",
       "Gastos menores",
       nullptr},
      {"cajas",
       []() -> TCatalogueForm& { return fcajas(); },
       "caja",
       "caj_codigo",
       1,
       {{2, "Caja 2"}},
       "loc_codigo || caj_estado || caj_ind_cajachica || '|' || caj_ultimo_desembolso",
       "01CN|0",
       6,
       "Abierta",
       "caj_estado",
       "A",
       "insert into cuadre_caja_detalle (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero, "
       "ccd_item) "
       "values ('01', '01', 'NEW', 'FT', 1, 1)"},
      {"grupos de clientes",
       []() -> TCatalogueForm& { return fgruposclientes(); },
       "clientes_grupos",
       "cgr_codigo",
       0,
       {{1, "General"}},
       "cgr_indicador_relacionado || cgr_generar_factura || cgr_estado",
       "NSA",
       3,
       "N",
       "cgr_generar_factura",
       "N",
       "insert into clientes (cia_codigo, clt_codigo, cgr_codigo) values ('01', 'C1', 'NEW')"},
      {"tipos de clientes",
       []() -> TCatalogueForm& { return ftiposclientes(); },
       "tipos_clientes",
       "tcl_codigo",
       0,
       {{1, "Persona"}},
       "tcl_ind_corporativo || tcl_estado",
       "NA",
       2,
       "S",
       "tcl_ind_corporativo",
       "S",
       "insert into clientes (cia_codigo, clt_codigo, tcl_codigo) values ('01', 'C1', 'NEW')"},
      {"status de clientes",
       []() -> TCatalogueForm& { return fstatusclientes(); },
       "status_clientes",
       "stc_codigo",
       0,
       {{1, "Moroso"}},
       "stc_condicion || stc_estado",
       "AA",
       2,
       "Crédito suspendido",
       "stc_condicion",
       "C",
       "insert into clientes (cia_codigo, clt_codigo, stc_codigo) values ('01', 'C1', 'NEW')"},
      {"clasificación de clientes",
       []() -> TCatalogueForm& { return fclasificacionclientes(); },
       "clasificacion_cliente",
       "ccl_codigo",
       0,
       {{1, "Nueva"}, {2, "200"}},
       "ccl_estado || ccl_ind_default",
       "AN",
       4,
       "S",
       "ccl_ind_default",
       "S",
       "insert into clientes (cia_codigo, clt_codigo, ccl_codigo) values ('01', 'C1', 'NEW')"},
      {"provincias",
       []() -> TCatalogueForm& { return fprovinciaspueblos(); },
       "provincias_pueblos",
       "pro_codigo",
       0,
       {{1, "Sur"}},
       "loc_codigo || pro_estado",
       "01A",
       1,
       "Sur profundo",
       "pro_descripcion",
       "Sur profundo",
       "insert into sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion) values ('01', 'NEW', "
       "'S1', "
       "'Centro')"},
  };
  return all;
}

// Runs each test once per catalogue, against a row with the code NEW that the test itself creates
// through the form.
class CatalogueTest : public CoreTest, public ::testing::WithParamInterface<Catalogue> {
 protected:
  CatalogueTest() {
    // The accounts must be there before a form opens, because two entries type one into the new
    // row: 2-01 for the supplier types and 5-01 for the debit and credit concepts.
    Exec(conn(),
         "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase) values "
         "('01', '1', 'Activos', 'G', '1'), ('01', '1-01', 'Caja', 'D', '1'), "
         "('01', '2-01', 'Suplidores', 'D', '2'), ('01', '5-01', 'Ajustes', 'D', '5');");
  }
  const Catalogue& c() const { return GetParam(); }
  // Creates and shows the form inside Run, on behalf of whichever main module is in scope. The
  // two-session test depends on this: it calls Open under the second module and expects a form
  // separate from the first.
  TCatalogueForm& Open(UiDriver& d) {
    // A pointer, because the form is only known inside the lambda and a reference could not be set
    // there.
    TCatalogueForm* f = nullptr;
    d.Run([&] {
      f = &c().open();
      f->Show();
    });
    return *f;
  }
  // Reads from the database, not from the form's dataset, so it sees only what was really written.
  // The first argument goes into the select as it stands and may be a whole expression, such as
  // the defaults; the code goes between quotes and must not contain one. For cobradores,
  // Row("cob_nombre") reads cob_nombre where cia_codigo is '01' and cob_codigo is 'NEW'.
  std::string Row(const std::string& what, const std::string& code = "NEW") {
    return Q("select " + what + " from " + c().table + " where cia_codigo = '01' and " + c().codeField +
             " = '" + code + "'");
  }
  // Unlike Row, this does not filter by company, so a copy of the row written under another
  // company would be counted too.
  std::string Count() {
    return Q(std::string("select count(*) from ") + c().table + " where " + c().codeField + " = 'NEW'");
  }
  // Leaves the row typed but unsaved; the caller clicks save. A failed ASSERT here returns from
  // this helper only, and the calling test carries on.
  void TypeNewRow(UiDriver& d, TCatalogueForm& f) {
    d.Click(f.framenavegador1.btnnuevo);
    auto& g = f.Grid(1);
    // TypeCell needs a real row, so a grid that did not enter editing has to stop the helper here.
    ASSERT_GE(g.EditingRow(), 0);
    d.TypeCell(g, g.EditingRow(), c().codeCol, "NEW");
    // The editing row is asked for again before each cell, so the loop does not rely on it staying
    // put while cells are typed.
    for (auto& [col, text] : c().typed) d.TypeCell(g, g.EditingRow(), col, text);
  }
  // Its messages pile up over the whole test until ClearMessages, which is why the message counts
  // below include earlier clicks.
  UiDriver d_;
};

TEST_P(CatalogueTest, NewRowTakesItsDefaultsAndIsSavedEditedAndCancelled) {
  auto& f = Open(d_);
  auto& nav = f.framenavegador1;
  TypeNewRow(d_, f);
  d_.Click(nav.btnguardar);
  // Comparing with an empty list, not just its size, makes a failure print the messages that
  // appeared.
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
  EXPECT_EQ(c().defaultsExpected, Row(c().defaults));

  auto& g = f.Grid(1);
  // Puts the cursor on the new row wherever the grid's order placed it, so that RecNo below is
  // that row's number.
  ASSERT_TRUE(f.qrydatos.Locate(c().codeField, {db::Value("NEW")}));
  // RecNo counts from 1 and grid rows from 0: the third record is row 2.
  const int row = f.qrydatos.RecNo() - 1;
  // Taken from the table before editing, so the cancel is checked against what was stored and not
  // against the typed text.
  const std::string before = Row(c().editField);
  d_.Click(nav.btneditar);
  d_.TypeCell(g, row, c().editCol, c().editText);
  d_.Click(nav.btncancelar);
  EXPECT_EQ(before, Row(c().editField));
  // The same text is typed again after the cancel, so the final check shows that the form can
  // still edit and save once a change has been dropped.
  d_.Click(nav.btneditar);
  d_.TypeCell(g, row, c().editCol, c().editText);
  d_.Click(nav.btnguardar);
  EXPECT_EQ(c().editStored, Row(c().editField));
}

TEST_P(CatalogueTest, ARepeatedCodeIsNamedAndNothingIsWritten) {
  auto& f = Open(d_);
  TypeNewRow(d_, f);
  d_.Click(f.framenavegador1.btnguardar);
  TypeNewRow(d_, f);
  d_.Click(f.framenavegador1.btnguardar);
  // Exactly one message: the first save must have been silent and the second must complain once.
  ASSERT_EQ(1u, d_.Messages().size());
  EXPECT_NE(std::string::npos, d_.LastMessage().find("Ya existe")) << d_.LastMessage();
  EXPECT_NE(std::string::npos, d_.LastMessage().find("NEW"));
  EXPECT_EQ("1", Count());
  // The form stays in insert, so the user can correct the code without typing the row again.
  EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
}

TEST_P(CatalogueTest, TheSecondOfTwoSessionsSavingOneRowIsRefused) {
  auto& f = Open(d_);
  TypeNewRow(d_, f);
  d_.Click(f.framenavegador1.btnguardar);

  // Declared before the scopes that use it, so it outlives them: locals are destroyed in reverse
  // order.
  auto m2 = SignedInModule(db_);
  UiDriver d2;
  TCatalogueForm* f2 = nullptr;
  {
    // The scope ends with this block, so the clicks of the first session that follow run under its
    // own module again.
    core::MainModuleScope s(*m2);
    f2 = &Open(d2);  // reads the row now
    ASSERT_TRUE(f2->qrydatos.Locate(c().codeField, {db::Value("NEW")}));
    // The second session must be in edit before the first one saves; otherwise it would start from
    // the new values and there would be no conflict.
    d2.Click(f2->framenavegador1.btneditar);
  }
  // The first session changes the same column and saves.
  ASSERT_TRUE(f.qrydatos.Locate(c().codeField, {db::Value("NEW")}));
  d_.Click(f.framenavegador1.btneditar);
  d_.TypeCell(f.Grid(1), f.qrydatos.RecNo() - 1, c().editCol, c().editText);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(c().editStored, Row(c().editField));

  core::MainModuleScope s(*m2);
  // Both sessions type the same text, so the refusal has to come from the value the second one
  // read. For condiciones de pago it read S, the table now holds N, and it types N as well.
  d2.TypeCell(f2->Grid(1), f2->qrydatos.RecNo() - 1, c().editCol, c().editText);
  d2.Click(f2->framenavegador1.btnguardar);
  ASSERT_EQ(1u, d2.Messages().size());
  EXPECT_NE(std::string::npos, d2.LastMessage().find("Otro usuario")) << d2.LastMessage();
  // The refused row remains in edit, and what the user typed is not thrown away by the message.
  EXPECT_EQ(db::DataSetState::Edit, f2->qrydatos.State());
}

TEST_P(CatalogueTest, DeleteAsksFirstAndRefusesARowInUse) {
  auto& f = Open(d_);
  auto& nav = f.framenavegador1;
  TypeNewRow(d_, f);
  d_.Click(nav.btnguardar);
  ASSERT_TRUE(f.qrydatos.Locate(c().codeField, {db::Value("NEW")}));
  // The answer is set before the click because the question is asked while the click is being
  // handled.
  d_.Answer(ui::mrNo);
  d_.Click(nav.btnborrar);
  EXPECT_EQ("1", Count());
  if (c().referrer) {
    Exec(conn(), std::string(c().referrer) + ";");
    // Drops the question that was declined, so the two messages counted below are the new question
    // and the refusal.
    d_.ClearMessages();
    d_.Answer(ui::mrYes);
    d_.Click(nav.btnborrar);
    EXPECT_EQ("1", Count());
    ASSERT_EQ(2u, d_.Messages().size());
    EXPECT_NE(std::string::npos, d_.LastMessage().find("No se puede borrar")) << d_.LastMessage();
    EXPECT_NE(std::string::npos, d_.LastMessage().find("Puede inactivarlo"));
    // The row is still in use and stays, so the check for a finished delete below must not run.
    return;
  }
  // Reached only by entries without a referrer, such as conceptos de anulación.
  d_.Answer(ui::mrYes);
  d_.Click(nav.btnborrar);
  EXPECT_EQ("0", Count());
}

// Test names must be unique and are restricted to letters, digits and underscores, so they come
// from the table and not from the display name, which may have spaces and accents:
// tipos_suplidores becomes tipossuplidores. Two entries for the same table would clash.
INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueTest, ::testing::ValuesIn(Catalogues()),
                         [](const ::testing::TestParamInfo<Catalogue>& i) {
                           std::string n;
                           // The cast below matters because isalnum is undefined for a negative
                           // char.
                           for (char ch : std::string(i.param.table))
                             if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
                           return n;
                         });

}  // namespace
}  // namespace balemo::coretest
