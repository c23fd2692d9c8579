// The purchase order views: the columns the order forms, the monitor, the
// receipt import, the suggested order and the reports read, the open quantity
// of a line and the stock of the line's own warehouse.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/query.h"
#include "testkit/dbkit.h"

namespace balemo::purchasingtest {
namespace {

using testkit::Scalar;

// Checks the two purchase order views against one small seeded order. The constructor loads the
// catalogues, an order header numbered 5 and its two lines into the fixture's database, and gtest
// builds a new fixture for each test, so an update made in one test works on rows seeded for that
// test. Two tests read a view through a query and compare its fields with the seed; the last
// changes the received quantities first and then reads the view's total. The expected numbers all
// derive from the constructor's rows, so changing the seed means recalculating them.
class OrderViewsTest : public ::testing::Test {
 protected:
  OrderViewsTest() {
    conn().ExecScript(R"sql(
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Depósito');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_requiere_autorizacion)
 values ('01', 'OC', 'Orden de compra', 'OC', 'S');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_contacto) values ('01', 'S1', 'Ferretería Central', 'Ana');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C30', '30 días', 30);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
  art_porciento_itbis, art_markup, art_markup_costo, art_precio)
 values ('01', '01', 'A1', 'Tornillo', 'T-10', 'UND', 18, 25, 10, 150);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_ultimo_costo)
 values ('01', '01', '01', 'A1', 4, 100), ('01', '02', '01', 'A1', 9, 80);
insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, sup_codigo,
  cpa_codigo, tri_costo_neto, tri_estado, tri_ind_autorizada)
 values ('01', '01', 'OC', 5, '2026-03-01', '02', 'S1', 'C30', 250, 'P', 'N');
insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, art_descripcion, dti_cantidad, dti_cantidad_recibida, dti_cantidad_cancelada,
  dti_cantidad_pendiente, dti_costo_unitario)
 values ('01', '01', 'OC', 5, 1, '02', '01', 'A1', 'Tornillo T-10', 10, 3, 2, 10, 12.345678),
        ('01', '01', 'OC', 5, 2, '02', '01', 'A1', 'Tornillo T-10', 4, 0, 0, 4, 1);
)sql");
  }
  db::Connection& conn() { return db_.conn(); }
  std::string Q(const std::string& sql) { return Scalar(conn(), sql); }

  // As a member it is built before the constructor's body runs, which already needs conn() for the
  // seed script.
  testkit::TestDatabase db_;
};

TEST_F(OrderViewsTest, HeaderViewCarriesDivisionAndNames) {
  db::Query q(&conn());
  q.SQL.SetText(
      "select cia_codigo, div_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, sup_codigo, sup_nombre,"
      " tri_costo_neto, loc_descripcion, alm_descripcion, cpa_descripcion, tdo_descripcion, usr_codigo_add,"
      " tri_concepto, tri_estado, tri_ind_autorizada from vieworden_compra");
  q.Open();
  // The order has two lines, so a view that joined them in would return 2 rows here.
  ASSERT_EQ(q.RecordCount(), 1) << "one row per header, whatever its lines";
  EXPECT_EQ(q.FieldByName("div_codigo").AsString(), "01");
  EXPECT_EQ(q.FieldByName("sup_nombre").AsString(), "Ferretería Central");
  EXPECT_EQ(q.FieldByName("alm_descripcion").AsString(), "Depósito");
  EXPECT_EQ(q.FieldByName("cpa_descripcion").AsString(), "30 días");
  // The seed script does not insert location 01, so only the presence of a description is checked,
  // not its wording.
  EXPECT_FALSE(q.FieldByName("loc_descripcion").AsString().empty());
  EXPECT_DOUBLE_EQ(q.FieldByName("tri_costo_neto").AsFloat(), 250);
}

TEST_F(OrderViewsTest, LineViewHasOpenQuantityAndTheLineWarehouseStock) {
  db::Query q(&conn());
  // Naming the columns makes the query fail if the view loses one, even those with no check below.
  // The order by puts item 1 first, which the checks before and after Next() rely on.
  q.SQL.SetText(
      "select dti_item, dti_cantidad_pendiente, ara_existencia, ara_ultimo_costo_masitbis, "
      "dti_costo_unitario,"
      " art_referencia, art_markup, art_markup_costo, art_precio, cpa_dias, tdo_requiere_autorizacion,"
      " tdo_requiere_revision, tdo_ind_logo, tdo_formato_impresion, cia_descripcion, cia_slogan, "
      "loc_direccion,"
      " loc_telefono, loc_fax, loc_rnc, sup_direccion, sup_telefono, sup_fax, sup_contacto, alm_descripcion,"
      " div_codigo, tri_estado, tri_ind_revisada, dti_estado, dti_cantidad_cancelada, dti_costo_digitado,"
      " dti_monto_descuento, dti_descuento, dti_monto_itbis, dti_costo_neto, dti_costo_total, dti_fecha,"
      " tri_fecha_estimada_entrega, tri_fecha_recepcion, tri_fecha_cancelacion, usr_codigo_autoriza"
      " from vieworden_compra_detalle order by dti_item");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2) << "one row per line";
  // 10 ordered, 3 received, 2 cancelled: 5 still open, although the stored
  // pending column says 10.
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_cantidad_pendiente").AsFloat(), 5);
  EXPECT_DOUBLE_EQ(q.FieldByName("ara_existencia").AsFloat(), 9) << "stock of warehouse 02, the line's";
  // Warehouse 02's last cost plus the article's 18 percent: 80 * 1.18 = 94.4. Warehouse 01's cost
  // would give 118.
  EXPECT_NEAR(q.FieldByName("ara_ultimo_costo_masitbis").AsFloat(), 94.4, 1e-9);
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario").AsFloat(), 12.345678) << "kept at full precision";
  EXPECT_EQ(q.FieldByName("cpa_dias").AsInteger(), 30);
  EXPECT_EQ(q.FieldByName("tdo_requiere_autorizacion").AsString(), "S");
  EXPECT_DOUBLE_EQ(q.FieldByName("art_precio").AsFloat(), 150);
  q.Next();
  // Item 2 has nothing received or cancelled, so all 4 remain open.
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_cantidad_pendiente").AsFloat(), 4);
}

TEST_F(OrderViewsTest, ReceiptPostingStillFindsTheLinesItRaises) {
  // The posting engine's order receipt writes these columns only.
  conn().ExecScript(
      "update orden_compra_detalle set dti_cantidad_recibida = coalesce(dti_cantidad_recibida, 0) + 4"
      " where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'OC' and tri_codigo = 5"
      " and art_codigo = 'a1'");
  // Both lines carry the article, so each gains 4 received: 10 - 7 - 2 = 1 and 4 - 4 - 0 = 0,
  // together 1. The update writes 'a1' where the seed has 'A1'; if case mattered no line would
  // change and the sum would stay 5 + 4 = 9.
  EXPECT_EQ(Q("select sum(dti_cantidad_pendiente) from vieworden_compra_detalle"), "1");
}

}  // namespace
}  // namespace balemo::purchasingtest
