#pragma once
// "Comparativo de ingresos": the money entered in the cash registers by
// company, branch, cash box, payment means and document type, per calendar
// interval, with the previous year on request. Annulled lines never count,
// nor lines without a status; petty-cash boxes only when asked for.
#include "reports/statistics/comparativeform.h"

namespace balemo::reports {

class Tfcomparativoingresos : public TComparativeForm {
 public:
  Tfcomparativoingresos();

  ui::CheckBox cbcajachica{&pnlfiltro, "cbcajachica", "Considerar caja chica"};

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadFilters(Statement& s) override;
};

Tfcomparativoingresos& fcomparativoingresos();

}  // namespace balemo::reports
