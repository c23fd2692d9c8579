#pragma once
// What a number box or a computed figure may hold before it is stored: the
// room of the column it goes to (NUMERIC(precision, scale) on PostgreSQL;
// SQLite keeps the same limit so both engines take the same values), the
// sign the business allows, and an upper bound such as 100 for a percentage.
#include <optional>
#include <string>

namespace balemo::util {

struct NumberRule {
  enum class Sign { Any, NotNegative, Positive };
  int precision = 18, scale = 2;
  Sign sign = Sign::Any;
  std::optional<double> max = std::nullopt;

  // The first magnitude the column cannot hold: 10^(precision - scale).
  double Limit() const;
  // Nothing when v may be stored; otherwise the Spanish text that refuses it.
  std::optional<std::string> Refusal(double v) const;
};

// The column kinds of the company schema.
inline constexpr NumberRule kAmountColumn{.precision = 18, .scale = 2};  // amounts, totals
inline constexpr NumberRule kCostColumn{.precision = 18, .scale = 4};  // unit costs and prices, line amounts
inline constexpr NumberRule kPercentColumn{.precision = 9, .scale = 4};  // rates, margins, discounts
inline constexpr NumberRule kLineQuantityColumn{.precision = 24,
                                                .scale = 8};  // document line quantities and costs

// A rule with another sign or bound.
constexpr NumberRule Positive(NumberRule r) {
  r.sign = NumberRule::Sign::Positive;
  return r;
}
constexpr NumberRule NotNegative(NumberRule r) {
  r.sign = NumberRule::Sign::NotNegative;
  return r;
}
// A count of whole things (instalments, days), as an INTEGER column holds it.
inline constexpr NumberRule kCountColumn{.precision = 9, .scale = 0};
// A percentage from 0 to 100.
inline constexpr NumberRule kPercentage{
    .precision = 9, .scale = 4, .sign = NumberRule::Sign::NotNegative, .max = 100.0};

// Rounds to cents, halves away from zero.
double RoundCents(double v);

}  // namespace balemo::util
