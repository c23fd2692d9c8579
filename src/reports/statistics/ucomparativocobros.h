#pragma once
// "Comparativo de cobros": the receipts applied in receivables, with their
// late charges, by company, branch, customer group and collector, per
// calendar interval, with the previous year's applied amount on request.
#include "platform/ui/captioned.h"
#include "reports/statistics/comparativeform.h"

namespace balemo::reports {

class Tfcomparativocobros : public TComparativeForm {
 public:
  Tfcomparativocobros();

  ui::Captioned<ui::DBLookupComboBox> dblcobrador{&pnlfiltro, "dblcobrador", "lblcobrador", "Cobrador"};
  ui::Captioned<ui::DBLookupComboBox> dblgrupo{&pnlfiltro, "dblgrupo", "lblgrupo", "Grupo"};

  db::Query qrycobrador;
  db::Query qrygrupo;

  void UniFormCreate() override;
  void dblcompaniaChange() override;
  // Branches of the chosen company; none before a company is chosen.
  void opendivisiones() override;

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadFilters(Statement& s) override;
  void DataFields(ui::PivotGrid& g, const ComparativeGrid& desc, const std::string& year,
                  const std::string& previousYear, bool anterior) override;

 private:
  void OpenLists();
};

Tfcomparativocobros& fcomparativocobros();

}  // namespace balemo::reports
