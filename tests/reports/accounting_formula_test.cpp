// The formulas of the accounting statements: the scan of references, the
// expression with balances and its clean-up, our arithmetic reader, the
// variation and the periods of a monthly run.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reports/accounting/formula.h"
#include "reports/accounting/statementengine.h"

namespace balemo::reports::accounting {
namespace {

// Takes a formula through its stages without a database: ScanFormula cuts the text into plain
// pieces and references, BuildExpression writes balances in place of the references, and
// EvaluateExpression reads the result as a number or refuses it. Tables of cases feed the stages,
// so a failure prints the input that broke. The variation and the two date helpers, MonthlyPeriods
// and YearBefore, are checked on their own.
struct ExpressionCase {
  const char* formula;
  const char* expression;
};

TEST(AccountingFormula, ReferencesBecomeTheirBalancesAndDoubledSignsAreCleaned) {
  // 7.125 is exact in binary, so its two-decimal text shows the rounding rule: 7.13 away from
  // zero, where rounding half to even would give 7.12.
  const std::map<std::string, double> balances{{"41", 500}, {"51", 300}, {"21", -40}, {"", 7.125}, {"11", 0}};
  const auto balance = [&](const std::string& code) { return balances.at(code); };
  // The clean-up shortens a doubled operator once and does not look at its own result again. In
  // "@41@---@21@" the balance brings a fourth minus, 500.00----40.00, and two pairs become two
  // signs.
  const ExpressionCase cases[] = {
      {"@41@-@51@", "500.00-300.00"},
      {"100-@21@", "100-40.00"},  // 100--40.00 cleaned
      {"", "0"},                  // a heading line
      {"   ", "0"},
      {"100", "100"},
      {"@@", "7.13"},  // the empty code, half away from zero
      {"@11", "0"},    // an unclosed reference: what follows it is dropped
      {"100+@11", "100+"},
      {"  @41@ * 2 ", "500.00 * 2"},
      {"@21@++@21@", "-40.00+-40.00"},
      {"@41@**2//4", "500.00*2/4"},
      {"@41@---@21@", "500.00--40.00"},  // one pass: "---" keeps two
      {"@11@", "0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildExpression(ScanFormula(c.formula), balance), c.expression) << "formula " << c.formula;
}

TEST(AccountingFormula, WithoutBalancesAReferenceAddsNothing) {
  // An empty function stands for no balances: both references vanish and "100+" meets "-".
  // Different signs side by side are not a doubled sign, so they stay.
  EXPECT_EQ(BuildExpression(ScanFormula("100+@41@-@51@"), {}), "100+-");
  EXPECT_EQ(BuildExpression(ScanFormula("@41@"), {}), "0");
}

TEST(AccountingFormula, TheScanKeepsTextAndCodesApart) {
  // The unclosed "@7" yields no piece, hence five and not six, while "@@" is a reference whose
  // code is empty.
  const auto pieces = ScanFormula("(@4101@+@@)/2@7");
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].text, "(");
  EXPECT_TRUE(pieces[1].reference);
  EXPECT_EQ(pieces[1].text, "4101");
  EXPECT_FALSE(pieces[2].reference);
  EXPECT_EQ(pieces[2].text, "+");
  EXPECT_TRUE(pieces[3].reference);
  EXPECT_EQ(pieces[3].text, "");
  EXPECT_EQ(pieces[4].text, ")/2");
}

struct ValueCase {
  const char* expression;
  std::optional<double> value;
};

TEST(AccountingFormula, TheReaderGivesWhatTheDatabaseGaveAndRejectsAnythingElse) {
  // Whole operands cut at each division: 7/2*2 is 3*2 = 6, and round(7/2, 0) gets 3, not 3.5. One
  // decimal point, as in 100/3.0, makes the division exact.
  const ValueCase cases[] = {
      {"500.00-300.00", 200},
      {"100-40.00", 60},
      {"100--40.00", 140},
      {"0", 0},
      {"100", 100},
      {"100/3", 33},  // whole numbers divide as whole numbers
      {"-100/3", -33},
      {"7/2*2", 6},
      {"100/3.0", 100 / 3.0},
      {"100.00/8", 12.5},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"-(2+3)*4", -20},
      {"10-2-3", 5},
      {"100/10/5", 2},
      {" 1 + +2 ", 3},
      {"abs(-40.00)", 40},
      {"ABS(-3)", 3},
      {"round(2.345, 2)", 2.35},
      {"round(10/3.0, 2)", 3.33},
      {"round(-7.5, 0)", -8},
      {"round(7.5)", 8},
      {"round(1234, -2)", 1200},
      {"round(7/2, 0)", 3},
      {"1/0", std::nullopt},
      {"1.00/0.00", std::nullopt},
      {"100/(5-5)", std::nullopt},
      {"100+", std::nullopt},
      {"", std::nullopt},
      {"(1", std::nullopt},
      {"1)", std::nullopt},
      {"1;delete from bi_reporte_contable", std::nullopt},
      {"select 1", std::nullopt},
      {"1 union select 2", std::nullopt},
      {"'1'", std::nullopt},
      {"sqrt(4)", std::nullopt},
      {"abs 4", std::nullopt},
      {"round(2.5, 1.5)", std::nullopt},
      {"1e3", std::nullopt},
      {"1,5", std::nullopt},
      {"2 3", std::nullopt},
      {".", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto v = EvaluateExpression(c.expression);
    // Must stop the test on a mismatch, because both optionals are dereferenced below once v holds
    // a value.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << "expression \"" << c.expression << "\"";
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << "expression \"" << c.expression << "\"";
    }
  }
}

TEST(AccountingFormula, DeepNestingIsRejectedNotACrash) {
  // The parentheses balance, so depth alone is the ground for refusal.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_FALSE(EvaluateExpression(deep).has_value());
  // A chain of signs nests without any parenthesis, so it needs the limit as well.
  EXPECT_FALSE(EvaluateExpression(std::string(100000, '-') + "1").has_value());
}

TEST(AccountingFormula, TheVariationIsOverTheCurrentValue) {
  struct Case {
    double current, previous, expected;
  };
  // (80-100)/80*100 is -25. A current value of 0 cannot divide, so 0 against 100 is set to -100
  // and 0 against 0 to 0.
  const Case cases[] = {{80, 100, -25}, {0, 100, -100}, {100, 100, 0}, {100, 0, 100}, {0, 0, 0}, {-50, 50, 200}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Variation(c.current, c.previous), c.expected) << c.current << " against " << c.previous;
}

std::vector<std::string> Iso(const std::vector<DateTime>& ds) {
  std::vector<std::string> out;
  for (const DateTime& d : ds) out.push_back(d.ToIsoDate());
  return out;
}

TEST(AccountingFormula, AMonthlyRunComputesEveryMonthEndUpToTheEndDate) {
  using S = std::vector<std::string>;
  const auto d = [](int y, int m, int day) { return DateTime::FromYMD(y, m, day); };
  EXPECT_EQ(Iso(MonthlyPeriods(d(2024, 1, 1), d(2024, 3, 31), false)), (S{"2024-01-31", "2024-02-29", "2024-03-31"}));
  EXPECT_EQ(Iso(MonthlyPeriods(d(2024, 1, 1), d(2024, 3, 31), true)),
            (S{"2023-12-31", "2024-01-31", "2024-02-29", "2024-03-31"}));
  // 15 March does not reach its month end, so the list stops at February.
  EXPECT_EQ(Iso(MonthlyPeriods(d(2024, 1, 1), d(2024, 3, 15), false)), (S{"2024-01-31", "2024-02-29"}));
  EXPECT_EQ(Iso(MonthlyPeriods(d(2024, 3, 15), d(2024, 3, 15), false)), S{});
  EXPECT_EQ(Iso(MonthlyPeriods(d(2024, 3, 15), d(2024, 3, 15), true)), S{"2024-02-29"});
  // The start day does not matter: from 20 November the whole of November still counts.
  EXPECT_EQ(Iso(MonthlyPeriods(d(2023, 11, 20), d(2024, 1, 31), false)), (S{"2023-11-30", "2023-12-31", "2024-01-31"}));
}

TEST(AccountingFormula, ThePreviousYearOfTheTwentyNinthOfFebruaryIsTheTwentyEighth) {
  EXPECT_EQ(YearBefore(DateTime::FromYMD(2024, 2, 29)).ToIsoDate(), "2023-02-28");
  EXPECT_EQ(YearBefore(DateTime::FromYMD(2024, 3, 31)).ToIsoDate(), "2023-03-31");
  EXPECT_EQ(YearBefore(DateTime::FromYMD(2025, 1, 1, 15, 30)).ToIsoDate(), "2024-01-01");
}

}  // namespace
}  // namespace balemo::reports::accounting
