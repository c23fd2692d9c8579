#pragma once
// "Cartera de crédito": the open receivables balance of every company by
// company, branch, customer group, collector, document type and age band,
// the age bands across. No date range: the work table holds the whole
// portfolio and is built on the first run after the form opened; later
// runs only read it again with other filters.
#include "reports/statistics/collectorcomparativeform.h"

namespace balemo::receivables {

class Tfestadisticadecartera : public reports::TCollectorComparativeForm {
 public:
  Tfestadisticadecartera();

  // The grids keep the age bands across and their total as set when the
  // form was made; a run changes none of it.
  void showheader() override {}

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  // The whole portfolio, with no date and no parameter.
  void WorkTableSelect(db::Query& q) override;
  void ReadFilters(reports::Statement& s) override;
  // None: one row per open instalment is grouped whole by the database in
  // less time than six indexes take to build on every opening.
  std::string IndexColumns(size_t) const override { return {}; }
};

Tfestadisticadecartera& festadisticadecartera();

}  // namespace balemo::receivables
