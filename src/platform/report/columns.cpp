/*
 * Computes the left edge and width of every column once, in the constructor, and then gives those
 * boxes to the elements it adds to bands. The Add methods create an element with zero left and
 * width, find the column by key or position, and let Place fill in the box, alignment, font size
 * and list id. Labels that span several columns go through Place too and then widen the box.
 * Layouts that don't fit and unknown keys raise ReportError.
 */
#include "platform/report/columns.h"

#include <atomic>
#include <cstdio>

#include "platform/report/engine.h"

namespace balemo::report {
namespace {

// Atomic, so lists built on different threads get different ids; the first id is 1.
std::atomic<int> lastList{0};

std::string Mm(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

Columns::Columns(std::vector<Column> cols, double rowWidth, double left, double gap)
    : cols_(std::move(cols)) {
  if (cols_.empty()) throw ReportError("La lista del reporte no tiene columnas");
  // Gaps lie only between columns: three columns with a 1.5 mm gap use 3 mm. The empty check above
  // must come first, as size() - 1 would wrap round.
  double fixed = gap * static_cast<double>(cols_.size() - 1);
  int flexible = 0;
  for (Column& c : cols_) {
    c.wrap = c.wrap || c.mask.empty();
    if (c.width < 0) throw ReportError("La columna \"" + c.title + "\" tiene un ancho negativo");
    fixed += c.width;
    flexible += c.width == 0;
  }
  const double rest = rowWidth - fixed;
  // Columns of width 0 must get at least 5 mm each. With a 190 mm row, widths 30, 40 and 0 and a
  // 1.5 mm gap, fixed is 73 and the open column gets 117.
  if (rest < 0 || (flexible > 0 && rest < 5.0 * flexible))
    throw ReportError("Las columnas del reporte miden " + Mm(fixed) + " mm y la fila " + Mm(rowWidth) +
                      " mm");
  double x = left;
  for (const Column& c : cols_) {
    const double w = c.width > 0 ? c.width : rest / flexible;
    left_.push_back(x);
    width_.push_back(w);
    x += w + gap;
  }
  id_ = ++lastList;
}

size_t Columns::Index(std::string_view key) const {
  // All fields are tried before any name, and all names before any title, so a field match in a
  // later column beats a title match in an earlier one.
  for (const auto& probe : {&Column::field, &Column::name, &Column::title})
    for (size_t i = 0; i < cols_.size(); ++i)
      if (!(cols_[i].*probe).empty() && detail::Lower(cols_[i].*probe) == detail::Lower(key)) return i;
  throw ReportError("La lista del reporte no tiene la columna \"" + std::string(key) + "\"");
}

double Columns::Span(std::string_view first, std::string_view last) const {
  const size_t a = Index(first), b = Index(last);
  return left_[b] + width_[b] - left_[a];
}

Element& Columns::Place(Element& e, size_t i) const {
  e.left = left_[i];
  e.width = width_[i];
  e.align = cols_[i].align;
  e.columnList = id_;
  e.column = static_cast<int>(i);
  // fontSize is read here, so changing it affects only elements placed afterwards.
  e.font.size = fontSize;
  return e;
}

void Columns::AddTitles(Band& b, double top, double height) const {
  for (size_t i = 0; i < cols_.size(); ++i) {
    Element& e = Place(b.AddLabel(cols_[i].title, 0, top, 0, height), i).Bold().Wrap();
    e.columnTitle = true;
  }
}

void Columns::AddValues(Band& b, double top, double height,
                        std::initializer_list<std::string_view> skip) const {
  for (size_t i = 0; i < cols_.size(); ++i) {
    const Column& c = cols_[i];
    if (c.field.empty()) continue;
    bool skipped = false;
    for (std::string_view k : skip) skipped |= Index(k) == i;
    if (skipped) continue;
    Element& e = Place(b.AddField(c.field, 0, top, 0, height), i).Mask(c.mask).Wrap(c.wrap);
    if (!c.name.empty()) e.Name(c.name);
  }
}

Element& Columns::AddTotal(Band& b, std::string_view key, double top, const Group* reset, CalcFunc func,
                           double height) const {
  const size_t i = Index(key);
  const Column& c = cols_[i];
  Element& e = Place(b.AddCalc(func, c.field, 0, top, 0, height, reset), i);
  // A count is a number of rows, so the column's mask, meant for its values, is left off.
  if (func != CalcFunc::Count) e.Mask(c.mask);
  return e;
}

Element& Columns::AddField(Band& b, std::string_view key, std::string field, double top,
                           double height) const {
  const size_t i = Index(key);
  return Place(b.AddField(std::move(field), 0, top, 0, height), i).Mask(cols_[i].mask).Wrap(cols_[i].wrap);
}

Element& Columns::AddLabel(Band& b, std::string_view key, std::string text, double top, double height) const {
  return Place(b.AddLabel(std::move(text), 0, top, 0, height), Index(key));
}

Element& Columns::AddVariable(Band& b, std::string_view key, std::string name, double top,
                              double height) const {
  const size_t i = Index(key);
  return Place(b.AddVariable(std::move(name), 0, top, 0, height), i).Mask(cols_[i].mask);
}

Element& Columns::AddLabelBefore(Band& b, std::string_view key, std::string text, double top,
                                 double height) const {
  const size_t i = Index(key);
  if (i == 0) throw ReportError("La columna \"" + std::string(key) + "\" no tiene columnas a su izquierda");
  Element& e = Place(b.AddLabel(std::move(text), 0, top, 0, height), 0);
  // Ends at the right edge of the column before `key`, without the gap. The label covers more than
  // column 0, hence the -1 below.
  e.width = left_[i - 1] + width_[i - 1] - left_[0];
  e.align = Align::Left;
  e.column = -1;
  return e;
}

Element& Columns::AddLabelAcross(Band& b, std::string_view first, std::string_view last, std::string text,
                                 double top, double height) const {
  const size_t a = Index(first);
  Element& e = Place(b.AddLabel(std::move(text), 0, top, 0, height), a);
  e.width = Span(first, last);
  e.align = Align::Left;
  e.column = -1;  // it belongs to no single column
  return e;
}

}  // namespace balemo::report
