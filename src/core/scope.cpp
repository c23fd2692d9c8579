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
  // Each level keeps to its chosen value; where the policy gives it a list,
  // an empty choice keeps to the list instead. A column the member does not
  // name is not filtered.
  std::string cia = chosen.cia;
  AccessLists lists;
  bool ciaList = false, divLocList = false, almList = false;
  switch (policy) {
    case ScopePolicy::UserCompanies:
      lists.cias = InListValues(m.gsciasusr);
      ciaList = true;
      break;
    case ScopePolicy::UserCompaniesDivisionsLocations:
      // The divisions and locations are those of the chosen company when
      // there is one, the session company's otherwise.
      lists = Chosen(chosen.cia) ? CompanyAccessLists(m, chosen.cia) : SessionAccessLists(m);
      ciaList = divLocList = true;
      break;
    case ScopePolicy::SessionCompanyUserDivisionsLocations:
      lists = SessionAccessLists(m);
      cia = m.gs_cia_codigo;
      divLocList = true;
      break;
    case ScopePolicy::SessionCompanyUserWarehouses:
      lists = SessionAccessLists(m);
      cia = m.gs_cia_codigo;
      almList = true;
      break;
    case ScopePolicy::SessionCompany:
      cia = m.gs_cia_codigo;
      break;
    case ScopePolicy::ChosenCompany:
      if (!Chosen(chosen.cia)) ui::Refuse("Seleccione la compañía");
      break;
    case ScopePolicy::ChosenOnly:
      break;
  }
  std::vector<ScopeCondition> out;
  const auto level = [&](const std::string& column, const std::string& value, bool orList,
                         const std::vector<std::string>& list) {
    if (column.empty()) return;
    if (Chosen(value))
      out.push_back({column, {value}, false});
    else if (orList)
      out.push_back({column, list, true});
  };
  level(columns.cia, cia, ciaList, lists.cias);
  level(columns.div, chosen.div, divLocList, lists.divs);
  level(columns.loc, chosen.loc, divLocList, lists.locs);
  level(columns.alm, chosen.alm, almList, lists.alms);
  return out;
}

void AddScope(db::Query& q, ScopePolicy policy, const ScopeChoice& chosen, const ScopeColumns& columns) {
  AddScope(q, UniMainModule(), policy, chosen, columns);
}

void AddScope(db::Query& q, TUniMainModule& m, ScopePolicy policy, const ScopeChoice& chosen,
              const ScopeColumns& columns) {
  int n = 0;
  for (const ScopeCondition& c : ScopeConditions(m, policy, chosen, columns)) {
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
