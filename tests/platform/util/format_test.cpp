/*
 * Pins down how numbers, dates and database values turn into text under display masks. FormatFloat
 * and FormatDateTime are tested with masks of their own kind, and FormatValue with values of
 * several types, where both the value and the mask decide the result. DisplayMask is checked for
 * how it classifies a mask and for the Excel format it derives from it. Rounding comes before the
 * choice of sign and section, a rule several of the tests depend on.
 */
#include "platform/util/format.h"

#include <gtest/gtest.h>

#include "platform/db/value.h"

namespace balemo::util {
namespace {

struct NumberCase {
  const char* mask;
  double value;
  const char* expected;
};

// A comma in the mask turns on groups of three wherever it stands, and digits beyond the
// placeholders are still printed. Rounding can carry into a new group: 999.995 becomes 1,000.00. A
// percent sign is plain text and doesn't scale the value, and the minus goes before a quoted
// prefix, as in -RD$ 5.00.
TEST(FormatFloat, MasksOfTheLayouts) {
  const NumberCase cases[] = {
      {"#,0.00", 1234567.891, "1,234,567.89"},
      {"#,0.00", 0, "0.00"},
      {"#,0.00", -1234.5, "-1,234.50"},
      {"#,0.00", 999.995, "1,000.00"},
      {"#,0.00", 0.125, "0.13"},
      {"###,##0.0000", 12.5, "12.5000"},
      {"###,##0.0000", 0.00005, "0.0001"},
      {"###,###,##0.00", 1234567.5, "1,234,567.50"},
      {"##,###,##0.00", 0.004, "0.00"},
      {"#,###,##0.00", 1000, "1,000.00"},
      {"###,##0", 2.5, "3"},
      {"###,##0", 1.4, "1"},
      {"###,##0", 0, "0"},
      {"#,0", 1234.4, "1,234"},
      {"#,0", 1e15, "1,000,000,000,000,000"},
      {"#,##0", 999, "999"},
      {"#####", 42, "42"},
      {"#####", 123456, "123456"},
      {"#0.00", 0.5, "0.50"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5.1"},
      {"0.0#", 5, "5.0"},
      {"000", 7, "007"},
      {"#,0.00%", 12.345, "12.35%"},
      {"#,0.00 %", 100, "100.00 %"},
      {"\"RD$ \"#,0.00", 5, "RD$ 5.00"},
      {"'RD$' #,0.00", -5, "-RD$ 5.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  // These decimals are stored just below the half in binary; the screens of
  // the old system showed them rounded up, and so must we.
  EXPECT_EQ(FormatFloat("#,0.00", 1.005), "1.01");
  EXPECT_EQ(FormatFloat("#,0.00", 2.675), "2.68");
  EXPECT_EQ(FormatFloat("#,0.00", -2.675), "-2.68");
  // The sum is stored as slightly more than 0.3, and that excess must not reach the text.
  EXPECT_EQ(FormatFloat("#,0.00", 0.1 + 0.2), "0.30");
}

TEST(FormatFloat, ANegativeValueThatRoundsToZeroHasNoSign) {
  // The sign is decided after rounding: -0.001 becomes 0.00 at two decimals, so no minus is left
  // to print.
  EXPECT_EQ(FormatFloat("#,0.00", -0.001), "0.00");
  EXPECT_EQ(FormatFloat("#,0", -0.4), "0");
}

TEST(FormatFloat, SectionsForNegativeAndZero) {
  // The second section brings its own sign, here the parentheses, so no minus is added to it.
  EXPECT_EQ(FormatFloat("#,0.00;(#,0.00)", -5), "(5.00)");
  EXPECT_EQ(FormatFloat("#,0.00;(#,0.00)", 5), "5.00");
  EXPECT_EQ(FormatFloat("#,0.00;-#,0.00;Cero", 0), "Cero");
  // The section is chosen by the rounded value: 0.001 is 0.00 at two decimals and takes the zero
  // section although it is positive.
  EXPECT_EQ(FormatFloat("#,0.00;-#,0.00;Cero", 0.001), "Cero");
  // An empty negative section falls back to the first one, with a minus in front.
  EXPECT_EQ(FormatFloat("#,0.00;;Cero", -3), "-3.00");
}

TEST(FormatFloat, OptionalDigitsPrintNothingForZero) {
  EXPECT_EQ(FormatFloat("#####", 0), "");
  // An optional digit also drops the zero before the decimal point, which a 0 placeholder would
  // keep.
  EXPECT_EQ(FormatFloat("#.##", 0.5), ".5");
}

TEST(FormatFloat, AMaskWithoutPlaceholdersHidesTheValue) {
  EXPECT_EQ(FormatFloat("*", 1234.5), "*");
  // Not even the minus is printed, since it would give away part of the hidden value.
  EXPECT_EQ(FormatFloat("*", -1234.5), "*");
  EXPECT_EQ(FormatValue(db::Value(1234.5), "*"), "*");
  EXPECT_EQ(FormatValue(db::Value("1234.5"), "*"), "*");
}

TEST(FormatFloat, EmptyMaskIsTheGeneralFormat) {
  EXPECT_EQ(FormatFloat("", 12.5), "12.5");
  EXPECT_EQ(FloatToText(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToText(-1234567.25), "-1234567.25");
  EXPECT_EQ(FloatToText(100), "100");
  EXPECT_EQ(FloatToText(0.00012), "0.00012");
  // Large values switch to an exponent, while 0.00012 above is still written out in full.
  EXPECT_EQ(FloatToText(1e20), "1E+20");
}

TEST(FormatDateTime, MasksOfTheLayoutsAndFileNames) {
  // Every part differs from the others, so a mixed-up field shows, and 45 milliseconds check that
  // zzz pads to 045.
  const DateTime t = DateTime::FromYMD(2024, 3, 5, 14, 7, 9, 45);
  const std::pair<const char*, const char*> cases[] = {
      {"DD/MM/YYYY", "05/03/2024"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"dd/MM/yyyy", "05/03/2024"},
      {"dd/mm/yy", "05/03/24"},
      {"d/m/yyyy", "5/3/2024"},
      // Minutes when "mm" follows the hour: the report file names rely on it.
      {"ddmmyy_hhmmss", "050324_140709"},
      {"hh:nn:ss", "14:07:09"},
      {"hh:mm", "14:07"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"d 'de' mmmm 'de' yyyy", "5 de marzo de 2024"},
      {"dddd dd-mmm", "martes 05-mar"},
      {"c", "05/03/2024 14:07:09"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
  };
  for (const auto& [mask, expected] : cases) EXPECT_EQ(FormatDateTime(mask, t), expected) << mask;
  // On the twelve-hour clock the hour 0 is written as 12.
  EXPECT_EQ(FormatDateTime("h AM/PM", DateTime::FromYMD(2024, 3, 5, 0, 30)), "12 AM");
  // The general format leaves the time out at midnight, so a plain date shows no 00:00:00.
  EXPECT_EQ(FormatDateTime("c", DateTime::FromYMD(2024, 3, 5)), "05/03/2024");
}

TEST(FormatValue, ValuesOfEveryKind) {
  const DateTime day = DateTime::FromYMD(2024, 3, 5);
  // A null value gives an empty text whatever the mask, not 0.00.
  EXPECT_EQ(FormatValue(db::Value(), "#,0.00"), "");
  EXPECT_EQ(FormatValue(db::Value(), ""), "");
  EXPECT_EQ(FormatValue(db::Value(7), ""), "7");
  EXPECT_EQ(FormatValue(db::Value(1234), "#,0.00"), "1,234.00");
  EXPECT_EQ(FormatValue(db::Value(0.1 + 0.2), ""), "0.3");
  // Text that reads as a number or an ISO date is formatted like one. Other text passes through
  // unchanged, so a wrong mask never loses it.
  EXPECT_EQ(FormatValue(db::Value("1234.5"), "#,0.00"), "1,234.50");
  EXPECT_EQ(FormatValue(db::Value("abc"), "#,0.00"), "abc");
  EXPECT_EQ(FormatValue(db::Value("2024-03-05"), "dd/mm/yyyy"), "05/03/2024");
  EXPECT_EQ(FormatValue(db::Value("Almacén"), "dd/mm/yyyy"), "Almacén");
  EXPECT_EQ(FormatValue(db::Value(day), ""), "05/03/2024");
  // 3600000 milliseconds are one hour. Without a mask the time appears only when there is one.
  EXPECT_EQ(FormatValue(db::Value(day.AddMillis(3600000)), ""), "05/03/2024 01:00:00");
  EXPECT_EQ(FormatValue(db::Value(day), "dd/mm/yy"), "05/03/24");
}

TEST(DisplayMask, KindFollowsThePlaceholders) {
  EXPECT_EQ(DisplayMask("#,0.00").kind(), DisplayMask::Kind::Number);
  EXPECT_EQ(DisplayMask("DD/MM/YYYY").kind(), DisplayMask::Kind::Date);
  EXPECT_EQ(DisplayMask("*").kind(), DisplayMask::Kind::Literal);
  EXPECT_EQ(DisplayMask("").kind(), DisplayMask::Kind::None);
  // Quoted letters are literal text, so the dd doesn't make this a date mask and the 0 outside the
  // quotes decides.
  EXPECT_EQ(DisplayMask("'dd' 0").kind(), DisplayMask::Kind::Number);
}

TEST(DisplayMask, ExcelNumberFormats) {
  // Redundant placeholders shrink to one standard form, minutes change from nn to mm, and literal
  // characters such as the parentheses are put in quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"#,0.00", "#,##0.00"},
      {"###,##0.0000", "#,##0.0000"},
      {"###,###,##0.00", "#,##0.00"},
      {"#,0", "#,##0"},
      {"#####", "#"},
      {"#0.00", "0.00"},
      {"0.##", "0.##"},
      // Excel would scale a bare percent sign by 100; ours is only text.
      {"#,0.00%", "#,##0.00\"%\""},
      {"#,0.00;(#,0.00)", "#,##0.00;\"(\"#,##0.00\")\""},
      {"DD/MM/YYYY", "dd/mm/yyyy"},
      {"dd/mm/yy", "dd/mm/yy"},
      {"hh:nn:ss", "hh:mm:ss"},
      {"", ""},
  };
  for (const auto& [mask, expected] : cases) EXPECT_EQ(DisplayMask(mask).ExcelFormat(), expected) << mask;
}

}  // namespace
}  // namespace balemo::util
