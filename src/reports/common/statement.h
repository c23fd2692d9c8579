#pragma once
// The statement of a report form, rebuilt on every run: the member's fixed
// lines, then one line per filter that holds a value (the value bound, never
// written into the text), the scope lines of the member's policy, dates as
// parameters, then grouping and ordering.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scope.h"
#include "platform/db/query.h"
#include "platform/util/datetime.h"

namespace balemo::ui {
class DBLookupComboBox;
}

namespace balemo::reports {

// The scope of a report: what stands in for an empty place filter, the
// places chosen and the statement's columns for them.
using core::ScopeChoice;
using core::ScopeColumns;
using core::ScopePolicy;

class Statement {
 public:
  // Closes the query and clears its text and parameters.
  explicit Statement(db::Query& q);

  // A fixed line, as it stands.
  Statement& Line(std::string_view text);
  // "and <column> = :<param>" with the value bound, when the value is not blank.
  Statement& Equals(std::string_view column, const std::string& value);
  // "and <column> like :<param>" matching the typed text anywhere, literally.
  Statement& Contains(std::string_view column, const std::string& text);
  // "and (<a> like :<param> or <b> like :<param>)": the text in either column.
  Statement& ContainsEither(std::string_view a, std::string_view b, const std::string& text);
  // "and <column> in (...)" over bound values; an empty list selects no row.
  Statement& In(std::string_view column, const std::vector<std::string>& values);
  // The scope lines of a policy for the chosen filters: a chosen value as
  // Equals, an empty one by the user's access list of the policy.
  Statement& Scope(ScopePolicy policy, const ScopeChoice& chosen, const ScopeColumns& columns = {});
  // A date parameter named in a fixed line (":dfecha").
  Statement& Date(const std::string& name, const DateTime& d);

  db::Query& query() { return q_; }
  void Open();
  int64_t Exec();

 private:
  std::string NextParam();
  db::Query& q_;
  int params_ = 0;
};

// Empties a look-up box and opens its list q again over a dimension view
// (bi_divisiones, bi_vendedores, ...): the rows of the company and the
// division given, every row of a level left blank, ordered by `order`.
void OpenDimension(ui::DBLookupComboBox& box, db::Query& q, std::string_view view, const ScopeChoice& of,
                   std::string_view order);

// What an audit row keeps of the statement a report read.
using db::TextWithValues;

}  // namespace balemo::reports
