/*
 * Turns a written formula into a number in three steps: ScanFormula separates plain text from the
 * codes between @ signs, BuildExpression puts a balance in place of each code, and
 * EvaluateExpression parses the resulting text and computes it. The parser computes while it reads
 * and builds no tree. A text it cannot read, or a division by zero, gives an empty optional that
 * passes up through every level to the caller. Variation stands apart and compares two amounts.
 */
#include "reports/accounting/formula.h"

#include "platform/util/format.h"
#include "platform/util/parse.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <limits>

namespace balemo::reports::accounting {

namespace {

// One pass from left to right that does not look again at what it wrote: "---" with "--" replaced
// by "-" gives "--". The searched text must not be empty, or the position would never advance.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out.append(to);
  }
  out.append(s, pos, std::string::npos);
  return out;
}

// A number as the database reads the literal: whole when written without a
// point, and whole arithmetic staying whole while it fits.
struct Number {
  // Tells which of the two values counts: i when true, d when false. The difference shows in
  // division, where 7/2 is 3 but 7.0/2 is 3.5.
  bool whole = true;
  int64_t i = 0;
  double d = 0;
  double Value() const { return whole ? static_cast<double>(i) : d; }
};

Number Whole(int64_t v) { return {true, v, 0}; }
Number Decimal(double v) { return {false, 0, v}; }

// A recursive descent parser with one method per level of precedence: Sum calls Product, Product
// calls Signed, Signed calls Primary, and a parenthesis starts again at Sum. The position is never
// reset, so one object reads one text once.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<Number> Read() {
    auto n = Sum();
    Blanks();
    // The whole text must be used up: "2 3" reads a valid 2 but is refused for what is left over.
    if (!n || pos_ != s_.size()) return std::nullopt;
    return n;
  }

 private:
  void Blanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Take(char c) {
    Blanks();
    if (pos_ < s_.size() && s_[pos_] == c) return ++pos_, true;
    return false;
  }

  std::optional<Number> Sum() { return Chain("+-", &Reader::Product); }
  std::optional<Number> Product() { return Chain("*/", &Reader::Signed); }

  // One level of left-associative operators over the next level's terms.
  std::optional<Number> Chain(std::string_view ops, std::optional<Number> (Reader::*term)()) {
    // In "10-4-3" left goes from 10 to 6 to 3, each result being the left side of the next
    // operator. When an operator has no valid term after it, Apply returns empty, which ends the
    // loop and fails the expression.
    auto left = (this->*term)();
    while (left) {
      const auto op = std::find_if(ops.begin(), ops.end(), [this](char c) { return Take(c); });
      if (op == ops.end()) break;
      left = Apply(*op, *left, (this->*term)());
    }
    return left;
  }

  std::optional<Number> Signed() {
    // Nested signs and parentheses all pass through here, so this one counter bounds the recursion
    // and a very deep formula fails instead of exhausting the stack. The early return leaves the
    // counter raised, which does no harm as the whole reading fails with it.
    if (++depth_ > kMaxDepth) return std::nullopt;
    std::optional<Number> r;
    if (Take('-')) {
      r = Signed();
      // The smallest 64-bit integer has no positive counterpart, so its negation continues as a
      // decimal.
      if (r) r = r->whole && r->i != std::numeric_limits<int64_t>::min() ? Whole(-r->i) : Decimal(-r->Value());
    } else if (Take('+')) {
      r = Signed();
    } else {
      r = Primary();
    }
    --depth_;
    return r;
  }

  std::optional<Number> Primary() {
    Blanks();
    if (pos_ >= s_.size()) return std::nullopt;
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      auto r = Sum();
      if (!r || !Take(')')) return std::nullopt;
      return r;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Literal();
    if (std::isalpha(static_cast<unsigned char>(c))) return Function();
    return std::nullopt;
  }

  // Accepts "5." and ".5" but not a lone point. A second point ends the number, so "1.2.3" stops
  // after 1.2 and Read refuses the rest.
  std::optional<Number> Literal() {
    const size_t start = pos_;
    bool point = false, digits = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
      ++pos_;
    }
    if (!digits) return std::nullopt;
    const std::string text(s_.substr(start, pos_ - start));
    if (!point) {
      errno = 0;
      const long long v = std::strtoll(text.c_str(), nullptr, 10);
      // Digits too many for 64 bits are read again as a decimal, so 9223372036854775808 loses its
      // wholeness but is not refused.
      if (errno != ERANGE) return Whole(v);
    }
    return Decimal(std::strtod(text.c_str(), nullptr));
  }

  // Knows abs and round, in upper or lower case; any other name fails the formula. The second
  // argument of round is optional, counts as 0 and must be whole.
  std::optional<Number> Function() {
    const size_t start = pos_;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    std::string name(s_.substr(start, pos_ - start));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if ((name != "abs" && name != "round") || !Take('(')) return std::nullopt;
    auto x = Sum();
    if (!x) return std::nullopt;
    if (name == "abs") {
      if (!Take(')')) return std::nullopt;
      if (x->whole && x->i != std::numeric_limits<int64_t>::min()) return Whole(x->i < 0 ? -x->i : x->i);
      return Decimal(std::fabs(x->Value()));
    }
    int64_t places = 0;
    if (Take(',')) {
      auto n = Sum();
      if (!n || !n->whole) return std::nullopt;
      places = n->i;
    }
    // Negative places round to the left of the point: round(1234, -2) scales to 12.34, rounds to
    // 12 and gives 1200.
    if (!Take(')') || places > 15 || places < -18) return std::nullopt;
    const double scale = std::pow(10.0, static_cast<double>(places));
    // Halves away from zero, as on the decimal the database holds: 2.345 is
    // 2.34499... in binary, so the scaled value is nudged up by a few ulps.
    const double scaled = x->Value() * scale;
    // For round(2.345, 2) the scaled value lies just under 234.5; the factor lifts it over the
    // half, so 235 / 100 gives 2.35.
    const double rounded = std::round(scaled * (1 + 8 * std::numeric_limits<double>::epsilon())) / scale;
    if (x->whole) return Whole(static_cast<int64_t>(rounded));
    return Decimal(rounded);
  }

  // Two whole operands give a whole result; on overflow the switch is left and the same operation
  // is done in decimals below. One decimal operand is enough to go there directly.
  static std::optional<Number> Apply(char op, const Number& a, const std::optional<Number>& b) {
    if (!b) return std::nullopt;
    if (a.whole && b->whole) {
      int64_t r = 0;
      switch (op) {
        case '+':
          if (!__builtin_add_overflow(a.i, b->i, &r)) return Whole(r);
          break;
        case '-':
          if (!__builtin_sub_overflow(a.i, b->i, &r)) return Whole(r);
          break;
        case '*':
          if (!__builtin_mul_overflow(a.i, b->i, &r)) return Whole(r);
          break;
        default:
          if (b->i == 0) return std::nullopt;
          // This quotient would be one more than the largest 64-bit integer, so it is computed as
          // a decimal.
          if (a.i == std::numeric_limits<int64_t>::min() && b->i == -1) break;
          return Whole(a.i / b->i);  // whole division drops the fraction, towards zero
      }
    }
    const double x = a.Value(), y = b->Value();
    switch (op) {
      case '+':
        return Decimal(x + y);
      case '-':
        return Decimal(x - y);
      case '*':
        return Decimal(x * y);
      default:
        if (y == 0) return std::nullopt;
        return Decimal(x / y);
    }
  }

  static constexpr int kMaxDepth = 200;
  std::string_view s_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

// "@101@-@102@" gives the reference 101, the text "-" and the reference 102. The same sign opens
// and closes a code, so open tells which one was met. Text is stored only when not empty, but "@@"
// still yields a reference with an empty code. A code left unclosed is not stored.
std::vector<FormulaPiece> ScanFormula(std::string_view written) {
  const std::string formula = util::Trim(written);
  std::vector<FormulaPiece> pieces;
  bool open = false;
  std::string text, code;
  for (const char c : formula) {
    if (c == '@') {
      if (!open) {
        if (!text.empty()) pieces.push_back({false, std::move(text)});
        // A moved-from string has no guaranteed content, so it is cleared before it collects
        // again.
        text.clear();
        code.clear();
        open = true;
      } else {
        pieces.push_back({true, std::move(code)});
        code.clear();
        open = false;
      }
    } else if (open) {
      code += c;
    } else {
      text += c;
    }
  }
  if (!text.empty()) pieces.push_back({false, std::move(text)});
  return pieces;
}

// Balances are written with two decimals, so a reference brings decimal arithmetic with it: a
// balance of 7 becomes "7.00", and "7.00/2" gives 3.5. Without a balance function the references
// are left out, and when nothing remains the result is "0", which still evaluates.
std::string BuildExpression(const std::vector<FormulaPiece>& pieces,
                            const std::function<double(const std::string& code)>& balance) {
  std::string e;
  for (const FormulaPiece& p : pieces) {
    if (!p.reference)
      e += p.text;
    else if (balance)
      e += util::FormatFloat("#0.00", balance(p.text));
  }
  if (e.empty()) return "0";
  e = ReplaceAll(std::move(e), "--", "-");
  e = ReplaceAll(std::move(e), "++", "+");
  e = ReplaceAll(std::move(e), "**", "*");
  return ReplaceAll(std::move(e), "//", "/");
}

std::optional<double> EvaluateExpression(std::string_view expression) {
  auto n = Reader(expression).Read();
  if (!n) return std::nullopt;
  const double v = n->Value();
  // Decimal arithmetic can overflow to infinity without failing in the parser, so the result is
  // tested here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The difference is expressed as a percentage of current: 125 against 100 gives 25 / 125 * 100 =
// 20. Equal amounts are settled first, so 0 against 0 is 0 and not -100, and the test on current
// keeps the division from meeting a zero.
double Variation(double current, double previous) {
  const double diferencia = current - previous;
  if (diferencia == 0) return 0;
  if (current == 0) return -100;
  return diferencia / current * 100;
}

}  // namespace balemo::reports::accounting
