#pragma once
// An editable grid over a data source: the rows of the dataset, with the
// current row's cells typed into while the dataset is edited or inserted.
// Columns may offer a pick list, a check box over "S"/"N", a list whose first
// letter is stored, or a look-up that shows a list's description and stores
// its key; number columns are shown with a mask.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/ui/control.h"
#include "platform/ui/datafollower.h"
#include "platform/util/numberrule.h"

namespace balemo::ui {

// A number typed by a user: thousands commas are dropped and a blank reads as
// 0; nullopt when the text is no number.
std::optional<double> ParseTypedNumber(const std::string& text);

enum class ColumnKind : uint8_t {
  Text,
  Number,       // shown with Mask, typed as a number
  CheckBox,     // "S" checked, "N" not
  PickList,     // one of PickList, stored as it stands
  FirstLetter,  // one of PickList, stored as its first letter ("Activo" -> "A")
  LookUp,       // shows ListField of ListSource's row whose KeyField holds the value
};

struct EditColumn {
  std::string FieldName, Title;
  int Width = 100;
  ColumnKind Kind = ColumnKind::Text;
  bool ReadOnly = false;
  bool UpperCase = false;
  std::vector<std::string> PickList;
  std::string Mask;
  util::NumberRule Rule = util::kAmountColumn;  // what a number column takes
  db::Query* ListSource = nullptr;
  std::string KeyField, ListField;
};

class DBEditGrid : public Control {
 public:
  DBEditGrid(Control* parent, std::string name);
  void SetDataSource(db::DataSource* ds);
  db::DataSource* DataSource() const { return source_; }
  db::Query* DataSet() const;

  EditColumn& AddColumn(const std::string& field, const std::string& title, int width = 100,
                        ColumnKind kind = ColumnKind::Text);
  // A pick-list column (kind PickList, or FirstLetter when the stored value is the first letter).
  EditColumn& AddPickColumn(const std::string& field, const std::string& title,
                            std::vector<std::string> items, int width = 90,
                            ColumnKind kind = ColumnKind::PickList);
  // A number column shown with a mask ("#,0.00").
  EditColumn& AddNumberColumn(const std::string& field, const std::string& title, int width,
                              const std::string& mask);
  EditColumn& AddLookUpColumn(const std::string& field, const std::string& title, db::Query* list,
                              const std::string& keyField, const std::string& listField, int width = 150);
  EditColumn* Column(const std::string& field);
  const std::vector<EditColumn>& Columns() const { return columns_; }

  // Typing into a row in browse state starts editing it; otherwise the form's
  // Edit or Insert must come first and typing into a row at rest is ignored.
  bool AutoEdit = false;
  // Refuses, with the column's title, a number of the edited row that its
  // column's rule does not take (one set by code rather than typed).
  void CheckRow() const;
  // A read-only grid selects whole rows and takes no typing.
  void SetReadOnly(bool v);
  bool ReadOnly() const { return readOnly_; }
  // After a typed cell went into its field.
  Handler OnChange;

  // The row shown as being edited: the current row in edit state, the extra
  // last row (RecordCount) in insert state, -1 otherwise.
  int EditingRow() const;
  // What a cell shows (row as in EditingRow; col over the columns as added).
  std::string CellText(int row, int col) const;

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool TakesInput() const override { return true; }
  bool Fire(EventKind kind, int64_t arg) override;
  void Poll() override;
  bool PollsOnlyInSight() const override { return true; }

 private:
  const db::Value& RowValue(int row, int fieldIndex) const;
  std::string Display(const EditColumn& c, const db::Value& v) const;
  // The value a typed text stores in the column; nullopt when it cannot.
  std::optional<db::Value> Stored(const EditColumn& c, const std::string& text) const;
  void TypeCell(int row, int col, const std::string& text);

  db::DataSource* source_ = nullptr;
  DataFollower follower_{*this};  // the data source and the look-up lists
  std::vector<EditColumn> columns_;
  bool readOnly_ = false;
  // What the browser holds.
  std::string colsDump_;  // the column descriptions, as sent
  std::string colsKey_;   // what they were made from
  std::vector<std::vector<std::string>> rows_;
  int cur_ = -2, editing_ = -2;
};

}  // namespace balemo::ui
