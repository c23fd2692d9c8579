#pragma once
// Controls over a dataset: a paged grid and a look-up list. They read the
// query when an answer is written and send only what changed, so forms just
// reopen or move their queries.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/control.h"
#include "platform/ui/datafollower.h"
#include "platform/ui/widgets.h"

namespace balemo::ui {

// Colours of one cell (CSS colour texts); empty ones keep the grid's own.
struct CellColors {
  std::string background, text;
};

// A cell's look from its whole row: bold, a font size in points (0: the
// grid's), a text colour (CSS; empty: the grid's or Colors'), and blank
// to show no text at all.
struct CellStyle {
  bool bold = false;
  int fontSize = 0;
  std::string color;
  bool blank = false;
};

// The row a cell stands on, for a style that reads other columns.
struct GridRow {
  const db::Query& query;
  int row;
  // The row's value of a field; null when the query has no such field.
  db::Value operator[](const std::string& field) const;
};

struct GridColumn {
  std::string FieldName, Title;
  int Width = 100;
  bool Visible = true;
  // Numbers are right-aligned unless a column says otherwise.
  std::optional<TextAlign> Alignment;
  // Display text of a value (masks such as "#,0.00"); the value's text when empty.
  std::function<std::string(const db::Value&)> Format;
  // Colours of a cell from its value; none when unset.
  std::function<CellColors(const db::Value&)> Colors;
  // The cell's look from its row; none when unset.
  std::function<CellStyle(const GridRow&)> Style;
};

// The rows of a query, a page at a time; the current row is the query's.
// Of a page longer than kWindowRows the browser holds a window of rows
// around what it shows, and asks for another as the user scrolls: a page of
// a hundred thousand rows costs an answer of a hundred.
class DBGrid : public Control {
 public:
  static constexpr int kWindowRows = 100;

  DBGrid(Control* parent, std::string name);
  void SetDataSource(db::Query* q);
  // A list that may hold a whole table: its rows are read a window at a time
  // and the grid's query is the window's.
  void SetDataSource(db::RowWindow* w);
  db::Query* DataSource() const { return query_; }
  // Without columns the grid shows every field under its own name.
  GridColumn& AddColumn(const std::string& field, const std::string& title, int width = 100);
  GridColumn* Column(const std::string& field);
  void SetColumnVisible(const std::string& field, bool v);
  void SetColumnTitle(const std::string& field, const std::string& title);
  void SetColumnFormat(const std::string& field, std::function<std::string(const db::Value&)> fmt);
  // Rows per page; 0 puts all rows on one page.
  void SetPageSize(int n);
  int PageSize() const { return pageSize_; }
  int Page() const { return page_; }
  // The rows the browser holds: the whole page, or the window of a long one.
  int FirstRowSent() const { return firstRow_; }
  int RowsSent() const { return shownCols_ > 0 ? static_cast<int>(cells_.size()) / shownCols_ : 0; }

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool Fire(EventKind kind, int64_t arg) override;
  void Poll() override;
  bool PollsOnlyInSight() const override { return true; }

 private:
  std::vector<GridColumn> columns_;
  db::Query* query_ = nullptr;
  db::RowWindow* rows_ = nullptr;
  DataFollower follower_{*this};
  int pageSize_ = 100, page_ = 0, total_ = 0, lastRec_ = -2;
  std::vector<std::string> titles_;
  std::vector<int> widths_;
  std::vector<std::string> aligns_;
  std::vector<std::string> cells_;   // the page shown, row-major over the shown columns
  std::vector<std::string> colors_;  // "background|text" per cell of the page; empty when no column colours
  std::vector<std::string>
      styles_;  // "b" (bold) and the font size, "b|10", per cell; empty when no column styles
  int shownCols_ = 0, firstRow_ = 0;
  int window_ = 0;  // the first row the browser asked for in a long page
  int pageFirst_ = 0, pageRows_ = 0;
};

// A drop-down list over a query: shows ListField, keeps KeyField.
class DBLookupComboBox : public ChangingControl {
 public:
  DBLookupComboBox(Control* parent, std::string name);
  void SetListSource(db::Query* q);
  void SetKeyField(const std::string& f);
  void SetListField(const std::string& f);
  // The list's query, the column it keeps and the one it shows, at once.
  void SetList(db::Query* q, const std::string& key, const std::string& shown) {
    SetListSource(q);
    SetKeyField(key);
    SetListField(shown);
  }
  // Choosing a key (by code or by the user) moves the list query to its row,
  // so a handler reads the chosen row's other columns from the query.
  const std::string& KeyValue() const { return key_; }
  void SetKeyValue(const std::string& key);
  // The list text of the chosen row; empty when nothing is chosen.
  std::string Text() const;
  void SetEmptyText(const std::string& v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;

 private:
  void Locate();
  db::Query* query_ = nullptr;
  DataFollower follower_{*this};
  std::string keyField_, listField_, key_, emptyText_;
  std::vector<std::pair<std::string, std::string>> items_;
};

// An edit over one field of a data source's current row. It takes typing only
// while the dataset is in edit or insert state (typing never starts an edit:
// the form's Edit or Insert does), and what is typed goes into the field at
// once, as the kind of value the column holds: a number column gets a number,
// a date column a date ("dd/mm/yyyy"), blank text a null. Text that is not a
// value of that kind is refused with a message at the edit, the field keeps
// its value and the edit shows it again. Its read-only state follows the
// dataset.
class DBEdit : public Edit {
 public:
  DBEdit(Control* parent, std::string name);
  void SetDataSource(db::DataSource* ds);
  void SetDataField(const std::string& field);
  const std::string& DataField() const { return field_; }
  // Read-only even while its row is edited (the key of a saved row).
  void SetLocked(bool v);
  bool Locked() const { return locked_; }

  bool TakesInput() const override;
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;

 private:
  db::Query* Bound() const;  // the dataset when it holds the field
  db::Value Typed(const db::Field& f, const std::string& text) const;
  db::DataSource* source_ = nullptr;
  DataFollower follower_{*this};
  std::string field_;
  bool locked_ = false;
};

// The standard data navigator: first, prior, next, last, insert, delete,
// edit, post, cancel and refresh over a data source, each button enabled only
// when its action makes sense for the dataset's state and position.
class DBNavigator : public Panel {
 public:
  DBNavigator(Control* parent, std::string name);
  void SetDataSource(db::DataSource* ds);
  db::DataSource* DataSource() const { return source_; }
  // Ask before deleting the current row.
  bool ConfirmDelete = true;

  // Buttons, named after the navigator ("UniDBNavigator1_post").
  Button btnFirst, btnPrior, btnNext, btnLast, btnInsert, btnDelete, btnEdit, btnPost, btnCancel, btnRefresh;

  // Sets the buttons' enabled state from the dataset now.
  void UpdateButtons();
  void Poll() override;

 private:
  db::Query& DataSet() const;  // DbError without a dataset
  db::DataSource* source_ = nullptr;
  DataFollower follower_{*this};
};

}  // namespace balemo::ui
