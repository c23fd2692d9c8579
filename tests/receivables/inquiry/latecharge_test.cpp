// The late charge of one instalment, driven as a table without screens: the
// grace counted strictly, 30-day periods with and without accumulation, a
// later payment as the base with the recorded charge added, charges off, and
// a related-party customer.
#include <gtest/gtest.h>

#include "receivables/credit/latecharge.h"

namespace balemo::receivablestest {
namespace {

using receivables::CuotaMora;
using receivables::Mora;
using receivables::ParametrosMora;

// The year is fixed, so the day counts in the table hold whenever the test runs: March 1 to March
// 31 is 30 days, to April 30 it is 60.
DateTime Dia(int m, int d) { return DateTime::FromYMD(2026, m, d); }

TEST(LateCharge, FollowsTheCompanysRuleDayByDay) {
  // With a balance of 200 and a cargo of 10, one period is expected to cost 200 * 10 / 100 = 20.
  // The sets differ only in their switches and grace.
  const ParametrosMora sinBase{.cargosAuto = true, .cargo = 10, .gracia = 5};
  // Accumulation expects one period plus one for each full 30 days late: 29 days give 20, 30 give
  // 40 and 60 give 60.
  const ParametrosMora acumula{.cargosAuto = true, .acumulativo = true, .cargo = 10, .gracia = 0};
  const ParametrosMora noAcumula{.cargosAuto = true, .cargo = 10, .gracia = 0};
  const ParametrosMora conBase{.cargosAuto = true, .baseUltimoPago = true, .cargo = 10, .gracia = 5};
  const ParametrosMora apagadoConBase{.cargosAuto = false, .baseUltimoPago = true, .cargo = 10, .gracia = 5};
  const ParametrosMora apagado{.cargosAuto = false, .cargo = 10, .gracia = 5};
  // The pending charge of 7 is no multiple of 20, so a result of 7 or 27 shows that it was
  // counted.
  const CuotaMora marzo{.balance = 200, .vence = Dia(3, 1), .ultimoPago = std::nullopt, .moraPendiente = 7};
  CuotaMora pagada = marzo;
  // This payment falls after the due date, so under conBase the days run from March 20: March 25
  // is within the 5 days of grace (7), March 26 is past it (20 + 7 = 27).
  pagada.ultimoPago = Dia(3, 20);
  CuotaMora pagadaAntes = marzo;
  pagadaAntes.ultimoPago = Dia(2, 20);
  struct Case {
    const char* what;
    const CuotaMora& cuota;
    DateTime hoy;
    const ParametrosMora& p;
    bool relacionado;
    double mora;
  } cases[] = {
      {"the last day of grace charges nothing", marzo, Dia(3, 6), sinBase, false, 0},
      {"the day after it charges one period", marzo, Dia(3, 7), sinBase, false, 20},
      {"29 days late is still one period", marzo, Dia(3, 30), acumula, false, 20},
      {"30 days late accumulate a second", marzo, Dia(3, 31), acumula, false, 40},
      {"60 days late accumulate a third", marzo, Dia(4, 30), acumula, false, 60},
      {"without accumulation one period however late", marzo, Dia(6, 30), noAcumula, false, 20},
      {"a later payment moves the base: not late yet, the pending charge alone", pagada, Dia(3, 25), conBase,
       false, 7},
      {"and late again after its own grace, plus the pending charge", pagada, Dia(3, 26), conBase, false, 27},
      {"an earlier payment leaves the due date as base", pagadaAntes, Dia(3, 7), conBase, false, 27},
      {"without the payment base the payment is ignored, and so is the pending charge", pagada, Dia(3, 7),
       sinBase, false, 20},
      {"charges off: the pending charge where the payment base is on", marzo, Dia(5, 1), apagadoConBase, false,
       7},
      {"charges off and no payment base: nothing", marzo, Dia(5, 1), apagado, false, 0},
      {"a related-party customer: the pending charge only", marzo, Dia(5, 1), conBase, true, 7},
      {"a related-party customer without the payment base: nothing", marzo, Dia(5, 1), sinBase, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(Mora(c.cuota, c.hoy, c.p, c.relacionado), c.mora);
  }
}

// Nothing is rounded: a third of a cent stays.
TEST(LateCharge, IsNotRounded) {
  // Grace is left at its default, and the test relies on one day late already being charged: 1 *
  // (1/3) / 100 = 1/300.
  const ParametrosMora p{.cargosAuto = true, .cargo = 1.0 / 3.0};
  EXPECT_DOUBLE_EQ(Mora({.balance = 1, .vence = Dia(3, 1), .ultimoPago = std::nullopt}, Dia(3, 2), p), 1.0 / 300.0);
}

}  // namespace
}  // namespace balemo::receivablestest
