/*
 * Turns typed or stored text into numbers and dates, and changes letter case without using the
 * locale. The parsers trim the text first and give nullopt unless all of what remains fits the
 * form. Dates are read by small helpers that share a position p and advance it as they match;
 * ParseDate tries the ISO form, then day/month/year, and hands what is left to ReadTime.
 */
#include "platform/util/parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace balemo::util {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads minDigits to maxDigits digits at p and moves p past them.
bool ReadDigits(std::string_view s, size_t& p, size_t minDigits, size_t maxDigits, int& out) {
  // On failure p and out stay untouched. A run longer than maxDigits is cut there, so its next
  // digit fails whatever separator the caller expects.
  size_t n = 0;
  int v = 0;
  while (p + n < s.size() && n < maxDigits && IsDigit(s[p + n])) v = v * 10 + (s[p + n++] - '0');
  if (n < minDigits) return false;
  p += n;
  out = v;
  return true;
}

// Moves p only on a match, so ReadTime can also use it to test for optional parts.
bool Expect(std::string_view s, size_t& p, char c) {
  if (p >= s.size() || s[p] != c) return false;
  ++p;
  return true;
}

bool ReadIsoDate(std::string_view s, size_t& p, int& y, int& m, int& d) {
  return ReadDigits(s, p, 4, 4, y) && Expect(s, p, '-') && ReadDigits(s, p, 2, 2, m) && Expect(s, p, '-') &&
         ReadDigits(s, p, 2, 2, d);
}

// The day comes first: "3/4/2024" is 3 April.
bool ReadDmyDate(std::string_view s, size_t& p, int& y, int& m, int& d) {
  return ReadDigits(s, p, 1, 2, d) && Expect(s, p, '/') && ReadDigits(s, p, 1, 2, m) && Expect(s, p, '/') &&
         ReadDigits(s, p, 4, 4, y);
}

struct TimeOfDay {
  int hh = 0, mi = 0, ss = 0, ms = 0;
};

// " hh:mm[:ss[.fff]]" from p to the end; ISO text may use 'T' and end in a zone.
bool ReadTime(std::string_view s, size_t p, bool iso, TimeOfDay& t) {
  if (iso && p < s.size() && s[p] == 'T') {
    ++p;
  } else {
    // Outside the 'T' form at least one space must part the date from the time.
    const size_t start = p;
    while (p < s.size() && IsSpace(s[p])) ++p;
    if (p == start) return false;
  }
  if (!ReadDigits(s, p, iso ? 2 : 1, 2, t.hh) || !Expect(s, p, ':') || !ReadDigits(s, p, 2, 2, t.mi))
    return false;
  if (Expect(s, p, ':')) {
    if (!ReadDigits(s, p, 2, 2, t.ss)) return false;
    if (Expect(s, p, '.')) {
      int scale = 100;
      const size_t start = p;
      // Digits past the third add nothing because scale has reached 0: ".5" gives 500 ms, ".1239"
      // gives 123.
      for (; p < s.size() && IsDigit(s[p]); ++p, scale /= 10) t.ms += (s[p] - '0') * scale;
      if (p == start) return false;
    }
  }
  // The zone is skipped, not applied: "10:00+02:00" stays 10:00.
  if (iso && p < s.size() && (s[p] == '+' || s[p] == '-' || s[p] == 'Z')) p = s.size();
  return p == s.size() && t.hh <= 23 && t.mi <= 59 && t.ss <= 59;
}

}  // namespace

bool IsBlank(std::string_view text) { return Trimmed(text).empty(); }

std::string Trim(std::string_view text) { return std::string(Trimmed(text)); }

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string UpperAccented(std::string text) {
  text = Upper(std::move(text));
  // Latin-1 small letters U+00E0..U+00FE (but the division sign U+00F7) are
  // C3 A0..C3 BE in UTF-8; their capitals are 0x20 lower in the second byte.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
      // For example "ñ", C3 B1, becomes "Ñ", C3 91.
      text[i + 1] = static_cast<char>(next - 0x20);
      ++i;
    }
  }
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "-1,234.50" is read as a sign, the integer part "1,234" and the rest ".50"; without its commas
// it is parsed as 1234.50 and then negated.
std::optional<double> ParseAmount(std::string_view text) {
  const std::string_view s = Trimmed(text);
  size_t p = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) p = 1;
  size_t intEnd = p;
  while (intEnd < s.size() && (IsDigit(s[intEnd]) || s[intEnd] == ',')) ++intEnd;
  const std::string_view intPart = s.substr(p, intEnd - p);
  // Commas must split the integer part into groups of three after a first
  // group of one to three digits.
  if (const size_t first = intPart.find(','); first != std::string_view::npos) {
    if (first == 0 || first > 3) return std::nullopt;
    // i steps from comma to comma: in "12,345,678" it is 2, then 6. "1,23" is refused because
    // three digits do not follow the comma.
    for (size_t i = first; i < intPart.size(); i += 4) {
      if (intPart[i] != ',' || i + 4 > intPart.size()) return std::nullopt;
      for (size_t k = i + 1; k < i + 4; ++k)
        if (!IsDigit(intPart[k])) return std::nullopt;
    }
  }
  std::string plain;
  for (char c : intPart)
    if (c != ',') plain += c;
  plain.append(s.substr(intEnd));
  // from_chars would itself accept '-', "inf" and "nan"; this check refuses them, and with them a
  // second sign as in "+-5".
  if (plain.empty() || !(IsDigit(plain[0]) || plain[0] == '.')) return std::nullopt;
  // Plain decimals only: an exponent ("1e308") would let a few keystrokes
  // carry a value no column holds.
  double v = 0;
  const auto [end, ec] =
      std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::fixed);
  // The fixed format stops before an exponent, so "1e5" leaves text unread and is refused, as
  // "1.2.3" is.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  std::string_view s = Trimmed(text);
  size_t firstDigit = 0;
  if (!s.empty() && s[0] == '+')
    s.remove_prefix(1);  // from_chars takes only '-'
  else if (!s.empty() && s[0] == '-')
    firstDigit = 1;
  // After a '+' the first character must be a digit, which keeps "+-5" out.
  if (s.size() <= firstDigit || !IsDigit(s[firstDigit])) return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A value beyond int64_t sets ec, so it is refused rather than clipped.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseDocumentNumber(std::string_view text) {
  const auto v = ParseInteger(text);
  // The result type is 64-bit, but only values that fit a signed 32-bit integer pass.
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return v;
}

std::optional<int64_t> ParseDigitsNumber(std::string_view text) {
  const std::string_view t = Trimmed(text);
  // Nine digits reach at most 999,999,999, which fits 32 bits. Leading zeros count towards the
  // nine, and the loop below refuses signs.
  if (t.empty() || t.size() > 9) return std::nullopt;
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  return ParseInteger(t);
}

bool ValidDate(int y, int m, int d) {
  // The month is checked before DaysInMonth is called, so that call only sees 1 to 12.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

std::optional<DateTime> ParseDate(std::string_view text, DateForms forms) {
  const std::string_view s = Trimmed(text);
  int y = 0, m = 0, d = 0;
  size_t p = 0;
  bool iso = false;
  if (forms.iso && ReadIsoDate(s, p, y, m, d)) {
    iso = true;
  } else {
    // A failed ISO attempt may have moved p past the digits it matched, so the second form starts
    // again from 0.
    p = 0;
    if (!forms.dmy || !ReadDmyDate(s, p, y, m, d)) return std::nullopt;
  }
  if (!ValidDate(y, m, d)) return std::nullopt;
  TimeOfDay t;
  // Text after the date is accepted only as a time, and only when forms.time allows it; a date
  // alone keeps the zeros of TimeOfDay, midnight.
  if (p < s.size() && !(forms.time && ReadTime(s, p, iso, t))) return std::nullopt;
  return DateTime::FromYMD(y, m, d, t.hh, t.mi, t.ss, t.ms);
}

}  // namespace balemo::util
