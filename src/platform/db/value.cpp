/*
 * Converts a stored Value to text, integer, floating point, date or boolean, and writes doubles as
 * short decimal text. The conversions switch on Kind(), which is the variant's index cast to the
 * enum, so the order of ValueKind must match the order of the variant's types or std::get would
 * throw. Blank text reads like null in the numeric and date conversions, while other text that
 * can't be parsed raises ConversionError.
 */
#include "platform/db/value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/errors.h"

namespace balemo::db {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool ParseDouble(const std::string& text, double& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(t.c_str(), &end);
  // strtod stops at the first character it can't use, so "12abc" fails the end test; it also
  // accepts "inf" and "nan", which isfinite refuses.
  return end && *end == '\0' && errno != ERANGE && std::isfinite(out);
}

}  // namespace

std::string FloatToStr(double v) {
  // Negative zero also compares equal to 0, so it prints as "0" and not "-0".
  if (v == 0) return "0";
  char buf[40];
  // Fifteen digits come first because they keep 0.1 as "0.1"; 0.1 + 0.2 needs all 17,
  // "0.30000000000000004", and 17 are enough for any double.
  for (int prec = 15; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string Value::AsString() const {
  switch (Kind()) {
    case ValueKind::Null: return {};
    case ValueKind::Integer: return std::to_string(std::get<int64_t>(v_));
    case ValueKind::Float: return FloatToStr(std::get<double>(v_));
    case ValueKind::Text: return std::get<std::string>(v_);
    case ValueKind::Date: return std::get<DateTime>(v_).ToIso();
  }
  return {};
}

int64_t Value::AsInteger() const {
  switch (Kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return std::get<int64_t>(v_);
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case ValueKind::Float: return std::llround(std::get<double>(v_));
    case ValueKind::Date: return std::get<DateTime>(v_).DayNumber();
    case ValueKind::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      if (t.empty()) return 0;
      char* end = nullptr;
      errno = 0;
      // Whole numbers are read as integers first, since a double can't hold every integer above
      // 2^53. "12.7" stops at the point and goes on to ParseDouble, giving 13.
      long long n = std::strtoll(t.c_str(), &end, 10);
      if (end && *end == '\0' && errno != ERANGE) return n;
      double d;
      // The bound keeps llround inside int64_t, whose largest value is about 9.22e18.
      if (ParseDouble(t, d) && std::fabs(d) < 9.2e18) return std::llround(d);
      throw ConversionError("Un valor no es un número entero válido; revise los números indicados",
                            "'" + std::get<std::string>(v_) + "' is not a valid integer value");
    }
  }
  return 0;
}

double Value::AsFloat() const {
  switch (Kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return static_cast<double>(std::get<int64_t>(v_));
    case ValueKind::Float: return std::get<double>(v_);
    case ValueKind::Date: return std::get<DateTime>(v_).Serial();
    case ValueKind::Text: {
      const std::string& t = std::get<std::string>(v_);
      if (Trim(t).empty()) return 0;
      double d;
      if (ParseDouble(t, d)) return d;
      throw ConversionError("Un valor no es un número válido; revise los números indicados",
                            "'" + t + "' is not a valid floating point value");
    }
  }
  return 0;
}

DateTime Value::AsDateTime() const {
  switch (Kind()) {
    case ValueKind::Null: return DateTime();
    case ValueKind::Integer: return DateTime::FromSerial(static_cast<double>(std::get<int64_t>(v_)));
    case ValueKind::Float: return DateTime::FromSerial(std::get<double>(v_));
    case ValueKind::Date: return std::get<DateTime>(v_);
    case ValueKind::Text: {
      const std::string& t = std::get<std::string>(v_);
      if (Trim(t).empty()) return DateTime();
      if (auto d = DateTime::ParseIso(t)) return *d;
      throw ConversionError("Una fecha queda fuera del calendario (años 0001 a 9999); revise las fechas indicadas",
                            "'" + t + "' is not a valid date and time");
    }
  }
  return DateTime();
}

bool Value::AsBoolean() const {
  switch (Kind()) {
    case ValueKind::Null: return false;
    case ValueKind::Integer: return std::get<int64_t>(v_) != 0;
    case ValueKind::Float: return std::get<double>(v_) != 0;
    case ValueKind::Date: return true;
    case ValueKind::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      // Other text, such as "N", "2" or a blank, reads as false and raises no error.
      return t == "S" || t == "s" || t == "1" || t == "Y" || t == "y" || t == "true" || t == "True" ||
             t == "TRUE";
    }
  }
  return false;
}

}  // namespace balemo::db
