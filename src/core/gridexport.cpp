#include "core/gridexport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/db/query.h"
#include "platform/report/columns.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::core {

namespace {
using ShownKind = ui::PivotShown::RowKind;

// Screen pixels to the layout's millimetres, and the gap that keeps a
// right-aligned column's edge apart from the next column's start.
constexpr double kExportMmPerPixel = 0.25, kExportGapMm = 3, kExportLineMm = 5;
constexpr double kExportAmountMm = 25;  // "-9,999,999.99" in bold

bool IsExportTotalRow(ShownKind k) { return k == ShownKind::Subtotal || k == ShownKind::GrandTotal; }
}  // namespace

ui::PivotShown ShownRows(db::Query& q, const std::vector<ExportColumn>& columns) {
  ui::PivotShown s;
  ui::PivotShown::Row header;
  header.kind = ShownKind::Header;
  std::vector<util::DisplayMask> masks;
  for (const ExportColumn& c : columns) {
    ui::PivotShown::Cell cell;
    cell.text = c.title;
    header.cells.push_back(std::move(cell));
    s.widths.push_back(c.width);
    masks.push_back(c.mask.empty() ? util::DisplayMask() : util::DisplayMask::AsNumber(c.mask));
  }
  s.rows.push_back(std::move(header));
  if (!q.Active()) return s;
  std::vector<int> index(columns.size(), -1);  // -1: the query lacks the column, shown empty
  for (size_t k = 0; k < columns.size(); ++k)
    for (int i = 0; i < q.FieldCount() && index[k] < 0; ++i)
      if (util::Lower(q.FieldName(i)) == util::Lower(columns[k].field)) index[k] = i;
  for (int r = 0; r < q.RecordCount(); ++r) {
    ui::PivotShown::Row row;
    for (size_t k = 0; k < columns.size(); ++k) {
      ui::PivotShown::Cell cell;
      if (index[k] >= 0) {
        const db::Value& v = q.Cell(r, index[k]);
        if (!columns[k].mask.empty() && !v.IsNull() && masks[k].HidesNumbers()) {
          // A column whose mask hides its figures ("*") exports the mask's
          // text, never the number behind it.
          cell.text = masks[k].Format(v.AsFloat());
        } else if (!columns[k].mask.empty() && !v.IsNull()) {
          cell.isNumber = true;
          cell.value = v.AsFloat();
          cell.format = columns[k].mask;
          cell.text = masks[k].Format(cell.value);
        } else {
          cell.text = util::FormatValue(v);
        }
      }
      row.cells.push_back(std::move(cell));
    }
    s.rows.push_back(std::move(row));
  }
  return s;
}

struct GridReport::Parts {
  report::Report r;
  report::MemoryRows rows;
  std::vector<ShownKind> kinds;
};

GridReport::GridReport(const std::vector<std::string>& titleLines, const ui::PivotShown& shown)
    : parts_(std::make_unique<Parts>()) {
  report::Report& r = parts_->r;
  r.page = report::PageSetup::LetterLandscape();

  // A column is a number column when any of its cells holds a number; its
  // format is that of its first number. A screen format without decimals
  // (a pivot's "0,0") that shows any amount with cents keeps the cents in
  // the sheet, in every column of that format.
  const size_t columns = shown.widths.size();
  std::vector<std::string> formats(columns);
  std::vector<bool> numeric(columns, false);
  std::set<std::string> withCents;
  for (const auto& row : shown.rows)
    for (size_t c = 0; c < row.cells.size() && c < columns; ++c) {
      const auto& cell = row.cells[c];
      if (!cell.isNumber) continue;
      if (!numeric[c]) numeric[c] = true, formats[c] = cell.format;
      if (cell.format.find('.') == std::string::npos && std::fabs(cell.value - std::round(cell.value)) > 1e-9)
        withCents.insert(cell.format);
    }
  for (std::string& f : formats)
    if (withCents.count(f)) f = "#,0.00";

  // The grid's columns as wide as on screen, a number column at least as
  // wide as the widest amount; the page widens when they pass it.
  const ui::PivotShown::Row* titles = nullptr;
  for (const auto& row : shown.rows)
    if (row.kind == ShownKind::Header) titles = &row;
  std::vector<report::Column> cols;
  std::vector<std::string> names;
  double width = 0;
  for (size_t c = 0; c < columns; ++c) {
    names.push_back("c" + std::to_string(c));
    double w = shown.widths[c] * kExportMmPerPixel;
    if (numeric[c]) w = std::max(w, kExportAmountMm);
    width += w + (c ? kExportGapMm : 0);
    cols.push_back({.field = names.back(),
                    .title = titles && c < titles->cells.size() ? titles->cells[c].text : "",
                    .width = w,
                    .mask = numeric[c] ? formats[c] : "",
                    .align = numeric[c] ? report::Align::Right : report::Align::Left});
  }
  const double printable = r.page.width - r.page.marginLeft - r.page.marginRight;
  if (width > printable) r.page.width += width - printable;
  parts_->rows.SetColumns(names);
  const report::Columns list(std::move(cols), std::max(width, printable), 0, kExportGapMm);

  double top = 0;
  r.title.pushBelowWrapped = true;
  for (const std::string& line : titleLines) {
    r.title.AddLabel(line, 0, top, list.Right(), kExportLineMm).Wrap();
    top += kExportLineMm;
  }
  top += 2;
  for (const auto& row : shown.rows) {
    if (row.kind == ShownKind::Header) {
      // Under the title lines rather than in a page header, which the sheet
      // would put first; the last header row titles the columns.
      if (&row == titles) {
        list.AddTitles(r.title, top, kExportLineMm);
      } else {
        for (size_t c = 0; c < columns && c < row.cells.size(); ++c)
          if (!row.cells[c].text.empty()) list.AddLabel(r.title, names[c], row.cells[c].text, top).Bold().Wrap();
      }
      top += kExportLineMm;
      continue;
    }
    std::vector<db::Value> values;
    for (size_t c = 0; c < columns; ++c) {
      const ui::PivotShown::Cell* cell = c < row.cells.size() ? &row.cells[c] : nullptr;
      if (!cell || (!cell->isNumber && cell->text.empty()))
        values.emplace_back();
      else if (cell->isNumber)
        values.emplace_back(cell->value);
      else
        values.emplace_back(cell->text);
    }
    parts_->rows.Add(std::move(values));
    parts_->kinds.push_back(row.kind);
  }
  list.AddValues(r.detail, 0, kExportLineMm);
  r.detail.beforePrint = [this](report::PrintContext& ctx) {
    const bool bold = ctx.HasRow() && IsExportTotalRow(parts_->kinds[static_cast<size_t>(ctx.row())]);
    for (auto& e : ctx.band().elements) e->font.bold = bold;
  };
  r.SetData(&parts_->rows);
}

GridReport::~GridReport() = default;

report::Report& GridReport::Report() { return parts_->r; }

void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines,
                   const ui::PivotShown& shown) {
  GridReport g(titleLines, shown);
  g.Report().name = name;
  std::string path;
  ui::NewCacheFileUrl(report::Extension(report::OutputFormat::Xlsx), &path);
  report::RenderOptions opts;
  opts.title = name;
  try {
    report::Render(g.Report(), report::OutputFormat::Xlsx, path, opts);
  } catch (...) {
    std::remove(path.c_str());  // the reserved name stays empty otherwise
    throw;
  }
  ui::SendFile(path, name + ".xlsx");
}

void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines,
                   const ui::PivotGrid& grid) {
  ExportToExcel(name, titleLines, grid.Shown());
}

void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines, db::Query& q,
                   const std::vector<ExportColumn>& columns) {
  ExportToExcel(name, titleLines, ShownRows(q, columns));
}

}  // namespace balemo::core
