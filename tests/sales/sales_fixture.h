#pragma once
// A session of the demo company with the sales set-up of the test kit:
// stock-controlled articles A, B and C (100 of each in warehouse 01), the
// service S, the kit K (2 A, 1 B, 3 C) and the unit CAJA of 12 UND.
#include <gtest/gtest.h>

#include <string>

#include "core/core_fixture.h"
#include "sales/invoiceposting.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {

using namespace testkit::sales;
using coretest::Exec;

class SalesTest : public coretest::CoreTest {
 protected:
  SalesTest() {
    WriteSalesSetup(conn());
    for (const char* art : {"A", "B", "C"}) {
      WriteArticle(conn(), {.art = art});
      WriteStock(conn(), "01", "01", art, 100, 5);
    }
    WriteArticle(conn(), {.art = "S", .controla = "N"});
    WriteArticle(conn(), {.art = "K", .controla = "N", .components = {{"A", 2}, {"B", 1}, {"C", 3}}});
    Exec(conn(),
         "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
         "values ('CAJA', 'UND', 12);");
  }
  double N(const std::string& sql) { return std::stod(Q(sql)); }
  double Stock(const std::string& art, const std::string& cia = "01") {
    return N("select ara_existencia from articulos_almacen where cia_codigo = '" + cia +
             "' and alm_codigo = '01' and art_codigo = '" + art + "'");
  }
  std::string Estado(const std::string& tdo, int fac) {
    return Q("select fac_estado from facturas where tdo_codigo = '" + tdo +
             "' and fac_codigo = " + std::to_string(fac));
  }
  core::Outcome Post(const std::string& tdo, int fac, const std::string& cia = "01") {
    return sales::PostInvoice(m(), {cia, "01", tdo, fac});
  }
  core::Outcome Annul(const std::string& tdo, int fac) {
    return sales::AnnulInvoice(m(), {"01", "01", tdo, fac});
  }
  // A pending invoice dated 2 March with lines of 1 unit of each article at 100.
  Invoice Simple(const std::string& tdo, int fac, std::vector<std::string> arts) {
    Invoice f{.key = {.tdo = tdo, .fac = fac}};
    for (const auto& a : arts)
      f.lines.push_back({.art = a, .cantidad = 1, .precio = 100, .costoUnitario = 5});
    return f;
  }
};

}  // namespace balemo::salestest
