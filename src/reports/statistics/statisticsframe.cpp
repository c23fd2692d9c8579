/*
 * Lays out a filter band above a grid and gives derived frames the steps of a report over a
 * period. ShowToday fills both dates, CheckedPeriod reads them back, ShowIn ties a grid to a query
 * and CloseOn closes that query and hides the frame. The caller passes in both grid and query.
 */
#include "reports/statistics/statisticsframe.h"

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"

namespace balemo::reports {

StatisticsFrame::StatisticsFrame(ui::Control* parent, std::string instanceName, const Band& band)
    : Frame(parent, std::move(instanceName)),
      UniLabel1(&pnlfiltro, "UniLabel1", band.title),
      dtpfin(&pnlfiltro, band.dtpfin, band.lblfin, "Fecha fin") {
  pnlfiltro.SetAlign(ui::Align::Top);
  pnlfiltro.SetHeight(band.height);
  UniLabel1.SetBounds(8, 4, 300, 22);
  UniLabel1.SetFontBold(true);
  rgGrupo.SetBounds(8, 30, 390, 44);
  rgGrupo.SetItems(band.grupos);
  // One column per grouping keeps the choices in a single row.
  rgGrupo.SetColumns(static_cast<int>(band.grupos.size()));
  rgGrupo.SetItemIndex(0);
  dtpinicio.label.SetBounds(400, 30, 90, 20);
  dtpinicio.SetBounds(490, 30, 120, 24);
}

StatisticsFrame::Periodo StatisticsFrame::CheckedPeriod() const {
  core::CheckDateRange(dtpinicio, dtpfin);
  // Reached only when CheckDateRange lets the dates through; a box without a date then gives a
  // default DateTime.
  return {.desde = dtpinicio.AsDateTime().value_or(DateTime()),
          .hasta = dtpfin.AsDateTime().value_or(DateTime())};
}

void StatisticsFrame::ShowIn(ui::DBGrid& grid, db::Query& q, std::span<const ReportColumn> columns) {
  grid.SetAlign(ui::Align::Client);
  grid.SetDataSource(&q);
  AddColumns(grid, columns);
}

void StatisticsFrame::ShowToday() {
  const DateTime hoy = core::UniMainModule().ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
}

void StatisticsFrame::CloseOn(db::Query& q) {
  q.Close();
  Hide();
}

}  // namespace balemo::reports
