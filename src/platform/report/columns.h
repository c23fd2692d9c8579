#pragma once
// A printed list declared as its columns: each column names its field, title,
// width, mask and alignment, and the positions follow from the widths. Titles,
// values and totals placed through the list share their column's box, so a
// title always stands over its values (on the page and in a spreadsheet) and
// no two columns can overlap or pass the row's width.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

namespace balemo::report {

struct Column {
  std::string field{};  // data column printed in the detail; empty: filled by handlers
  std::string title{};
  double width = 0;  // mm; 0 takes what the fixed columns leave of the row
  std::string mask{};
  Align align = Align::Left;
  // Long text continues on further lines instead of being cut; always so
  // for a column without a mask, whose text may be as long as its field.
  bool wrap = false;
  std::string name{};  // the value element's name, and the column's key when it has no field
};

class Columns {
 public:
  // Lays `cols` from `left` across `rowWidth` mm with `gap` mm between
  // neighbours. ReportError when the fixed widths leave no room for the
  // others or pass the row's width.
  Columns(std::vector<Column> cols, double rowWidth, double left = 0, double gap = 1.5);

  // Points of the titles, values and totals placed through the list.
  double fontSize = 8;

  size_t size() const { return cols_.size(); }
  const Column& operator[](size_t i) const { return cols_[i]; }
  // The column whose field, name or title is `key` (any case); ReportError
  // when there is none.
  size_t Index(std::string_view key) const;
  double Left(size_t i) const { return left_[i]; }
  double Width(size_t i) const { return width_[i]; }
  double Left(std::string_view key) const { return left_[Index(key)]; }
  double Width(std::string_view key) const { return width_[Index(key)]; }
  // From the left of `first` to the right of `last`.
  double Span(std::string_view first, std::string_view last) const;
  double Right() const { return left_.back() + width_.back(); }
  double RowLeft() const { return left_.front(); }

  // Every title, bold, at `top`.
  void AddTitles(Band& b, double top, double height = 5) const;
  // Every column that has a field, as the detail prints it, at `top`; the
  // columns named in `skip` stay out (a band that sums them instead).
  void AddValues(Band& b, double top, double height = 5,
                 std::initializer_list<std::string_view> skip = {}) const;
  // A total of the column's field, in its box with its mask and alignment.
  Element& AddTotal(Band& b, std::string_view key, double top, const Group* reset = nullptr,
                    CalcFunc func = CalcFunc::Sum, double height = 5) const;
  // A field, label or variable in the column's box, with its alignment.
  Element& AddField(Band& b, std::string_view key, std::string field, double top, double height = 5) const;
  Element& AddLabel(Band& b, std::string_view key, std::string text, double top, double height = 5) const;
  Element& AddVariable(Band& b, std::string_view key, std::string name, double top, double height = 5) const;
  // A label across every column left of `key`: the caption of a total.
  Element& AddLabelBefore(Band& b, std::string_view key, std::string text, double top,
                          double height = 5) const;
  // A label across the columns from `first` to `last`.
  Element& AddLabelAcross(Band& b, std::string_view first, std::string_view last, std::string text,
                          double top, double height = 5) const;

 private:
  Element& Place(Element& e, size_t i) const;

  std::vector<Column> cols_;
  std::vector<double> left_, width_;
  int id_ = 0;
};

}  // namespace balemo::report
