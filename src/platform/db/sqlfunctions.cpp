/*
 * Implements a set of date and text functions twice: in C++, and as a PostgreSQL script that
 * PrepareDatabase installs. The date functions turn the part's name into a Part and compute from
 * it; the text functions decode UTF-8 into code points, work on those and, where they return text,
 * encode them again. Both versions are meant to give the same answers, so a change to a part name
 * or a counting rule belongs in both.
 */
#include "platform/db/sqlfunctions.h"

#include <cctype>
#include <vector>

#include "platform/util/parse.h"
#include "platform/util/utf8.h"

namespace balemo::db {
namespace {

using util::Lower;

enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Unknown };

// Short forms are easy to mix up: "m" is month but "mi" and "n" are minute, "y" is day of year,
// and "w" is weekday while "wk" is week. The script's dateadd and datediff repeat these lists, so
// a new spelling has to go into all three places.
Part ParsePart(const std::string& raw) {
  const std::string p = Lower(raw);
  if (p == "year" || p == "yy" || p == "yyyy") return Part::Year;
  if (p == "quarter" || p == "qq" || p == "q") return Part::Quarter;
  if (p == "month" || p == "mm" || p == "m") return Part::Month;
  if (p == "dayofyear" || p == "dy" || p == "y") return Part::DayOfYear;
  if (p == "day" || p == "dd" || p == "d") return Part::Day;
  if (p == "week" || p == "wk" || p == "ww") return Part::Week;
  if (p == "weekday" || p == "dw" || p == "w") return Part::Weekday;
  if (p == "hour" || p == "hh") return Part::Hour;
  if (p == "minute" || p == "mi" || p == "n") return Part::Minute;
  if (p == "second" || p == "ss" || p == "s") return Part::Second;
  return Part::Unknown;
}

// C++ division rounds toward zero; this rounds down, so units before zero are as wide as those
// after it. For -1 and 7 the quotient is 0 with a remainder and the signs differ, giving -1. b
// must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Decodes UTF-8; a byte that starts no valid sequence passes through marked as raw.
constexpr uint32_t kRaw = 0x80000000u;
std::vector<uint32_t> Decode(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of bytes that follow the lead byte, or -1 when c cannot start a sequence.
    const int n = c < 0x80             ? 0
                  : (c & 0xE0) == 0xC0 ? 1
                  : (c & 0xF0) == 0xE0 ? 2
                  : (c & 0xF8) == 0xF0 ? 3
                                       : -1;
    // The last byte needed is at i + n, so a sequence cut off by the end of the string fails here
    // before anything past it is read.
    bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size();
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. The bytes C3 A9 give 3 from the lead, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = n <= 0 ? c : c & (0x3Fu >> n);
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      // Only the one byte is consumed, so the next is tried as a lead byte again. The mark is bit
      // 31, which no decoded value reaches, as four bytes carry at most 21 bits.
      out.push_back(c | kRaw);
      ++i;
    } else {
      out.push_back(cp);
      i += static_cast<size_t>(n) + 1;
    }
  }
  return out;
}

// Marked bytes go out as they came in, so malformed text survives Decode and Encode unchanged.
std::string Encode(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t cp : cps) {
    if (cp & kRaw)
      out.push_back(static_cast<char>(cp & 0xFF));
    else
      util::AppendUtf8(out, static_cast<char32_t>(cp));
  }
  return out;
}

// Covers ASCII and the Latin-1 letters, whose two cases lie 32 apart; other characters come back
// as they are. 0xF7 is the division sign, not a letter, and the capital of 0xFF lies outside
// Latin-1, at 0x178.
uint32_t UpperCp(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}

// The inverse of UpperCp; the sign left out here is 0xD7, the multiplication sign.
uint32_t LowerCp(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

}  // namespace

// An unknown part gives nullopt, whereas the script's dateadd raises an exception. Weekday and day
// of year add plain days, and a negative n goes back in time.
std::optional<DateTime> DateAdd(const std::string& part, int64_t n, DateTime d) {
  switch (ParsePart(part)) {
    case Part::Year:
      return d.AddMonths(static_cast<int>(n * 12));
    case Part::Quarter:
      return d.AddMonths(static_cast<int>(n * 3));
    case Part::Month:
      return d.AddMonths(static_cast<int>(n));
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday:
      return d.AddDays(n);
    case Part::Week:
      return d.AddDays(n * 7);
    case Part::Hour:
      return d.AddMillis(n * 3600000LL);
    case Part::Minute:
      return d.AddMillis(n * 60000LL);
    case Part::Second:
      return d.AddMillis(n * 1000LL);
    case Part::Unknown:
      break;
  }
  return std::nullopt;
}

// Counts the boundaries crossed from a to b, not the full units elapsed: December 31 to January 1
// is one year, one quarter, one month and one day. The result is negative when b is before a.
std::optional<int64_t> DateDiff(const std::string& part, DateTime a, DateTime b) {
  switch (ParsePart(part)) {
    case Part::Year:
      return b.Year() - a.Year();
    case Part::Quarter:
      // Numbers the quarters in one run across years: November 2023 is 2023 * 4 + 3 = 8095 and
      // February 2024 is 2024 * 4 + 0 = 8096, so the difference is 1.
      return (b.Year() * 4 + (b.Month() - 1) / 3) - (a.Year() * 4 + (a.Month() - 1) / 3);
    case Part::Month:
      return (b.Year() * 12 + b.Month()) - (a.Year() * 12 + a.Month());
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday:
      return b.DayNumber() - a.DayNumber();
    // Each date is moved back to the Sunday of its week. Those Sundays are whole weeks apart, so
    // both divisions drop the same remainder and the difference is exact: a Saturday and the day
    // after it give 1.
    case Part::Week:
      // Weeks start on Sunday: count the Sundays crossed.
      return FloorDiv(b.DayNumber() - (b.DayOfWeek() - 1), 7) -
             FloorDiv(a.DayNumber() - (a.DayOfWeek() - 1), 7);
    case Part::Hour:
      // Each side is floored before subtracting, since dividing the difference would count elapsed
      // hours. Millis of 3599999 and 3600000 give 0 and 1, hence one hour for a single
      // millisecond.
      return FloorDiv(b.Millis(), 3600000LL) - FloorDiv(a.Millis(), 3600000LL);
    case Part::Minute:
      return FloorDiv(b.Millis(), 60000LL) - FloorDiv(a.Millis(), 60000LL);
    case Part::Second:
      return FloorDiv(b.Millis(), 1000LL) - FloorDiv(a.Millis(), 1000LL);
    case Part::Unknown:
      break;
  }
  return std::nullopt;
}

// Trailing spaces do not count but leading ones do: " ab  " gives 3, and a text of spaces alone
// gives 0. The count is in code points, with each malformed byte as one.
int64_t SqlLen(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  if (e == std::string::npos) return 0;
  return static_cast<int64_t>(Decode(s.substr(0, e + 1)).size());
}

// Positions are 1-based code points from the beginning of haystack, wherever the search starts:
// "b" in "abcb" from 3 gives 4. An empty needle or no match gives 0, and letter case is ignored as
// far as LowerCp knows it.
int64_t CharIndex(const std::string& needle, const std::string& haystack, int64_t start) {
  auto n = Decode(needle);
  auto h = Decode(haystack);
  if (n.empty()) return 0;
  for (auto& c : n) c = LowerCp(c);
  for (auto& c : h) c = LowerCp(c);
  if (start < 1) start = 1;
  // Adding to i rather than subtracting the sizes matters because they are unsigned: a needle
  // longer than the haystack would wrap around. A start past the end never enters the loop.
  for (size_t i = static_cast<size_t>(start - 1); i + n.size() <= h.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < n.size(); ++k)
      if (h[i + k] != n[k]) {
        match = false;
        break;
      }
    if (match) return static_cast<int64_t>(i) + 1;
  }
  return 0;
}

// Bytes marked as raw skip the case mapping, so malformed input keeps them as they were.
std::string Utf8Upper(const std::string& s) {
  auto cps = Decode(s);
  for (auto& c : cps)
    if (!(c & kRaw)) c = UpperCp(c);
  return Encode(cps);
}

std::string Utf8Lower(const std::string& s) {
  auto cps = Decode(s);
  for (auto& c : cps)
    if (!(c & kRaw)) c = LowerCp(c);
  return Encode(cps);
}

// The script must be run whole: the function bodies have lines ending in ';', where
// SplitStatements would cut them. STRICT makes a function return null for any null argument.
// dateadd takes a double and drops its fraction, so 1.9 months adds one.
const char* PostgresFunctionsSql() {
  // The order matters, as PostgreSQL by default checks an SQL function's body when it is created:
  // the three-argument charindex precedes the one calling it, and datediff_unknown_part precedes
  // datediff. In charindex, strpos counts from the cut text: 'b' in 'abcb' from 3 is found at 2 in
  // 'cb', and 2 + 3 - 1 = 4. nullif turns a miss into null, so that the offset is not added to it
  // and coalesce returns 0.
  return R"SQL(
CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT localtimestamp(3) $$;
CREATE OR REPLACE FUNCTION year(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(year FROM d)::integer $$;
CREATE OR REPLACE FUNCTION month(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(month FROM d)::integer $$;
CREATE OR REPLACE FUNCTION day(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(day FROM d)::integer $$;
CREATE OR REPLACE FUNCTION len(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT length(rtrim(s, ' ')) $$;
CREATE OR REPLACE FUNCTION charindex(needle text, haystack text, start integer) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN needle = '' THEN 0
              ELSE coalesce(nullif(strpos(lower(substr(haystack, greatest(start, 1))), lower(needle)), 0) + greatest(start, 1) - 1, 0) END $$;
CREATE OR REPLACE FUNCTION charindex(needle text, haystack text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT charindex(needle, haystack, 1) $$;
CREATE OR REPLACE FUNCTION dateadd(part text, n double precision, d timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE k integer := trunc(n)::integer;
BEGIN
  CASE lower(part)
    WHEN 'year', 'yy', 'yyyy' THEN RETURN d + make_interval(years => k);
    WHEN 'quarter', 'qq', 'q' THEN RETURN d + make_interval(months => 3 * k);
    WHEN 'month', 'mm', 'm' THEN RETURN d + make_interval(months => k);
    WHEN 'dayofyear', 'dy', 'y', 'day', 'dd', 'd', 'weekday', 'dw', 'w' THEN RETURN d + make_interval(days => k);
    WHEN 'week', 'wk', 'ww' THEN RETURN d + make_interval(weeks => k);
    WHEN 'hour', 'hh' THEN RETURN d + make_interval(hours => k);
    WHEN 'minute', 'mi', 'n' THEN RETURN d + make_interval(mins => k);
    WHEN 'second', 'ss', 's' THEN RETURN d + make_interval(secs => k);
    ELSE RAISE EXCEPTION 'dateadd: unknown date part %', part;
  END CASE;
END $$;
CREATE OR REPLACE FUNCTION datediff_unknown_part(part text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RAISE EXCEPTION 'datediff: unknown date part %', part;
END $$;
-- A plain expression the planner inlines: with the part written as a constant
-- only its own arm is left, so a report computing an age on every row pays
-- for a date subtraction, not for a procedural call. Not STRICT, since that
-- would keep it from being inlined; null dates give null all the same.
CREATE OR REPLACE FUNCTION datediff(part text, a timestamp, b timestamp) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN lower(part) IN ('year', 'yy', 'yyyy') THEN (extract(year FROM b) - extract(year FROM a))::bigint
    WHEN lower(part) IN ('quarter', 'qq', 'q') THEN ((extract(year FROM b) * 4 + extract(quarter FROM b)) - (extract(year FROM a) * 4 + extract(quarter FROM a)))::bigint
    WHEN lower(part) IN ('month', 'mm', 'm') THEN ((extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a)))::bigint
    WHEN lower(part) IN ('dayofyear', 'dy', 'y', 'day', 'dd', 'd', 'weekday', 'dw', 'w') THEN (b::date - a::date)::bigint
    WHEN lower(part) IN ('week', 'wk', 'ww') THEN (((b::date - extract(dow FROM b)::integer) - (a::date - extract(dow FROM a)::integer)) / 7)::bigint
    WHEN lower(part) IN ('hour', 'hh') THEN (floor(extract(epoch FROM date_trunc('hour', b)) / 3600) - floor(extract(epoch FROM date_trunc('hour', a)) / 3600))::bigint
    WHEN lower(part) IN ('minute', 'mi', 'n') THEN (floor(extract(epoch FROM date_trunc('minute', b)) / 60) - floor(extract(epoch FROM date_trunc('minute', a)) / 60))::bigint
    WHEN lower(part) IN ('second', 'ss', 's') THEN (floor(extract(epoch FROM date_trunc('second', b))) - floor(extract(epoch FROM date_trunc('second', a))))::bigint
    WHEN part IS NULL THEN NULL
    ELSE datediff_unknown_part(part)
  END $$;
)SQL";
}

}  // namespace balemo::db
