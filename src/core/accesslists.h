#pragma once
// The companies, divisions, locations and warehouses a user may see: the
// session company's lists as the session holds them, or a chosen company's
// read for the signed-in user. Values for a bound "in (...)", or the text
// IN-list for the forms that still append one.
#include <string>
#include <vector>

namespace balemo::core {

class TUniMainModule;

struct AccessLists {
  std::vector<std::string> cias, divs, locs, alms;
};

// The values of an IN-list as the session holds it ("('01','0''2')");
// none for a blank list or the one that matches nothing.
std::vector<std::string> InListValues(const std::string& inList);
// The IN-list text to append, or the one that matches nothing when blank.
std::string InListOrNothing(const std::string& inList);

// The lists of the session company, as the session holds them.
AccessLists SessionAccessLists(const TUniMainModule& m);
// The lists of a company for the session user: the session's own when it is
// the session company, otherwise read from the database (the user's companies
// stay the same whatever the company).
AccessLists CompanyAccessLists(TUniMainModule& m, const std::string& cia);
// The lists of a company for the session user as the database holds them now,
// the session company's too (what a picker offers).
AccessLists StoredAccessLists(TUniMainModule& m, const std::string& cia);

}  // namespace balemo::core
