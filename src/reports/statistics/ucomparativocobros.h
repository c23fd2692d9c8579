#pragma once
// "Comparativo de cobros": the receipts applied in receivables, with their
// late charges, by company, branch, customer group and collector, per
// calendar interval, with the previous year's applied amount on request.
#include "reports/statistics/collectorcomparativeform.h"

namespace balemo::reports {

class Tfcomparativocobros : public TCollectorComparativeForm {
 public:
  Tfcomparativocobros();

  // Branches of the chosen company; none before a company is chosen.
  void opendivisiones() override;

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadFilters(Statement& s) override;
  void DataFields(ui::PivotGrid& g, const ComparativeGrid& desc, const std::string& year,
                  const std::string& previousYear, bool anterior) override;
};

Tfcomparativocobros& fcomparativocobros();

}  // namespace balemo::reports
