/*
 * Nests the salesperson group inside the company group, fills the detail with the list's values
 * and returns the inner group, so callers can extend its footer.
 */
#include "reports/sales/filterreportform.h"

#include "reports/common/pageheader.h"

namespace balemo::reports {

report::Group& AddSalespersonGroups(report::Report& r, const report::Columns& list, const std::string& from) {
  r.AddGroup("cia_codigo");
  auto& ven = r.AddGroup("ven_codigo");
  AddGroupHeading(ven.header, "VENDEDOR:", 22, {{"ven_codigo", 16}, {"ven_nombre", 0}}, 1, kSalesPageWidth);
  list.AddValues(r.detail, 0);
  // A column starting at 120 gets a rule 83.2 long, ending at the page's right edge (203.2).
  const double left = list.Left(from);
  ven.footer.AddLine(left, 0, kSalesPageWidth - left);
  return ven;
}

}  // namespace balemo::reports
