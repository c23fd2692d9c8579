#pragma once
// "Reportes preconfigurados" of the general ledger: a statement of kind
// "mayor" month by month from the monthly account balances, optionally
// after an opening column of accumulated balances, as a pivot of lines
// down and month ends across.
#include "platform/ui/pivotgrid.h"
#include "reports/accounting/accountingform.h"

namespace balemo::reports::accounting {

// Each column is a month's balance as the ledger closes it, so a run ends on
// a month's last day (the current month's shows it to date).
inline constexpr const char* kSoloMesesCompletos =
    "Solo cuentan meses completos: la fecha fin debe ser el último día de un mes.";

class Tfreportescontablescomparativos : public TAccountingForm {
 public:
  Tfreportescontablescomparativos();

  ui::CheckBox chkacumulado{&pnlfiltro, "chkacumulado", "Incluir acumulados"};
  ui::Memo memtitle{this, "memtitle"};
  ui::PivotGrid pivotG{this, "pivotG"};
  // The result rows of the run (qrydatos, never opened itself) as the
  // database groups them for the pivot.
  ui::GroupedSource grouped;

  // The pivot as shown, to a spreadsheet named after the statement.
  void btnprintClick();

 protected:
  // Only whole months are computed: an end inside a month is refused, where
  // that month would otherwise drop out without a word.
  void CheckDates() const override;
  RunLog Compute(const StatementChoice& choice) override;
  void Display() override;
  bool Shows() const override { return grouped.Active() && !grouped.IsEmpty(); }
};

Tfreportescontablescomparativos& freportescontablescomparativos();

}  // namespace balemo::reports::accounting
