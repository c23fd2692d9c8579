/*
 * Gets the access lists of a user in two ways: by parsing the IN-list texts the session holds, or
 * by querying the views of the user's locations and warehouses for one company. CompanyAccessLists
 * chooses between them by comparing the company with the session's. Both ways parse the companies
 * from gsciasusr, as that list does not depend on the company asked for.
 */
#include "core/accesslists.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::core {

std::vector<std::string> InListValues(const std::string& inList) {
  std::vector<std::string> values;
  // Quoted values, embedded quotes doubled; anything outside quotes (the
  // parentheses, commas, NULL) is not a value.
  for (size_t i = 0; i < inList.size(); ++i) {
    if (inList[i] != '\'') continue;
    std::string v;
    // Both loops move the same index, so after the break it rests on the closing quote and the
    // outer loop steps past it. A text that ends before its closing quote still gives the value
    // gathered so far.
    for (++i; i < inList.size(); ++i) {
      if (inList[i] == '\'') {
        if (i + 1 < inList.size() && inList[i + 1] == '\'') {
          v += '\'';
          ++i;
        } else {
          break;
        }
      } else {
        v += inList[i];
      }
    }
    values.push_back(std::move(v));
  }
  return values;
}

std::string InListOrNothing(const std::string& inList) {
  return util::IsBlank(inList) ? std::string(TUniMainModule::kEmptyInList) : inList;
}

AccessLists SessionAccessLists(const TUniMainModule& m) {
  return {InListValues(m.gsciasusr), InListValues(m.gsdivsusr), InListValues(m.gslocsusr),
          InListValues(m.gsalmsusr)};
}

namespace {

// The SQL must name :cia_codigo and :usr_codigo and return `column`; the user is the signed-in
// one, whatever the company.
std::vector<std::string> Read(TUniMainModule& m, const std::string& sql, const std::string& cia,
                              const std::string& column) {
  db::Query q(&m.dbConnection);
  q.SQL.SetText(sql);
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
  q.Open();
  std::vector<std::string> values;
  for (; !q.Eof(); q.Next()) values.push_back(q.FieldByName(column).AsString());
  return values;
}

}  // namespace

AccessLists CompanyAccessLists(TUniMainModule& m, const std::string& cia) {
  if (cia == m.gs_cia_codigo) return SessionAccessLists(m);
  return StoredAccessLists(m, cia);
}

AccessLists StoredAccessLists(TUniMainModule& m, const std::string& cia) {
  AccessLists lists;
  lists.cias = InListValues(m.gsciasusr);
  // A division comes back once per location in this view, hence the distinct.
  lists.divs = Read(m,
                    "select distinct div_codigo from viewlocalidad_usuario\n"
                    "where cia_codigo = :cia_codigo and usr_codigo = :usr_codigo",
                    cia, "div_codigo");
  lists.locs = Read(m,
                    "select distinct loc_codigo from viewlocalidad_usuario\n"
                    "where cia_codigo = :cia_codigo and usr_codigo = :usr_codigo",
                    cia, "loc_codigo");
  lists.alms = Read(m,
                    "select distinct alm_codigo from viewalmacen_localidad_usuario\n"
                    "where cia_codigo = :cia_codigo and usr_codigo = :usr_codigo",
                    cia, "alm_codigo");
  return lists;
}

}  // namespace balemo::core
