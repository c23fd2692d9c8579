/*
 * Converts between a single count of milliseconds since 1899-12-30 and calendar fields. Building
 * runs from year, month and day through DaysFromCivil to a day count, which is shifted to day 0 of
 * this class, scaled to milliseconds and joined with the time. Reading splits the count with
 * FloorDiv into a day and a time of day, then CivilFromDays yields the date. The accessors, month
 * arithmetic and ISO texts rest on that one split.
 */
#include "platform/util/datetime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/util/parse.h"

namespace balemo {
namespace {

constexpr int64_t kMsPerDay = 86400000LL;

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, so the leap day is its last day and month lengths follow
  // one formula. January and February count to the year before.
  y -= m <= 2;
  // An era is 400 years or 146097 days; the shift by 399 makes negative years round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with mp counting months from March as 0.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);  // our day 0 in Unix days

// Plain division rounds toward zero; here -1 ms gives day -1, not day 0, which keeps TimeMillis
// from going negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && IsLeapYear(y)) return 29;
  return days[(m - 1) % 12];
}

// Nothing is range checked: day and time enter linearly, so April 31 becomes May 1 and hour 24 the
// next midnight.
DateTime DateTime::FromYMD(int y, int m, int d, int hh, int mi, int ss, int ms) {
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpochOffset;
  return FromMillis(days * kMsPerDay + ((hh * 60LL + mi) * 60LL + ss) * 1000LL + ms);
}

DateTime DateTime::FromSerial(double days) {
  // Half a millisecond is added away from zero, as the cast truncates. A negative serial stays
  // linear: -0.25 is 18:00 on 1899-12-29.
  return FromMillis(static_cast<int64_t>(days * kMsPerDay + (days >= 0 ? 0.5 : -0.5)));
}

std::optional<DateTime> DateTime::ParseIso(const std::string& text) {
  return util::ParseDate(text, {.dmy = false, .iso = true, .time = true});
}

DateTime DateTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return FromYMD(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

int64_t DateTime::DayNumber() const { return FloorDiv(ms_, kMsPerDay); }

int64_t DateTime::TimeMillis() const { return ms_ - DayNumber() * kMsPerDay; }

void DateTime::Decode(int& y, int& m, int& d) const { CivilFromDays(DayNumber() + kEpochOffset, y, m, d); }

void DateTime::DecodeTime(int& hh, int& mi, int& ss, int& ms) const {
  // The time lies between 0 and 86399999, so the hour left at the end is at most 23.
  int64_t t = TimeMillis();
  ms = static_cast<int>(t % 1000);
  t /= 1000;
  ss = static_cast<int>(t % 60);
  t /= 60;
  mi = static_cast<int>(t % 60);
  hh = static_cast<int>(t / 60);
}

int DateTime::Year() const {
  int y, m, d;
  Decode(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Decode(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Decode(y, m, d);
  return d;
}

int DateTime::DayOfWeek() const {
  // 1899-12-30 was a Saturday.
  int64_t w = (DayNumber() + 6) % 7;
  // The remainder keeps the dividend's sign: day -7 gives -1, which becomes 6, a Saturday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

DateTime DateTime::DatePart() const { return FromMillis(DayNumber() * kMsPerDay); }

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  Decode(y, m, d);
  // Months are counted through from year 0, so a shift crosses years by itself: January 2024 less
  // one month is 24287, which splits into 2023 and month 12.
  int total = y * 12 + (m - 1) + months;
  int ny = FloorDiv(total, 12);
  int nm = total - ny * 12 + 1;
  // January 31 plus one month is February 28 or 29; going back a month does not restore the 31.
  int nd = d > DaysInMonth(ny, nm) ? DaysInMonth(ny, nm) : d;
  return FromMillis(FromYMD(ny, nm, nd).Millis() + TimeMillis());
}

std::string DateTime::ToIsoDate() const {
  int y, m, d;
  Decode(y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string DateTime::ToIsoDateTime() const {
  int hh, mi, ss, ms;
  DecodeTime(hh, mi, ss, ms);
  char buf[24];
  // The fraction is written only when there is one; midnight still gets its 00:00:00 here, as
  // ToIso makes that choice.
  if (ms)
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%03d", hh, mi, ss, ms);
  else
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", hh, mi, ss);
  return ToIsoDate() + buf;
}

std::string DateTime::ToIso() const { return HasTime() ? ToIsoDateTime() : ToIsoDate(); }

}  // namespace balemo
