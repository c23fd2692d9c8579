// The invoice views carry every column their readers name (the posting
// monitor, the filters, the seizures, the sales reports and statistics), and
// an invoice written as the point-of-sale program writes it reads back
// through them with its header, type, customer and article data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/dbkit.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

using namespace testkit::sales;

// Both tests run plain SQL, so the fixture holds only a database and needs no signed-in session.
// gtest builds a new fixture for each test, so the invoice written by one test is gone when the
// other starts.
class SalesSchemaTest : public ::testing::Test {
 protected:
  std::string Q(const std::string& sql) { return testkit::Scalar(db_.conn(), sql); }
  // An empty result comes back from Scalar as empty text, on which std::stod throws. A query that
  // finds no row therefore fails the test instead of passing as zero.
  double N(const std::string& sql) { return std::stod(Q(sql)); }
  testkit::TestDatabase db_;
};

// The columns are tried one at a time, so a failure points at a single name. The checks are
// EXPECT, not ASSERT, so one run reports every missing column of the three views.
TEST_F(SalesSchemaTest, ViewsCarryTheColumnsTheirReadersName) {
  // A view and the column names its readers use. When a reader starts using another column, its
  // name has to be added here by hand, as nothing derives the list from the readers.
  struct Case {
    const char* view;
    std::vector<const char*> columns;
  } cases[] = {
      {"viewfacturas",
       {"cia_codigo",
        "cia_descripcion",
        "div_codigo",
        "div_descripcion",
        "div_descripcion_corta",
        "loc_codigo",
        "loc_descripcion",
        "loc_indicador_estadisticas",
        "tdo_codigo",
        "tdo_descripcion",
        "tdo_tipo",
        "tdo_debito_credito",
        "tdo_afecta_cxc",
        "fac_codigo",
        "fac_fecha",
        "fac_estado",
        "fac_ncf",
        "clt_codigo",
        "clt_nombres",
        "clt_apellidos",
        "nombre_completo",
        "ven_codigo",
        "ven_nombre",
        "ven_comision",
        "ven_comision_credito",
        "tcl_codigo",
        "cgr_codigo",
        "cgr_indicador_relacionado",
        "mon_codigo",
        "cpa_descripcion",
        "fac_bruto",
        "fac_descuento",
        "fac_subtotal",
        "fac_impuesto",
        "fac_neto"}},
      {"vwfacturas_detalle",
       {"cia_codigo",
        "loc_codigo",
        "tdo_codigo",
        "fac_codigo",
        "dfa_item",
        "fac_fecha",
        "fac_neto",
        "fac_costo",
        "fac_inicial",
        "clt_codigo",
        "ven_codigo",
        "caj_codigo",
        "mon_codigo",
        "mon_tasa",
        "cpa_codigo",
        "fac_orden",
        "numero_solicitud_credito",
        "fac_codigo_referencia",
        "tdo_codigo_referencia",
        "tdo_afecta_existencia",
        "tdo_entrada_salida",
        "tdo_afecta_cxc",
        "tdo_afecta_pagares",
        "tdo_presentar_desglose",
        "cat_codigo",
        "cat_efectivo",
        "dfa_fecha",
        "alm_detalle",
        "tpi_codigo",
        "art_codigo",
        "dfa_cantidad",
        "unm_factura",
        "unm_articulo",
        "dfa_costo_unitario",
        "dfa_costo_total",
        "dfa_despacho_conduce",
        "art_controla_existencia",
        "art_ind_ensamblado",
        "fac_estado",
        "nombre_completo",
        "art_descripcion",
        "art_referencia",
        "dfa_precio",
        "dfa_precio_itbis",
        "dfa_neto",
        "dfa_proporcion_inicial",
        "dfa_bruto_sin_interes",
        "dfa_precio_sin_interes",
        "dfa_debajo_precio_minimo",
        "dfa_sin_existencia",
        "cia_descripcion",
        "div_codigo",
        "div_descripcion",
        "alm_codigo",
        "alm_descripcion",
        "loc_descripcion",
        "loc_indicador_estadisticas",
        "cgr_indicador_relacionado",
        "lin_codigo",
        "sbl_codigo",
        "fac_subtotal",
        "fac_impuesto"}},
      {"viewdevoluciones_ventas",
       {"cia_codigo",
        "div_codigo",
        "loc_codigo",
        "tdo_codigo",
        "tdo_descripcion",
        "tdo_codigo_referencia",
        "dev_codigo",
        "dev_fecha",
        "dev_estado",
        "clt_codigo",
        "nombre_completo",
        "ven_codigo",
        "fac_codigo_referencia",
        "tcl_codigo",
        "cgr_codigo",
        "cgr_indicador_relacionado",
        "mon_codigo",
        "tdo_afecta_cxc",
        "ven_comision",
        "ven_comision_credito",
        "dev_bruto",
        "dev_descuento",
        "dev_subtotal",
        "dev_impuesto",
        "dev_neto"}},
  };
  for (const auto& c : cases) {
    for (const char* col : c.columns) {
      SCOPED_TRACE(std::string(c.view) + "." + col);
      // count(col) makes the engine resolve the name even when the view has no rows, so no data
      // has to be written first. The count itself is ignored: only an unknown column or a broken
      // view, which raises an error, fails the check.
      EXPECT_NO_THROW(Q(std::string("select count(") + col + ") from " + c.view));
    }
  }
}

// Two lines that differ in warehouse, unit, price and dispatch mark are written, so a view that
// mixed up the lines or the unit columns would give a different text below.
TEST_F(SalesSchemaTest, AnInvoiceOfTheKitReadsBackThroughTheViews) {
  auto& c = db_.conn();
  WriteSalesSetup(c);
  WriteArticle(c, {.art = "A"});
  Invoice f{.key = {.tdo = "FT", .fac = 7}, .orden = "1\n2"};
  // The net amounts are 2 x 50 = 100 and 1 x 10 = 10, which gives the 110 expected below. The
  // first line names no warehouse and is expected in 01, the kit's default; the second sets 02
  // itself.
  f.lines = {{.art = "A", .unm = "CAJA", .cantidad = 2, .precio = 50, .costoUnitario = 30},
             {.alm = "02", .art = "A", .cantidad = 1, .precio = 10, .despachoConduce = "S"}};
  WriteInvoice(c, f);
  // The advance shares the invoice's key. It leaves two traces, both read at the end: the 30
  // applied to the invoice, and the AN document with its own balance of 80.
  WriteAdvance(c, f.key, {.cxc = 4, .saldo = 80, .monto = 30});

  // Joining with || gives null as soon as one part is null, so a customer, type or state that the
  // view failed to find would spoil the whole text. The state is P because the invoice is written
  // but not posted.
  EXPECT_EQ(Q("select nombre_completo || '|' || tdo_afecta_cxc || '|' || fac_estado "
              "from viewfacturas where tdo_codigo = 'FT' and fac_codigo = 7"),
            "Ana Peralta|S|P");
  EXPECT_DOUBLE_EQ(N("select fac_neto from viewfacturas where fac_codigo = 7"), 110);
  // The detail view repeats the header's net on each line, so both rows carry 110. Adding up
  // fac_neto over this view would count the invoice twice and give 220.
  EXPECT_EQ(Q("select count(*) from vwfacturas_detalle where fac_codigo = 7 and fac_neto = 110"), "2");
  // The filter is the line number alone and Scalar reads just the first row, so this relies on the
  // invoice above being the only one in the database. The line's unit CAJA and the article's unit
  // UND differ, which shows that the two columns are not swapped.
  EXPECT_EQ(Q("select alm_detalle || '|' || unm_factura || '|' || unm_articulo || '|' || tdo_afecta_pagares "
              "|| '|' || cat_efectivo from vwfacturas_detalle where dfa_item = 1"),
            "01|CAJA|UND|S|1-1-01");
  // The total cost is quantity times unit cost in the line's own unit, 2 x 30 = 60. It is not
  // multiplied by the number of UND in a CAJA.
  EXPECT_DOUBLE_EQ(N("select dfa_costo_total from vwfacturas_detalle where dfa_item = 1"), 60);
  EXPECT_EQ(Q("select alm_detalle || dfa_despacho_conduce from vwfacturas_detalle where dfa_item = 2"),
            "02S");
  EXPECT_DOUBLE_EQ(N("select ana_monto from anticipo_aplicado where cxc_codigo_referencia = 7"), 30);
  // The balance is still the full 80: writing the application of 30 does not lower it.
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = 4"),
                   80);
}

}  // namespace
}  // namespace balemo::salestest
