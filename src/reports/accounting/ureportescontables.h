#pragma once
// "Reportes preconfigurados" of the auxiliary ledger: a statement of kind
// "auxiliar" for a date range against the same range a year earlier, one
// row per line with both values and the variation, shown in a grid and
// printed through the output box.
#include <memory>

#include "core/uframesendto.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "reports/accounting/accountingform.h"

namespace balemo::reports::accounting {

class Tfreportescontables : public TAccountingForm {
 public:
  Tfreportescontables();

  ui::Panel pnlencabezado{this, "pnlencabezado"};
  ui::Panel pnlreporte{&pnlencabezado, "pnlreporte"};
  ui::Panel pnlcia{&pnlencabezado, "pnlcia"};
  ui::Panel pnlmes{&pnlencabezado, "pnlmes"};
  ui::Panel pnlactual{&pnlencabezado, "pnlactual"};
  ui::Panel pnlanterior{&pnlencabezado, "pnlanterior"};
  ui::Panel pnlvariacion{&pnlencabezado, "pnlvariacion"};
  ui::DBGrid dbgrid{this, "dbgrid"};
  core::Tfframesendto framesendto{this, "framesendto"};
  std::unique_ptr<report::Report> ppReport1;

  void showheader();
  void btnprintClick();

 protected:
  RunLog Compute(const StatementChoice& choice) override;
  void Display() override;

 private:
  report::QueryRows rows_;
};

// What the printed statement's page header says: the company or division,
// the statement, the range, and the titles of the two years' columns.
struct StatementHeading {
  std::string compania, reporte, fecha, actual, anterior;
};

// The printed statement over rows of qrydatos: the heading, then one line
// per row under the columns' titles, bold on a bold line, without figures on
// a heading line or a rejected one.
void LayoutAccountingStatement(report::Report& r, const StatementHeading& h);

// A grid cell's look on a statement row: a heading line shows only its
// text, a bold line is bold in size 10, a negative variation is red.
ui::CellStyle StatementCellStyle(const ui::GridRow& row, int column);

Tfreportescontables& freportescontables();

}  // namespace balemo::reports::accounting
