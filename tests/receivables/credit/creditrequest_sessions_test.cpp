// Sessions working on one customer's side records through the credit request
// editor at once.
#include "credit_fixture.h"

namespace balemo::coretest {
namespace {

// The references are numbered per customer, and request 5 belongs to customer 7, so the eight
// sessions compete for the same numbers.
TEST_F(CreditRequestTest, EightSessionsAddingAPersonalReferenceAtOnceTakeEightItems) {
  constexpr int kSessions = 8;
  Stored("5", "P");
  auto r = RunSessionsAtOnce(kSessions, [](int s, testkit::UiDriver& d, const std::function<void()>& start) {
    auto& f = d.Open<receivables::Tfsolicituddecredito>();
    auto& e = f.framesolicituddecredito;
    d.Run([&] { e.openSCR("01", "5"); });
    d.Click(e.UniButton4);
    auto& p = e.pnlreferencias;
    d.Click(p.navegador.btnnuevo);
    d.TypeCell(p.grid, p.grid.EditingRow(), 1, "Referencia " + std::to_string(s));
    // The row is already typed when the sessions meet here, which leaves just the saves to run
    // against each other.
    start();
    d.Click(p.navegador.btnguardar);
  });
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  ASSERT_TRUE(r.messages.empty()) << r.messages.front();
  // Expects 8|8|0|7: eight rows, eight different numbers, from 0 to 7 without a gap. A number
  // taken twice would lower the second figure.
  EXPECT_EQ(
      std::to_string(kSessions) + "|" + std::to_string(kSessions) + "|0|" + std::to_string(kSessions - 1),
      Q("select count(*) || '|' || count(distinct rcl_codigo) || '|' || min(rcl_codigo) || '|' || "
        "max(rcl_codigo) from referencias_clientes where cia_codigo = '01' and clt_codigo = '7'"));
}

}  // namespace
}  // namespace balemo::coretest
