// XLSX output through libxlsxwriter: the bands of the report become sheet
// rows in print order (page header once at the top), each text element a
// cell in the column its horizontal position falls in; numbers and dates stay
// numbers with their display mask as the cell's number format. Rows stream to
// disk (constant-memory mode), so long reports need little memory.
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/report/engine.h"
#include "platform/report/output_file.h"
#include "platform/report/render.h"
#include "platform/util/format.h"
#include "platform/util/utf8.h"

namespace balemo::report {
namespace detail {
namespace {

constexpr double kSameColumnMm = 2.0;  // anchors closer than this share a column
constexpr double kSameRowMm = 1.5;     // elements whose tops are closer share a row
constexpr double kWidestColumn = 255;  // Excel's limit, in characters

bool IsTextKind(ElementKind k) {
  return k == ElementKind::Label || k == ElementKind::Field || k == ElementKind::Calc ||
         k == ElementKind::Variable || k == ElementKind::System;
}

double Anchor(Align align, double left, double width) {
  if (width <= 0) return left;
  if (align == Align::Right) return left + width;
  if (align == Align::Center) return left + width / 2;
  return left;
}

// Elements of a column list stand at their column's left edge, title and
// values alike, whatever their alignment.
double AnchorOf(const Element& e) { return e.columnList ? e.left : Anchor(e.align, e.left, e.width); }

void CollectAnchors(const Report& r, std::vector<double>& out) {
  auto band = [&](const Band& b) {
    for (const auto& e : b.elements) {
      if (IsTextKind(e->kind)) out.push_back(AnchorOf(*e));
      if (e->subReport) CollectAnchors(*e->subReport, out);
    }
  };
  for (const Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary}) band(*b);
  for (const auto& g : r.groups) {
    band(g->header);
    band(g->footer);
  }
}

// Column positions: the anchors of all text elements, near ones merged.
std::vector<double> Columns(const Report& r) {
  std::vector<double> anchors;
  CollectAnchors(r, anchors);
  std::sort(anchors.begin(), anchors.end());
  std::vector<double> cols;
  for (double a : anchors)
    if (cols.empty() || a - cols.back() > kSameColumnMm) cols.push_back(a);
  if (cols.empty()) cols.push_back(0);
  return cols;
}

std::string SheetName(std::string name) {
  for (char& c : name)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos) c = '_';
  if (name.empty()) name = "Reporte";
  // At most 31 characters, cut on a character boundary.
  if (name.size() > 31) {
    size_t cut = 31;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

// A cell as written, for the layout check.
struct PlacedCell {
  lxw_row_t row;
  size_t col;
  BandKind band;
  const Element* el;
  std::string text;
  std::string shown;  // as the sheet displays it, under its number format
  double fontSize;
};

// Whether a cell's text must fit its column: every value and label of the
// report's body, and the titles of its columns. The headings of the page
// (company, report title, dates) may run over the empty cells beside them.
bool MustFit(BandKind band, const Element* el) {
  if (el && el->columnTitle) return true;
  return band != BandKind::Title && band != BandKind::PageHeader && band != BandKind::PageFooter;
}

// The characters of a text's longest line.
size_t LongestLine(const std::string& text) {
  size_t longest = 0, start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    longest = std::max(longest, util::Utf8Length(text.substr(start, end - start)));
  return std::max(longest, util::Utf8Length(text.substr(start)));
}

// The width a text takes in a sheet column, in Excel's units (the width of
// a digit of the 11-point default font), with a margin for capitals and
// bold type.
double SheetWidth(const std::string& shown, double fontSize) {
  return static_cast<double>(LongestLine(shown)) * 1.2 * fontSize / 11.0 + 1.5;
}

class XlsxSink : public Sink {
 public:
  XlsxSink(lxw_workbook* wb, lxw_worksheet* ws, const FontTable& fonts, std::vector<double> columns,
           std::vector<PlacedCell>* record = nullptr)
      : wb_(wb), ws_(ws), fonts_(fonts), columns_(std::move(columns)), record_(record) {}

  // The widest text each column must show whole, in sheet units.
  const std::vector<double>& needed() const { return needed_; }

  bool typedValues() const override { return true; }
  void Begin(Engine& e) override {
    if (auto ph = e.PageBand(BandKind::PageHeader, 0)) Write(*ph);
  }
  void OpenGroup(const Group&, std::optional<BandInstance> header) override {
    if (header) Write(*header);
  }
  void CloseGroup(const Group&) override {}
  void Emit(BandInstance&& b) override { Write(b); }

 private:
  struct Cell {
    bool used = false;
    bool number = false;
    double value = 0;
    std::string text;
    std::string shown;  // a number as its format displays it
    lxw_format* format = nullptr;
  };

  int ColumnOf(const Item& it) const {
    const double a = it.el && it.el->columnList ? it.left : Anchor(it.align, it.left, it.width);
    auto pos = std::lower_bound(columns_.begin(), columns_.end(), a - kSameColumnMm / 2);
    if (pos == columns_.end()) --pos;
    if (pos != columns_.begin() && std::fabs(*(pos - 1) - a) < std::fabs(*pos - a)) --pos;
    return static_cast<int>(pos - columns_.begin());
  }

  lxw_format* Format(int font, Align align, const std::string& numFormat, bool wrap = false) {
    auto key = std::make_tuple(font, static_cast<int>(align) + (wrap ? 8 : 0), numFormat);
    auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    const Font& f = fonts_[font];
    lxw_format* fmt = workbook_add_format(wb_);
    if (f.bold) format_set_bold(fmt);
    if (f.italic) format_set_italic(fmt);
    if (f.underline) format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
    if (f.color != 0) format_set_font_color(fmt, f.color);
    format_set_font_size(fmt, f.size);
    if (align == Align::Right) format_set_align(fmt, LXW_ALIGN_RIGHT);
    if (align == Align::Center) format_set_align(fmt, LXW_ALIGN_CENTER);
    if (!numFormat.empty()) format_set_num_format(fmt, numFormat.c_str());
    if (wrap) format_set_text_wrap(fmt);
    formats_.emplace(key, fmt);
    return fmt;
  }

  // Fills a cell from an item; false when the item prints nothing.
  bool Fill(const Item& it, Cell& c) {
    if (it.typed) {
      const auto& raw = it.value.raw();
      switch (raw.index()) {
        case 0:
          return false;
        case 1:
        case 2:
        case 4:
          // A hidden figure goes out as the mask's text: the cell must not
          // hold the number the print does not show.
          if (it.mask->HidesNumbers()) {
            c.text = it.mask->Format(it.value);
            break;
          }
          c.number = true;
          c.value = ToNumberOrZero(it.value);
          if (raw.index() == 4 && it.mask->kind() != util::DisplayMask::Kind::Date) {
            // A date shown without a date mask keeps the screen's date text format.
            const bool time = std::get<DateTime>(raw).HasTime();
            c.format = Format(it.font, it.align, time ? "dd/mm/yyyy hh:mm:ss" : "dd/mm/yyyy");
            c.shown = util::FormatValue(it.value);
          } else {
            c.value = it.mask->Rounded(c.value);
            c.format = Format(it.font, it.align, it.mask->ExcelFormat());
            c.shown = it.mask->Format(it.value);
          }
          return true;
        default:
          c.text = it.mask->Format(it.value);
          break;
      }
    } else {
      c.text = it.deferred ? Engine::PageText(it, 1, 1) : it.text;
    }
    if (c.text.empty()) return false;
    c.format = Format(it.font, it.align, "", c.text.find('\n') != std::string::npos);
    return true;
  }

  void Write(const BandInstance& b) {
    std::vector<const Item*> items;
    for (const Item& it : b.items)
      if (IsTextKind(it.kind)) items.push_back(&it);
    if (items.empty()) return;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item* x, const Item* y) { return x->top < y->top; });
    size_t i = 0;
    while (i < items.size()) {
      const double rowTop = items[i]->top;
      std::vector<Cell> cells(columns_.size());
      std::vector<const Item*> from(columns_.size(), nullptr);
      for (; i < items.size() && items[i]->top < rowTop + kSameRowMm; ++i) {
        Cell c;
        if (!Fill(*items[i], c)) continue;
        size_t col = static_cast<size_t>(ColumnOf(*items[i]));
        if (cells[col].used && !cells[col].number && !c.number) {
          cells[col].text += " " + c.text;
          continue;
        }
        while (col < cells.size() && cells[col].used) ++col;
        if (col == cells.size()) cells.emplace_back(), from.emplace_back();
        c.used = true;
        cells[col] = std::move(c);
        from[col] = items[i];
      }
      // A text of several lines gets a row tall enough for them, or its
      // lines would run over the rows below.
      double height = 0;
      for (size_t col = 0; col < cells.size(); ++col) {
        if (!cells[col].used || cells[col].number) continue;
        const auto lines = std::count(cells[col].text.begin(), cells[col].text.end(), '\n');
        if (lines > 0) height = std::max(height, (lines + 1) * fonts_[from[col]->font].size * 1.3 + 2);
      }
      if (height > 0) worksheet_set_row(ws_, row_, height, nullptr);
      bool any = false;
      for (size_t col = 0; col < cells.size(); ++col) {
        const Cell& c = cells[col];
        if (!c.used) continue;
        any = true;
        const lxw_error err =
            c.number
                ? worksheet_write_number(ws_, row_, static_cast<lxw_col_t>(col), c.value, c.format)
                : worksheet_write_string(ws_, row_, static_cast<lxw_col_t>(col), c.text.c_str(), c.format);
        if (err == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
          throw ReportError("El reporte no cabe en una hoja de cálculo: pasa de " +
                            std::to_string(LXW_ROW_MAX) + " filas");
        if (err != LXW_NO_ERROR)
          throw ReportError(std::string("No se pudo escribir la hoja: ") + lxw_strerror(err));
        const std::string& shown = c.number ? c.shown : c.text;
        const double size = fonts_[from[col]->font].size;
        if (MustFit(b.band->kind, from[col]->el)) {
          if (needed_.size() <= col) needed_.resize(col + 1, 0);
          needed_[col] = std::max(needed_[col], SheetWidth(shown, size));
        }
        if (record_)
          record_->push_back({row_, col, b.band->kind, from[col]->el,
                              c.number ? util::FormatValue(from[col]->value) : c.text, shown, size});
      }
      if (any) ++row_;
    }
  }

  lxw_workbook* wb_;
  lxw_worksheet* ws_;
  const FontTable& fonts_;
  std::vector<double> columns_;
  std::map<std::tuple<int, int, std::string>, lxw_format*> formats_;
  lxw_row_t row_ = 0;
  std::vector<PlacedCell>* record_;
  std::vector<double> needed_;
};

void WriteXlsx(Report& r, const std::string& path, const RenderOptions& opts, std::vector<PlacedCell>* record,
               std::vector<double>* widths = nullptr) {
  detail::Engine::Validate(r);
  detail::OutputFile file(path);
  file.CloseStream();  // libxlsxwriter writes the file by name when the workbook closes
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(file.tempPath().c_str(), &options);
  if (!wb) file.Fail("no se pudo crear el libro");
  struct Closer {
    lxw_workbook* wb;
    bool closed = false;
    ~Closer() {
      if (!closed) workbook_close(wb);
    }
  } closer{wb};
  const std::string title = opts.title.empty() ? r.name : opts.title;
  lxw_worksheet* ws = workbook_add_worksheet(wb, detail::SheetName(title).c_str());
  if (!ws) file.Fail("no se pudo crear la hoja");
  if (!title.empty()) {
    lxw_doc_properties props{};
    props.title = const_cast<char*>(title.c_str());
    workbook_set_properties(wb, &props);
  }
  const std::vector<double> columns = detail::Columns(r);
  detail::FontTable fonts;
  detail::NominalMeasurer measurer(fonts);
  detail::XlsxSink sink(wb, ws, fonts, columns, record);
  detail::Engine(r, sink, measurer, fonts, opts.printTime).Run();
  // Column widths follow the gaps of the layout (Excel counts about two
  // millimetres per character), widened to the widest text each must show:
  // a number too wide for its column shows as "###". The columns are
  // written when the workbook closes, after the rows.
  const std::vector<double>& needed = sink.needed();
  for (size_t i = 0; i < std::max(columns.size(), needed.size()); ++i) {
    const double next = i + 1 < columns.size() ? columns[i + 1] : i < columns.size() ? columns[i] + 30 : 0;
    const double gap = i < columns.size() ? std::clamp((next - columns[i]) / 2.0, 4.0, 60.0) : 8.43;
    const double width = std::min(std::max(gap, i < needed.size() ? needed[i] : 0), detail::kWidestColumn);
    worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), width, nullptr);
    if (widths) widths->push_back(width);
  }
  closer.closed = true;
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) file.Fail(lxw_strerror(err));
  file.Commit();
}

bool IsValue(const Element& e) {
  return e.kind == ElementKind::Field || e.kind == ElementKind::Calc || e.kind == ElementKind::Variable;
}

}  // namespace
}  // namespace detail

void RenderXlsx(Report& r, const std::string& path, const RenderOptions& opts) {
  detail::WriteXlsx(r, path, opts, nullptr);
}

std::vector<std::string> XlsxLayoutProblems(Report& r, const RenderOptions& opts) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("balemo-check-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(&r)) + ".xlsx"))
          .string();
  std::vector<detail::PlacedCell> cells;
  std::vector<double> widths;
  detail::WriteXlsx(r, path, opts, &cells, &widths);
  std::filesystem::remove(path);
  // The titles of the lists, by sheet column.
  std::map<size_t, std::vector<const detail::PlacedCell*>> titles;
  for (const auto& c : cells)
    if (c.el && c.el->columnTitle) titles[c.col].push_back(&c);
  std::vector<std::string> out;
  auto name = [](size_t col) {
    std::string n;
    for (size_t v = col + 1; v > 0; v = (v - 1) / 26)
      n.insert(n.begin(), static_cast<char>('A' + (v - 1) % 26));
    return n;
  };
  // Every value, label and column title of the body shows whole: at least
  // one unit per character at its type size, or the sheet cuts a caption
  // and shows "###" for a figure.
  for (const auto& c : cells) {
    if (!detail::MustFit(c.band, c.el)) continue;
    const double least = static_cast<double>(detail::LongestLine(c.shown)) * c.fontSize / 11.0;
    const double width = c.col < widths.size() ? widths[c.col] : 8.43;
    if (width < least && width < detail::kWidestColumn)
      out.push_back("fila " + std::to_string(c.row + 1) + ", columna " + name(c.col) + ": \"" + c.shown +
                    "\" no cabe en su ancho (" + util::FloatToText(std::round(width * 10) / 10) + ")");
  }
  for (const auto& c : cells) {
    if (!c.el || !detail::IsValue(*c.el) || c.band == BandKind::PageHeader || c.band == BandKind::Title ||
        c.band == BandKind::PageFooter)
      continue;
    const std::string where =
        "fila " + std::to_string(c.row + 1) + ", columna " + name(c.col) + ": \"" + c.text + "\"";
    auto found = titles.find(c.col);
    if (found == titles.end()) {
      out.push_back(where + " no tiene título encima");
      continue;
    }
    if (c.el->columnList == 0 || c.el->column < 0) continue;
    bool own = false;
    for (const auto* t : found->second)
      own |= t->el->columnList == c.el->columnList && t->el->column == c.el->column;
    if (!own)
      out.push_back(where + " está bajo el título \"" + found->second.front()->text + "\", no bajo el suyo");
  }
  return out;
}

}  // namespace balemo::report
