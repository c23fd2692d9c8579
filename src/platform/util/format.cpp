/*
 * Compiles display masks once and then applies them to numbers, dates and database values, and
 * also writes them as Excel format codes. A mask becomes either up to three number sections or a
 * list of date tokens; the kind stored with it steers each formatting call. Numbers go through
 * RoundDecimal, which works on decimal digits rather than on the binary value, and dates are
 * decoded once and written token by token. Values without a mask take the general texts of
 * FloatToText and DateTimeToText. The free functions at the end compile a mask for a single use.
 */
#include "platform/util/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/db/value.h"

namespace balemo::util {
namespace {

// Both month tables are indexed by month - 1.
const char* const kMonthShort[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                   "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const kMonthLong[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                  "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
// The week starts on Sunday, so DayOfWeek() - 1 is the index.
const char* const kDayShort[] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
const char* const kDayLong[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The word must be given in lower case, since only s is folded. The position must not lie past the
// end of s, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != word[i]) return false;
  return true;
}

// Reads a quoted literal starting at s[i] (the quote); returns its text and
// leaves i after the closing quote (or at the end when it is missing).
std::string ReadQuoted(std::string_view s, size_t& i) {
  const char q = s[i++];
  // There is no escape character; a literal that holds one kind of quote has to be enclosed in the
  // other.
  std::string out;
  while (i < s.size() && s[i] != q) out += s[i++];
  if (i < s.size()) ++i;
  return out;
}

// Splits at semicolons outside quotes and returns at least one part, even for empty text. A final
// semicolon yields an empty last part.
std::vector<std::string> SplitSections(std::string_view s) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t start = i;
      ReadQuoted(s, i);
      // The quotes are kept, because CompileNumberSection reads the part again and must still see
      // what is literal.
      parts.back().append(s.substr(start, i - start));
    } else if (c == ';') {
      parts.emplace_back();
      ++i;
    } else {
      parts.back() += c;
      ++i;
    }
  }
  return parts;
}

// Sorts the characters of a section into digit places and literals. For $#,##0.00 the prefix is $,
// intZeros is 1, thousands is set and decMin and decMax are both 2.
DisplayMask::NumberSection CompileNumberSection(std::string_view s) {
  DisplayMask::NumberSection sec;
  bool inInt = true, seen = false;
  int intCount = 0, firstZero = -1, decCount = 0, lastDecZero = 0;
  // Text before the first placeholder is prefix; later text is suffix, even when it stands between
  // digits.
  auto literal = [&](const std::string& t) { (seen ? sec.suffix : sec.prefix) += t; };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      literal(ReadQuoted(s, i));
      continue;
    }
    ++i;
    if (c == '0' || c == '#') {
      sec.digits = seen = true;
      if (inInt) {
        // The first zero forces every integer place to its right: 0## has the same effect as 000.
        if (c == '0' && firstZero < 0) firstZero = intCount;
        ++intCount;
      } else {
        ++decCount;
        if (c == '0') lastDecZero = decCount;
      }
    } else if (c == '.' && inInt) {
      // Only the first point separates the decimals; a further one falls through to the literals.
      inInt = false;
    } else if (c == ',') {
      // Where the comma stands does not matter, only that it comes before the point. Among the
      // decimals it is dropped.
      if (inInt) sec.thousands = true;
    } else {
      literal(std::string(1, c));
    }
  }
  sec.intZeros = firstZero < 0 ? 0 : intCount - firstZero;
  // Decimals up to the last zero are always shown and the # places after it only when needed:
  // 0.0## gives decMin 1 and decMax 3.
  sec.decMin = lastDecZero;
  sec.decMax = decCount;
  return sec;
}

// Rounds a >= 0 to `decimals` places the way Delphi does: first to 15
// significant digits (so 1.005 is 1.005, not 1.00499...), then half away from
// zero. Integer digits come back without leading zeros ("" for zero).
void RoundDecimal(double a, int decimals, std::string& intPart, std::string& frac) {
  intPart.clear();
  // The early returns below rely on this: a zero or negligible value still has its full count of
  // decimals.
  frac.assign(static_cast<size_t>(decimals), '0');
  if (a == 0) return;
  char buf[40];
  // Precision 14 gives one digit, a point and 14 more digits, which is why the copy below skips
  // buf[1].
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
  *res.ptr = 0;
  char digits[24];
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 14);
  const int exp = std::atoi(std::strchr(buf, 'e') + 1);
  int point = exp + 1;  // digits before the decimal point
  // The number of significant digits to keep. It is zero or negative when the wanted places end at
  // or before the first significant digit.
  int keep = point + decimals;
  // The first significant digit lies at least one place beyond the rounding digit, so the value
  // rounds to zero: 0.0004 at two decimals has keep -1.
  if (keep < 0) return;
  std::string d;
  if (keep < 15) {
    d.assign(digits, static_cast<size_t>(keep));
    if (digits[keep] >= '5') {
      // Carries through trailing nines. For 9.996 at two decimals, 999 turns into 000, a 1 goes in
      // front and point moves to 2, giving 10.00. With keep 0 the loop has nothing to do and 0.5
      // at no decimals becomes 1.
      int k = keep - 1;
      while (k >= 0 && d[k] == '9') d[k--] = '0';
      if (k >= 0) {
        ++d[k];
      } else {
        d.insert(d.begin(), '1');
        ++point;
        ++keep;
      }
    }
  } else {
    // All 15 digits are kept, and places beyond them are filled with zeros rather than with binary
    // noise.
    d.assign(digits, 15);
    d.append(static_cast<size_t>(keep - 15), '0');
  }
  if (point > 0) {
    intPart = d.substr(0, static_cast<size_t>(point));
    frac = d.substr(static_cast<size_t>(point));
  } else {
    // For values below 1, the zeros between the point and the first kept digit are put back: 0.006
    // at two decimals has d 1 and point -1, giving 01.
    frac = std::string(static_cast<size_t>(-point), '0') + d;
  }
  size_t nz = 0;
  while (nz < intPart.size() && intPart[nz] == '0') ++nz;
  intPart.erase(0, nz);
}

// True for empty text as well, so a section without decimals is judged by its integer part alone.
bool AllZero(const std::string& s) {
  for (char c : s)
    if (c != '0') return false;
  return true;
}

// Writes only the last two digits, padded with a zero; Year2 depends on this.
void AppendTwo(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

std::string QuoteExcel(const std::string& lit) {
  // An empty prefix or suffix must add nothing, not a pair of quotes.
  if (lit.empty()) return {};
  std::string out = "\"";
  for (char c : lit) {
    if (c == '"') out += "\\";
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Finds out by itself whether the mask is for numbers or dates; AsNumber and AsDate serve callers
// that already know.
DisplayMask::DisplayMask(std::string_view mask) : text_(mask) {
  if (mask.empty()) return;
  // Decide the kind by the placeholders found outside quotes.
  bool number = false, date = false;
  for (size_t i = 0; i < mask.size();) {
    const char c = Lower(mask[i]);
    if (c == '"' || c == '\'') {
      ReadQuoted(mask, i);
      continue;
    }
    if (c == '0' || c == '#') number = true;
    if (std::strchr("dmyhnsztc", c)) date = true;
    ++i;
  }
  // A digit placeholder outweighs date letters: 0.00 hs is a number with hs as literal text.
  if (number)
    CompileNumber(mask);
  else if (date)
    CompileDate(mask);
  else
    kind_ = Kind::Literal;
}

// Skips the detection, so date letters in the mask turn into literals even when it has no digit
// placeholder.
DisplayMask DisplayMask::AsNumber(std::string_view mask) {
  DisplayMask m;
  m.text_ = mask;
  if (!mask.empty()) m.CompileNumber(mask);
  return m;
}

DisplayMask DisplayMask::AsDate(std::string_view mask) {
  DisplayMask m;
  m.text_ = mask;
  if (!mask.empty()) m.CompileDate(mask);
  return m;
}

void DisplayMask::CompileNumber(std::string_view mask) {
  kind_ = Kind::Number;
  // SplitSections returns at least one part, so sections_[0] exists for a Number mask;
  // AppendNumber relies on it.
  for (const auto& part : SplitSections(mask)) sections_.push_back(CompileNumberSection(part));
  // The sections stand for positive, negative and zero; further ones are ignored.
  if (sections_.size() > 3) sections_.resize(3);
}

void DisplayMask::CompileDate(std::string_view mask) {
  kind_ = Kind::Date;
  // Tells the two meanings of m apart: right after an hour it is minutes, otherwise the month. So
  // hh:mm gives minutes and dd/mm a month.
  bool lastHour = false;
  auto add = [&](DateToken::Type t, std::string s = {}) {
    // Neighbouring literals are joined into one token, so ExcelFormat quotes them as one run.
    if (t == DateToken::Literal && !tokens_.empty() && tokens_.back().type == DateToken::Literal) {
      tokens_.back().text += s;
      return;
    }
    tokens_.push_back({t, std::move(s)});
  };
  auto shortTime = [&](bool seconds) {
    add(DateToken::Hour2);
    add(DateToken::Literal, ":");
    add(DateToken::Minute2);
    if (seconds) {
      add(DateToken::Literal, ":");
      add(DateToken::Second2);
    }
  };
  for (size_t i = 0; i < mask.size();) {
    const char c = Lower(mask[i]);
    if (c == '"' || c == '\'') {
      add(DateToken::Literal, ReadQuoted(mask, i));
      continue;
    }
    if (c == 'a') {
      if (StartsWithNoCase(mask, i, "am/pm")) {
        // The text as written is kept because its first letter decides between am and AM when
        // formatting.
        add(DateToken::AmPm, std::string(mask.substr(i, 5)));
        // Applies to every hour token of the mask, including those before the marker, since Format
        // reads it after compiling.
        twelveHour_ = true;
        i += 5;
        continue;
      }
      if (StartsWithNoCase(mask, i, "a/p")) {
        add(DateToken::AP, std::string(mask.substr(i, 3)));
        twelveHour_ = true;
        i += 3;
        continue;
      }
      if (StartsWithNoCase(mask, i, "ampm")) {
        add(DateToken::AmPm, "AM/PM");
        twelveHour_ = true;
        i += 4;
        continue;
      }
    }
    // The length of the run of one letter, in either case, selects the form: d, dd, ddd and so on.
    size_t n = 1;
    while (i + n < mask.size() && Lower(mask[i + n]) == c) ++n;
    bool hour = false;
    switch (c) {
      case 'd':
        add(n == 1   ? DateToken::Day
            : n == 2 ? DateToken::Day2
            : n == 3 ? DateToken::DayShort
            : n == 4 ? DateToken::DayLong
            : n == 5 ? DateToken::ShortDate
                     : DateToken::LongDate);
        break;
      case 'm':
        if (lastHour && n <= 2)
          add(n == 1 ? DateToken::Minute : DateToken::Minute2);
        else
          add(n == 1   ? DateToken::Month
              : n == 2 ? DateToken::Month2
              : n == 3 ? DateToken::MonthShort
                       : DateToken::MonthLong);
        break;
      case 'y':
        add(n <= 2 ? DateToken::Year2 : DateToken::Year4);
        break;
      case 'h':
        add(n == 1 ? DateToken::Hour : DateToken::Hour2);
        hour = true;
        break;
      case 'n':
        add(n == 1 ? DateToken::Minute : DateToken::Minute2);
        break;
      case 's':
        add(n == 1 ? DateToken::Second : DateToken::Second2);
        break;
      case 'z':
        add(n >= 3 ? DateToken::Milli3 : DateToken::Milli);
        break;
      case 't':
        shortTime(n >= 2);
        break;
      case 'c':
        add(DateToken::ShortDate);
        add(DateToken::DateAndTime);
        break;
      default:
        // Copied from the mask rather than from c, which has been lowered. The continue leaves
        // lastHour alone, so the colon in hh:mm does not make mm a month.
        add(DateToken::Literal, std::string(mask.substr(i, n)));
        i += n;
        continue;
    }
    lastHour = hour;
    i += n;
  }
}

// Picks a section from the value as rounded, then writes sign, prefix, grouped integer part,
// decimals and suffix.
void DisplayMask::AppendNumber(std::string& out, double v) const {
  if (std::isnan(v)) {
    out += "NAN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-INF" : "INF";
    return;
  }
  const bool negative = v < 0;
  const double a = std::fabs(v);
  std::string ip, fp;
  const NumberSection* sec = &sections_[0];
  // Rounded with the first section before choosing: -0.001 under 0.00 counts as zero, so it prints
  // 0.00 without a minus.
  RoundDecimal(a, sec->decMax, ip, fp);
  const bool zero = ip.empty() && AllZero(fp);
  bool sign = false;
  // A section with neither digits nor prefix counts as absent, and the value falls back to the
  // first one.
  if (zero && sections_.size() > 2 && (sections_[2].digits || !sections_[2].prefix.empty())) {
    sec = &sections_[2];
  } else if (negative && !zero && sections_.size() > 1 &&
             (sections_[1].digits || !sections_[1].prefix.empty())) {
    // No minus is added here, as the section brings its own marking: under 0.00;(0.00) the value
    // -5 prints (5.00).
    sec = &sections_[1];
  } else {
    sign = negative && !zero;
  }
  // Without a placeholder all literals were gathered in the prefix, so the number and its sign do
  // not appear.
  if (!sec->digits) {
    out += sec->prefix;
    return;
  }
  // The chosen section may ask for another count of decimals than the one used for the zero test.
  if (sec != &sections_[0]) RoundDecimal(a, sec->decMax, ip, fp);
  // The minus goes before the prefix: -5 under $0.00 is -$5.00.
  if (sign) out += '-';
  out += sec->prefix;
  // The integer part is empty for values below 1, so 0.5 under #.00 prints .50 and under 0.00
  // prints 0.50.
  if (static_cast<int>(ip.size()) < sec->intZeros) ip.insert(0, sec->intZeros - ip.size(), '0');
  // Grouping follows the padding, so forced zeros are grouped too: 5 under 0,000 prints 0,005.
  if (sec->thousands && ip.size() > 3) {
    const size_t lead = ip.size() % 3 == 0 ? 3 : ip.size() % 3;
    out.append(ip, 0, lead);
    for (size_t i = lead; i < ip.size(); i += 3) {
      out += ',';
      out.append(ip, i, 3);
    }
  } else {
    out += ip;
  }
  // Drops optional trailing zeros down to decMin: 1.5 under 0.0## has 500 here and prints 1.5.
  // When no digit is left, the point goes as well.
  size_t fl = fp.size();
  while (static_cast<int>(fl) > sec->decMin && fp[fl - 1] == '0') --fl;
  if (fl > 0) {
    out += '.';
    out.append(fp, 0, fl);
  }
  out += sec->suffix;
}

std::string DisplayMask::Format(double v) const {
  switch (kind_) {
    case Kind::None:
      return FloatToText(v);
    case Kind::Literal:
      return text_;
    case Kind::Date:
      // The number is read as a serial day. The DateTime overload does the reverse for a Number
      // mask; each ends in the other, so they cannot call each other endlessly.
      return Format(DateTime::FromSerial(v));
    case Kind::Number:
      break;
  }
  std::string out;
  AppendNumber(out, v);
  return out;
}

std::string DisplayMask::Format(const DateTime& t) const {
  switch (kind_) {
    case Kind::None:
      return DateTimeToText(t);
    case Kind::Literal:
      return text_;
    case Kind::Number:
      return Format(t.Serial());
    case Kind::Date:
      break;
  }
  int y, m, d, hh, mi, ss, ms;
  t.Decode(y, m, d);
  t.DecodeTime(hh, mi, ss, ms);
  const int dow = t.DayOfWeek() - 1;
  // On a 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
  int h12 = hh % 12;
  if (h12 == 0) h12 = 12;
  const int hour = twelveHour_ ? h12 : hh;
  std::string out;
  for (const auto& tok : tokens_) {
    switch (tok.type) {
      case DateToken::Literal:
        out += tok.text;
        break;
      case DateToken::Day:
        out += std::to_string(d);
        break;
      case DateToken::Day2:
        AppendTwo(out, d);
        break;
      case DateToken::DayShort:
        out += kDayShort[dow];
        break;
      case DateToken::DayLong:
        out += kDayLong[dow];
        break;
      case DateToken::ShortDate:
        AppendTwo(out, d);
        out += '/';
        AppendTwo(out, m);
        out += '/';
        out += std::to_string(y);
        break;
      case DateToken::LongDate:
        out += kDayLong[dow];
        out += ", " + std::to_string(d) + " de " + kMonthLong[m - 1] + " de " + std::to_string(y);
        break;
      case DateToken::DateAndTime:
        // Midnight counts as no time, so the blank and the time are both left out. The 24-hour
        // value is used here even when the mask has an am/pm marker.
        if (t.HasTime()) {
          char buf[16];
          std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", hh, mi, ss);
          out += buf;
        }
        break;
      case DateToken::Month:
        out += std::to_string(m);
        break;
      case DateToken::Month2:
        AppendTwo(out, m);
        break;
      case DateToken::MonthShort:
        out += kMonthShort[m - 1];
        break;
      case DateToken::MonthLong:
        out += kMonthLong[m - 1];
        break;
      case DateToken::Year2:
        AppendTwo(out, y % 100);
        break;
      case DateToken::Year4: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04d", y);
        out += buf;
        break;
      }
      case DateToken::Hour:
        out += std::to_string(hour);
        break;
      case DateToken::Hour2:
        AppendTwo(out, hour);
        break;
      case DateToken::Minute:
        out += std::to_string(mi);
        break;
      case DateToken::Minute2:
        AppendTwo(out, mi);
        break;
      case DateToken::Second:
        out += std::to_string(ss);
        break;
      case DateToken::Second2:
        AppendTwo(out, ss);
        break;
      case DateToken::Milli:
        out += std::to_string(ms);
        break;
      case DateToken::Milli3: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03d", ms);
        out += buf;
        break;
      }
      case DateToken::AmPm: {
        // Written in lower case, printed in lower case; otherwise upper case.
        const bool lower = tok.text[0] == 'a';
        out += hh < 12 ? (lower ? "am" : "AM") : (lower ? "pm" : "PM");
        break;
      }
      case DateToken::AP: {
        const bool lower = tok.text[0] == 'a';
        out += hh < 12 ? (lower ? "a" : "A") : (lower ? "p" : "P");
        break;
      }
    }
  }
  return out;
}

// Dispatches on the position of the type in the value's variant, so the case numbers must follow
// its order: 1 integer, 2 double, 3 text, and the default is read as a DateTime.
std::string DisplayMask::Format(const db::Value& v) const {
  const auto& raw = v.raw();
  switch (raw.index()) {
    case 0:
      return {};
    case 1: {
      const int64_t i = std::get<int64_t>(raw);
      // Printed as an integer, because a double and the 15 digits of FloatToText would lose digits
      // of large values.
      if (kind_ == Kind::None) return std::to_string(i);
      return Format(static_cast<double>(i));
    }
    case 2:
      return Format(std::get<double>(raw));
    case 3: {
      const std::string& s = std::get<std::string>(raw);
      if (kind_ == Kind::Literal) return text_;
      if (kind_ == Kind::Number) {
        double d = 0;
        const char* b = s.data();
        const char* e = b + s.size();
        while (b < e && *b == ' ') ++b;
        if (b < e && *b == '+') ++b;
        const auto r = std::from_chars(b, e, d);
        // The whole text has to be a number; 12 kg comes back unchanged below.
        if (r.ec == std::errc() && r.ptr == e && b != e) return Format(d);
      } else if (kind_ == Kind::Date) {
        if (auto t = DateTime::ParseIso(s)) return Format(*t);
      }
      return s;
    }
    default:
      return Format(std::get<DateTime>(raw));
  }
}

// Gives the value that the mask's decimals would show, using the same rounding as the display.
double DisplayMask::Rounded(double v) const {
  if (kind_ != Kind::Number || sections_.empty() || !std::isfinite(v)) return v;
  const NumberSection* sec = &sections_[0];
  if (v < 0 && sections_.size() > 1 && sections_[1].digits) sec = &sections_[1];
  // A section without decimals gives v back unrounded.
  if (!sec->digits || sec->decMax == 0) return v;
  std::string ip, fp;
  RoundDecimal(std::fabs(v), sec->decMax, ip, fp);
  // Going through the decimal text gives the double nearest to the shown digits: 1.005 under 0.00
  // becomes 1.01.
  const double a = std::strtod(((ip.empty() ? "0" : ip) + "." + fp).c_str(), nullptr);
  return v < 0 ? -a : a;
}

// True when no value can show its digits: a Literal mask, or number sections without a single
// placeholder.
bool DisplayMask::HidesNumbers() const {
  if (kind_ == Kind::Literal) return true;
  if (kind_ != Kind::Number || sections_.empty()) return false;
  for (const auto& s : sections_)
    if (s.digits) return false;
  return true;
}

// Rebuilds the code from the compiled parts rather than from the mask text, so it follows what
// Format understood. Without a compiled kind the result is empty.
std::string DisplayMask::ExcelFormat() const {
  std::string out;
  if (kind_ == Kind::Number) {
    for (size_t i = 0; i < sections_.size(); ++i) {
      const auto& s = sections_[i];
      if (i) out += ';';
      out += QuoteExcel(s.prefix);
      if (s.digits) {
        // Excel needs the pattern #,### to group at all; with three forced digits the result is
        // #,000.
        if (s.thousands)
          out += s.intZeros == 0 ? "#,###" : s.intZeros == 1 ? "#,##0" : "#," + std::string(s.intZeros, '0');
        else
          out += s.intZeros == 0 ? std::string("#") : std::string(s.intZeros, '0');
        // Forced decimals come first as zeros, optional ones after them as #: decMin 1 and decMax
        // 3 give .0##.
        if (s.decMax > 0) out += "." + std::string(s.decMin, '0') + std::string(s.decMax - s.decMin, '#');
      }
      out += QuoteExcel(s.suffix);
    }
    return out;
  }
  if (kind_ == Kind::Literal) return QuoteExcel(text_);
  if (kind_ != Kind::Date) return {};
  for (const auto& t : tokens_) {
    switch (t.type) {
      case DateToken::Literal: {
        // Separators Excel reads literally need no quotes.
        bool plain = true;
        for (char c : t.text)
          if (!std::strchr("/:-., ", c)) plain = false;
        // One character outside the list puts the whole run in quotes, so that Excel does not take
        // its letters for date codes.
        out += plain ? t.text : QuoteExcel(t.text);
        break;
      }
      case DateToken::Day:
        out += "d";
        break;
      case DateToken::Day2:
        out += "dd";
        break;
      case DateToken::DayShort:
        out += "ddd";
        break;
      case DateToken::DayLong:
        out += "dddd";
        break;
      case DateToken::ShortDate:
        out += "dd/mm/yyyy";
        break;
      case DateToken::LongDate:
        // The connecting words are quoted, as the d in de would otherwise be read as a day.
        out += "dddd\", \"d\" de \"mmmm\" de \"yyyy";
        break;
      case DateToken::DateAndTime:
        // The time is a fixed part of the code, so midnight appears as 00:00:00, unlike in Format.
        out += " hh:mm:ss";
        break;
      case DateToken::Month:
        out += "m";
        break;
      case DateToken::Month2:
        out += "mm";
        break;
      case DateToken::MonthShort:
        out += "mmm";
        break;
      case DateToken::MonthLong:
        out += "mmmm";
        break;
      case DateToken::Year2:
        out += "yy";
        break;
      case DateToken::Year4:
        out += "yyyy";
        break;
      case DateToken::Hour:
        out += "h";
        break;
      case DateToken::Hour2:
        out += "hh";
        break;
      case DateToken::Minute:
        // The same letter as for the month; Excel reads it as minutes next to an hour or second
        // code.
        out += "m";
        break;
      case DateToken::Minute2:
        out += "mm";
        break;
      case DateToken::Second:
        out += "s";
        break;
      case DateToken::Second2:
        out += "ss";
        break;
      case DateToken::Milli:
        out += "0";
        break;
      case DateToken::Milli3:
        out += "000";
        break;
      case DateToken::AmPm:
        out += "AM/PM";
        break;
      case DateToken::AP:
        out += "A/P";
        break;
    }
  }
  return out;
}

// Compiles the mask on each call; code that formats many values with one mask can keep a
// DisplayMask instead.
std::string FormatFloat(std::string_view mask, double v) { return DisplayMask::AsNumber(mask).Format(v); }

std::string FormatDateTime(std::string_view mask, const DateTime& t) {
  return DisplayMask::AsDate(mask).Format(t);
}

std::string FormatValue(const db::Value& v, std::string_view mask) { return DisplayMask(mask).Format(v); }

// Writes up to 15 significant digits without trailing zeros, with a point as the decimal
// separator.
std::string FloatToText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  // Also catches negative zero, which would otherwise print with a minus.
  if (v == 0) return "0";
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  *res.ptr = 0;
  const bool neg = buf[0] == '-';
  const char* p = buf + (neg ? 1 : 0);
  std::string digits;
  digits += p[0];
  digits.append(p + 2, 14);
  const int exp = std::atoi(std::strchr(p, 'e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  // Exponents from -5 to 14 are written out in full: 0.00001 stays as it is, while 0.000001
  // becomes 1E-06 and 1e15 becomes 1E+15.
  if (exp >= 15 || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%+03d", exp);
    return out + e;
  }
  // For 0.05 exp is -2, so one zero goes between the point and the digits.
  if (exp < 0) return out + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  const size_t ip = static_cast<size_t>(exp) + 1;
  // Puts back the zeros trimmed above: 1200 has the digits 12 and ip 4. For 12.5 ip is 2 and the
  // digits are split after 12.
  if (digits.size() <= ip) return out + digits + std::string(ip - digits.size(), '0');
  return out + digits.substr(0, ip) + "." + digits.substr(ip);
}

std::string DateTimeToText(const DateTime& t) {
  // Compiled once, on first use. Both masks are of the Date kind, so Format does not come back
  // here as it does without a mask.
  static const DisplayMask date("dd/mm/yyyy"), dateTime("dd/mm/yyyy hh:nn:ss");
  return t.HasTime() ? dateTime.Format(t) : date.Format(t);
}

}  // namespace balemo::util
