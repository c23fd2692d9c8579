/*
 * Builds the text of a grouping in two steps, and of joins and matches on case-insensitive codes.
 * Open() starts an inner select, the caller adds its tables and filters, and Close() groups it and
 * names it w; the outer statement then reads w through the other methods. On PostgreSQL the inner
 * step groups codes by their bytes, so 'ab' and 'AB' make two rows of w, which the outer folded
 * key brings together.
 */
#include "platform/db/folding.h"

#include <utility>

#include "platform/db/connection.h"
#include "platform/db/errors.h"

namespace balemo::db {

namespace {
std::string Inner(const std::string& name) { return "w." + name; }
}  // namespace

// A Connection cannot be copied, so the one given must outlive this object. Only the names are
// checked; columns and expressions enter the SQL as they are.
FoldedGroups::FoldedGroups(const Connection& conn, std::vector<Code> codes, std::vector<Sum> sums)
    : conn_(conn), codes_(std::move(codes)), sums_(std::move(sums)) {
  for (const Code& c : codes_) CheckIdentifier(c.name, "group's code");
  for (const Sum& s : sums_) CheckIdentifier(s.name, "group's sum");
}

const FoldedGroups::Code& FoldedGroups::Find(const std::string& name) const {
  for (const Code& c : codes_)
    if (c.name == name) return c;
  throw LayerError("No code named " + name + " in the groups");
}

// Open() selects this text and Close() groups by it, so the two must stay identical.
std::string FoldedGroups::First(const Code& c) const {
  return conn_.provider() == Provider::PostgreSQL ? StoredKey(conn_, c.column) : c.column;
}

std::string FoldedGroups::Open() const {
  std::string out;
  for (const Code& c : codes_) out += (out.empty() ? "" : ", ") + First(c) + " " + c.name;
  for (const Sum& s : sums_) out += (out.empty() ? "" : ", ") + ("sum(" + s.expression + ") ") + s.name;
  return "from (select " + out;
}

std::string FoldedGroups::Close() const {
  std::string out;
  for (const Code& c : codes_) out += (out.empty() ? "" : ", ") + First(c);
  return "group by " + out + ") w";
}

std::string FoldedGroups::Stored(const std::string& name) const {
  return StoredCode(conn_, Inner(Find(name).name));
}

std::string FoldedGroups::CodeOf(const std::string& name) const {
  return FoldedMin(conn_, Inner(Find(name).name));
}

std::string FoldedGroups::Key(const std::string& name) const { return FoldedKey(conn_, Stored(name)); }

const FoldedGroups::Sum& FoldedGroups::FindSum(const std::string& name) const {
  for (const Sum& s : sums_)
    if (s.name == name) return s;
  throw LayerError("No sum named " + name + " in the groups");
}

std::string FoldedGroups::FirstSum(const std::string& name) const { return Inner(FindSum(name).name); }

// Adds up the inner sums: 2 for 'ab' and 3 for 'AB' give 5 in the merged group.
std::string FoldedGroups::SumOf(const std::string& name) const { return "sum(" + FirstSum(name) + ")"; }

std::string FoldedGroups::GroupBy() const {
  std::string out;
  // A code that is not a key is left out, so the outer select has to read it through an aggregate
  // such as CodeOf().
  for (const Code& c : codes_)
    if (c.key) out += (out.empty() ? "" : ", ") + Key(c.name);
  return out;
}

std::string CodesMatch(const Connection& conn, const std::string& left, const std::string& right) {
  if (conn.provider() != Provider::PostgreSQL) return left + " = " + right;
  // Equal bytes are equal case-blind too, so the first test changes no result. The parentheses
  // keep the "or" whole beside a caller's "and".
  return "(" + StoredKey(conn, left) + " = " + StoredKey(conn, right) + " or " + left + " = " + right + ")";
}

namespace {

// On PostgreSQL, the one row of `table` meeting `condition` for each row read
// so far: a lateral subquery kept apart from the plan (offset 0).
std::string LateralRow(const std::string& table, const std::string& alias, const std::string& condition) {
  // The "offset 0" stops the planner from merging the subquery into the outer query. Reusing the
  // alias outside lets callers write alias.column on both engines.
  return "lateral (select " + alias + ".* from " + table + " " + alias + " where " + condition + " offset 0) " +
         alias;
}

}  // namespace

std::string JoinEach(const Connection& conn, const std::string& table, const std::string& alias,
                     const std::string& condition) {
  if (conn.provider() != Provider::PostgreSQL)
    return "inner join " + table + " " + alias + " on " + condition;
  return "cross join " + LateralRow(table, alias, condition);
}

std::string LeftJoinEach(const Connection& conn, const std::string& table, const std::string& alias,
                         const std::string& condition) {
  if (conn.provider() != Provider::PostgreSQL) return "left join " + table + " " + alias + " on " + condition;
  // The condition is already applied inside the subquery; "on true" keeps a row without a match,
  // with nulls.
  return "left join " + LateralRow(table, alias, condition) + " on true";
}

std::string SortApartBegin(const Connection& conn) {
  return conn.provider() == Provider::PostgreSQL ? "select * from (" : "";
}

std::string SortApartEnd(const Connection& conn, const std::string& alias) {
  // Closes what SortApartBegin() opened, so the two go in pairs. SQLite gets neither, so the alias
  // does not exist there.
  return conn.provider() == Provider::PostgreSQL ? "offset 0) " + alias : "";
}

std::string LikeCaseBlind(const Connection& conn, const std::string& column, const std::string& param) {
  if (conn.provider() == Provider::PostgreSQL)
    return "cast(" + column + " as text) ilike " + param + kLikeEscape;
  return column + " like " + param + kLikeEscape;
}

}  // namespace balemo::db
