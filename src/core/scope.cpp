#include "core/scope.h"

#include "core/abort.h"
#include "core/accesslists.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::core {

namespace {

bool Chosen(const std::string& value) { return !util::IsBlank(value); }

}  // namespace

std::vector<ScopeCondition> ScopeConditions(TUniMainModule& m, ScopePolicy policy, const ScopeChoice& chosen,
                                            const ScopeColumns& columns) {
  std::vector<ScopeCondition> out;
  // A column the member does not name is not filtered.
  const auto equals = [&](const std::string& column, const std::string& value) {
    if (!column.empty() && Chosen(value)) out.push_back({column, {value}, false});
  };
  const auto chosenOr = [&](const std::string& column, const std::string& value,
                            const std::vector<std::string>& list) {
    if (column.empty()) return;
    if (Chosen(value))
      out.push_back({column, {value}, false});
    else
      out.push_back({column, list, true});
  };

  switch (policy) {
    case ScopePolicy::UserCompanies:
      chosenOr(columns.cia, chosen.cia, InListValues(m.gsciasusr));
      equals(columns.div, chosen.div);
      equals(columns.loc, chosen.loc);
      equals(columns.alm, chosen.alm);
      break;
    case ScopePolicy::UserCompaniesDivisionsLocations: {
      // The divisions and locations are those of the chosen company when
      // there is one, the session company's otherwise.
      const AccessLists lists =
          Chosen(chosen.cia) ? CompanyAccessLists(m, chosen.cia) : SessionAccessLists(m);
      chosenOr(columns.cia, chosen.cia, lists.cias);
      chosenOr(columns.div, chosen.div, lists.divs);
      chosenOr(columns.loc, chosen.loc, lists.locs);
      equals(columns.alm, chosen.alm);
      break;
    }
    case ScopePolicy::SessionCompanyUserDivisionsLocations: {
      const AccessLists lists = SessionAccessLists(m);
      equals(columns.cia, m.gs_cia_codigo);
      chosenOr(columns.div, chosen.div, lists.divs);
      chosenOr(columns.loc, chosen.loc, lists.locs);
      equals(columns.alm, chosen.alm);
      break;
    }
    case ScopePolicy::SessionCompanyUserWarehouses: {
      const AccessLists lists = SessionAccessLists(m);
      equals(columns.cia, m.gs_cia_codigo);
      equals(columns.div, chosen.div);
      equals(columns.loc, chosen.loc);
      chosenOr(columns.alm, chosen.alm, lists.alms);
      break;
    }
    case ScopePolicy::SessionCompany:
      equals(columns.cia, m.gs_cia_codigo);
      equals(columns.div, chosen.div);
      equals(columns.loc, chosen.loc);
      equals(columns.alm, chosen.alm);
      break;
    case ScopePolicy::ChosenCompany:
      if (!Chosen(chosen.cia)) ui::Refuse("Seleccione la compañía");
      [[fallthrough]];
    case ScopePolicy::ChosenOnly:
      equals(columns.cia, chosen.cia);
      equals(columns.div, chosen.div);
      equals(columns.loc, chosen.loc);
      equals(columns.alm, chosen.alm);
      break;
  }
  return out;
}

void AddScope(db::Query& q, ScopePolicy policy, const ScopeChoice& chosen, const ScopeColumns& columns) {
  int n = 0;
  for (const ScopeCondition& c : ScopeConditions(UniMainModule(), policy, chosen, columns)) {
    if (c.list && c.values.empty()) {
      // Nobody may see anything of it: a condition no row meets, still valid SQL.
      q.SQL.Add("and 1 = 0");
      continue;
    }
    std::string names;
    for (const std::string& v : c.values) {
      const std::string p = "lugar" + std::to_string(++n);
      names += (names.empty() ? ":" : ",:") + p;
      q.ParamByName(p).SetAsString(v);
    }
    q.SQL.Add("and " + c.column + (c.list ? " in (" + names + ")" : " = " + names));
  }
}

}  // namespace balemo::core
