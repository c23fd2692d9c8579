// The SQL Server-style functions the queries keep give the same answers on
// every engine: each case runs as SQL here and is compared with the expected text.
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/db/sqlfunctions.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;

namespace {

// One SQL expression and the text its first column must read as, so numbers, dates and strings all
// go through the same comparison.
struct Case {
  const char* expr;
  const char* expected;  // AsString of the result
};

// The table fixes the edge rules. Adding months or years stops at the month's last day: 2024-01-31
// plus one month is 2024-02-29. A fractional count loses its fraction, so 30.9 days add 30.
// datediff counts boundaries crossed, not time elapsed: 10:59 to 11:00 is 1 hour, and a week turns
// between Saturday and Sunday. len counts characters and drops trailing blanks; charindex counts
// from 1 and answers 0 for no match.
const Case kCases[] = {
    {"concat('a', null, 'b', 'c')", "abc"},
    {"year('2024-02-29')", "2024"},
    {"month('2024-02-29 13:00:00')", "2"},
    {"day('2024-02-29')", "29"},
    {"dateadd('day', 1, '2024-02-28')", "2024-02-29"},
    {"dateadd('dd', -1, '2024-03-01')", "2024-02-29"},
    {"dateadd('month', 1, '2024-01-31')", "2024-02-29"},
    {"dateadd('mm', 12, '2023-02-28')", "2024-02-28"},
    {"dateadd('year', 1, '2024-02-29')", "2025-02-28"},
    {"dateadd('week', 2, '2024-12-25')", "2025-01-08"},
    {"dateadd('hour', 3, '2024-12-31 22:15:00')", "2025-01-01 01:15:00"},
    {"dateadd('minute', 90, '2024-01-01')", "2024-01-01 01:30:00"},
    {"dateadd('day', 30.9, '2024-01-01')", "2024-01-31"},
    {"datediff('day', '2024-01-01', '2024-03-01')", "60"},
    {"datediff('dd', '2024-03-01 23:59:00', '2024-03-02 00:01:00')", "1"},
    {"datediff('day', '2024-03-10', '2024-03-01')", "-9"},
    {"datediff('month', '2024-01-31', '2024-02-01')", "1"},
    {"datediff('year', '2023-12-31', '2024-01-01')", "1"},
    {"datediff('week', '2024-06-08', '2024-06-09')", "1"},  // Saturday to Sunday
    {"datediff('week', '2024-06-09', '2024-06-15')", "0"},
    {"datediff('hour', '2024-01-01 10:59:00', '2024-01-01 11:00:00')", "1"},
    {"datediff('minute', '2024-01-01 10:00:00', '2024-01-01 12:30:00')", "150"},
    {"len('abc  ')", "3"},
    {"len('  ñandú')", "7"},
    {"len('')", "0"},
    {"charindex('-', 'LIN-0005')", "4"},
    {"charindex('b', 'abcabc', 3)", "5"},
    {"charindex('ÑA', 'la ñapa')", "4"},
    {"charindex('z', 'abc')", "0"},
    {"charindex('', 'abc')", "0"},
    {"upper('compañía ñandú él')", "COMPAÑÍA ÑANDÚ ÉL"},
    {"lower('ALMACÉN ÑOÑO Ü')", "almacén ñoño ü"},
    {"coalesce(len(null), -1)", "-1"},
    {"coalesce(charindex(null, 'a'), -1)", "-1"},
    {"case when dateadd('day', 1, null) is null then 'nulo' end", "nulo"},
    {"case when datediff('day', null, '2024-01-01') is null then 'nulo' end", "nulo"},
    {"datediff('DAY', '2024-12-31 23:00:00', '2025-01-01 01:00:00')", "1"},
    {"datediff('q', '2024-03-31', '2024-04-01')", "1"},
    {"datediff('ss', '2024-01-01 10:00:00.900', '2024-01-01 10:00:01.100')", "1"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.expr; }

class SqlFunctionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SqlFunctionsTest, SameResultOnThisEngine) {
  // Static, so the cases run in one process share one database; they only select, and leave
  // nothing behind for the next.
  static testkit::TestDatabase db("empty");
  Query q(&db.conn());
  q.SQL.Add(std::string("select ") + GetParam().expr + " as r");
  q.Open();
  EXPECT_EQ(GetParam().expected, q.Fields(0).AsString()) << GetParam().expr;
}

INSTANTIATE_TEST_SUITE_P(All, SqlFunctionsTest, ::testing::ValuesIn(kCases));

TEST(SqlFunctions, GetdateIsTheCurrentMoment) {
  testkit::TestDatabase db("empty");
  Query q(&db.conn());
  q.SQL.Add("select getdate() as ahora, datediff('day', getdate(), dateadd('day', 2, getdate())) as dos");
  const DateTime before = DateTime::Now();
  q.Open();
  const DateTime after = DateTime::Now();
  const DateTime now = q.FieldByName("ahora").AsDateTime();
  // The second of slack on each side lets a moment cut to whole seconds, up to 999 ms early, still
  // pass.
  EXPECT_LE(before.AddMillis(-1000), now);
  EXPECT_LE(now, after.AddMillis(1000));
  EXPECT_EQ(2, q.FieldByName("dos").AsInteger());
}

TEST(SqlFunctions, UnknownDatePartIsAnError) {
  testkit::TestDatabase db("empty");
  Query q(&db.conn());
  q.SQL.Add("select dateadd('fortnight', 1, '2024-01-01') as r");
  EXPECT_THROW(q.Open(), DbError);
  // Without this the second statement would follow the first one's text, and Open could throw
  // because of 'fortnight' without ever testing 'decade'.
  q.SQL.Clear();
  q.SQL.Add("select datediff('decade', '2024-01-01', '2034-01-01') as r");
  EXPECT_THROW(q.Open(), DbError);
  // Called from C++, an unknown part gives an empty optional instead of an exception.
  EXPECT_FALSE(DateDiff("decade", DateTime(), DateTime()).has_value());
}

TEST(SqlFunctions, InvalidUtf8PassesThroughUnchanged) {
  // C3 opens a two-byte sequence that 'b' cannot complete, and FF never occurs in UTF-8. The
  // literal is split because "\xC3b" would read the b as another hex digit.
  const std::string bad = std::string("a\xC3") + "b\xFF";
  EXPECT_EQ(std::string("A\xC3") + "B\xFF", Utf8Upper(bad));
  EXPECT_EQ(bad, Utf8Lower(std::string("A\xC3") + "B\xFF"));
}

}  // namespace
