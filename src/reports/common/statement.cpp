/*
 * Builds a query's text and its parameters together, one condition at a time. Constructing a
 * Statement empties the query, the chained calls append lines in the order they are made, and Open
 * or Exec runs the result. Filter methods add lines that begin with "and", so a where clause must
 * already stand in the text. Equals, Contains and ContainsEither add nothing for a blank value,
 * whereas In always adds a condition.
 */
#include "reports/common/statement.h"

#include "core/abort.h"
#include "core/accesslists.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
#include "platform/util/parse.h"

namespace balemo::reports {

namespace {

bool Chosen(const std::string& value) { return !util::IsBlank(value); }

}  // namespace

// Clearing the parameters too keeps values of an earlier run out of this one, whose filters may be
// fewer.
Statement::Statement(db::Query& q) : q_(q) {
  q_.Close();
  q_.SQL.Clear();
  q_.ClearParams();
}

// Names run p1, p2 and so on within one Statement, so fixed lines should not use such names for
// their own parameters.
std::string Statement::NextParam() { return "p" + std::to_string(++params_); }

Statement& Statement::Line(std::string_view text) {
  q_.SQL.Add(std::string(text));
  return *this;
}

Statement& Statement::Equals(std::string_view column, const std::string& value) {
  if (!Chosen(value)) return *this;
  const std::string p = NextParam();
  q_.SQL.Add("and " + std::string(column) + " = :" + p);
  q_.ParamByName(p).SetAsString(value);
  return *this;
}

Statement& Statement::Contains(std::string_view column, const std::string& text) {
  if (!Chosen(text)) return *this;
  const std::string p = NextParam();
  q_.SQL.Add("and " + std::string(column) + " like :" + p + db::kLikeEscape);
  q_.ParamByName(p).SetAsString(db::LikeContains(text));
  return *this;
}

Statement& Statement::ContainsEither(std::string_view a, std::string_view b, const std::string& text) {
  if (!Chosen(text)) return *this;
  const std::string p = NextParam();
  // The brackets hold the "or" together; without them a match in the second column would pass
  // whatever the earlier conditions say. Both sides share one parameter.
  q_.SQL.Add("and (" + std::string(a) + " like :" + p + db::kLikeEscape);
  q_.SQL.Add("or " + std::string(b) + " like :" + p + db::kLikeEscape + ")");
  q_.ParamByName(p).SetAsString(db::LikeContains(text));
  return *this;
}

Statement& Statement::In(std::string_view column, const std::vector<std::string>& values) {
  if (values.empty()) {
    // Nobody may see anything of it: a condition no row meets, still valid SQL.
    q_.SQL.Add("and 1 = 0");
    return *this;
  }
  // Three values give "in (:p1,:p2,:p3)" when no parameter was used before. Unlike in Equals, a
  // blank value is bound as well.
  std::string list;
  for (const std::string& v : values) {
    const std::string p = NextParam();
    if (!list.empty()) list += ",";
    list += ":" + p;
    q_.ParamByName(p).SetAsString(v);
  }
  q_.SQL.Add("and " + std::string(column) + " in (" + list + ")");
  return *this;
}

Statement& Statement::Scope(ScopePolicy policy, const ScopeChoice& chosen, const ScopeColumns& columns) {
  // A condition that is not a list must carry at least one value, since front() needs one. If that
  // value is blank, Equals adds no line.
  for (const core::ScopeCondition& c :
       core::ScopeConditions(core::UniMainModule(), policy, chosen, columns)) {
    if (c.list)
      In(c.column, c.values);
    else
      Equals(c.column, c.values.front());
  }
  return *this;
}

void OpenDimension(ui::DBLookupComboBox& box, db::Query& q, std::string_view view, const ScopeChoice& of,
                   std::string_view order) {
  // The old key goes first, as it may not exist in the new list.
  box.SetKeyValue("");
  Statement s(q);
  // "where 1=1" gives the optional conditions something to follow, even when both are blank. The
  // view and the order enter the text as they are, so they must be fixed names.
  s.Line("select * from " + std::string(view) + " where 1=1")
      .Equals("cia_codigo", of.cia)
      .Equals("div_codigo", of.div)
      .Line("order by " + std::string(order))
      .Open();
}

Statement& Statement::Date(const std::string& name, const DateTime& d) {
  // The name is given without its colon, as in Equals.
  q_.ParamByName(name).SetAsDateTime(d);
  return *this;
}

void Statement::Open() { q_.Open(); }

int64_t Statement::Exec() { return q_.ExecSQL(); }

}  // namespace balemo::reports
