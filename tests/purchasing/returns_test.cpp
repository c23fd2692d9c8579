// Approving and annulling purchase returns: the ledger copy, the stock taken
// out, the supplier's credit applied to the purchase's instalments, the
// refusals, and sessions deciding at the same time.
#include "inventory/posting/decision.h"
#include "inventory/posting/posting_fixture.h"
#include "platform/util/format.h"
#include "purchasing/uautorizaciondevolucionescompras.h"
#include "testkit/monitorkit.h"
#include "testkit/race.h"
#include "testkit/uidriver.h"

namespace balemo::postingtest {
namespace {

using inventory::DecidePurchaseReturn;
using inventory::Decision;

// A pending return of purchase CO-1, amount `neto`, in warehouse 01.
std::string Return(int tri, double neto, const std::string& tdo = "DC") {
  // The texts end in a semicolon and a newline so that callers can join several into one script.
  // Tax is 0, which makes gross and net the same amount. The link to CO-1 is by type and number
  // alone: no purchase row is written, just its instalments where a test needs them.
  return "insert into devolucion_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
         "tri_referencia, alm_codigo, sup_codigo, tdo_codigo_orden, ord_codigo, tri_costo_bruto, "
         "tri_total_itbis, "
         "tri_costo_neto, mon_codigo, mon_tasa, tri_estado) values ('01', '01', '" +
         tdo + "', " + std::to_string(tri) + ", '2026-03-05', 'F-1', '01', 'S1', 'CO', 1, " +
         std::to_string(neto) + ", 0, " + std::to_string(neto) + ", 'DOP', 1, 'P');\n";
}
std::string ReturnLine(int tri, int item, const std::string& art, double qty, double cost,
                       const std::string& tdo = "DC") {
  // Without discount or tax, total and net are both quantity times cost. The line belongs to its
  // return by type and number, so `tdo` and `tri` must match those given to Return.
  return "insert into devolucion_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
         "dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, "
         "dti_costo_total, dti_costo_neto, dti_estado) values ('01', '01', '" +
         tdo + "', " + std::to_string(tri) + ", " + std::to_string(item) + ", '2026-03-05', '01', '01', '" +
         art + "', 'UND', " + std::to_string(qty) + ", " + std::to_string(cost) + ", " +
         std::to_string(qty * cost) + ", " + std::to_string(qty * cost) + ", 'P');\n";
}
// An open instalment of purchase CO-1.
std::string Instalment(int item, double balance) {
  // Original amount and balance start equal, so nothing has been paid on it yet. Item 2 gets the
  // payment code "P2", which lets a test see which instalment a credit was applied to.
  return "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
         "pag_codigo, "
         "sup_codigo, cxp_monto_original, cxp_balance, cxp_estado) values ('01', '01', 'CO', 1, " +
         std::to_string(item) + ", '" + (item == 1 ? "" : "P" + std::to_string(item)) + "', 'S1', " +
         std::to_string(balance) + ", " + std::to_string(balance) + ", 'A');\n";
}

// Two return types that both take stock out but differ in whether they touch payables: DC does, DN
// does not. Warehouse 01 starts with 10 of A and 3 of B, the figures behind the stock checks
// below.
class PurchaseReturnTest : public PostingTest {
 protected:
  PurchaseReturnTest() {
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp) values
 ('01', 'DC', 'Devolucion de compra', 'DC', 'S', 'S', 'N', 'S'),
 ('01', 'DN', 'Devolucion sin cxp', 'DC', 'S', 'S', 'N', 'N');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferreteria');
)sql" + StockRow("01", "A", 10, 5, 5) +
                     StockRow("01", "B", 3, 5, 5));
  }
  core::Outcome Approve(int tri, const std::string& tdo = "DC") {
    return DecidePurchaseReturn(m(), Key(tdo, tri), Decision::Aprobar);
  }
  // Reads warehouse 01 only, the one that returns and lines are written for here.
  double Stock(const std::string& art) {
    return N("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = '" + art +
             "'");
  }
  // Everything an approval writes besides the return itself.
  std::string Written() {
    // Joins the counts and the open balance into one text, so a test can compare before and after
    // in a single check. The sum is null when there is no CO row, and a null would swallow the
    // whole text, so the tests that use it insert an instalment first.
    return Q(
        "select (select count(*) from transacciones_inv) || '/' || (select count(*) from "
        "transacciones_cxp_detalle) || '/' || (select count(*) from transacciones_cxp where tdo_codigo <> "
        "'CO') || '/' || (select sum(cxp_balance) from transacciones_cxp where tdo_codigo = 'CO')");
  }
};

TEST_F(PurchaseReturnTest, ApprovalPostsTheReturnAndCreditsTheInstalmentsInOrder) {
  // The credit goes to the instalments by item until it runs out. With 30 against 20 and 50, the
  // first takes 20 and the second 10, leaving 40 open and no credit. With 100 against 20 and 40,
  // both are paid, 60 in all, and 40 stays as the balance of the credit document.
  struct Case {
    double neto;
    const char *applied, *balances;
    double creditBalance;
  } cases[] = {
      {30, "20.00 10.00 ", "0.00 40.00 ", 0},
      {100, "20.00 40.00 ", "0.00 0.00 ", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.neto);
    // The cases share one database, so everything the previous approval wrote is deleted and the
    // stock put back to 10. The line cost is a quarter of the amount, which makes its 4 units add
    // up to the return.
    Exec(conn(),
         "delete from transacciones_cxp; delete from transacciones_cxp_detalle; delete from "
         "devolucion_compra; "
         "delete from devolucion_compra_detalle; delete from transacciones_inv; delete from "
         "transacciones_inv_detalle; update articulos_almacen set ara_existencia = 10 where art_codigo = "
         "'A';" +
             Instalment(1, 20) + Instalment(2, c.neto == 30 ? 50 : 40) + Return(1, c.neto) +
             ReturnLine(1, 1, "A", 4, c.neto / 4));
    EXPECT_EQ(Approve(1).messages, std::vector<std::string>{"Proceso terminado"});
    db::Query q(&conn());
    q.SQL.SetText("select dcp_monto from transacciones_cxp_detalle order by dcp_item");
    q.Open();
    std::string applied;
    // Formatting to two decimals and joining with spaces puts amounts and their order into one
    // comparison, and an extra or missing row fails it too.
    for (q.First(); !q.Eof(); q.Next()) applied += util::FormatFloat("0.00", q.Fields(0).AsFloat()) + " ";
    EXPECT_EQ(applied, c.applied);
    q.Close();
    q.SQL.SetText("select cxp_balance from transacciones_cxp where tdo_codigo = 'CO' order by cxp_item");
    q.Open();
    std::string balances;
    for (q.First(); !q.Eof(); q.Next()) balances += util::FormatFloat("0.00", q.Fields(0).AsFloat()) + " ";
    EXPECT_EQ(balances, c.balances);
    // The credit document keeps the full amount as its original, whatever part of it was applied.
    // The balance checked next is what is left over.
    EXPECT_EQ(N("select cxp_monto_original from transacciones_cxp where tdo_codigo = 'DC'"), c.neto);
    EXPECT_EQ(N("select cxp_balance from transacciones_cxp where tdo_codigo = 'DC'"), c.creditBalance);
    // An application names the instalment it paid by its payment code, so the second one must
    // point at "P2".
    EXPECT_EQ(Q("select pag_codigo_referencia from transacciones_cxp_detalle where dcp_item = 2"), "P2");
    EXPECT_EQ(Stock("A"), 6);
    // Status and row count in one text: "A1" is a single ledger document, already posted. The line
    // check after it reads the same way, status A and quantity 4.
    EXPECT_EQ(
        Q("select tri_estado || count(*) from transacciones_inv where tdo_codigo = 'DC' group by tri_estado"),
        "A1");
    EXPECT_EQ(Q("select dti_estado || cast(dti_cantidad as integer) from transacciones_inv_detalle"), "A4");
    // Approval must move the return and its lines together. The first letter is the header's
    // status, the second the line's.
    EXPECT_EQ(
        Q("select dev.tri_estado || dti.dti_estado from devolucion_compra dev, devolucion_compra_detalle dti "
          "where dti.tri_codigo = dev.tri_codigo"),
        "AA");
  }
}

TEST_F(PurchaseReturnTest, ATypeWithoutPayablesAndAPaidPurchaseWriteNoApplication) {
  // No instalment is inserted, so for both returns the purchase has nothing open to apply a credit
  // to.
  Exec(conn(), Return(2, 30, "DN") + ReturnLine(2, 1, "A", 1, 30, "DN") + Return(3, 30) +
                   ReturnLine(3, 1, "A", 1, 30));
  ASSERT_TRUE(Approve(2, "DN").done);
  // The DN type writes no payables row at all, not even an unapplied credit.
  EXPECT_EQ(N("select count(*) from transacciones_cxp"), 0);
  // Fully paid purchase: the credit stands whole, nothing is applied.
  ASSERT_TRUE(Approve(3).done);
  EXPECT_EQ(N("select cxp_balance from transacciones_cxp where tdo_codigo = 'DC'"), 30);
  EXPECT_EQ(N("select count(*) from transacciones_cxp_detalle"), 0);
  // Both returns took a unit of A out, 10 - 1 - 1, so the type that leaves payables alone still
  // moves the stock.
  EXPECT_EQ(Stock("A"), 8);
}

TEST_F(PurchaseReturnTest, ShortStockOrNoLinesRefuseTheApprovalAndLeaveNothing) {
  const std::vector<std::string> shortStock{"Error. Cantidad Mayor que existencia.",
                                            "transaccion no autorizada", "Proceso cancelado"};
  // Of B there are 3 and 4 are asked. The two lines of A would each fit in its 10, but together
  // they ask for 12, so the check has to add up an article's lines. Q has no stock row, which
  // counts as too little stock.
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> messages;
  } cases[] = {
      {"more than the stock", ReturnLine(5, 1, "B", 4, 10), shortStock},
      {"an article's lines together", ReturnLine(5, 1, "A", 6, 1) + ReturnLine(5, 2, "A", 6, 1), shortStock},
      {"no stock row", ReturnLine(5, 1, "Q", 1, 10), shortStock},
      {"no lines", "", {"La transaccion no existe.", "transaccion no autorizada", "Proceso cancelado"}},
  };
  // Gives a wrongly applied credit something to change, and keeps the sum in Written from being
  // null.
  Exec(conn(), Instalment(1, 50));
  const std::string before = Written();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the return is written anew for each case. The stock is not reset, because a refusal
    // must leave it alone: the 13 checked below is the untouched 10 of A and 3 of B.
    Exec(conn(),
         "delete from devolucion_compra; delete from devolucion_compra_detalle;" + Return(5, 40) + c.lines);
    EXPECT_EQ(Approve(5).messages, c.messages);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Q("select tri_estado from devolucion_compra"), "P");
    EXPECT_EQ(Stock("A") + Stock("B"), 13);
  }
}

TEST_F(PurchaseReturnTest, AnnulmentOnlyMarksTheReturn) {
  // The return has stock to move and an open instalment to credit, so an annulment that posted
  // anything would show in Written.
  Exec(conn(), Instalment(1, 50) + Return(6, 40) + ReturnLine(6, 1, "A", 2, 20));
  const std::string before = Written();
  EXPECT_TRUE(DecidePurchaseReturn(m(), Key("DC", 6), Decision::Anular).done);
  EXPECT_EQ(Written(), before);
  // The two tables are joined without a condition, which works because each holds a single row
  // here.
  EXPECT_EQ(
      Q("select dev.tri_estado || dti.dti_estado from devolucion_compra dev, devolucion_compra_detalle dti"),
      "RR");
  // Annulment is final: the approval that follows is turned away by the status.
  EXPECT_EQ(Approve(6).messages, std::vector<std::string>{"revise estado de la trs"});
}

// Runs one session per entry, session i deciding calls[i], so a test can set different documents
// or opposite decisions against each other.
std::vector<core::Outcome> AtOnce(testkit::TestDatabase& db,
                                  const std::vector<std::pair<core::DocKey, Decision>>& calls) {
  return testkit::SessionsAtOnce<core::Outcome>(
      db, static_cast<int>(calls.size()), [&](core::TUniMainModule& m, int i) {
        return DecidePurchaseReturn(m, calls[i].first, calls[i].second);
      });
}

TEST_F(PurchaseReturnTest, OfEightSessionsDecidingOneReturnOnlyOneGoesOn) {
  Exec(conn(), Instalment(1, 50) + Return(7, 30) + ReturnLine(7, 1, "A", 3, 10));
  std::vector<std::pair<core::DocKey, Decision>> calls(8, {Key("DC", 7), Decision::Aprobar});
  // Six sessions approve and two annul, and any of them may win. The checks below therefore follow
  // the status the return ended with.
  calls[3].second = calls[6].second = Decision::Anular;
  int done = 0;
  for (const auto& o : AtOnce(db_, calls)) done += o.done;
  EXPECT_EQ(done, 1);
  const std::string estado = Q("select tri_estado from devolucion_compra");
  // If an approval won, its 3 units are out once, 10 - 3 = 7, and its 30 is off the instalment
  // once, 50 - 30 = 20. If an annulment won, stock, balance and ledger are as before.
  EXPECT_EQ(Stock("A"), estado == "A" ? 7 : 10);
  EXPECT_EQ(N("select sum(cxp_balance) from transacciones_cxp where tdo_codigo = 'CO'"),
            estado == "A" ? 20 : 50);
  EXPECT_EQ(N("select count(*) from transacciones_inv"), estado == "A" ? 1 : 0);
}

TEST_F(PurchaseReturnTest, TwoReturnsRacingForTheLastStockPostOnce) {
  // Each return alone fits in the 10 of A, but both would need 16. The stock must be checked and
  // lowered as one step, or both sessions could see 10 and post.
  Exec(conn(), Return(8, 80) + ReturnLine(8, 1, "A", 8, 10) + Return(9, 80) + ReturnLine(9, 1, "A", 8, 10));
  const auto outcomes = AtOnce(db_, {{Key("DC", 8), Decision::Aprobar}, {Key("DC", 9), Decision::Aprobar}});
  EXPECT_EQ(outcomes[0].done + outcomes[1].done, 1);
  EXPECT_EQ(Stock("A"), 2);
  EXPECT_EQ(N("select count(*) from devolucion_compra where tri_estado = 'A'"), 1);
}

TEST_F(PurchaseReturnTest, TheMonitorOffersOneDecisionByMenuEntryAndPostsTheReturn) {
  Exec(conn(), Instalment(1, 50) + Return(4, 30) + ReturnLine(4, 1, "A", 3, 10));
  // The word given by the menu entry decides the mode: it sets the caption and shows one of the
  // two decision buttons while hiding the other.
  struct Case {
    const char *proceso, *caption;
    bool aprobar;
  } cases[] = {{"Autorización", "Autorización de devoluciones de compras", true},
               {"Anulación", "Anulación de devoluciones de compras", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proceso);
    testkit::UiDriver d;
    auto& f = testkit::OpenInMode<purchasing::Tfautorizaciondevolucionescompras>(d, c.proceso);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.btnaprobar.Visible(), c.aprobar);
    EXPECT_EQ(f.btndeclinar.Visible(), !c.aprobar);
  }
  testkit::UiDriver d;
  auto& f = testkit::OpenInMode<purchasing::Tfautorizaciondevolucionescompras>(d, core::DecisionMode::Authorise);
  // The range has to include the 5th of March, the date that Return gives its documents.
  d.Type(f.dtpinicio, "01/03/2026");
  d.Type(f.dtpfin, "31/03/2026");
  // Compared as a plain code this matches no supplier. Placed inside the query text it would bring
  // the return up.
  d.Type(f.editsup_codigo, "S1' or ''='");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"no hay registros"});
  d.ClearMessages();
  d.Type(f.editsup_codigo, "S1");
  d.Click(f.UniSpeedButton1);
  ASSERT_EQ(f.qrytransaccion.RecordCount(), 1);
  d.Choose(f.UniPageControl1, 2);
  EXPECT_EQ(f.qrydetalle.RecordCount(), 1);
  // The button does not decide by itself. The process frame asks for confirmation, and its accept
  // button starts the approval.
  d.Click(f.btnaprobar);
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Proceso terminado"}));
  EXPECT_EQ(Stock("A"), 7);
  // A decision made through the monitor also leaves an audit row under the return's number.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'autorizacion' and numero = 4"), "1");
}

}  // namespace
}  // namespace balemo::postingtest
