/*
 * Builds and runs a filtered list over one view, as a LiveList describes it. The constructor lays
 * out the title bar, the filter and the grid; buscar then composes the select from the
 * description, the filter and the member's own conditions, and opens it through the row window.
 * Searches and the filter button both write the session flag that the menu timer reads, so a
 * change to either affects when the list refreshes by itself.
 */
#include "receivables/livemonitor.h"

#include "core/daterange.h"
#include "core/scope.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

namespace {

constexpr ui::LayoutMetrics kFilterRows{.top = 8, .labelWidth = 110, .controlWidth = 300};

}  // namespace

// The description is kept by reference, so the LiveList passed in must outlive the frame.
TLiveMonitorFrame::TLiveMonitorFrame(ui::Control* parent, std::string instanceName, const LiveList& shown,
                                     int extraRows)
    : ui::Frame(parent, std::move(instanceName)),
      list(&core::UniMainModule().dbConnection),
      lugares(&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation, kMonitorPlaces,
              core::PlacePicker::CompanyBox::Yes),
      shown_(shown) {
  pnltitulo.SetAlign(ui::Align::Top);
  pnltitulo.SetHeight(44);
  pnltitulo.SetCaption(shown_.caption);
  btnrefresh.SetBounds(10, 6, 100, 32);
  btnrefresh.SetIcon("refresh");
  btnfiltro.SetBounds(116, 6, 100, 32);
  btnfiltro.SetIcon("filter");
  UniButton2.SetAlign(ui::Align::Right);
  UniButton2.SetWidth(100);
  UniButton2.SetIcon("close");

  const int rowStep = kFilterRows.rowHeight + kFilterRows.rowGap;
  pnlfiltro.SetAlign(ui::Align::Top);
  // The panel grows by the same amount that the gap below reserves: with two extra rows, both take
  // 2 * rowStep. Changing one without the other would push the period rows out of the panel or
  // leave a blank band.
  pnlfiltro.SetHeight(230 + extraRows * rowStep);
  ui::Layout rows(kFilterRows);
  rows.Row(*lugares.compania).Row(lugares.division).Row(lugares.localidad);
  extraTop_ = rows.Top();
  if (extraRows > 0) rows.Gap(extraRows * rowStep);
  rows.Row(dtpinicio, 140).Row(dtpfin, 140).Row(chkfecha, 200);
  lugares.SetEmptyText("Todas");
  lugares.OpenNoneChosen();
  ShowServerToday(dtpinicio, dtpfin);

  UniDBGrid1.SetAlign(ui::Align::Client);
  UniDBGrid1.SetPageSize(100);
  filas.KeyFields = core::ListKey(shown_.source.kind);
  UniDBGrid1.SetDataSource(&filas);
  for (const auto& c : shown_.columns)
    UniDBGrid1.AddColumn(c.field, c.caption, c.width).Format = core::TMonitorForm::Mask(c.mask);

  btnrefresh.OnClick = ui::Bind(this, &TLiveMonitorFrame::btnrefreshClick);
  btnfiltro.OnClick = ui::Bind(this, &TLiveMonitorFrame::btnfiltroClick);
  UniButton2.OnClick = ui::Bind(this, &TLiveMonitorFrame::UniButton2Click);
}

ui::LayoutMetrics TLiveMonitorFrame::ExtraRows() const {
  ui::LayoutMetrics m = kFilterRows;
  m.top = extraTop_;
  return m;
}

void TLiveMonitorFrame::buscar() {
  core::TUniMainModule& m = core::UniMainModule();
  // No automatic refresh while this one runs, nor after it fails.
  if (chkfecha.Checked()) core::CheckDateRange(dtpinicio, dtpfin);
  // A search stopped by the date check leaves the flag as it was; one that throws after the next
  // line leaves it cleared.
  const bool drives = DrivesTimer();
  if (drives) m.*shown_.flag = false;
  db::Query& q = list;
  q.Close();
  const ReceivablesSource& source = shown_.source;
  const std::string order = ListOrder(source);
  // Key and order fields are read even when no column shows them, because the row window is given
  // both.
  std::vector<std::string> columns{shown_.keys, filas.KeyFields, order};
  for (const auto& c : shown_.columns) columns.emplace_back(c.field);
  q.SQL.SetText("select " + core::SelectColumns(columns) + " from " + source.view);
  // The constant condition lets each later line begin with "and", whether or not the period is
  // ticked.
  q.SQL.Add("where 1=1");
  if (chkfecha.Checked()) {
    q.SQL.Add(std::string("and ") + source.date + " between :dfecha and :hfecha");
    BindPeriod(q, dtpinicio, dtpfin);
  }
  for (const char* line : shown_.condition) q.SQL.Add(line);
  if (shown_.listed) AddPendingCondition(q, source.kind, source.kind.Action(shown_.listed));
  FilterConditions(q);
  core::AddScope(q, lugares.policy(), lugares.Value(), {.alm = ""});
  filas.OrderFields = order;
  filas.Open();
  // Amounts in the session's mask as it is now.
  for (const auto& c : shown_.columns)
    if (c.mask != core::MonitorMask::None)
      UniDBGrid1.SetColumnFormat(c.field, core::TMonitorForm::Mask(c.mask));
  if (drives) m.*shown_.flag = true;
  // Reached only when the list has opened without an exception, and after the flag is set again.
  Searched();
}

void TLiveMonitorFrame::btnfiltroClick() {
  pnlfiltro.SetVisible(!pnlfiltro.Visible());
  // Visible is read after the toggle: a click that hides the filter sets the flag, one that shows
  // it clears it. DrivesTimer is not consulted here.
  core::UniMainModule().*shown_.flag = !pnlfiltro.Visible();
}

}  // namespace balemo::receivables
