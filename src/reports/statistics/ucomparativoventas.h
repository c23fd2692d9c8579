#pragma once
// "Comparativo de ventas": net sales of the statistics locations by company,
// branch, salesperson, sale type and document type, per calendar interval,
// with the previous year on request. The reference member of the
// comparatives.
#include "platform/ui/captioned.h"
#include "reports/statistics/comparativeform.h"

namespace balemo::reports {

class Tfcomparativoventas : public TComparativeForm {
 public:
  Tfcomparativoventas();

  ui::Captioned<ui::ComboBox> cbtipoventa{MoreParent(), "cbtipoventa", "lbltipoventa", "Tipo de venta"};
  ui::Captioned<ui::DBLookupComboBox> dblvendedor{MoreParent(), "dblvendedor", "lblvendedor", "Vendedor"};

  db::Query qryvendedor;

  void UniFormCreate() override;
  void dbldivisionChange();
  void openvendedor();

 protected:
  // A comparative of the sales facts with other grids and a work table of
  // its own (the lines comparative).
  Tfcomparativoventas(std::string name, std::string caption, std::string_view prefix,
                      std::vector<ComparativeGrid> grids, bool more);
  // The salesperson v of a sales fact, and the sales that count: authorised,
  // of the statistics locations.
  static const char* const kSalespersonJoin;
  static const char* const kCountedSales;
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadFilters(Statement& s) override;
  void ReadTail(Statement& s) override;
};

Tfcomparativoventas& fcomparativoventas();

}  // namespace balemo::reports
