/*
 * Checks that DateTime converts between calendar dates, serial day numbers and ISO text without
 * loss, and that its arithmetic stays on real calendar days.
 */
#include <gtest/gtest.h>

#include "platform/util/datetime.h"

using balemo::DateTime;

namespace {

TEST(DateTimeTest, CalendarRoundTrips) {
  // Serials count days from 1899-12-30, which is 0, so 1900-01-01 is 2 and the day before the
  // start is -1.
  struct {
    int y, m, d;
    double serial;
  } cases[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2024, 12, 31, 45657}, {1899, 12, 29, -1}};
  for (const auto& c : cases) {
    const DateTime t = DateTime::FromYMD(c.y, c.m, c.d);
    EXPECT_DOUBLE_EQ(c.serial, t.Serial()) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    t.Decode(y, m, d);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.m, m);
    EXPECT_EQ(c.d, d);
  }
}

TEST(DateTimeTest, ArithmeticAndWeekdays) {
  // Adding months or years falls back to the last day of a shorter month: January 31 plus one
  // month is February 29 in 2024.
  EXPECT_EQ(DateTime::FromYMD(2024, 2, 29), DateTime::FromYMD(2024, 1, 31).AddMonths(1));
  EXPECT_EQ(DateTime::FromYMD(2023, 2, 28), DateTime::FromYMD(2024, 2, 29).AddYears(-1));
  EXPECT_EQ(DateTime::FromYMD(2025, 1, 1, 1), DateTime::FromYMD(2024, 12, 31, 1).AddDays(1));
  EXPECT_EQ(1, DateTime::FromYMD(2024, 6, 9).DayOfWeek());  // Sunday
  EXPECT_EQ(7, DateTime::FromYMD(2024, 6, 8).DayOfWeek());
  EXPECT_EQ(DateTime::FromYMD(2024, 6, 8), DateTime::FromYMD(2024, 6, 8, 23, 59, 59).DatePart());
  // The fraction is a true offset even below zero: -0.25 is six hours before day 0, thus 18:00 on
  // the 29th.
  EXPECT_EQ(DateTime::FromYMD(1899, 12, 29, 18), DateTime::FromSerial(-0.25));  // before day 0
}

TEST(DateTimeTest, IsoTextParsesAndPrints) {
  EXPECT_EQ("2024-03-05", DateTime::FromYMD(2024, 3, 5).ToIso());
  // A fraction is printed with three digits, and "12" is read back as 120 milliseconds, not 12.
  EXPECT_EQ("2024-03-05 07:08:09.120", DateTime::FromYMD(2024, 3, 5, 7, 8, 9, 120).ToIso());
  EXPECT_EQ(DateTime::FromYMD(2024, 3, 5, 7, 8, 9, 120), *DateTime::ParseIso("2024-03-05 07:08:09.12"));
  EXPECT_EQ(DateTime::FromYMD(2024, 3, 5, 7, 8), *DateTime::ParseIso(" 2024-03-05T07:08 "));
  for (const char* bad : {"", "2024-02-30", "2024-13-01", "05/03/2024", "2024-03-05 25:00", "2024-03-05x"})
    EXPECT_FALSE(DateTime::ParseIso(bad).has_value()) << bad;
}

}  // namespace
