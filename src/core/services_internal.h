#pragma once
// Small text and date helpers shared by the services of the session data module.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/query.h"
#include "platform/util/datetime.h"
#include "platform/util/parse.h"

namespace balemo::core::detail {

std::string Trim(const std::string& s);
std::string Lower(std::string s);
std::string Upper(std::string s);
using util::IsBlank;

// The maker's support user: his menu is never restricted, so no user made
// here may take his code.
bool IsSupportUser(const std::string& usuario);

// Gives the query this SQL text, leaving it alone when it already holds it,
// so that a statement run over and over keeps its prepared form.
void SetSql(db::Query& q, std::initializer_list<std::string> lines);

// Closes q, binds the values by name and opens it again.
void Reopen(db::Query& q, std::initializer_list<db::ColumnValue> values);

// Gives q this SQL text (as SetSql), binds the values by name and opens it.
void OpenSql(db::Query& q, std::initializer_list<std::string> lines,
             std::initializer_list<db::ColumnValue> values);

// Adds "and <column> = :<column>" to the text being written, the value bound;
// AndEqualsGiven only when the text is not blank.
void AndEquals(db::Query& q, const std::string& column, const db::Value& value);
void AndEqualsGiven(db::Query& q, const std::string& column, const std::string& text);

// Table and column names that callers hand to a service go into the SQL text
// as they are, so only plain identifiers are accepted (DbError otherwise).
const std::string& CheckIdentifier(const std::string& name);

// A whole number written as text ("  42 "); nullopt when it is not one.
using util::ParseInteger;
// The same, or a ConversionError naming the text.
long long IntegerOrThrow(const std::string& text);

// Dates as the forms write them: "dd/mm/yyyy", optionally followed by
// " hh:mm[:ss]"; ISO text is accepted too. A ConversionError otherwise.
DateTime FechaOrThrow(const std::string& text);
std::string FormatFecha(const DateTime& d);      // dd/mm/yyyy
std::string FormatHora(const DateTime& d);       // hh:mm:ss
std::string FormatFechaHora(const DateTime& d);  // dd/mm/yyyy hh:mm:ss

// Display text of a grid column under a mask such as gsFormat or gsFormatCosto
// ("*" hides every value); the value's own text when the mask is empty.
std::function<std::string(const db::Value&)> MaskFormatter(const std::string& mask);

// The session's cost column (gsFieldCosto), checked: it goes into SQL text.
const std::string& CheckedCostColumn(const std::string& gsFieldCosto);

// A counter row and the rows numbered from it.
struct NumberCounter {
  std::string table, column;          // the counter: its table and its number column
  std::vector<db::ColumnValue> keys;  // the counter row's key, the same columns in usedTable
  std::string usedTable, usedColumn;  // where numbers are already taken; empty: no check
};

// The counter's next number: its row is created at 1 or raised by one in a
// single statement, so two sessions never share a number (inside the caller's
// transaction the row stays locked until it ends). Numbers that usedTable
// already holds under the same keys are passed over. next and check are the
// scratch queries the statements run on.
int NextFreeNumber(db::Query& next, db::Query& check, const NumberCounter& counter);

}  // namespace balemo::core::detail
