#pragma once
// The engine of the accounting statements. A run rebuilds the user's work
// table from the ledger (the balances of both ranges per account, or the
// monthly balances), reads it once, aggregated per account and range (or
// month end), works out every line's formula over sums of those
// balances in memory, and replaces the user's result rows of the statement
// in bi_reporte_contable. All of it is one transaction: a failure leaves the
// previous result whole, and two sessions of one user computing at once
// take turns, each ending with a whole result.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/datetime.h"

namespace balemo::db {
class Connection;
}

namespace balemo::reports {
class WorkTable;
}

namespace balemo::reports::accounting {

// The statement and the place a run computes it for (div blank: every
// division of the company), and whose results they are.
struct StatementChoice {
  std::string cia, div, usr;
  int64_t rc = 0;
};

// Statement over a range against the same range a year earlier; references
// are prefixes of account codes.
struct RangeRun {
  StatementChoice choice;
  DateTime desde, hasta;
};

// Statement month by month; references are exact account codes. With
// acumulados the month end before the start comes first, with accumulated
// balances.
struct MonthlyRun {
  StatementChoice choice;
  DateTime desde, hasta;
  bool acumulados = false;
};

// The previous-year range of a run (29 February goes to 28 February).
DateTime YearBefore(const DateTime& d);
// The month ends a monthly run computes, in date order.
std::vector<DateTime> MonthlyPeriods(const DateTime& desde, const DateTime& hasta, bool acumulados);

// The text of the error log: three lines per rejected line (item, the two
// expressions and the formula, an empty line).
using RunLog = std::vector<std::string>;

RunLog ComputeRangeStatement(db::Connection& conn, WorkTable& work, const RangeRun& run);
RunLog ComputeMonthlyStatement(db::Connection& conn, WorkTable& work, const MonthlyRun& run);

// The suffixes of the two work tables after the user's code.
inline constexpr std::string_view kRangeWorkTable = "reporte_contable_auxiliar";
inline constexpr std::string_view kMonthlyWorkTable = "reporte_contable_mayor";

}  // namespace balemo::reports::accounting
