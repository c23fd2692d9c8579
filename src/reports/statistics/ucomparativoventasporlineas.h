#pragma once
// "Comparativo de ventas por lineas": amounts and quantities of the sales
// lines by product line, sub-line, branch and salesperson. Works as the sales
// comparative; it adds the article's line and sub-line, the quantities, and
// keeps the branch, salesperson, sale type and interval in pnlmas.
#include "platform/ui/captioned.h"
#include "reports/statistics/ucomparativoventas.h"

namespace balemo::reports {

class Tfcomparativoventasporlineas : public Tfcomparativoventas {
 public:
  Tfcomparativoventasporlineas();

  ui::Captioned<ui::DBLookupComboBox> dbllinea{&pnlfiltro, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{&pnlfiltro, "dblsublinea", "lblsublinea", "SubLinea"};

  db::Query qrylineas;
  db::Query qrysublineas;

  void dbllineaChange();
  void openLineas();
  void openSubLineas();

 protected:
  std::string YearSelect(bool previous, const std::string& range) const override;
  void ReadTail(Statement& s) override;
  void DataFields(ui::PivotGrid& g, const ComparativeGrid& desc, const std::string& year,
                  const std::string& previousYear, bool anterior) override;
};

Tfcomparativoventasporlineas& fcomparativoventasporlineas();

}  // namespace balemo::reports
