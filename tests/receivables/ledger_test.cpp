// The receivables ledger: what a receipt's and a note's lines do to the
// instalments they name, undone exactly, the limits a posting may leave, the
// instalment a blank code reaches, and a line naming no instalment.
#include <gtest/gtest.h>

#include "core/abort.h"
#include "core/core_fixture.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/receivablesledger.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::receivablestest {
namespace {

using receivables::Applies;
using receivables::ReceivablesLedger;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;

class LedgerTest : public coretest::CoreTest {
 protected:
  LedgerTest() {
    sales::WriteSalesSetup(conn());
    sales::WriteInstalment(conn(), {.fac = 1, .item = 1, .pag = "01", .original = 500, .balance = 500});
    sales::WriteInstalment(conn(), {.fac = 1, .item = 2, .pag = "02", .original = 500, .balance = 400});
  }
  double Balance(int item) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and cxc_item = " +
                       std::to_string(item)));
  }
};

TEST_F(LedgerTest, EachKindOfLineMovesItsInstalmentAndUndoGivesItBack) {
  struct Case {
    const char* tdo;
    double monto, descuento, after;
  } cases[] = {
      {"RI", 100, 20, 280},   // a receipt takes amount and discount
      {"RI", 100, -20, 320},  // a negative discount applies less than the amount
      {"NC", 100, 20, 300},   // a credit note takes its amount only
      {"ND", 100, 20, 500},   // a debit note adds it
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tdo) + " " + std::to_string(c.descuento));
    kit::WriteReceivableDoc(
        conn(),
        {.tdo = c.tdo, .cxc = ++n, .lines = {{.pag = "02", .monto = c.monto, .descuento = c.descuento}}});
    const core::DocKey key{"01", "01", c.tdo, n};
    const Applies how = std::string(c.tdo) == "RI" ? Applies::Receipt : Applies::Note;
    ReceivablesLedger ledger(conn());
    const auto applied = ledger.Apply(key, how);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].instalmentItem, 2);
    EXPECT_DOUBLE_EQ(applied[0].balance, c.after);
    EXPECT_DOUBLE_EQ(Balance(2), c.after);
    ledger.Undo(key, how);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
  }
}

TEST_F(LedgerTest, TheLimitsAPostingMayLeave) {
  struct Case {
    Applies how;
    double balance;
    bool allowed;
  } cases[] = {{Applies::Receipt, -1.0, false},
               {Applies::Receipt, -0.99, true},
               {Applies::Note, -0.5, true},
               {Applies::Note, -0.51, false}};
  for (const auto& c : cases)
    EXPECT_EQ(receivables::BalanceAllowed(c.how, c.balance), c.allowed) << c.balance;
}

TEST_F(LedgerTest, ABlankCodeReachesTheDocumentsFirstInstalmentOnly) {
  kit::WriteReceipt(conn(), {.lines = {{.monto = 50}}});
  const auto applied = ReceivablesLedger(conn()).Apply({"01", "01", "RI", 1}, Applies::Receipt);
  EXPECT_EQ(applied.at(0).instalmentItem, 1);
  EXPECT_DOUBLE_EQ(Balance(1), 450);
  EXPECT_DOUBLE_EQ(Balance(2), 400);
}

TEST_F(LedgerTest, ALineNamingNoInstalmentIsRefusedBeforeAnythingMoves) {
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 50}, {.cxc = 7, .pag = "03", .monto = 10}}});
  db::Transaction tx(conn());
  try {
    ReceivablesLedger(conn()).Apply({"01", "01", "RI", 1}, Applies::Receipt);
    ADD_FAILURE() << "no refusal";
  } catch (const core::ERefusal& r) {
    EXPECT_EQ(r.text, "no existe la cuota de la linea 2: FT 7 cuota 03 en la localidad 01");
  }
  EXPECT_DOUBLE_EQ(Balance(1), 500);
}

}  // namespace
}  // namespace balemo::receivablestest
