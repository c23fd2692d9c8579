/*
 * Checks which typed texts are accepted as amounts, whole numbers, document numbers and dates, and
 * which numbers a column may take. The parsers return an optional that is empty when the text is
 * refused, so a bad entry never turns into some other value. NumberRule works the other way round
 * on a number already read: its Refusal is empty when the value is taken and otherwise holds the
 * message for the user.
 */
#include "platform/util/parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/util/numberrule.h"

namespace balemo::util {
namespace {

// Blanks around the number are dropped, but not those inside it. Once commas are used, the first
// group has one to three digits and the later ones exactly three, so "1,23" and "1234,5" style
// slips are refused.
TEST(ParseAmount, ThousandsGroupsSignsAndRefusals) {
  const std::pair<const char*, double> good[] = {
      {"1,234.50", 1234.5},
      {"1234.5", 1234.5},
      {" 1,000,000 ", 1e6},
      {"12,345,678.9", 12345678.9},
      {"-1,234.5", -1234.5},
      {"+7", 7},
      {".5", 0.5},
      {"-.25", -0.25},
      {"0", 0},
      {"999", 999},
      {"\t42\n", 42},
  };
  for (const auto& [text, value] : good) {
    const auto v = ParseAmount(text);
    // This has to end the test on failure, because the next line reads the optional's value.
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_DOUBLE_EQ(*v, value) << text;
  }
  // "2,5" is a decimal comma or a slip, never 25; "1.234,5" is the other
  // convention, not ours.
  for (const char* bad :
       {"", "   ", "2,5", "1,23", "1,2345", ",123", "1,,234", "1,234,5", "1.234,5", "abc", "12abc", "1.2.3",
        "--1", "+-1", "-", ".", "e3", "inf", "nan", "1 2", "1e400", "0x10",
        // No exponents: a few keystrokes would carry a value no column holds.
        "1e3", "1,000e-3", "1e308", "1E5", "-infinity", "NaN"})
    EXPECT_FALSE(ParseAmount(bad).has_value()) << bad;
}

// The accepted range is exactly that of int64_t: one step beyond either end is refused instead of
// wrapping around. A decimal point is refused even when the value is whole, as in "1.0".
TEST(ParseInteger, WholeNumbersOnly) {
  const std::pair<const char*, int64_t> good[] = {
      {"42", 42},
      {" 42 ", 42},
      {"-7", -7},
      {"+7", 7},
      {"0", 0},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(ParseInteger(text), value) << text;
  for (const char* bad : {"", " ", "12a", "1.5", "1.0", "1,000", "9223372036854775808",
                          "-9223372036854775809", "+-1", "-", "+", "1e3", "0x1A", "1 2"})
    EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
}

// Document numbers are INTEGER columns: what they cannot hold is no number.
TEST(ParseDocumentNumber, WholeNumbersTheKeyColumnsHold) {
  // The bounds are those of a signed 32-bit integer. 4294967296 is 2 to the 32nd and would become
  // 0 if it were merely cut to 32 bits, so the range has to be checked before narrowing.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {" 42 ", 42},
      {"-7", -7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
      {"2147483648", std::nullopt},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDocumentNumber(text), value) << text;
}

// Searches by document number take digits only: a sign or a separator is
// refused rather than read as some other number.
TEST(ParseDigitsNumber, DigitsOnlyThatAnIntegerColumnHolds) {
  // Leading zeros are fine, but the limit is tighter than for ParseDocumentNumber: 999999999
  // passes and 1234567890 is refused, although it is below 2147483647.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {" 42 ", 42},          {"000123", 123},      {"999999999", 999999999}, {"1234567890", std::nullopt},
      {"-7", std::nullopt},  {"+7", std::nullopt}, {"1,234", std::nullopt},  {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"", std::nullopt},   {"   ", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDigitsNumber(text), value) << text;
}

// An empty expected value means that the text must be refused under the given forms.
struct DateCase {
  const char* text;
  DateForms forms;
  std::optional<DateTime> expected;
};

TEST(ParseDate, CalendarDaysInTheFormsAsked) {
  // The time parts default to zero, so a case without a time expects midnight.
  const auto ymd = [](int y, int m, int d, int hh = 0, int mi = 0, int ss = 0, int ms = 0) {
    return std::optional<DateTime>(DateTime::FromYMD(y, m, d, hh, mi, ss, ms));
  };
  // Day-first dates are on by default, while ISO dates and times have to be asked for. The time
  // flag permits a time but doesn't require one. The initializers must follow the order in which
  // DateForms declares its fields.
  const DateForms typed{}, withTime{.time = true}, either{.iso = true}, isoOnly{.dmy = false, .iso = true},
      stored{.dmy = false, .iso = true, .time = true};
  // Day-first dates may have one-digit days and months, but the year needs four digits and ISO
  // fields their full width. Leap years follow the century rule: 2000 has a February 29 and 1900
  // doesn't.
  const DateCase cases[] = {
      {"05/03/2024", typed, ymd(2024, 3, 5)},
      {" 5/3/2024 ", typed, ymd(2024, 3, 5)},
      {"29/02/2024", typed, ymd(2024, 2, 29)},
      {"29/02/2000", typed, ymd(2000, 2, 29)},
      {"31/12/9999", typed, ymd(9999, 12, 31)},
      {"01/01/0001", typed, ymd(1, 1, 1)},
      {"29/02/2023", typed, std::nullopt},
      {"29/02/1900", typed, std::nullopt},
      {"31/02/2024", typed, std::nullopt},
      {"31/04/2024", typed, std::nullopt},
      {"00/01/2024", typed, std::nullopt},
      {"32/01/2024", typed, std::nullopt},
      {"01/00/2024", typed, std::nullopt},
      {"01/13/2024", typed, std::nullopt},
      {"01/01/0000", typed, std::nullopt},
      {"05/03/24", typed, std::nullopt},
      {"05/03/20245", typed, std::nullopt},
      {"05-03-2024", typed, std::nullopt},
      {"2024-01-01", typed, std::nullopt},
      {"05/03/2024 10:30", typed, std::nullopt},
      {"", typed, std::nullopt},
      {"  ", typed, std::nullopt},
      {"hoy", typed, std::nullopt},
      {"05/03/2024 10:30", withTime, ymd(2024, 3, 5, 10, 30)},
      {"05/03/2024 7:05:09", withTime, ymd(2024, 3, 5, 7, 5, 9)},
      {"05/03/2024", withTime, ymd(2024, 3, 5)},
      {"05/03/2024 24:00", withTime, std::nullopt},
      {"05/03/2024 10:60", withTime, std::nullopt},
      {"05/03/2024 10:30:60", withTime, std::nullopt},
      {"05/03/202410:30", withTime, std::nullopt},
      {"05/03/2024 10", withTime, std::nullopt},
      {"2024-03-05", either, ymd(2024, 3, 5)},
      {"05/03/2024", either, ymd(2024, 3, 5)},
      {"2024-02-30", either, std::nullopt},
      {"2024-3-5", either, std::nullopt},
      {"2024-03-05 10:30", either, std::nullopt},
      {"05/03/2024", isoOnly, std::nullopt},
      {"2024-03-05T07:08:09.12Z", stored, ymd(2024, 3, 5, 7, 8, 9, 120)},
      {"2024-03-05 07:08:09+00", stored, ymd(2024, 3, 5, 7, 8, 9)},
      {"2024-03-05 7:08", stored, std::nullopt},
      {"2024-03-05 07:08:09.", stored, std::nullopt},
  };
  // The quotes in the message make empty and blank texts visible when a case fails.
  for (const DateCase& c : cases) EXPECT_EQ(ParseDate(c.text, c.forms), c.expected) << '"' << c.text << '"';
}

// A column's bound is exclusive and applies to the magnitude, so -100000 is refused like 100000,
// whereas kPercentage still takes 100 itself. The bound holds after rounding to the column's
// decimals: 99999.99999 would become 100000.0000 at four decimals. Infinity and NaN get a message
// of their own.
TEST(NumberRule, TakesWhatTheColumnHoldsWithItsSignAndBound) {
  // Doubles near 1e16 are 2 apart, so the literal 9999999999999999.0 is already stored as 1e16.
  // Taking 2 off gives 9999999999999998, the largest double below the bound.
  struct Case {
    NumberRule rule;
    double v;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {kPercentColumn, 99999.9999, nullptr},
      {kPercentColumn, 99999.99999, "Valor fuera de rango: debe ser menor que 100,000"},
      {kPercentColumn, -100000, "Valor fuera de rango: debe ser menor que 100,000"},
      {kAmountColumn, 9999999999999999.0 - 2, nullptr},
      {kAmountColumn, 1e16, "Valor fuera de rango: debe ser menor que 10,000,000,000,000,000"},
      {kCostColumn, 1e14, "Valor fuera de rango: debe ser menor que 100,000,000,000,000"},
      {Positive(kLineQuantityColumn), 0, "El valor debe ser mayor que cero"},
      {Positive(kLineQuantityColumn), -3, "El valor debe ser mayor que cero"},
      {Positive(kLineQuantityColumn), 0.0001, nullptr},
      {NotNegative(kCostColumn), 0, nullptr},
      {NotNegative(kCostColumn), -0.01, "El valor no puede ser negativo"},
      {kPercentage, 100, nullptr},
      {kPercentage, 100.01, "El valor no puede ser mayor que 100"},
      {Positive(kCountColumn), 2.5, "Número entero no válido"},
      {Positive(kCountColumn), 3, nullptr},
      {kAmountColumn, std::numeric_limits<double>::infinity(), "Valor numérico no válido"},
      {kAmountColumn, std::numeric_limits<double>::quiet_NaN(), "Valor numérico no válido"},
  };
  for (const auto& c : cases) {
    // The rule has no printable name, so the value identifies the failing case.
    SCOPED_TRACE(c.v);
    const auto why = c.rule.Refusal(c.v);
    // The fallback text makes a value that was wrongly let through show up as "taken" in the
    // failure message.
    if (c.refusal)
      EXPECT_EQ(why.value_or("taken"), c.refusal);
    else
      EXPECT_FALSE(why.has_value()) << *why;
  }
}

}  // namespace
}  // namespace balemo::util
