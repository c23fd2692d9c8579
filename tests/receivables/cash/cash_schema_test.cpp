// The cash tables hold what the cash forms write, and the two views carry
// the columns their readers name: the boxes by division with their display
// text, and a cash document with the names of what it refers to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "testkit/dbkit.h"

namespace balemo::receivablestest {
namespace {

// Works on a bare test database with no session or form, since it is the schema itself that is
// under test. GoogleTest builds a new fixture for each test, so rows written by one are not seen
// by the next.
class CashSchemaTest : public ::testing::Test {
 protected:
  std::string Q(const std::string& sql) { return testkit::Scalar(db_.conn(), sql); }
  testkit::TestDatabase db_;
};

// Checks names alone, not types or defaults, and extra columns do not fail it. A column that a
// cash form or a reader starts to use should be added to its object's list here.
TEST_F(CashSchemaTest, TablesAndViewsCarryTheColumnsTheCashFormsName) {
  struct Case {
    const char* object;
    std::vector<const char*> columns;
  } cases[] = {
      {"desembolsos_caja",
       {"cia_codigo",          "loc_codigo", "tdo_codigo",       "dec_codigo",   "caj_codigo",
        "caj_turno",           "dec_fecha",  "dec_beneficiario", "dec_rnc",      "dec_ncf",
        "cdc_codigo",          "ccg_codigo", "dec_concepto",     "dec_subtotal", "dec_itbis",
        "dec_otros_impuestos", "dec_monto",  "fpa_codigo",       "dec_estado",   "usr_codigo_add",
        "fecha_add",           "hora_add",   "usr_codigo_mod",   "fecha_mod",    "hora_mod"}},
      {"desembolsos_caja_dcontable",
       {"cia_codigo", "loc_codigo", "tdo_codigo", "dec_codigo", "dcd_item", "caj_codigo", "cat_codigo",
        "cco_codigo", "dec_fecha", "dec_debito", "dec_credito", "dec_entrada_generada", "dec_estado"}},
      {"cuadre_caja_moneda",
       {"cia_codigo", "div_codigo", "loc_codigo", "usr_codigo", "caj_codigo", "mon_codigo",
        "cca_fecha_inicio", "cca_hora_inicio", "cca_total_ingreso", "cca_balance_inicial", "cca_estado",
        "cca_turno"}},
      {"cuadre_caja_detalle",
       {"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo", "trs_numero", "ccd_item", "usr_codigo",
        "trs_fecha", "trs_hora", "trs_monto", "mon_codigo", "fpa_codigo", "ccd_estado", "ccd_turno",
        "cliente_suplidor_beneficiario", "trs_estado"}},
      {"caja",
       {"cia_codigo", "loc_codigo", "caj_codigo", "caj_descripcion", "caj_estado", "caj_turno",
        "cat_codigo"}},
      {"parametro_caja", {"cia_codigo", "tdo_codigo_desembolso", "tdo_codigo_otroingreso", "fpa_codigo"}},
      {"usuarios", {"cia_codigo", "usr_codigo", "caj_codigo"}},
      {"viewcaja",
       {"cia_codigo", "div_codigo", "loc_codigo", "caj_codigo", "caj_descripcion_codigo", "caj_estado"}},
      {"viewdesembolso_caja",
       {"cia_codigo", "cia_descripcion", "div_codigo", "loc_codigo", "loc_descripcion", "caj_codigo",
        "caj_descripcion", "tdo_codigo", "tdo_descripcion", "tdo_tipo", "cdc_codigo", "dec_codigo",
        "dec_fecha", "dec_beneficiario", "dec_concepto", "dec_monto", "dec_estado", "dec_ncf"}},
  };
  // EXPECT rather than ASSERT lets the loops go on after a failure, so one run names each missing
  // column as object.column.
  for (const Case& c : cases)
    for (const char* column : c.columns)
      EXPECT_TRUE(db::ColumnExists(db_.conn(), c.object, column)) << c.object << "." << column;
}

// Box C1 exists at both locations under different descriptions, while the document belongs to
// location 02. A view that joined boxes by code without the location would bring in "Caja uno" as
// well. The total is 100 + 18 + 0 = 118, and dec_estado is left out so that its default applies.
constexpr const char* kDocument = R"sql(
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '01', 'Tienda');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado) values
  ('01', '01', 'C1', 'Caja uno', 'C'), ('01', '02', 'C1', 'Caja tienda', 'A');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values ('01', 'DC', 'Desembolso', 'DV');
insert into desembolsos_conceptos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
  values ('01', 'GV', 'Gastos varios', '5-1-01');
insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, dec_fecha, dec_beneficiario,
  dec_rnc, dec_ncf, cdc_codigo, dec_concepto, dec_subtotal, dec_itbis, dec_otros_impuestos, dec_monto)
  values ('01', '02', 'DC', 7, 'C1', '2026-03-02', 'Ferretería Ochoa', '101000001', 'B010000000000000001', 'GV',
          'Clavos', 100, 18, 0, 118);
)sql";

// Reads one document back through its view, then checks the box view, and last the key and
// defaults of the accounting lines.
TEST_F(CashSchemaTest, ADocumentReadsBackWithItsNames) {
  db_.conn().ExecScript(kDocument);
  // In SQL, joining text with a null gives null, so a single name the view failed to find would
  // spoil the whole string. The company's name is read from its table because the base data
  // supplies it, and the "P" is the default state of a document.
  EXPECT_EQ(
      Q("select cia_descripcion || '|' || div_codigo || '|' || loc_descripcion || '|' || caj_descripcion || "
        "'|' || tdo_descripcion || '|' || tdo_tipo || '|' || cdc_descripcion || '|' || dec_beneficiario || "
        "'|' || dec_estado || '|' || dec_ncf from viewdesembolso_caja"),
      Q("select cia_descripcion from companias where cia_codigo = '01'") +
          "|01|Tienda|Caja tienda|Desembolso|DV|Gastos varios|Ferretería Ochoa|P|B010000000000000001");
  // Comparing the view with the table avoids relying on how the database writes 118 as text.
  EXPECT_EQ(Q("select dec_monto from viewdesembolso_caja"), Q("select dec_monto from desembolsos_caja"));
  // A box kept at two locations of a division is one box of the division.
  EXPECT_EQ(
      Q("select count(*) from (select cia_codigo, div_codigo, caj_codigo from viewcaja group by cia_codigo, "
        "div_codigo, caj_codigo) x"),
      "1");
  // The box at location 01 has state 'C', so this also shows that the view keeps boxes that are
  // not in state 'A'. Without the location the query would match the C1 of location 02 too.
  EXPECT_EQ(Q("select caj_descripcion_codigo from viewcaja where loc_codigo = '01'"), "[C1] Caja uno");
  // A second line of one item is refused by the key; the next item is not.
  db_.conn().ExecScript(
      "insert into desembolsos_caja_dcontable (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dcd_item, "
      "cat_codigo, dec_debito) values ('01', '02', 'DC', 7, 1, '5-1-01', 118)");
  // This line differs from the first in account and in carrying a credit instead of a debit, yet
  // company, location, type, number and item 1 are the same, and those alone must be enough to
  // refuse it.
  EXPECT_ANY_THROW(db_.conn().ExecScript(
      "insert into desembolsos_caja_dcontable (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dcd_item, "
      "cat_codigo, dec_credito) values ('01', '02', 'DC', 7, 1, '1-1-01', 118)"));
  // Neither insert names these two columns, so "PN" comes from their defaults: dec_estado 'P' and
  // dec_entrada_generada 'N'.
  EXPECT_EQ(Q("select dec_estado || dec_entrada_generada from desembolsos_caja_dcontable"), "PN");
}

// Both inserts are identical, turn '1' included, so a unique key over box, user and turn would
// make the second one fail. The count reaches 2 only if cca_estado defaults to 'A', as the inserts
// do not give it.
TEST_F(CashSchemaTest, TheSameBoxMayBeOpenedAgainForAnotherShift) {
  for (int i = 0; i < 2; ++i)
    db_.conn().ExecScript(
        "insert into cuadre_caja_moneda (cia_codigo, div_codigo, loc_codigo, usr_codigo, caj_codigo, "
        "cca_turno) "
        "values ('01', '01', '01', 'DEMO', 'C1', '1')");
  EXPECT_EQ(Q("select count(*) from cuadre_caja_moneda where cca_estado = 'A'"), "2");
}

}  // namespace
}  // namespace balemo::receivablestest
