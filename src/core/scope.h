#pragma once
// The places a statement keeps to: the company, division, location and
// warehouse chosen, and for each empty one what a policy puts in its place
// (the user's own list, the session's company, or nothing), as conditions
// whose values are bound.
#include <cstdint>
#include <string>
#include <vector>

namespace balemo::db {
class Query;
}

namespace balemo::core {

class TUniMainModule;

// What stands in for an empty company, division, location or warehouse filter.
enum class ScopePolicy : uint8_t {
  UserCompanies,                         // the user's companies
  UserCompaniesDivisionsLocations,       // ... and the user's divisions and locations
  SessionCompanyUserDivisionsLocations,  // the session company, the user's divisions and locations
  SessionCompanyUserWarehouses,          // the session company, the user's warehouses
  SessionCompany,                        // the session company, no list
  ChosenOnly,                            // what is chosen; nothing when empty
  ChosenCompany,                         // a company must be chosen
};

// The scope filters as chosen on the form (blank: none chosen).
struct ScopeChoice {
  std::string cia{}, div{}, loc{}, alm{};
  bool operator==(const ScopeChoice&) const = default;
};

// The statement's columns for the scope (with the member's table alias); a
// column left empty is not filtered.
struct ScopeColumns {
  std::string cia = "cia_codigo", div = "div_codigo", loc = "loc_codigo", alm = "alm_codigo";
};

// One condition of a scope: the column equal to one chosen value, or within
// a list of values (an empty list: no row).
struct ScopeCondition {
  std::string column;
  std::vector<std::string> values;
  bool list = false;
};

// The conditions of a policy for a choice; "Seleccione la compañía" is
// refused when the policy needs a company and none is chosen.
std::vector<ScopeCondition> ScopeConditions(TUniMainModule& m, ScopePolicy policy, const ScopeChoice& chosen,
                                            const ScopeColumns& columns = {});

// Adds the conditions to a statement being written ("and ..." lines), every
// value bound under a parameter of its own.
void AddScope(db::Query& q, ScopePolicy policy, const ScopeChoice& chosen, const ScopeColumns& columns = {});
// The same for the session `m` (a statement written outside its events).
void AddScope(db::Query& q, TUniMainModule& m, ScopePolicy policy, const ScopeChoice& chosen,
              const ScopeColumns& columns = {});

}  // namespace balemo::core
