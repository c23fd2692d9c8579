#pragma once
// A pivot grid: the rows of a data query summed into cells by a row axis and
// a column axis of one or more levels each. The database does the summing:
// Refresh() runs one grouped statement over the data query (its SQL wrapped
// as a sub-select, its parameters bound); the session keeps the cells and the
// totals; the browser gets a page of rows at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/groupedsource.h"

namespace balemo::db {
class Query;
}

namespace balemo::ui {

// Where totals stand: none, before or after what they total.
enum class TotalsPosition : uint8_t { None, First, Last };
enum class PivotOrder : uint8_t { Ascending, Descending };

// One level of an axis: the values of a column, each a row (or a column) of
// the grid.
struct PivotLevel {
  std::string field;
  std::string header;
  // Another column that orders this level's values (month names by "mes");
  // empty: the values order themselves.
  std::string orderField;
  PivotOrder order = PivotOrder::Ascending;
};

// A value shown in every cell.
struct PivotDataField {
  std::string field;
  std::string header;
  PivotAggregate aggregate = PivotAggregate::Sum;
  int width = 100;
  // A display mask of platform/util/format, but for its integer zeros: they
  // only group thousands ("0,0" shows 7 as "7").
  std::string format = "0,0";
  TextAlign align = TextAlign::Right;
};

// One axis: its levels (outermost first), the position of the subtotals of
// every level but the innermost, and the position of the grand total.
struct PivotAxis {
  std::vector<PivotLevel> levels;
  TotalsPosition subtotals = TotalsPosition::None;
  TotalsPosition grandTotals = TotalsPosition::Last;
};

// The grid as shown: header rows over the column axis, then one row per row
// value (and per subtotal and total). Exports and tests read this.
struct PivotShown {
  struct Cell {
    std::string text;       // as shown, with the field's format
    double value = 0;       // the number behind it
    bool isNumber = false;  // false for header and row-label cells and empty cells
    std::string format;     // the display mask of the text, from the data field's format
  };
  enum class RowKind : uint8_t { Header, Data, Subtotal, GrandTotal };
  struct Row {
    RowKind kind = RowKind::Data;
    std::vector<Cell> cells;  // row labels first, then one cell per column and data field
  };
  std::vector<Row> rows;
  std::vector<int> widths;  // one per cell of a row
};

class PivotGrid : public Control, public GroupedReader {
 public:
  PivotGrid(Control* parent, std::string name);

  void SetTitle(const std::string& v);
  const std::string& Title() const { return title_; }

  // The rows to sum; the grid reads its SQL text and parameters, and never
  // opens it itself.
  void SetDataSource(db::Query* q);
  db::Query* DataSource() const { return source_; }
  // Or a report's grouped result that other controls read too: the grid
  // asks it for its grouping when it opens and shows what it found.
  void SetDataSource(GroupedSource* s);

  PivotAxis& Rows() { return rows_; }
  PivotAxis& Columns() { return columns_; }
  const PivotAxis& Rows() const { return rows_; }
  const PivotAxis& Columns() const { return columns_; }

  std::vector<PivotDataField>& DataFields() { return data_; }
  const std::vector<PivotDataField>& DataFields() const { return data_; }
  PivotDataField& AddDataField(const std::string& field, const std::string& header,
                               PivotAggregate a = PivotAggregate::Sum);
  // Removes every data field after the first n.
  void KeepDataFields(size_t n);
  // Heads the figures with a row of their own even when there is only one,
  // for a grid whose figure's header says what its column axis does not.
  void SetDataHeadersAlways(bool v) { dataHeadersAlways_ = v; }

  // Rebuilds the cells: over a query, runs the grouped statement (an empty
  // or closed query shows no rows); over a grouped source, reads its
  // current result.
  void Refresh();
  void Request(GroupedSource& s) override;
  void Read(const GroupedSource& s) override;
  void Clear();

  // The user's sort of the row labels (the browser's header click): every
  // row level in that order.
  void SetRowOrder(PivotOrder o);
  // The order the rows are shown in: the user's, else the outermost level's.
  PivotOrder RowOrder() const;

  PivotShown Shown() const;
  // The text of one cell as shown (row and column over Shown().rows, header
  // rows included); empty outside the grid.
  std::string CellText(size_t row, size_t col) const;
  // Rows below the header: values, subtotals and grand total.
  size_t RowCount() const;

  // Rows per page sent to the browser; 0 sends all rows.
  void SetPageSize(int n);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool Fire(EventKind kind, int64_t arg) override;

 private:
  std::string title_;
  db::Query* source_ = nullptr;
  GroupedSource* shared_ = nullptr;
  std::unique_ptr<GroupedSource> own_;  // over source_
  // What the grid asked of its source.
  size_t grouping_ = 0;
  std::vector<size_t> figures_;
  PivotAxis rows_, columns_;
  std::vector<PivotDataField> data_;
  int pageSize_ = 100, page_ = 0;
  bool dataHeadersAlways_ = false;
  // The user's sort of the rows; unset, every row level keeps its own order.
  std::optional<PivotOrder> userRowOrder_;
  // What the last Refresh found, kept in the session.
  struct Grouped;
  std::shared_ptr<Grouped> grouped_;
  // Orders the grouped values and lays out the rows and columns shown.
  void Arrange();
};

}  // namespace balemo::ui
