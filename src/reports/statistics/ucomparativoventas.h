#pragma once
// "Comparativo de ventas": net sales of the statistics locations by company,
// branch, salesperson, sale type and document type, per calendar interval,
// with the previous year on request. The reference member of the
// comparatives.
#include "reports/statistics/comparativeform.h"

namespace balemo::reports {

class Tfcomparativoventas : public TComparativeForm {
 public:
  Tfcomparativoventas();

  ui::Label lbltipoventa{&pnlfiltro, "lbltipoventa", "Tipo de venta"};
  ui::ComboBox cbtipoventa{&pnlfiltro, "cbtipoventa"};
  ui::Label lblvendedor{&pnlfiltro, "lblvendedor", "Vendedor"};
  ui::DBLookupComboBox dblvendedor{&pnlfiltro, "dblvendedor"};

  db::Query qryvendedor;

  void UniFormCreate() override;
  void dblcompaniaChange() override;
  void dbldivisionChange();
  void openvendedor();

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadFilters(Statement& s) override;
  void ReadTail(Statement& s) override;
};

Tfcomparativoventas& fcomparativoventas();

// The salespeople of the chosen company and division (either may be blank):
// the list the sales comparatives offer.
void OpenVendedores(db::Query& q, const std::string& cia, const std::string& div);

}  // namespace balemo::reports
