// Posting and annulment of sales returns: the credit against the invoice's
// instalments, the goods back into stock, the returned quantities on the
// invoice's lines, the returned-payment credit, refusals that leave nothing
// behind, and many sessions deciding one return.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "core/core_fixture.h"
#include "sales/returnposting.h"
#include "testkit/race.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
using sales::PostReturn;
namespace kit = testkit::sales;

// Runs the posting and annulment of sales returns against a real database and reads the resulting
// rows back with SQL. A test writes an invoice already in state A, then its instalments, then one
// or more pending returns, and decides them with PostReturn or AnnulReturn. The helpers assume
// company 01, location 01 and, for balances, invoice FT-1, so tests on other keys pass them or
// rename the rows. Stock starts at 10 TV, and the invoices do not lower it, so each expected stock
// is 10 plus what came back. The last tests let eight sessions compete and redirect the
// receivables to another company.
class ReturnPostingTest : public coretest::CoreTest {
 protected:
  ReturnPostingTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteReturnTypes(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteArticle(conn(), {.art = "RADIO"});
    // This article keeps no stock, so it gets no stock row below, and a return of it must post all
    // the same.
    kit::WriteArticle(conn(), {.art = "SRV", .controla = "N"});
    kit::WriteStock(conn(), "01", "01", "TV", 10);
    kit::WriteStock(conn(), "01", "01", "RADIO", 4);
    // One CAJA is 12 UND, so 2 boxes returned are 24 units in stock.
    Exec(conn(),
         "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
         "values ('CAJA', 'UND', 12)");
    // A conversion row typed with no factor: nothing can be measured by it.
    Exec(conn(),
         "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
         "values ('ROTA', 'UND', 0)");
  }

  // A posted invoice FT-n of the given lines (its type and instalments apart).
  void PostedInvoice(std::vector<kit::InvoiceLine> lines, const std::string& tdo = "FT", long long fac = 1) {
    kit::Invoice f;
    f.key.tdo = tdo;
    f.key.fac = fac;
    // The state is written directly and no posting runs: stock is not reduced and no instalments
    // appear. A test that needs instalments adds them itself.
    f.estado = "A";
    f.lines = std::move(lines);
    kit::WriteInvoice(conn(), f);
  }
  // A pending return DV-dev of the invoice FT-1.
  void Return(std::vector<kit::ReturnLine> lines, double neto = -1, long long dev = 1,
              const std::string& tdo = "DV") {
    kit::SalesReturn r;
    r.key.dev = dev;
    r.key.tdo = tdo;
    // When a test leaves neto at -1, the credit it expects is the total of the lines: 1 TV at 100
    // takes an instalment of 500 to 400.
    r.neto = neto;
    r.lines = std::move(lines);
    kit::WriteReturn(conn(), r);
  }
  core::Outcome Post(long long dev = 1, const std::string& tdo = "DV") {
    return PostReturn(m(), core::DocKey{"01", "01", tdo, dev});
  }
  // std::stod throws on text that does not begin with a number, so such a result fails the test
  // instead of passing as 0.
  double N(const std::string& sql) { return std::stod(Q(sql)); }
  double Stock(const std::string& art) {
    return N("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = '" + art +
             "'");
  }
  // The invoice's instalment balances by item, "item:balance" joined with blanks.
  std::string Balances(const std::string& cia = "01", const std::string& loc = "01") {
    // Only FT-1 is read. A test on another invoice type has to rename its rows to FT before
    // calling this.
    db::Query q(&conn());
    q.SQL.SetText(
        "select cxc_item, cxc_balance from transacciones_cxc where cia_codigo = :cia and loc_codigo = :loc "
        "and tdo_codigo = 'FT' and cxc_codigo = 1 order by cxc_item");
    q.ParamByName("cia").SetAsString(cia);
    q.ParamByName("loc").SetAsString(loc);
    q.Open();
    std::string out;
    // The balance is rounded to the cent as an integer, and the integer division then drops the
    // cents: 299.999 becomes 30000 and shows as 300, while 299.5 shows as 299. The expected
    // strings therefore hold whole amounts.
    for (; !q.Eof(); q.Next())
      out += (out.empty() ? "" : " ") + q.FieldByName("cxc_item").AsString() + ":" +
             std::to_string(static_cast<int>(q.FieldByName("cxc_balance").AsFloat() * 100 + 0.5) / 100);
    return out;
  }
  // The return's applications as "item:amount:pag", in item order descending.
  std::string Applications() {
    // Descending item order is the order in which the credit is applied, last instalment first. An
    // application without an instalment code shows "-", and amounts are rounded to whole units.
    // Only the return DV-1 is read.
    db::Query q(&conn());
    q.SQL.SetText(
        "select dcc_item, dcc_monto, coalesce(pag_codigo_referencia,'-') pag from transacciones_cxc_detalle "
        "where tdo_codigo = 'DV' and cxc_codigo = 1 order by dcc_item desc");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += (out.empty() ? "" : " ") + q.FieldByName("dcc_item").AsString() + ":" +
             std::to_string(static_cast<int>(q.FieldByName("dcc_monto").AsFloat() + 0.5)) + ":" +
             q.FieldByName("pag").AsString();
    return out;
  }
  // Each row is item, instalment code, original amount and open balance. A balance below the
  // original stands for an instalment already paid in part, and 0 for one paid in full.
  void Instalments(const std::vector<std::tuple<int, std::string, double, double>>& rows,
                   const std::string& cia = "01", const std::string& loc = "01") {
    for (const auto& [item, pag, original, balance] : rows)
      kit::WriteInstalment(
          conn(),
          {.cia = cia, .loc = loc, .item = item, .pag = pag, .original = original, .balance = balance});
  }
};

TEST_F(ReturnPostingTest, AReturnIsCreditedFromTheLastInstalmentBackLeavingTheInitialPayment) {
  // The invoice's 5 x 400 = 2000 is split into an initial payment of 500, already paid, and five
  // instalments of 300.
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 400}});
  Instalments({{1, "INI", 500, 0},
               {2, "01", 300, 300},
               {3, "02", 300, 300},
               {4, "03", 300, 300},
               {5, "04", 300, 300},
               {6, "05", 300, 300}});
  // The credit is the return's own 2 x 500 = 1000, not the invoice's price. Items 6, 5 and 4 take
  // 300 each, which makes 900, and item 3 takes the last 100 and keeps 200.
  Return({{.art = "TV", .cantidad = 2, .precio = 500, .costoUnitario = 150}});
  const auto o = Post();
  ASSERT_TRUE(o.done) << o.messages.front();
  EXPECT_EQ(o.messages, std::vector<std::string>{"proceso terminado"});
  EXPECT_EQ(Balances(), "1:0 2:300 3:200 4:0 5:0 6:0");
  EXPECT_EQ(Q("select cxc_monto_original from transacciones_cxc where tdo_codigo = 'FT' and cxc_item = 1"),
            "500");
  EXPECT_EQ(Applications(), "6:300:05 5:300:04 4:300:03 3:100:02");
  const std::string documento =
      " from transacciones_cxc where tdo_codigo = 'DV' and cxc_codigo = 1 and cxc_item = 1";
  // The return gets a receivable document of its own, born fully applied: 1000 original, 1000
  // paid, balance 0. Its reference is the invoice's number.
  EXPECT_DOUBLE_EQ(N("select cxc_monto_original" + documento), 1000);
  EXPECT_DOUBLE_EQ(N("select cxc_monto_pagado" + documento), 1000);
  EXPECT_DOUBLE_EQ(N("select cxc_balance" + documento), 0);
  EXPECT_EQ(Q("select cxc_referencia" + documento), "1");
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas"), "A");
  EXPECT_EQ(Q("select count(*) from devoluciones_ventas_detalle where dde_estado = 'A'"), "1");
  EXPECT_DOUBLE_EQ(Stock("TV"), 12);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'Autorizar' and tdo_codigo = 'DV'"),
            "1");
}

TEST_F(ReturnPostingTest, TheCreditTakesOnlyWhatTheInstalmentsOweAndNeverLowersOneByNothing) {
  // In the first case 400 is returned but only 150 is owed: item 2 gives 50, item 1 gives 100, and
  // the document is for 150. In the second, item 2 owes nothing and gets no application row, so
  // 150 is split into 100 from item 3 and 50 from item 1. An FC invoice leaves its instalment and
  // the receivables untouched.
  struct Case {
    const char* name;
    std::string tdo;  // invoice type
    std::vector<std::tuple<int, std::string, double, double>> cuotas;
    double devuelto;
    std::string balances, applications;
    double aplicado;  // the return's receivable document; below 0: none
  } cases[] = {
      {"above the open balance",
       "FT",
       {{1, "01", 100, 100}, {2, "02", 100, 50}},
       400,
       "1:0 2:0",
       "2:50:02 1:100:01",
       150},
      {"an instalment already paid is passed over",
       "FT",
       {{1, "01", 100, 100}, {2, "02", 100, 0}, {3, "03", 100, 100}},
       150,
       "1:50 2:0 3:0",
       "3:100:03 1:50:01",
       150},
      {"instalments without a code are told apart by their item",
       "FS",
       {{1, "", 100, 100}, {2, "", 100, 100}},
       150,
       "1:50 2:0",
       "2:100:- 1:50:-",
       150},
      {"an invoice type without receivables", "FC", {{1, "", 100, 100}}, 150, "1:100", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same invoice and return numbers, so the rows of the case before have to
    // go first. Stock is not reset, and this test does not check it.
    Exec(conn(),
         "delete from facturas; delete from facturas_detalle; delete from transacciones_cxc; "
         "delete from transacciones_cxc_detalle; delete from devoluciones_ventas; "
         "delete from devoluciones_ventas_detalle; delete from transacciones_inv; "
         "delete from transacciones_inv_detalle");
    PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}}, c.tdo);
    Exec(conn(), "update facturas set tdo_codigo = '" + c.tdo + "'");
    Instalments(c.cuotas);
    // Instalments writes its rows under the kit's own type; they are moved to the type of the case
    // so that the posting finds them.
    Exec(conn(), "update transacciones_cxc set tdo_codigo = '" + c.tdo + "'");
    kit::SalesReturn r;
    r.tdoReferencia = c.tdo;
    r.neto = c.devuelto;
    r.lines = {{.art = "TV", .cantidad = 1, .precio = c.devuelto}};
    kit::WriteReturn(conn(), r);
    const auto o = Post();
    ASSERT_TRUE(o.done) << o.messages.front();
    // Moved back to FT because Balances looks only there. The return's own document is of type DV
    // and is not touched.
    Exec(conn(), "update transacciones_cxc set tdo_codigo = 'FT' where tdo_codigo = '" + c.tdo + "'");
    EXPECT_EQ(Balances(), c.balances);
    EXPECT_EQ(Applications(), c.applications);
    EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'DV'"),
              c.aplicado < 0 ? "0" : "1");
    // A case with a negative aplicado expects no receivable document at all, so there is no amount
    // to compare.
    if (c.aplicado >= 0) {
      EXPECT_DOUBLE_EQ(N("select cxc_monto_original from transacciones_cxc where tdo_codigo = 'DV'"),
                       c.aplicado);
      EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'DV'"), 0);
    }
  }
}

TEST_F(ReturnPostingTest, GoodsComeBackInTheArticlesBaseUnitAndOnlyWhereStockIsKept) {
  // Two boxes are 24 units, so stock goes from 10 to 34 and the inventory line says 24 UND. The
  // service gets an inventory header without a line, and the DX return gets neither. All of them
  // are still recorded as returned on the invoice.
  struct Case {
    const char* name;
    std::string tdo;  // return type
    kit::ReturnLine line;
    double tvAfter;
    double inventario;  // the inventory line's base quantity (unit UND); below 0: none
    bool header;
    double enFactura;  // what the invoice line, sold in the base unit, records as returned
  } cases[] = {
      {"a box of twelve", "DV", {.art = "TV", .unm = "CAJA", .cantidad = 2}, 34, 24, true, 24},
      {"the base unit", "DV", {.art = "TV", .cantidad = 3}, 13, 3, true, 3},
      {"a service", "DV", {.art = "SRV", .cantidad = 3}, 10, -1, true, 3},
      {"a return type that keeps no stock", "DX", {.art = "TV", .cantidad = 3}, 10, -1, false, 3},
  };
  // The cases share this invoice, and their TV returns of 24, 3 and 3 use up its 30 exactly. A
  // further TV case would need a larger quantity here.
  PostedInvoice({{.art = "TV", .cantidad = 30, .precio = 10}, {.art = "SRV", .cantidad = 5, .precio = 10}});
  long long dev = 0;
  // Running total by article, since the invoice lines keep the returns of earlier cases: TV goes
  // 24, 27, 30.
  std::map<std::string, double> devuelto;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stock is set back to 10 so that each tvAfter can be read on its own, whatever the cases
    // before put in.
    Exec(conn(), "update articulos_almacen set ara_existencia = 10 where art_codigo = 'TV'");
    kit::SalesReturn r;
    r.key.tdo = c.tdo;
    r.key.dev = ++dev;
    r.lines = {c.line};
    kit::WriteReturn(conn(), r);
    const auto o = Post(dev, c.tdo);
    ASSERT_TRUE(o.done) << o.messages.front();
    EXPECT_DOUBLE_EQ(Stock("TV"), c.tvAfter);
    const std::string where = " where tdo_codigo = '" + c.tdo + "' and tri_codigo = " + std::to_string(dev);
    EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle" + where), c.inventario < 0 ? "0" : "1");
    if (c.inventario >= 0) {
      EXPECT_DOUBLE_EQ(N("select dti_cantidad from transacciones_inv_detalle" + where), c.inventario);
      EXPECT_EQ(Q("select unm_codigo from transacciones_inv_detalle" + where), "UND");
    }
    EXPECT_EQ(Q("select count(*) from transacciones_inv" + where), c.header ? "1" : "0");
    // The invoice line records the return whatever happened to the stock.
    devuelto[c.line.art] += c.enFactura;
    EXPECT_DOUBLE_EQ(
        N("select sum(dfa_cantidad_devuelta) from facturas_detalle where art_codigo = '" + c.line.art + "'"),
        devuelto[c.line.art]);
  }
}

TEST_F(ReturnPostingTest, RefusalsLeaveTheReturnPendingAndNothingWritten) {
  // GHOST is sold on the invoice and exists as an article but has no stock row, so its return gets
  // past the quantity check and fails at the stock.
  PostedInvoice(
      {{.art = "TV", .cantidad = 5, .precio = 100}, {.art = "GHOST", .cantidad = 5, .precio = 100}});
  kit::WriteArticle(conn(), {.art = "GHOST"});
  Instalments({{1, "01", 500, 500}});
  // The last reason shows that lines of one return count against each other: 5 TV were sold, the
  // first line takes 1, and the second asks for 5 when 4 are left.
  const struct {
    const char* name;
    kit::ReturnLine second;
    std::string reason;
  } cases[] = {
      {"a unit without conversion",
       {.art = "TV", .unm = "DOCENA", .cantidad = 1},
       "Unidad de medida no valida"},
      {"an article without a stock row",
       {.art = "GHOST", .cantidad = 1},
       "articulo no encontrado en almacén: GHOST"},
      {"more than the invoice sold",
       {.art = "TV", .cantidad = 5},
       "La cantidad devuelta de TV (5) excede lo facturado menos lo ya devuelto (4)."},
  };
  long long dev = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused return stays pending in the table, so each case needs a number of its own.
    ++dev;
    // The first line is good: what it did must go too.
    Return({{.art = "TV", .cantidad = 1, .precio = 100}, c.second}, 200, dev);
    const auto o = Post(dev);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.messages, std::vector<std::string>{"proceso cancelado: " + c.reason});
    EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = " + std::to_string(dev)), "P");
    // These figures are the same after every case: the TV put back by the first line, its credit
    // and its returned quantity must all be gone once the second line is refused.
    EXPECT_DOUBLE_EQ(Stock("TV"), 10);
    EXPECT_EQ(Balances(), "1:500");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle"), "0");
    EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
    EXPECT_EQ(Q("select sum(coalesce(dfa_cantidad_devuelta,0)) from facturas_detalle"), "0");
  }
}

TEST_F(ReturnPostingTest, ReturnedQuantitiesFillTheInvoicesLinesOfTheArticleInItemOrder) {
  PostedInvoice({{.art = "TV", .cantidad = 2, .precio = 100},
                 {.art = "RADIO", .cantidad = 1, .precio = 50},
                 {.art = "TV", .cantidad = 4, .precio = 100}});
  // Line 3 delivered 1 of 4 so far.
  Exec(conn(), "update facturas_detalle set dfa_entregadas = dfa_cantidad, dfa_pendientes = 0");
  Exec(conn(), "update facturas_detalle set dfa_entregadas = 1, dfa_pendientes = 3 where dfa_item = 3");
  Return({{.art = "TV", .cantidad = 5, .precio = 100}});
  ASSERT_TRUE(Post().done);
  db::Query q(&conn());
  q.SQL.SetText(
      "select dfa_item, dfa_cantidad_devuelta, dfa_entregadas, dfa_pendientes from facturas_detalle order by "
      "dfa_item");
  q.Open();
  std::vector<std::string> got;
  for (; !q.Eof(); q.Next())
    got.push_back(q.FieldByName("dfa_item").AsString() + ":" +
                  std::to_string(q.FieldByName("dfa_cantidad_devuelta").AsInteger()) + "/" +
                  std::to_string(q.FieldByName("dfa_entregadas").AsInteger()) + "/" +
                  std::to_string(q.FieldByName("dfa_pendientes").AsInteger()));
  // Returning 3 of line 3, delivered 1: the 2 beyond count as delivered and come off what was pending.
  EXPECT_EQ(got, (std::vector<std::string>{"1:2/2/0", "2:0/1/0", "3:3/3/1"}));

  // One more TV than is left is refused.
  Return({{.art = "TV", .cantidad = 2, .precio = 100}}, -1, 2);
  const auto o = Post(2);
  EXPECT_FALSE(o.done);
  EXPECT_EQ(N("select dfa_cantidad_devuelta from facturas_detalle where dfa_item = 3"), 3);
}

TEST_F(ReturnPostingTest, ReturnedQuantitiesMeetInvoiceLinesOfOtherUnitsInTheBaseUnit) {
  // Quantities are compared in base units and written in the unit of each invoice line. 6 units
  // against boxes make 6 / 12 = 0.5. 15 units fill a box line with 12 and leave 3 for the next.
  // The excess message speaks in the return's unit, so 6 units sold read as 0.5 box. A factor of 0
  // is refused like a missing conversion, with a different text for the invoice line and the
  // return line.
  const struct {
    const char* name;
    std::vector<kit::InvoiceLine> sold;
    kit::ReturnLine returned;
    std::string devuelto;  // "item:returned" of the invoice's lines, in their own unit; empty: refused
    std::string reason;
  } cases[] = {
      {"boxes sold, units returned",
       {{.art = "TV", .unm = "CAJA", .cantidad = 2}},
       {.art = "TV", .cantidad = 6},
       "1:0.5",
       ""},
      {"units across a box line and a units line, in item order",
       {{.art = "TV", .unm = "CAJA", .cantidad = 1}, {.art = "TV", .cantidad = 5}},
       {.art = "TV", .cantidad = 15},
       "1:1 2:3",
       ""},
      {"a box returned across a units line and a box line",
       {{.art = "TV", .cantidad = 6}, {.art = "TV", .unm = "CAJA", .cantidad = 1}},
       {.art = "TV", .unm = "CAJA", .cantidad = 1},
       "1:6 2:0.5",
       ""},
      {"a box is more than the units sold",
       {{.art = "TV", .cantidad = 6}},
       {.art = "TV", .unm = "CAJA", .cantidad = 1},
       "",
       "La cantidad devuelta de TV (1) excede lo facturado menos lo ya devuelto (0.5)."},
      {"an invoice line in a unit without conversion",
       {{.art = "TV", .unm = "PAQUETE", .cantidad = 1}},
       {.art = "TV", .cantidad = 1},
       "",
       "error en unm"},
      {"an invoice line in a unit whose conversion has no factor",
       {{.art = "TV", .unm = "ROTA", .cantidad = 1}},
       {.art = "TV", .cantidad = 1},
       "",
       "error en unm"},
      {"a return line in a unit whose conversion has no factor",
       {{.art = "TV", .cantidad = 3}},
       {.art = "TV", .unm = "ROTA", .cantidad = 1},
       "",
       "Unidad de medida no valida"},
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own invoice FT-n and return DV-n, so nothing needs deleting between them.
    ++n;
    PostedInvoice(c.sold, "FT", n);
    kit::WriteReturn(conn(), {.key = {.dev = n}, .facReferencia = n, .lines = {c.returned}});
    // The TV stock carries over from case to case, so the checks use the difference and not the
    // figure itself.
    const double antes = Stock("TV");
    const auto o = Post(n);
    db::Query q(&conn());
    q.SQL.SetText(
        "select dfa_item, coalesce(dfa_cantidad_devuelta,0) from facturas_detalle where fac_codigo = :fac "
        "order by dfa_item");
    q.ParamByName("fac").SetAsInteger(n);
    q.Open();
    std::string devuelto;
    for (; !q.Eof(); q.Next()) {
      char buf[48];
      // With %g whole quantities print without decimals and halves as 0.5, which is how the
      // expected strings are written.
      std::snprintf(buf, sizeof buf, "%s%lld:%g", devuelto.empty() ? "" : " ",
                    static_cast<long long>(q.Fields(0).AsInteger()), q.Fields(1).AsFloat());
      devuelto += buf;
    }
    // An empty devuelto marks a case that must be refused, leaving stock, the return's state and
    // the invoice's lines as they were.
    if (c.devuelto.empty()) {
      EXPECT_FALSE(o.done);
      EXPECT_EQ(o.messages, std::vector<std::string>{"proceso cancelado: " + c.reason});
      EXPECT_DOUBLE_EQ(Stock("TV"), antes);
      EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = " + std::to_string(n)), "P");
      EXPECT_EQ(Q("select sum(coalesce(dfa_cantidad_devuelta,0)) from facturas_detalle where fac_codigo = " +
                  std::to_string(n)),
                "0");
    } else {
      ASSERT_TRUE(o.done) << o.messages.front();
      EXPECT_EQ(devuelto, c.devuelto);
      // Stock takes the return in base units whatever the invoice's lines were sold in.
      EXPECT_DOUBLE_EQ(Stock("TV") - antes, c.returned.cantidad * (c.returned.unm == "CAJA" ? 12 : 1));
    }
  }
}

TEST_F(ReturnPostingTest, TheInitialPaymentAndAdvancesAreCreditedOnceAtTheFirstReturn) {
  // The invoice's 1000 is half paid: the INI instalment of 500 stands for 300 of initial payment
  // and a 200 advance, and 500 is still owed.
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 200}});
  kit::WriteBreakdown(conn(), {}, {.inicial = 300});
  // The credit counts the advance by its monto of 200, though its saldo is 0: 300 + 200 = 500 is
  // the RD amount expected below.
  kit::WriteAdvance(conn(), {}, {.saldo = 0, .monto = 200, .estado = "A"});
  Instalments({{1, "INI", 500, 0}, {2, "01", 500, 500}});
  Return({{.art = "TV", .cantidad = 1, .precio = 200}}, 200, 1);
  Return({{.art = "TV", .cantidad = 1, .precio = 200}}, 200, 2);
  ASSERT_TRUE(Post(1).done);
  ASSERT_TRUE(Post(2).done);
  // Both returns were posted, yet there is a single RD document. It stays open for its full 500,
  // names the invoice in its concept and refers to DV-1, the return that created it.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'RD'"), "1");
  EXPECT_DOUBLE_EQ(N("select cxc_monto_original from transacciones_cxc where tdo_codigo = 'RD'"), 500);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'RD'"), 500);
  EXPECT_EQ(Q("select cxc_concepto || '|' || cxc_referencia from transacciones_cxc where tdo_codigo = 'RD'"),
            "Devolución de la Factura FT-1|DV-1");
  // The credit type keeps a journal: cash debited, the type's account credited.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_contable where tdo_codigo = 'RD' and "
              "((tdc_item = 1 and tdc_debito = 500) or (tdc_item = 2 and tdc_credito = 500))"),
            "2");
  // The two returns still lower the open instalment as usual: 500 - 200 - 200 = 100.
  EXPECT_EQ(Balances(), "1:0 2:100");
}

TEST_F(ReturnPostingTest, ADecidedReturnIsNeitherPostedNorAnnulledAgain) {
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}});
  Instalments({{1, "01", 500, 500}});
  Return({{.art = "TV", .cantidad = 1, .precio = 100}});
  ASSERT_TRUE(Post().done);
  // Posting and annulling are both tried on the posted return, and both answer as if it did not
  // exist, because only a pending return can be decided.
  for (bool anular : {false, true}) {
    const auto o = anular ? sales::AnnulReturn(m(), {"01", "01", "DV", 1}) : Post();
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.messages, std::vector<std::string>{"proceso cancelado: Devolución no encontrada"});
  }
  // One return's worth of goods and credit, 10 + 1 and 500 - 100, shows that the second posting
  // added nothing and the annulment took nothing back.
  EXPECT_DOUBLE_EQ(Stock("TV"), 11);
  EXPECT_EQ(Balances(), "1:400");
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas"), "A");
}

TEST_F(ReturnPostingTest, AnnulmentMarksTheReturnAndItsRowsAndMovesNothing) {
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}});
  Instalments({{1, "01", 500, 500}});
  Return({{.art = "TV", .cantidad = 1, .precio = 100}});
  // Two accounting rows and a cash line are written under the return's own number, so that the
  // annulment has something to mark besides the return and its line.
  kit::WriteAccountingRows(conn(), {.tdo = "DV", .fac = 1}, 2);
  kit::WriteCashLine(conn(), {.tdo = "DV", .fac = 1}, 1, 100);
  const auto o = sales::AnnulReturn(m(), {"01", "01", "DV", 1});
  ASSERT_TRUE(o.done) << o.messages.front();
  EXPECT_EQ(o.messages, std::vector<std::string>{"transaccion anulada"});
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas"), "R");
  EXPECT_EQ(Q("select count(*) from devoluciones_ventas_detalle where dde_estado = 'R'"), "1");
  EXPECT_EQ(Q("select count(*) from facturas_detalle_contable where tdo_codigo = 'DV' and tdc_estado = 'R'"),
            "2");
  EXPECT_EQ(Q("select ccd_estado from cuadre_caja_detalle where tdo_codigo = 'DV'"), "R");
  // A pending return has not moved goods or credit yet, so annulling it has nothing to undo: stock
  // stays 10 and the instalment 500.
  EXPECT_DOUBLE_EQ(Stock("TV"), 10);
  EXPECT_EQ(Balances(), "1:500");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'Anular' and tdo_codigo = 'DV'"), "1");
}

TEST_F(ReturnPostingTest, OfEightSessionsDecidingOneReturnExactlyOneDoes) {
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}});
  Instalments({{1, "01", 500, 500}});
  Return({{.art = "TV", .cantidad = 2, .precio = 100}});
  // Half post, half annul: whichever claims first decides.
  const int done = testkit::DoneCount(
      testkit::SessionsAtOnce<core::Outcome>(db_, 8, [](core::TUniMainModule& session, int i) {
        // All eight sessions work on the same return; those with an odd index annul it and those
        // with an even one post it.
        const core::DocKey key{"01", "01", "DV", 1};
        return i % 2 ? sales::AnnulReturn(session, key) : PostReturn(session, key);
      }));
  EXPECT_EQ(done, 1);
  // Either decision may win, so the winner is read from the state and the figures are checked
  // against it: 10 + 2 in stock and 500 - 200 owed when posted, both untouched when annulled.
  const std::string estado = Q("select dev_estado from devoluciones_ventas");
  ASSERT_TRUE(estado == "A" || estado == "R") << estado;
  EXPECT_DOUBLE_EQ(Stock("TV"), estado == "A" ? 12 : 10);
  EXPECT_EQ(Balances(), estado == "A" ? "1:300" : "1:500");
  // The losing sessions must leave no entry in the process log either.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where tdo_codigo = 'DV'"), "1");
}

TEST_F(ReturnPostingTest, OfEightReturnsOfOneCashInvoiceOnlyWhatItSoldIsTakenBack) {
  // A cash invoice has no instalments to serialise its returns: its lines must.
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}}, "FC");
  // Each of the eight returns asks for 3 of the 5 TV sold. Any one of them fits alone, but two
  // would make 6, so just one may be posted.
  for (long long dev = 1; dev <= 8; ++dev)
    kit::WriteReturn(
        conn(),
        {.key = {.dev = dev}, .tdoReferencia = "FC", .lines = {{.art = "TV", .cantidad = 3, .precio = 100}}});
  const int done = testkit::DoneCount(
      testkit::SessionsAtOnce<core::Outcome>(db_, 8, [](core::TUniMainModule& session, int i) {
        // Session indexes start at 0 and returns at 1, so every session posts a different return
        // and they meet only at the invoice.
        return PostReturn(session, core::DocKey{"01", "01", "DV", i + 1});
      }));
  EXPECT_EQ(done, 1);
  // The invoice line, the stock (10 + 3) and the number of posted returns must all agree on a
  // single return.
  EXPECT_DOUBLE_EQ(N("select dfa_cantidad_devuelta from facturas_detalle"), 3);
  EXPECT_DOUBLE_EQ(Stock("TV"), 13);
  EXPECT_EQ(Q("select count(*) from devoluciones_ventas where dev_estado = 'A'"), "1");
}

TEST_F(ReturnPostingTest, ReceivablesOfALocationWithAnExternalCompanyAreCreditedThere) {
  // The switch in parametros_fac and the external company and location of 01 are both set here, so
  // that receivables are looked up under 09/09.
  Exec(conn(), "update parametros_fac set par_ind_tres_d = 'S'");
  Exec(conn(),
       "update localidades set cia_codigo_externa = '09', loc_codigo_externa = '09' where loc_codigo = '01'");
  PostedInvoice({{.art = "TV", .cantidad = 5, .precio = 100}});
  // The same instalment is written under both companies, so a credit made in the wrong one would
  // show: 2 x 100 must take 09/09 to 300 and leave 01/01 at 500.
  Instalments({{1, "01", 500, 500}}, "09", "09");
  Instalments({{1, "01", 500, 500}});
  Return({{.art = "TV", .cantidad = 2, .precio = 100}});
  ASSERT_TRUE(Post().done);
  EXPECT_EQ(Balances("09", "09"), "1:300");
  EXPECT_EQ(Balances(), "1:500");
  // The return's own receivable document goes to the external company too, next to the instalments
  // it credits.
  EXPECT_EQ(Q("select cia_codigo || loc_codigo from transacciones_cxc where tdo_codigo = 'DV'"), "0909");
  // Stock stays with the invoice's own company.
  EXPECT_DOUBLE_EQ(Stock("TV"), 12);
}

}  // namespace
}  // namespace balemo::salestest
