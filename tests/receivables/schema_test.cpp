// The receivables views carry every column their readers name, and a receipt
// of the kit reads back through them with what it collected summed from its
// lines and the customer of the invoice its lines pay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/dbkit.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::receivablestest {
namespace {

// The tests need only a database and SQL, so the fixture derives from the plain gtest class and
// opens no session module. gtest builds a new fixture object for each test, and db_ with it.
class ReceivablesSchemaTest : public ::testing::Test {
 protected:
  // The answer comes back as text: counts are compared as strings, and amounts must go through
  // std::stod first.
  std::string Q(const std::string& sql) { return testkit::Scalar(db_.conn(), sql); }
  testkit::TestDatabase db_;
};

TEST_F(ReceivablesSchemaTest, ViewsCarryTheColumnsTheirReadersName) {
  // Both names are pasted into the SQL text as they stand, so an entry must be a bare identifier.
  // A column that a reader starts to use is covered only once it is added to its view's list.
  struct Case {
    const char* view;
    std::vector<const char*> columns;
  } cases[] = {
      {"vwtransacciones_cxc",
       {"cia_codigo",
        "loc_codigo",
        "tdo_codigo",
        "cxc_codigo",
        "cxc_item",
        "pag_codigo",
        "clt_codigo",
        "cob_codigo",
        "ven_codigo",
        "cxc_referencia",
        "cxc_fecha",
        "cxc_fecha_vence",
        "cxc_concepto",
        "cxc_monto_original",
        "cxc_monto_pagado",
        "cxc_balance",
        "cxc_capital",
        "cxc_interes",
        "cxc_estado",
        "cxc_autorizada",
        "cxc_fecha_ultimo_pago",
        "cxc_dia_atrazo_pago",
        "cxc_mora_pendiente",
        "cxc_dia_pago",
        "mon_codigo",
        "mon_tasa",
        "ncf_codigo",
        "cxc_ncf",
        "caj_codigo",
        "tdo_cotizacion",
        "cot_codigo",
        "cxc_ind_impresa",
        "cxc_entrada_generada",
        "usr_codigo_add",
        "fecha_add",
        "hora_add",
        "cxc_fecha_add",
        "cxc_hora_add",
        "usr_codigo_mod",
        "hora_mod",
        "tdo_tipo",
        "tdo_debito_credito",
        "tdo_descripcion",
        "tdo_ind_cuadre_caja",
        "cia_descripcion",
        "div_codigo",
        "div_descripcion",
        "div_descripcion_corta",
        "loc_descripcion",
        "loc_indicador_estadisticas",
        "clt_nombre_completo",
        "clt_nombres",
        "clt_apellidos",
        "clt_cedula",
        "clt_telefono",
        "clt_celular",
        "clt_fecha_ultimo_pago",
        "tcl_codigo",
        "stc_codigo",
        "cgr_codigo",
        "cgr_descripcion",
        "cgr_indicador_relacionado",
        "cob_nombre",
        "cob_codigo_cxc",
        "cob_nombre_cxc",
        "ven_codigo_cxc",
        "ven_nombre_cxc",
        "ven_comision_credito",
        "cxc_descuento",
        "cxc_descuento_mora",
        "cxc_mora_cobrada"}},
      {"viewtransacciones_cxc_detalle",
       {"cia_codigo",
        "loc_codigo",
        "tdo_codigo",
        "cxc_codigo",
        "dcc_item",
        "tdo_codigo_referencia",
        "cxc_codigo_referencia",
        "pag_codigo_referencia",
        "dcc_fecha_vence",
        "dcc_monto",
        "dcc_descuento",
        "dcc_cargo",
        "dcc_descuento_cargo",
        "dcc_cargo_generado",
        "dcc_balance_actual",
        "dcc_monto_pendiente",
        "dcc_estado",
        "cxc_fecha",
        "cxc_estado",
        "cob_codigo_cxc",
        "tdo_tipo",
        "tdo_debito_credito",
        "div_codigo",
        "clt_codigo"}},
      {"viewfacturas_cxc",
       {"cia_codigo",
        "loc_codigo",
        "tdo_codigo",
        "fcc_codigo",
        "fcc_estado",
        "div_codigo",
        "loc_descripcion",
        "clt_codigo",
        "clt_nombre_completo",
        "clt_nombres",
        "clt_apellidos",
        "clt_cedula",
        "clt_telefono",
        "cob_codigo",
        "cob_nombre",
        "fcc_fecha",
        "fcc_monto",
        "fcc_concepto",
        "usr_codigo_add",
        "tdo_codigo_referencia",
        "cxc_codigo_referencia"}},
      {"viewfacturas_cxc_detalle",
       {"cia_codigo", "loc_codigo", "tdo_codigo", "fcc_codigo", "fcc_fecha", "clt_codigo", "fcd_cuota_numero",
        "fcd_cuota_numero_s", "fcd_fecha_vence", "fcd_monto_cuota"}},
      {"transacciones_cxc_formas_pago",
       {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "fpa_estado"}},
      {"nota_cliente",
       {"cia_codigo", "loc_codigo", "clt_codigo", "ncl_codigo", "ncl_fecha", "ncl_referencia",
        "ncl_comentario", "ncl_contacto", "ncl_fecha_relacion", "status_notaid", "codigo_accion",
        "usr_codigo", "ncl_estado"}},
  };
  // One query per column, with EXPECT rather than ASSERT, so a missing column does not hide the
  // others missing after it.
  for (const auto& c : cases)
    for (const char* col : c.columns) {
      // The assertion below has the same source text on each pass; the trace tells which view and
      // column failed.
      SCOPED_TRACE(std::string(c.view) + "." + col);
      // An aggregate without grouping returns one row even from an empty view, so this test writes
      // no data. Only the column's existence is checked, not its type or values.
      EXPECT_NO_THROW(Q(std::string("select count(") + col + ") from " + c.view));
    }
}

// The two lines pay the same instalment with different amounts, so a view that read just one line,
// or swapped two columns, would give other totals.
TEST_F(ReceivablesSchemaTest, AReceiptReadsBackWithWhatItsLinesCollected) {
  auto& c = db_.conn();
  testkit::sales::WriteSalesSetup(c);
  // The invoice is number 4 and the receipt number 9, so the filters on 9 below cannot pick up the
  // invoice's own row.
  testkit::sales::WriteInstalment(c, {.fac = 4, .pag = "01", .original = 300, .balance = 300});
  testkit::receivables::WriteReceipt(
      c, {.cxc = 9,
          .lines = {{.cxc = 4, .pag = "01", .monto = 100, .descuento = 5, .cargo = 7, .descuentoCargo = 2},
                    {.cxc = 4, .pag = "01", .monto = 50, .descuento = 1, .cargo = 3}}});
  // The leading space matters: this text is appended directly after a column name or a closing
  // quote.
  const std::string where = " from vwtransacciones_cxc where tdo_codigo = 'RI' and cxc_codigo = 9";
  // Expected sums over the two lines: 100 + 50 = 150 collected, 5 + 1 = 6 discount, 7 + 3 = 10
  // late charge. The second line gives no charge discount, so that total stays 2. The original
  // amount is the sum of monto alone, without discounts or charges.
  struct Amount {
    const char* column;
    double value;
  } amounts[] = {
      {"cxc_monto_original", 150}, {"cxc_descuento", 6}, {"cxc_mora_cobrada", 10}, {"cxc_descuento_mora", 2}};
  for (const auto& a : amounts)
    EXPECT_DOUBLE_EQ(std::stod(Q(std::string("select ") + a.column + where)), a.value);
  // In SQL, || gives null when one operand is null, so a customer or collector the view failed to
  // find would spoil the whole string, not just its part.
  EXPECT_EQ(Q("select tdo_tipo || '|' || clt_nombre_completo || '|' || cob_codigo_cxc" + where),
            "RI|Ana Peralta|C01");
  // The count of 2 shows that the view's joins neither drop nor repeat a line. The state is P
  // because the receipt was written but never posted.
  EXPECT_EQ(Q("select count(*) || '|' || min(clt_codigo) || '|' || min(tdo_debito_credito) || '|' || "
              "min(cxc_estado) from viewtransacciones_cxc_detalle where cxc_codigo = 9"),
            "2|CL1|C|P");
}

}  // namespace
}  // namespace balemo::receivablestest
