// The receivables ledger: what a receipt's and a note's lines do to the
// instalments they name, undone exactly, the limits a posting may leave, the
// instalment a blank code reaches, a line naming no instalment, and amounts
// no posting takes.
#include <gtest/gtest.h>

#include "core/abort.h"
#include "core/core_fixture.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/notesposting.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/receivabledocs.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::receivablestest {
namespace {

using core::Aplica;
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
    const Aplica how = std::string(c.tdo) == "RI" ? Aplica::Pago : Aplica::Nota;
    core::OpenItemLedger ledger(conn(), core::Side::Receivables);
    const auto applied = ledger.ApplyLines(key, how);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].cuotaItem, 2);
    EXPECT_DOUBLE_EQ(applied[0].balance, c.after);
    EXPECT_DOUBLE_EQ(Balance(2), c.after);
    ledger.Undo(key);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
  }
}

TEST_F(LedgerTest, TheLimitsAPostingMayLeave) {
  struct Case {
    Aplica how;
    double balance;
    bool allowed;
  } cases[] = {{Aplica::Pago, -1.0, false},
               {Aplica::Pago, -0.99, true},
               {Aplica::Nota, -0.5, true},
               {Aplica::Nota, -0.51, false}};
  for (const auto& c : cases)
    EXPECT_EQ(receivables::BalanceAllowed(c.how, c.balance), c.allowed) << c.balance;
}

TEST_F(LedgerTest, ABlankCodeReachesTheDocumentsFirstInstalmentOnly) {
  kit::WriteReceipt(conn(), {.lines = {{.monto = 50}}});
  const auto applied =
      core::OpenItemLedger(conn(), core::Side::Receivables).ApplyLines({"01", "01", "RI", 1}, Aplica::Pago);
  EXPECT_EQ(applied.at(0).cuotaItem, 1);
  EXPECT_DOUBLE_EQ(Balance(1), 450);
  EXPECT_DOUBLE_EQ(Balance(2), 400);
}

// Codes and types compare without regard to case, a code written twice
// reaches its lower item, a code of spaces is blank, an instalment without a
// code answers only blank lines, and lines of one receipt reach several
// documents; lines on the same instalment each answer the balance they left.
TEST_F(LedgerTest, EachLineReachesTheLowestInstalmentOfItsCodeInItsDocument) {
  sales::WriteInstalment(conn(), {.fac = 1, .item = 3, .pag = "a1", .original = 300, .balance = 300});
  sales::WriteInstalment(conn(), {.fac = 1, .item = 4, .pag = "A1", .original = 300, .balance = 300});
  sales::WriteInstalment(conn(), {.fac = 2, .item = 5, .original = 80, .balance = 80});
  sales::WriteInstalment(conn(), {.fac = 2, .item = 6, .pag = "01", .original = 70, .balance = 70});
  kit::WriteReceipt(conn(), {.lines = {{.tdo = "ft", .pag = "A1", .monto = 10},
                                       {.pag = "   ", .monto = 20},
                                       {.cxc = 2, .pag = "01", .monto = 30},
                                       {.cxc = 2, .monto = 5},
                                       {.pag = "02", .monto = 40},
                                       {.pag = "02", .monto = 50, .descuento = 1}}});
  const auto applied =
      core::OpenItemLedger(conn(), core::Side::Receivables).ApplyLines({"01", "01", "RI", 1}, Aplica::Pago);
  struct Expected {
    long long doc;
    int item;
    double balance;
  } expected[] = {{1, 3, 290}, {1, 1, 480}, {2, 6, 40}, {2, 5, 75}, {1, 2, 360}, {1, 2, 309}};
  ASSERT_EQ(applied.size(), std::size(expected));
  for (size_t i = 0; i < applied.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(applied[i].doc.numero, expected[i].doc);
    EXPECT_EQ(applied[i].cuotaItem, expected[i].item);
    EXPECT_DOUBLE_EQ(applied[i].balance, expected[i].balance);
  }
  // The items are numbered apart across both invoices.
  const double stored[] = {480, 309, 290, 300, 75, 40};
  for (int item = 1; item <= 6; ++item) EXPECT_DOUBLE_EQ(Balance(item), stored[item - 1]) << item;
}

TEST_F(LedgerTest, ALineNamingNoInstalmentIsRefusedBeforeAnythingMoves) {
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 50}, {.cxc = 7, .pag = "03", .monto = 10}}});
  db::Transaction tx(conn());
  try {
    core::OpenItemLedger(conn(), core::Side::Receivables).ApplyLines({"01", "01", "RI", 1}, Aplica::Pago);
    ADD_FAILURE() << "no refusal";
  } catch (const core::ERefusal& r) {
    EXPECT_EQ(r.text, "no existe la cuota de la linea 2: FT 7 cuota 03 en la localidad 01");
  }
  EXPECT_DOUBLE_EQ(Balance(1), 500);
}

// The collection program writes the amounts: a posting refuses a line of
// nothing, one that would turn a payment or a note around, or one the
// amount columns cannot hold, naming the line, with nothing written.
TEST_F(LedgerTest, APostingRefusesAmountsNoBusinessHas) {
  struct Case {
    const char* tdo;
    std::vector<kit::ApplicationLine> lines;
    std::string reason;
    bool embeddedOnly = false;  // a server's column refuses to hold the amount at all
  } cases[] = {
      {"RI",
       {{.pag = "02", .monto = -50}},
       "Línea 1 (FT 1 cuota 02), monto: El valor debe ser mayor que cero"},
      {"RI", {{.pag = "02", .monto = 0}}, "Línea 1 (FT 1 cuota 02), monto: El valor debe ser mayor que cero"},
      {"NC",
       {{.pag = "02", .monto = -50}},
       "Línea 1 (FT 1 cuota 02), monto: El valor debe ser mayor que cero"},
      {"ND", {{.monto = 0}}, "Línea 1 (FT 1), monto: El valor debe ser mayor que cero"},
      {"RI",
       {{.pag = "01", .monto = 20}, {.pag = "02", .monto = 10, .descuento = -50}},
       "Línea 2 (FT 1 cuota 02), monto más descuento: El valor no puede ser negativo"},
      {"ND",
       {{.pag = "01", .monto = 20}, {.pag = "02", .monto = 1e308}},
       "Línea 2 (FT 1 cuota 02), monto: Valor fuera de rango: debe ser menor que 10,000,000,000,000,000",
       true},
      {"RI",
       {{.pag = "02", .monto = 10, .descuento = 1e16}},
       "Línea 1 (FT 1 cuota 02), descuento: Valor fuera de rango: debe ser menor que 10,000,000,000,000,000",
       true},
  };
  long long n = 0;
  for (const auto& c : cases) {
    if (c.embeddedOnly && testkit::OnPostgres()) continue;
    SCOPED_TRACE(std::string(c.tdo) + " " + c.reason);
    kit::WriteReceivableDoc(conn(), {.tdo = c.tdo, .cxc = ++n, .lines = c.lines});
    const core::DocKey key{"01", "01", c.tdo, n};
    const bool receipt = std::string(c.tdo) == "RI";
    const core::Outcome o = receipt ? receivables::PostReceipt(m(), key) : receivables::PostNote(m(), key);
    EXPECT_FALSE(o.done);
    // Both wordings read one system message, whose text the first use stores.
    const std::string cancelado = m().mensajesistema("proceso cancelado");
    const std::vector<std::string> expected =
        receipt ? std::vector<std::string>{cancelado, c.reason}
                : std::vector<std::string>{cancelado + ": " + c.reason, c.reason};
    EXPECT_EQ(o.messages, expected);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_EQ(
        Q("select coalesce(cxc_estado, '') || coalesce(cxc_autorizada, '') from transacciones_cxc where "
          "tdo_codigo = '" +
          std::string(c.tdo) + "' and cxc_codigo = " + std::to_string(n)),
        "PN");
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
  }
}

}  // namespace
}  // namespace balemo::receivablestest
