#pragma once
// Display masks, shared by the screens and the printed reports so that both
// show the same text. Independent of the machine's locale: the thousands
// separator is always ',', the decimal point '.', dates are day/month/year and
// month and day names are Spanish.
//
// Number masks follow Delphi's FormatFloat: '0' a digit always shown, '#' a
// digit shown when significant, '.' the decimal point, ',' anywhere in the
// integer part groups thousands, up to three ';'-separated sections (positive,
// negative, zero), text in quotes and any other character printed as it is
// ("#,0.00%" ends in a percent sign; the value is not scaled).
// Date masks follow FormatDateTime: d dd ddd dddd, m mm mmm mmmm (minutes when
// right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm, a/p, c, t, tt,
// ddddd, dddddd, letters in any case.
// A mask with no placeholder at all ("*") prints itself in place of any value:
// that is how costs are hidden from users who may not see them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/datetime.h"

namespace balemo::db {
class Value;
}

namespace balemo::util {

class DisplayMask {
 public:
  enum class Kind { None, Number, Date, Literal };

  DisplayMask() = default;
  explicit DisplayMask(std::string_view mask);
  // The mask read as a number mask, or as a date mask, whatever it holds.
  static DisplayMask AsNumber(std::string_view mask);
  static DisplayMask AsDate(std::string_view mask);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  bool empty() const { return kind_ == Kind::None; }

  std::string Format(double v) const;
  std::string Format(const DateTime& t) const;
  // Null prints as empty text whatever the mask; text that reads as a number
  // (or an ISO date, under a date mask) is formatted like one; other text is
  // shown as it is.
  std::string Format(const db::Value& v) const;

  // The same mask as an Excel number format ("" for the General format).
  std::string ExcelFormat() const;
  // A number rounded to the decimals the mask shows, when it shows any: a
  // sheet cell then holds the figure the print shows, not the one behind it.
  double Rounded(double v) const;
  // Whether the mask shows none of a number's digits ("*" for a user who may
  // not see costs): an export then carries the mask's text, never the value.
  bool HidesNumbers() const;

  struct NumberSection {
    std::string prefix, suffix;  // literal text around the digits
    bool digits = false;         // false: the section is literal text only
    bool thousands = false;
    int intZeros = 0;            // integer digits always shown
    int decMin = 0, decMax = 0;  // decimals always shown / at most shown
  };
  struct DateToken {
    enum Type {
      Literal,
      Day,
      Day2,
      DayShort,
      DayLong,
      ShortDate,
      LongDate,
      Month,
      Month2,
      MonthShort,
      MonthLong,
      Year2,
      Year4,
      Hour,
      Hour2,
      Minute,
      Minute2,
      Second,
      Second2,
      Milli,
      Milli3,
      AmPm,
      AP,
      DateAndTime
    } type;
    std::string text;  // literal text, or the am/pm spelling as written
  };

 private:
  void CompileNumber(std::string_view mask);
  void CompileDate(std::string_view mask);
  void AppendNumber(std::string& out, double v) const;

  Kind kind_ = Kind::None;
  std::string text_;
  std::vector<NumberSection> sections_;
  std::vector<DateToken> tokens_;
  bool twelveHour_ = false;
};

// Delphi's FormatFloat: the mask is always read as a number mask.
std::string FormatFloat(std::string_view mask, double v);
// Delphi's FormatDateTime: the mask is always read as a date mask.
std::string FormatDateTime(std::string_view mask, const DateTime& t);
// A value as the screens and reports show it under a mask ("" for none).
std::string FormatValue(const db::Value& v, std::string_view mask = {});
// A number without a mask: up to 15 significant digits, no trailing zeros.
std::string FloatToText(double v);
// A date without a mask: "dd/mm/yyyy", with " hh:nn:ss" when it has a time.
std::string DateTimeToText(const DateTime& t);

}  // namespace balemo::util
