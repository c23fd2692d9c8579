// A sales return and the reversal of its invoice exclude each other: a
// posted return keeps its invoice from being reversed, and a reversed
// invoice takes no return, whichever comes first and when both are decided
// at the same moment. Either way stock, instalments and the invoice end as
// one of the two alone would leave them.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "sales/invoiceposting.h"
#include "sales/invoicereversal.h"
#include "sales/returnposting.h"
#include "testkit/race.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

namespace kit = testkit::sales;

struct Outcome {
  bool done = false;
  std::vector<std::string> messages;
};

// What either decision changes, in one line.
struct State {
  std::string text;
  bool operator==(const State&) const = default;
};
std::ostream& operator<<(std::ostream& os, const State& s) { return os << s.text; }

class ReturnAndReversalTest : public coretest::CoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // A posted invoice of 3 TV (stock 10 before it) of the type under test:
  // FS on credit with one instalment of 300, FC cash; and a pending return
  // of 1 TV against it.
  ReturnAndReversalTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteReturnTypes(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteStock(conn(), "01", "01", "TV", 10, 50);
    kit::Invoice f;
    f.key.tdo = Tdo();
    f.lines = {{.art = "TV", .cantidad = 3, .precio = 100, .costoUnitario = 50}};
    kit::WriteInvoice(conn(), f);
    const auto posted = sales::PostInvoice(m(), {"01", "01", Tdo(), 1});
    EXPECT_TRUE(posted.done) << posted.messages.front();
    kit::WriteReturn(conn(), {.key = {},
                              .tdoReferencia = Tdo(),
                              .neto = 100,
                              .lines = {{.art = "TV", .cantidad = 1, .precio = 100, .costoUnitario = 50}}});
  }
  std::string Tdo() const { return GetParam(); }
  bool Credit() const { return Tdo() == "FS"; }

  static Outcome PostReturn(core::TUniMainModule& session) {
    const auto o = sales::PostReturn(session, core::DocKey{"01", "01", "DV", 1});
    return {o.done, o.messages};
  }
  Outcome Reverse(core::TUniMainModule& session) {
    const auto o = sales::ReverseInvoice(session, core::DocKey{"01", "01", Tdo(), 1}, "");
    return {o.done, o.messages};
  }

  State Now() {
    return {"stock " + Q("select ara_existencia from articulos_almacen where art_codigo = 'TV'") +
            " | invoice " + Q("select fac_estado from facturas") + " | return " +
            Q("select dev_estado from devoluciones_ventas") + " | instalments " +
            Q("select count(*) || '/' || cast(coalesce(sum(cxc_balance), 0) as integer) from "
              "transacciones_cxc where "
              "tdo_codigo = '" +
              Tdo() + "' and cxc_codigo = 1") +
            " | returned " + Q("select coalesce(dfa_cantidad_devuelta, 0) from facturas_detalle")};
  }
  // The return alone: one TV back, the instalment lowered by the return.
  State AfterReturn() {
    return {"stock 8 | invoice A | return A | instalments " + std::string(Credit() ? "1/200" : "0/0") +
            " | returned 1"};
  }
  // The reversal alone: the three TV back, no instalments, the return still pending.
  State AfterReversal() { return {"stock 10 | invoice P | return P | instalments 0/0 | returned 0"}; }
};

TEST_P(ReturnAndReversalTest, APostedReturnKeepsItsInvoiceFromBeingReversed) {
  ASSERT_EQ(Now(), (State{"stock 7 | invoice A | return P | instalments " +
                          std::string(Credit() ? "1/300" : "0/0") + " | returned 0"}));
  const Outcome ret = PostReturn(m());
  ASSERT_TRUE(ret.done) << ret.messages.front();
  const Outcome rev = Reverse(m());
  EXPECT_FALSE(rev.done);
  EXPECT_EQ(rev.messages, std::vector<std::string>{"proceso cancelado: La factura tiene devoluciones "
                                                   "actualizadas; no puede ser desactualizada."});
  EXPECT_EQ(Now(), AfterReturn());
}

TEST_P(ReturnAndReversalTest, AReversedInvoiceTakesNoReturn) {
  const Outcome rev = Reverse(m());
  ASSERT_TRUE(rev.done) << rev.messages.front();
  const Outcome ret = PostReturn(m());
  EXPECT_FALSE(ret.done);
  EXPECT_EQ(ret.messages, std::vector<std::string>{"proceso cancelado: La factura " + Tdo() +
                                                   "-1 de esta devolución no está actualizada."});
  EXPECT_EQ(Now(), AfterReversal());
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tdo_codigo = 'DV'"), "0");
}

TEST_P(ReturnAndReversalTest, RacingSessionsLeaveTheOutcomeOfOneDecisionAlone) {
  const int done = testkit::DoneCount(
      testkit::SessionsAtOnce<Outcome>(db_, 8, [this](core::TUniMainModule& session, int i) {
        return i % 2 ? Reverse(session) : PostReturn(session);
      }));
  EXPECT_EQ(done, 1);
  const State end = Now();
  EXPECT_TRUE(end == AfterReturn() || end == AfterReversal()) << end;
}

INSTANTIATE_TEST_SUITE_P(CreditAndCash, ReturnAndReversalTest, ::testing::Values("FS", "FC"));

}  // namespace
}  // namespace balemo::salestest
