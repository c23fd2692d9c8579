#pragma once
// A statement line's formula: arithmetic over account references written
// between two "@" signs ("@41@-@51@"). The scan splits it into text and
// references; an expression is the text with every reference replaced by a
// balance; our own reader evaluates it, so both engines give one result and
// nothing a user wrote reaches the database as SQL.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balemo::reports::accounting {

// One piece of a scanned formula: text as written, or an account reference.
struct FormulaPiece {
  bool reference = false;
  std::string text;  // the text, or the reference's account code (may be empty)
};

// Splits the trimmed formula. Text after an "@" that is never closed is
// dropped.
std::vector<FormulaPiece> ScanFormula(std::string_view formula);

// The expression of a scanned formula: references replaced by their balance
// as "#0.00" (a point, two decimals, no grouping), or left out when there is
// no balance function; "0" when nothing is left; then doubled signs cleaned ("--" to "-",
// "++" to "+", "**" to "*", "//" to "/", one pass each, in that order).
std::string BuildExpression(const std::vector<FormulaPiece>& pieces,
                            const std::function<double(const std::string& code)>& balance);

// The value of an expression: numbers, + - * /, parentheses, signs, abs(x),
// round(x) and round(x, n). Whole numbers stay whole, so 100/3 is 33 and a
// decimal anywhere makes the result decimal. Anything else, or a division by
// zero, gives no value.
std::optional<double> EvaluateExpression(std::string_view expression);

// The variation in percent of the current value against the previous one,
// over the current value: 0 when they are equal, -100 when the current is 0.
double Variation(double current, double previous);

}  // namespace balemo::reports::accounting
