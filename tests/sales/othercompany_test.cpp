// A user may post returns and reverse invoices of any of his companies from
// a session opened in another. Both companies here hold the same invoice
// FT-1 (same article, customer, instalments, advance and document numbers),
// so a statement that reads or writes the session's rows instead of the
// invoice's shows up as a change in the session company's rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_fixture.h"
#include "sales/invoiceposting.h"
#include "sales/invoicereversal.h"
#include "sales/returnposting.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
namespace kit = testkit::sales;

class OtherCompanyTest : public coretest::CoreTest {
 protected:
  OtherCompanyTest() {
    Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '05', '01', 'Sucursal');
)sql");
    for (const auto& [cia, loc] : {std::pair{"01", "01"}, {"02", "05"}}) {
      kit::WriteSalesSetup(conn(), {.cia = cia, .loc = loc});
      kit::WriteReturnTypes(conn(), cia);
      kit::WriteArticle(conn(), {.cia = cia, .art = "TV"});
      kit::WriteStock(conn(), cia, "01", "TV", 50, 10);
      kit::Invoice f{.key = {.cia = cia, .loc = loc}};
      f.lines = {{.art = "TV", .cantidad = 5, .precio = 200}};
      kit::WriteInvoice(conn(), f);
      kit::WriteBreakdown(conn(), f.key,
                          {.anticipo = 200,
                           .restante = 1000,
                           .cuotas = 2,
                           .montoCuotas = 500,
                           .vencePrimeraCuota = "2026-04-02",
                           .diaPago = 2});
      kit::WriteAdvance(conn(), f.key, {.saldo = 500, .monto = 200});
      kit::WriteReturn(
          conn(), {.key = {.cia = cia, .loc = loc}, .lines = {{.art = "TV", .cantidad = 2, .precio = 200}}});
    }
    // The session stays in company 01, location 01 throughout.
    Post({"01", "01", "FT", 1});
  }

  void Post(const core::DocKey& k) {
    const auto o = sales::PostInvoice(m(), k);
    ASSERT_TRUE(o.done) << o.messages.front();
  }
  double N(const std::string& sql) { return std::stod(Q(sql)); }

  // Every row of the company in the tables the postings touch, sorted.
  std::string Rows(const std::string& cia) {
    const char* tablas[] = {"articulos_almacen",
                            "clientes",
                            "facturas",
                            "facturas_detalle",
                            "facturas_detalle_contable",
                            "transacciones_cxc",
                            "transacciones_cxc_detalle",
                            "transacciones_cxc_contable",
                            "transacciones_inv",
                            "transacciones_inv_detalle",
                            "transacciones_inv_backorder",
                            "anticipo_aplicado",
                            "devoluciones_ventas",
                            "devoluciones_ventas_detalle"};
    std::string out;
    for (const char* tabla : tablas) {
      db::Query q(&conn());
      q.SQL.SetText(std::string("select * from ") + tabla + " where cia_codigo = :cia");
      q.ParamByName("cia").SetAsString(cia);
      q.Open();
      std::vector<std::string> filas;
      for (; !q.Eof(); q.Next()) {
        std::string fila = tabla;
        for (int i = 0; i < q.FieldCount(); ++i) fila += "|" + q.Fields(i).AsString();
        filas.push_back(fila);
      }
      std::sort(filas.begin(), filas.end());
      for (const auto& f : filas) out += f + "\n";
    }
    return out;
  }
  // What company 02's invoice FT-1 still owes on its instalments.
  double Owed02() {
    return N(
        "select coalesce(sum(cxc_balance),0) from transacciones_cxc where cia_codigo = '02' and loc_codigo = "
        "'05' "
        "and tdo_codigo = 'FT' and cxc_codigo = 1 and coalesce(pag_codigo,'') <> 'INI'");
  }
  double Stock02() {
    return N("select ara_existencia from articulos_almacen where cia_codigo = '02' and art_codigo = 'TV'");
  }
};

TEST_F(OtherCompanyTest, AReturnOfAnotherCompanysInvoiceIsPostedInThatCompanyAndLocation) {
  Post({"02", "05", "FT", 1});
  const std::string sesion = Rows("01");
  const double owed = Owed02();
  ASSERT_DOUBLE_EQ(owed, 1000);
  ASSERT_DOUBLE_EQ(Stock02(), 45);

  const auto o = sales::PostReturn(m(), {"02", "05", "DV", 1});
  ASSERT_TRUE(o.done) << o.messages.front();

  EXPECT_EQ(Rows("01"), sesion);
  EXPECT_DOUBLE_EQ(Stock02(), 47);
  EXPECT_DOUBLE_EQ(Owed02(), owed - 400);
  EXPECT_EQ(
      Q("select cia_codigo || loc_codigo || ':' || dev_estado from devoluciones_ventas order by cia_codigo"),
      "0101:P");
  EXPECT_EQ(Q("select count(*) from devoluciones_ventas where cia_codigo = '02' and dev_estado = 'A'"), "1");
  EXPECT_DOUBLE_EQ(N("select dfa_cantidad_devuelta from facturas_detalle where cia_codigo = '02'"), 2);
  // The return document and the returned-advance credit live with the invoice.
  EXPECT_EQ(Q("select cia_codigo || loc_codigo || ':' || cast(cast(cxc_balance as integer) as varchar(12)) "
              "from transacciones_cxc where tdo_codigo = 'DV'"),
            "0205:0");
  EXPECT_DOUBLE_EQ(
      N("select cxc_monto_original from transacciones_cxc where cia_codigo = '02' and loc_codigo = '05' "
        "and tdo_codigo = 'RD'"),
      200);
  EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where cia_codigo = '02'"), 1000);
}

TEST_F(OtherCompanyTest, AReversalOfAnotherCompanysInvoiceUndoesItThereOnly) {
  Post({"02", "05", "FT", 1});
  const std::string sesion = Rows("01");
  ASSERT_DOUBLE_EQ(N("select clt_balance from clientes where cia_codigo = '02'"), 1000);

  const auto o = sales::ReverseInvoice(m(), {"02", "05", "FT", 1}, "");
  ASSERT_TRUE(o.done) << o.messages.front();

  EXPECT_EQ(Rows("01"), sesion);
  EXPECT_EQ(Q("select fac_estado from facturas where cia_codigo = '02'"), "P");
  EXPECT_DOUBLE_EQ(Stock02(), 50);
  EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where cia_codigo = '02'"), 0);
  // Instalments, the advance's notes and the inventory document are gone;
  // the advance has its balance and its pending assignment back.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cia_codigo = '02' and tdo_codigo <> 'AN'"), "0");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where cia_codigo = '02'"), "0");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where cia_codigo = '02'"), "0");
  EXPECT_DOUBLE_EQ(
      N("select cxc_balance from transacciones_cxc where cia_codigo = '02' and tdo_codigo = 'AN'"), 500);
  EXPECT_EQ(Q("select ana_estado from anticipo_aplicado where cia_codigo = '02'"), "P");
}

}  // namespace
}  // namespace balemo::salestest
