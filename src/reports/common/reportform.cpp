/*
 * Holds the steps report forms repeat around their query: stopping on an empty result, masking
 * columns, exporting rows, choosing what to print and closing up. AddColumns and ExportGrid read
 * the same ReportColumn list, so the grid and the spreadsheet agree on fields, titles and masks.
 * PrintPanel keeps one callback per check box and runs the ticked ones on accept. ReportForm does
 * its cleaning up in the OnClose handler set by its constructor.
 */
#include "reports/common/reportform.h"

#include "core/gridexport.h"
#include "core/services_internal.h"
#include "core/umenu.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/format.h"

namespace balemo::reports {

void StopWhenEmpty(db::Query& q, EmptyResult how) {
  // Ignore returns even without rows, so a caller that uses it must cope with an empty query.
  if (!q.IsEmpty() || how == EmptyResult::Ignore) return;
  if (how == EmptyResult::Silent) ui::Abort();
  ui::Refuse(core::UniMainModule().mensajesistema("no hay registros"));
}

namespace {

std::string MaskText(Mask mask) {
  const core::TUniMainModule& m = core::UniMainModule();
  return mask == Mask::Amount ? m.gsFormat : mask == Mask::Cost ? m.gsFormatCosto : std::string();
}

bool ShowsNumbers(const std::string& mask) {
  return util::DisplayMask(mask).kind() == util::DisplayMask::Kind::Number;
}

}  // namespace

void AddColumns(ui::DBGrid& grid, std::span<const ReportColumn> columns) {
  for (const ReportColumn& c : columns) {
    auto& column = grid.AddColumn(c.field, c.title, c.width);
    if (c.mask != Mask::None) column.Format = core::detail::MaskFormatter(MaskText(c.mask));
  }
}

void ExportGrid(db::Query& q, std::span<const ReportColumn> columns, const std::string& fileName,
                const std::string& title) {
  ExportGrid(q, columns, fileName, std::vector<std::string>{title});
}

void ExportGrid(db::Query& q, std::span<const ReportColumn> columns, const std::string& fileName,
                const std::vector<std::string>& headingLines) {
  std::vector<core::ExportColumn> shownColumns;
  std::vector<size_t> hidden;
  for (const ReportColumn& c : columns) {
    std::string mask = MaskText(c.mask);
    // A mask that is not numeric, such as "*", hides the figure. The column is read without a mask
    // here and its cells are overwritten below. Every column is pushed, hidden or not, so an index
    // in hidden is valid for columns as well.
    if (!mask.empty() && !ShowsNumbers(mask)) {
      hidden.push_back(shownColumns.size());
      mask.clear();
    }
    shownColumns.push_back({c.field, c.title, c.width, mask});
  }
  ui::PivotShown shown = core::ShownRows(q, shownColumns);
  for (size_t r = 1; r < shown.rows.size(); ++r)
    for (size_t k : hidden) {
      auto& cell = shown.rows[r].cells[k];
      // An empty cell stays empty, so a null does not turn into a mask text.
      if (cell.text.empty()) continue;
      // The whole cell is reset before the text is set, so that no figure remains in its other
      // members.
      cell = {};
      cell.text = MaskText(columns[k].mask);
    }
  core::ExportToExcel(fileName, headingLines, shown);
}

void ShowDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

void ExpandMenuPanel() {
  if (auto* menu = ui::FindFormInstance<core::Tfmenu>()) menu->pnlmenu.SetCollapsed(false);
}

PrintPanel::PrintPanel(ui::Control* parent, std::string name) : Panel(parent, std::move(name)) {
  SetBounds(0, 0, 260, 120);
  SetBorder(true);
  SetCssClass("over");  // drawn over the form's fields, on a background of its own
  lbltitulo.SetBounds(8, 8, 240, 20);
  btnaceptar.SetBounds(8, 92, 100, 24);
  btncerrar.SetBounds(116, 92, 100, 24);
  btnaceptar.OnClick = ui::Bind(this, &PrintPanel::btnaceptarClick);
  btncerrar.OnClick = ui::Bind(this, &PrintPanel::btncerrarClick);
  Hide();
}

ui::CheckBox& PrintPanel::AddChoice(const std::string& name, const std::string& caption, bool checked,
                                    std::function<void()> exportIt) {
  auto check = std::make_unique<ui::CheckBox>(this, name, caption);
  check->SetChecked(checked);
  // Each choice adds 24 to the panel. The first box is at 32, with the buttons at 96 and a height
  // of 128; the second is at 56, with 120 and 152. The buttons thus keep 8 free below them.
  const int row = static_cast<int>(choices_.size());
  check->SetBounds(8, 32 + 24 * row, 240, 20);
  SetBounds(Left(), Top(), 260, 104 + 24 * (row + 1));
  btnaceptar.SetBounds(8, 72 + 24 * (row + 1), 100, 24);
  btncerrar.SetBounds(116, 72 + 24 * (row + 1), 100, 24);
  ui::CheckBox& ref = *check;
  // The box is owned through a pointer, so the returned reference stays valid when choices_ grows.
  choices_.push_back({std::move(check), std::move(exportIt)});
  return ref;
}

void PrintPanel::btnaceptarClick() {
  // Abort leaves by exception, so Hide is not reached. Each source is tested only if it was set;
  // with neither set, the exports run untested.
  if (data_ && (!data_->Active() || data_->IsEmpty())) ui::Abort();
  if (grouped_ && (!grouped_->Active() || grouped_->IsEmpty())) ui::Abort();
  for (Choice& c : choices_)
    if (c.check->Checked()) c.exportIt();
  Hide();
}

void PrintPanel::btncerrarClick() { Hide(); }

ReportForm::ReportForm(std::string name) : Form(std::move(name)) {
  OnClose = [this](ui::Control&, ui::CloseAction&) {
    // Closing is called when the form closes, not during construction, so a derived form's
    // override is reached. It runs while the queries are still open and can read them.
    Closing();
    for (db::Query* q : queries_) q->Close();
    if (expandMenu_) ExpandMenuPanel();
  };
}

// A second call replaces the list instead of adding to it. The queries are not owned and must
// still exist when the form closes.
void ReportForm::CloseOnExit(std::initializer_list<db::Query*> queries) { queries_.assign(queries); }

}  // namespace balemo::reports
