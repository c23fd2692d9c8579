#pragma once
// The comparatives over receivables that narrow by the customer's collector
// and group besides the branch: the two look-ups after the branch on the
// filter panel, their lists over the chosen company's rows, or every row
// before a company is chosen.
#include <string>
#include <vector>

#include "platform/ui/captioned.h"
#include "reports/statistics/comparativeform.h"

namespace balemo::reports {

class TCollectorComparativeForm : public TComparativeForm {
 public:
  TCollectorComparativeForm(std::string name, std::string caption, std::string_view prefix,
                            std::vector<ComparativeGrid> grids, bool startOfMonth);

  ui::Captioned<ui::DBLookupComboBox> dblcobrador{&pnlfiltro, "dblcobrador", "lblcobrador", "Cobrador"};
  ui::Captioned<ui::DBLookupComboBox> dblgrupo{&pnlfiltro, "dblgrupo", "lblgrupo", "Grupo"};

  // The collectors and groups of the chosen company; no company is preset:
  // every list with every row.
  db::Query qrycobrador;
  db::Query qrygrupo;
};

}  // namespace balemo::reports
