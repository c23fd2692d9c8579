// The inventory ledger views: every column the entry forms, the purchase
// forms, posting and the reports read, and the amounts as they were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "testkit/dbkit.h"

namespace balemo::inventorytest {
namespace {

using testkit::Scalar;

// Checks the two inventory views, vwtransacciones_inv and vwtransacciones_inv_detalle, against
// documents whose values are known. The constructor writes master rows, document 7 with two lines
// and document 8 with none, and each test then opens one query over one view and walks its rows in
// order. The select lists are built from the two column vectors, so a column dropped or renamed in
// a view makes the statement fail before a value is compared. The line test asks for the header
// columns as well as its own, so a name added to the header vector is demanded of both views.
class InventoryViewsTest : public ::testing::Test {
 protected:
  // The body runs after db_ is constructed, so the script has a live connection. GoogleTest builds
  // a new fixture object for each test, which means that the seed is written again every time and
  // a test does not depend on what another one left.
  InventoryViewsTest() {
    conn().ExecScript(R"sql(
update companias set cia_slogan = 'Calidad' where cia_codigo = '01';
update localidades set loc_telefono = '809-555-0101', loc_fax = '809-555-0102', loc_rnc = '101000001'
 where cia_codigo = '01' and loc_codigo = '01';
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_autorizar_imprimir, tdo_ind_logo,
  tdo_formato_impresion)
 values ('01', 'AE', 'Ajuste de entrada', 'AJ', 'E', 'S', 'S', 'N', 'S', 'S', 'C');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_ind_informal,
  sup_transparentar_itbis, sup_direccion, sup_telefono, sup_fax, sup_contacto)
 values ('01', 'S1', 'Ferretería Central', 'S', 'N', 'S', 'Calle 1', '809-1', '809-2', 'Ana');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C30', '30 días', 30);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
  lin_codigo, sbl_codigo, art_porciento_itbis)
 values ('01', '01', 'A1', 'Tornillo', 'T-10', 'UND', 'L1', 'SL1', 18);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia,
  alm_codigo, sup_codigo, cpa_codigo, tri_costo_bruto, tri_total_itbis, tri_costo_neto, tri_estado,
  ncf_codigo, tri_fecha_vence, ccg_codigo)
 values ('01', '01', 'AE', 7, '2026-03-01', 'R-7', '01', 'S1', 'C30', 1.5432, 0.25, 10.79, 'P',
  'B01', '2026-04-01', 'G1');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tpi_codigo,
  art_codigo, alm_codigo, alm_destino, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_monto_itbis,
  dti_costo_neto)
 values ('01', '01', 'AE', 7, 1, '01', 'A1', '01', '02', 0.125, 12.34567, 1.54320875, 0.25, 1.54);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tpi_codigo,
  art_codigo, alm_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto)
 values ('01', '01', 'AE', 7, 2, '01', 'A1', '01', 1, 9.25, 9.25, 9.25);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_estado)
 values ('01', '01', 'AE', 8, 'P');
)sql");
  }
  db::Connection& conn() { return db_.conn(); }
  std::string Q(const std::string& sql) { return Scalar(conn(), sql); }

  testkit::TestDatabase db_;
};

// Used both as the select list and as the expected field count. Since the columns are named one by
// one, a view may gain a column without failing these tests, but it cannot lose one.
const std::vector<std::string> kHeaderColumns = {"cia_codigo",
                                                 "loc_codigo",
                                                 "tdo_codigo",
                                                 "tri_codigo",
                                                 "tri_fecha",
                                                 "tri_referencia",
                                                 "cdc_codigo",
                                                 "tri_concepto",
                                                 "alm_codigo",
                                                 "sup_codigo",
                                                 "tri_costo_bruto",
                                                 "tri_total_descuento",
                                                 "tri_total_itbis",
                                                 "tri_costo_neto",
                                                 "mon_codigo",
                                                 "mon_tasa",
                                                 "tri_estado",
                                                 "tri_entrada_generada",
                                                 "tri_ind_revisada",
                                                 "tri_ind_autorizada",
                                                 "tri_ind_impresa",
                                                 "tri_tipo",
                                                 "tdo_codigo_entrada",
                                                 "tri_codigo_entrada",
                                                 "loc_destino",
                                                 "mtr_codigo",
                                                 "cho_codigo",
                                                 "art_codigo_origen",
                                                 "tdo_codigo_orden",
                                                 "ord_codigo",
                                                 "tri_ncf",
                                                 "tri_fecha_recepcion",
                                                 "cpa_codigo",
                                                 "tri_cantidad_cuotas",
                                                 "tri_monto_cuota",
                                                 "tri_markup_adicional",
                                                 "tri_margen_venta",
                                                 "tri_ind_cambiocosto",
                                                 "usr_codigo_add",
                                                 "fecha_add",
                                                 "hora_add",
                                                 "usr_codigo_mod",
                                                 "fecha_mod",
                                                 "tri_version",
                                                 "hora_mod",
                                                 "ncf_codigo",
                                                 "tri_fecha_vence",
                                                 "ccg_codigo",
                                                 "div_codigo",
                                                 "cia_descripcion",
                                                 "loc_descripcion",
                                                 "tdo_descripcion",
                                                 "tdo_tipo",
                                                 "tdo_entrada_salida",
                                                 "alm_descripcion",
                                                 "sup_nombre",
                                                 "tri_subtotal"};

// Columns the line view must offer on top of the header ones, so a name already in kHeaderColumns,
// such as alm_codigo, is not repeated here. unm_codigo and unm_codigo_base are separate: the seed
// gives a unit to the article alone, and the test expects that one, UND, under unm_codigo_base.
const std::vector<std::string> kLineColumns = {"dti_item",
                                               "dti_estado",
                                               "dti_fecha",
                                               "alm_destino",
                                               "tpi_codigo",
                                               "art_codigo",
                                               "unm_codigo",
                                               "dti_cantidad",
                                               "dti_cantidad_bonificada",
                                               "dti_costo_bruto",
                                               "dti_costo_unitario",
                                               "dti_costo_total",
                                               "dti_monto_descuento",
                                               "dti_descuento",
                                               "dti_monto_itbis",
                                               "dti_costo_neto",
                                               "art_markup",
                                               "art_precio_actual",
                                               "art_precio_sugerido",
                                               "art_codigo_destino",
                                               "dti_crear_articulo",
                                               "dti_costo_unitario_nuevo",
                                               "dti_costo_unitario_anterior",
                                               "dti_subtotal",
                                               "art_descripcion",
                                               "art_referencia",
                                               "art_descripcion_referencia",
                                               "lin_codigo",
                                               "sbl_codigo",
                                               "art_porciento_itbis",
                                               "unm_codigo_base",
                                               "tdo_afecta_existencia",
                                               "tdo_afecta_costo",
                                               "tdo_afecta_cxp",
                                               "tdo_autorizar_imprimir",
                                               "tdo_ind_logo",
                                               "tdo_formato_impresion",
                                               "sup_ind_itbis",
                                               "sup_ind_informal",
                                               "sup_transparentar_itbis",
                                               "sup_direccion",
                                               "sup_telefono",
                                               "sup_fax",
                                               "sup_contacto",
                                               "cpa_descripcion",
                                               "cpa_dias",
                                               "cia_slogan",
                                               "loc_direccion",
                                               "loc_telefono",
                                               "loc_fax",
                                               "loc_rnc"};

// Joins the names of both lists with commas; b may be left out when one list is enough.
std::string SelectList(const std::vector<std::string>& a, const std::vector<std::string>& b = {}) {
  std::string s;
  // Looping over pointers avoids copying the vectors. The separator depends on whether the text so
  // far is empty and not on the position in a list, so the seam between lists needs no special
  // case: {x, y} and {z} give "x, y, z", and an empty first list leaves no leading comma.
  for (const auto* list : {&a, &b})
    for (const auto& c : *list) s += (s.empty() ? "" : ", ") + c;
  return s;
}

// Document 7 has two lines but must come out once. The row after it has to be document 8, so a
// join that multiplied headers by their lines would show here.
TEST_F(InventoryViewsTest, HeaderViewHasOneRowPerDocumentWithEveryColumn) {
  db::Query q(&conn());
  // The order by fixes which document is read first; without it the checks by row position would
  // depend on the plan the database chose.
  q.SQL.SetText("select " + SelectList(kHeaderColumns) +
                " from vwtransacciones_inv where cia_codigo = '01' order by tri_codigo");
  q.Open();
  ASSERT_EQ(q.FieldCount(), static_cast<int>(kHeaderColumns.size()));
  // An assertion that stops the test, because the field reads below need a current row.
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("tri_codigo").AsInteger(), 7);
  // The seed script sets no div_codigo, so this value is not simply an echo of what the
  // constructor inserted.
  EXPECT_EQ(q.FieldByName("div_codigo").AsString(), "01");
  // The tdo_ values and the supplier's name are stored in other tables than the header, so they
  // prove that the joins on type AE and supplier S1 find their rows.
  EXPECT_EQ(q.FieldByName("tdo_tipo").AsString(), "AJ");
  EXPECT_EQ(q.FieldByName("tdo_entrada_salida").AsString(), "E");
  EXPECT_EQ(q.FieldByName("tdo_descripcion").AsString(), "Ajuste de entrada");
  EXPECT_EQ(q.FieldByName("sup_nombre").AsString(), "Ferretería Central");
  // The script does not write the descriptions of the warehouse, the location and the company. The
  // test asks for some text and does not tie itself to the wording of the base data.
  EXPECT_FALSE(q.FieldByName("alm_descripcion").AsString().empty());
  EXPECT_FALSE(q.FieldByName("loc_descripcion").AsString().empty());
  EXPECT_FALSE(q.FieldByName("cia_descripcion").AsString().empty());
  EXPECT_EQ(q.FieldByName("ncf_codigo").AsString(), "B01");
  EXPECT_EQ(q.FieldByName("ccg_codigo").AsString(), "G1");
  // Net cost less itbis: 10.79 - 0.25 = 10.54. The lines lead to the same figure, 1.29 + 9.25.
  EXPECT_NEAR(q.FieldByName("tri_subtotal").AsFloat(), 10.54, 1e-9);
  // The tight tolerance is the point: a column that kept two decimals would give 1.54 and miss by
  // 0.0032.
  EXPECT_NEAR(q.FieldByName("tri_costo_bruto").AsFloat(), 1.5432, 1e-12);
  q.Next();
  ASSERT_FALSE(q.Eof()) << "a header without lines still has its row";
  // Document 8 has neither supplier nor warehouse, so an inner join to either table would have
  // dropped it.
  EXPECT_EQ(q.FieldByName("tri_codigo").AsInteger(), 8);
  // No amounts were written for this document, and its subtotal must still read as zero.
  EXPECT_DOUBLE_EQ(q.FieldByName("tri_subtotal").AsFloat(), 0);
  q.Next();
  // Exactly two rows, one for each seeded document.
  EXPECT_TRUE(q.Eof());
}

TEST_F(InventoryViewsTest, LineViewJoinsHeaderTypeSupplierArticleCompanyAndLocation) {
  db::Query q(&conn());
  q.SQL.SetText("select " + SelectList(kHeaderColumns, kLineColumns) +
                " from vwtransacciones_inv_detalle where cia_codigo = '01' and loc_codigo = '01'"
                " order by cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item");
  q.Open();
  // The total is the sum of both vectors, so a name must not stand in both of them.
  ASSERT_EQ(q.FieldCount(), static_cast<int>(kHeaderColumns.size() + kLineColumns.size()));
  ASSERT_FALSE(q.Eof());
  const std::pair<const char*, const char*> texts[] = {
      {"art_descripcion_referencia", "Tornillo T-10"},
      {"unm_codigo_base", "UND"},
      {"lin_codigo", "L1"},
      {"sbl_codigo", "SL1"},
      {"alm_codigo", "01"},
      {"alm_destino", "02"},
      {"tdo_afecta_existencia", "S"},
      {"tdo_autorizar_imprimir", "S"},
      {"tdo_ind_logo", "S"},
      {"tdo_formato_impresion", "C"},
      {"sup_ind_itbis", "S"},
      {"sup_transparentar_itbis", "S"},
      {"sup_contacto", "Ana"},
      {"cpa_descripcion", "30 días"},
      {"cia_slogan", "Calidad"},
      {"loc_fax", "809-555-0102"},
      {"loc_rnc", "101000001"},
  };
  // These checks do not stop the test, so one run reports each wrong column, and the streamed name
  // tells which one it was.
  for (const auto& [column, want] : texts) EXPECT_EQ(q.FieldByName(column).AsString(), want) << column;
  EXPECT_EQ(q.FieldByName("cpa_dias").AsInteger(), 30);
  // Amounts come back as they were written, not rounded by the column type.
  EXPECT_NEAR(q.FieldByName("dti_cantidad").AsFloat(), 0.125, 1e-12);
  // Five decimals must survive; rounding to four would give 12.3457.
  EXPECT_NEAR(q.FieldByName("dti_costo_unitario").AsFloat(), 12.34567, 1e-12);
  EXPECT_NEAR(q.FieldByName("dti_costo_total").AsFloat(), 1.54320875, 1e-12);
  // Net cost less itbis for the line: 1.54 - 0.25 = 1.29. It starts from the stored net cost, not
  // from the unrounded 1.54320875.
  EXPECT_NEAR(q.FieldByName("dti_subtotal").AsFloat(), 1.29, 1e-9);
  EXPECT_NEAR(q.FieldByName("art_porciento_itbis").AsFloat(), 18, 1e-9);
  q.Next();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("dti_item").AsInteger(), 2);
  // This line was written without an itbis amount, so its subtotal equals its net cost. A
  // subtraction that let a null through would lose the 9.25.
  EXPECT_NEAR(q.FieldByName("dti_subtotal").AsFloat(), 9.25, 1e-9);
  q.Next();
  EXPECT_TRUE(q.Eof()) << "a document without lines has no line row";
}

}  // namespace
}  // namespace balemo::inventorytest
