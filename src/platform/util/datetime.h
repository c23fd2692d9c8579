#pragma once
// Calendar date and time with millisecond precision, independent of the
// machine's time zone and locale. Arithmetic in days mirrors what the forms do
// with dates (a date plus 30 days, the difference of two dates).
#include <cstdint>
#include <optional>
#include <string>

namespace balemo {

class DateTime {
 public:
  DateTime() = default;  // 1899-12-30 00:00, the zero of serial day numbers
  static DateTime FromYMD(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0, int ms = 0);
  // Serial day number with the day fraction as time (30/12/1899 is day 0).
  static DateTime FromSerial(double days);
  static DateTime FromMillis(int64_t ms) {
    DateTime t;
    t.ms_ = ms;
    return t;
  }
  // The stored form: "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" or with a 'T';
  // nullopt when not a date. Read by util::ParseDate, like every date text.
  static std::optional<DateTime> ParseIso(const std::string& text);
  // Local wall-clock time of this machine.
  static DateTime Now();

  void Decode(int& y, int& m, int& d) const;
  void DecodeTime(int& hh, int& mi, int& ss, int& ms) const;
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
  DateTime DatePart() const;
  bool HasTime() const { return TimeMillis() != 0; }
  int64_t TimeMillis() const;
  int64_t Millis() const { return ms_; }
  double Serial() const { return static_cast<double>(ms_) / 86400000.0; }
  int64_t DayNumber() const;  // whole days since 1899-12-30

  DateTime AddDays(int64_t days) const { return FromMillis(ms_ + days * 86400000LL); }
  DateTime AddMonths(int months) const;  // keeps the day, clamped to the month's end
  DateTime AddYears(int years) const { return AddMonths(years * 12); }
  DateTime AddMillis(int64_t ms) const { return FromMillis(ms_ + ms); }

  // "YYYY-MM-DD" when there is no time of day, else "YYYY-MM-DD HH:MM:SS" (".fff" when needed).
  std::string ToIso() const;
  std::string ToIsoDate() const;
  std::string ToIsoDateTime() const;

  auto operator<=>(const DateTime&) const = default;

 private:
  int64_t ms_ = 0;
};

bool IsLeapYear(int y);
int DaysInMonth(int y, int m);

}  // namespace balemo
