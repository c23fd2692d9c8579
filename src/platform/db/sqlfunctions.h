#pragma once
// The SQL Server-style functions that queries keep (dateadd, datediff, len,
// charindex, ...), computed the same way on every backend.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/util/datetime.h"

namespace balemo::db {

// part: year/yy/yyyy, quarter/qq/q, month/mm/m, dayofyear/dy/y, day/dd/d, week/wk/ww,
// weekday/dw/w, hour/hh, minute/mi/n, second/ss/s (case-insensitive); nullopt when unknown.
std::optional<DateTime> DateAdd(const std::string& part, int64_t n, DateTime d);
// Counts the boundaries of the part crossed from a to b, as SQL Server does.
std::optional<int64_t> DateDiff(const std::string& part, DateTime a, DateTime b);
// Characters without the trailing blanks.
int64_t SqlLen(const std::string& s);
// 1-based position of needle in haystack from start, without regard to case; 0 when absent.
int64_t CharIndex(const std::string& needle, const std::string& haystack, int64_t start = 1);
// Upper and lower case for ASCII and the Latin-1 letters of Spanish (á, ñ, ü, ...).
std::string Utf8Upper(const std::string& s);
std::string Utf8Lower(const std::string& s);

// The same functions for PostgreSQL, created in every database the schema loader builds.
const char* PostgresFunctionsSql();

}  // namespace balemo::db
