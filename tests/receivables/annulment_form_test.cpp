// The receipt annulment driven as a supervisor would: the receipt, its
// lines, payment means and every cash register line of it become annulled,
// with or without any of them, no balance moves, and a receipt posted in
// the meantime is not annulled.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "receivables/uanulacionrecibosdeingresos.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfanulacionrecibosdeingresos;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;
using V = std::vector<std::string>;

// The constructor leaves one invoice instalment, "01", with original amount and balance both at
// 100. The receipts in the tests pay 40 against that instalment, so a change in its balance shows
// that an annulment touched the ledger.
class AnnulmentFormTest : public coretest::CoreTest {
 protected:
  AnnulmentFormTest() {
    sales::WriteSalesSetup(conn());
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01')";
    sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  }
  // Adds one register line of 40 for receipt `ri` at location 01. The caller gives both box and
  // item, so that one receipt can have lines in several boxes.
  void CashLine(long long ri, const std::string& caj, int item) {
    sales::Insert(conn(), "cuadre_caja_detalle",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"caj_codigo", caj},
                   {"tdo_codigo", "RI"},
                   {"trs_numero", ri},
                   {"ccd_item", item},
                   {"trs_monto", 40.0},
                   {"ccd_estado", "A"}});
  }
  // Shows the first receipt found and presses "Anular".
  Tfanulacionrecibosdeingresos& ToAnnul(UiDriver& d) {
    // Stops with the confirmation panel open and nothing accepted yet, which lets a test change
    // the data before it clicks btnAceptar. The messages are cleared last, so what a test reads
    // afterwards comes from the acceptance alone.
    auto& f = d.Open<Tfanulacionrecibosdeingresos>();
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    d.Click(f.UniSpeedButton1);
    d.Choose(f.UniPageControl1, 2);
    d.Click(f.btndeclinar);
    d.ClearMessages();
    return f;
  }
};

// Both cases run on the same database. Receipt 1 has two payment means of 20, which add up to its
// 40, and two register lines; receipt 2 has neither. ToAnnul takes the first receipt found, so the
// second case also relies on the annulled receipt 1 no longer coming first.
TEST_F(AnnulmentFormTest, AReceiptAndAllThatCameWithItAreAnnulledAndNoBalanceMoves) {
  struct Case {
    int means, cashBoxes;
  } cases[] = {{2, 2}, {0, 0}};
  long long ri = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.means);
    const kit::ReceivableDoc receipt{.cxc = ++ri, .lines = {{.pag = "01", .monto = 40}}};
    kit::WriteReceipt(conn(), receipt);
    for (int i = 1; i <= c.means; ++i) kit::WritePaymentMean(conn(), receipt, i, "EF", 20);
    // The lines go to boxes "01" and "02", so an annulment that looked at a single box would leave
    // the second one in state 'A'.
    for (int i = 1; i <= c.cashBoxes; ++i) CashLine(ri, "0" + std::to_string(i), i);
    // A cash line of another receipt stays as it is.
    CashLine(ri + 100, "01", 1);
    UiDriver d;
    auto& f = ToAnnul(d);
    ASSERT_TRUE(f.frameproceso.Visible());
    EXPECT_EQ(f.frameproceso.Color(), "#ff0000");
    d.Click(f.frameproceso.btnAceptar);
    EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
    const std::string n = std::to_string(ri);
    // "RD" is two columns joined: cxc_estado 'R' and cxc_autorizada 'D'.
    EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI' and "
                "cxc_codigo = " +
                n),
              "RD");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where cxc_codigo = " + n +
                " and dcc_estado <> 'R'"),
              "0");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_formas_pago where cxc_codigo = " + n +
                " and fpa_estado = 'R'"),
              std::to_string(c.means));
    EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where trs_numero = " + n + " and ccd_estado = 'R'"),
              std::to_string(c.cashBoxes));
    EXPECT_EQ(Q("select ccd_estado from cuadre_caja_detalle where trs_numero = " + std::to_string(ri + 100)),
              "A");
    // Balance and original amount are compared with each other, which holds however the database
    // writes 100 as text.
    EXPECT_EQ(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"),
              Q("select cxc_monto_original from transacciones_cxc where tdo_codigo = 'FT'"));
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'anulacion' and numero = " + n +
                " and loc_codigo = '01' and cia_codigo = '01'"),
              "1");
  }
}

// The panel is already open when the receipt changes, so the refusal has to come from a check of
// its state made on acceptance, not from what the form loaded earlier.
TEST_F(AnnulmentFormTest, AReceiptPostedMeanwhileIsNotAnnulled) {
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40}}});
  UiDriver d;
  auto& f = ToAnnul(d);
  ASSERT_TRUE(f.frameproceso.Visible());
  // This must stay between ToAnnul and the click on btnAceptar; done earlier, it would test the
  // search instead.
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S' where tdo_codigo = 'RI'");
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), V{"revise estado de la trs"});
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "AS");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_estado = 'R'"), "0");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

}  // namespace
}  // namespace balemo::receivablestest
