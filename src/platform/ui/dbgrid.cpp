/*
 * Shows a query's rows as a grid of editable cells and turns what the user types into field
 * values. On the way out, Poll converts values to text through RowValue and Display, compares them
 * with what was last kept and marks the changed groups, which WriteProps then writes from that
 * kept state. On the way in, AcceptsValue tests an event's numbers, ApplyValue moves the query or
 * hands over to TypeCell, and Stored converts the text back into a value. Rows are counted from
 * zero here while the query's RecNo counts from one, hence the many shifts by one.
 */
#include "platform/ui/dbgrid.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/names.h"
#include "platform/util/parse.h"

namespace balemo::ui {

namespace {
// One bit for each group that can be sent by itself: column descriptions, cell texts, the current
// and edited row, and the read-only and auto-edit flags. Moving the cursor therefore does not
// resend the cells.
constexpr uint32_t kCols = kOwnProp, kRows = kOwnProp << 1, kCursor = kOwnProp << 2, kMode = kOwnProp << 3;

// Position of a field by name, ignoring case, or -1 when the query lacks it; callers test for the
// negative before indexing. The sizes are compared first because std::equal gets no end for the
// second text.
int FieldIndex(const db::Query& q, const std::string& name) {
  for (int i = 0; i < q.FieldCount(); ++i) {
    const std::string& f = q.FieldName(i);
    // The casts matter: tolower is undefined for a negative char, which bytes above 127 become
    // where char is signed.
    if (f.size() == name.size() && std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return i;
  }
  return -1;
}

std::string FirstLetter(const std::string& s) { return s.empty() ? s : s.substr(0, 1); }

using util::Upper;

// The client's word for how a column edits; any other kind is plain text.
constexpr util::Named<ColumnKind> kKindNames[] = {{ColumnKind::Number, "num"},
                                                  {ColumnKind::CheckBox, "check"},
                                                  {ColumnKind::PickList, "pick"},
                                                  {ColumnKind::FirstLetter, "pick"},
                                                  {ColumnKind::LookUp, "lookup"}};
// PickList and FirstLetter share one word because the client offers full item texts for both;
// cutting to the first letter happens in Stored.
const char* KindName(ColumnKind k) { return util::NameOf(k, kKindNames, "text"); }

// RowValue returns a reference, so its "no value" answer needs an object that outlives the call.
const db::Value kNull;
}  // namespace

// An empty result means the text is not a number, and Stored passes that on as a refusal. Since
// blank counts as zero, emptying a number cell stores 0, not null.
std::optional<double> ParseTypedNumber(const std::string& text) {
  // A blank cell is zero; anything else is read as the screens read amounts.
  if (util::IsBlank(text)) return 0.0;
  return util::ParseAmount(text);
}

DBEditGrid::DBEditGrid(Control* parent, std::string name) : Control(parent, std::move(name), "dbeditgrid") {}

void DBEditGrid::SetDataSource(db::DataSource* ds) {
  source_ = ds;
  follower_.Follow(ds);
  Changed(kRows | kCursor);
}

db::Query* DBEditGrid::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

EditColumn& DBEditGrid::AddColumn(const std::string& field, const std::string& title, int width,
                                  ColumnKind kind) {
  EditColumn c;
  c.FieldName = field;
  c.Title = title;
  c.Width = width;
  c.Kind = kind;
  columns_.push_back(std::move(c));
  Changed(kCols | kRows);
  return columns_.back();
}

EditColumn& DBEditGrid::AddPickColumn(const std::string& field, const std::string& title,
                                      std::vector<std::string> items, int width, ColumnKind kind) {
  EditColumn& c = AddColumn(field, title, width, kind);
  c.PickList = std::move(items);
  return c;
}

// The mask shapes only the displayed text; with an empty one the number is written plainly. Typed
// text is parsed without regard to it.
EditColumn& DBEditGrid::AddNumberColumn(const std::string& field, const std::string& title, int width,
                                        const std::string& mask) {
  EditColumn& c = AddColumn(field, title, width, ColumnKind::Number);
  c.Mask = mask;
  return c;
}

// The list is read again at each Poll and whenever a cell is shown or typed, so it must stay valid
// as long as the column refers to it.
EditColumn& DBEditGrid::AddLookUpColumn(const std::string& field, const std::string& title, db::Query* list,
                                        const std::string& keyField, const std::string& listField,
                                        int width) {
  EditColumn& c = AddColumn(field, title, width, ColumnKind::LookUp);
  c.ListSource = list;
  c.KeyField = keyField;
  c.ListField = listField;
  return c;
}

// Matches the field name without regard to case and gives null when no column has it.
EditColumn* DBEditGrid::Column(const std::string& field) {
  DataChanged();  // the caller may change the column: the next answer reads the rows again
  for (auto& c : columns_)
    if (Upper(c.FieldName) == Upper(field)) return &c;
  return nullptr;
}

void DBEditGrid::SetReadOnly(bool v) { SetProp(readOnly_, v, kMode); }

// Zero-based row holding unsaved values, or -1 when nothing is being edited. A record being
// inserted is placed after the saved ones: with 3 records it is row 3, while editing RecNo 2 gives
// row 1.
int DBEditGrid::EditingRow() const {
  db::Query* q = DataSet();
  if (!q) return -1;
  if (q->State() == db::DataSetState::Edit) return q->RecNo() - 1;
  if (q->State() == db::DataSetState::Insert) return q->RecordCount();
  return -1;
}

const db::Value& DBEditGrid::RowValue(int row, int fieldIndex) const {
  db::Query* q = DataSet();
  if (!q || fieldIndex < 0) return kNull;
  // The edited row must be tested before the range check: a row being inserted equals RecordCount
  // and would otherwise be taken as outside the query. CurrentValue also gives the edits not yet
  // saved.
  if (row == EditingRow()) return q->CurrentValue(fieldIndex);
  if (row < 0 || row >= q->RecordCount()) return kNull;
  return q->Cell(row, fieldIndex);
}

// The inverse of Stored for most kinds: a stored value becomes the text the cell shows. A null
// check box reads as "N", so it looks unticked.
std::string DBEditGrid::Display(const EditColumn& c, const db::Value& v) const {
  if (v.IsNull()) return c.Kind == ColumnKind::CheckBox ? "N" : "";
  switch (c.Kind) {
    case ColumnKind::Number: {
      if (c.Mask.empty()) return util::FloatToText(v.AsFloat());
      return util::FormatFloat(c.Mask, v.AsFloat());
    }
    case ColumnKind::FirstLetter: {
      const std::string stored = Upper(v.AsString());
      // With the items "Activo" and "Baja", a stored "a" or "A" shows "Activo". The earliest match
      // wins, so items need different initials to be told apart; a value matching none is shown as
      // it is.
      for (const auto& item : c.PickList)
        if (!stored.empty() && Upper(FirstLetter(item)) == stored) return item;
      return v.AsString();
    }
    case ColumnKind::LookUp: {
      if (!c.ListSource || !c.ListSource->Active()) return "";
      const int k = FieldIndex(*c.ListSource, c.KeyField), l = FieldIndex(*c.ListSource, c.ListField);
      if (k < 0 || l < 0) return "";
      const std::string key = v.AsString();
      for (int r = 0; r < c.ListSource->RecordCount(); ++r)
        if (c.ListSource->Cell(r, k).AsString() == key) return c.ListSource->Cell(r, l).AsString();
      return "";
    }
    default:
      return v.AsString();
  }
}

std::string DBEditGrid::CellText(int row, int col) const {
  db::Query* q = DataSet();
  if (!q || !q->Active() || col < 0 || col >= static_cast<int>(columns_.size())) return "";
  const EditColumn& c = columns_[col];
  return Display(c, RowValue(row, FieldIndex(*q, c.FieldName)));
}

// Two kinds of emptiness differ here: nullopt means the text is refused, while a null Value is a
// valid answer that clears the field, as an empty pick or look-up does.
std::optional<db::Value> DBEditGrid::Stored(const EditColumn& c, const std::string& text) const {
  switch (c.Kind) {
    case ColumnKind::Number: {
      auto v = ParseTypedNumber(text);
      if (!v) return std::nullopt;
      return db::Value(*v);
    }
    case ColumnKind::CheckBox:
      if (text == "S" || text == "N") return db::Value(text);
      return std::nullopt;
    case ColumnKind::PickList:
    case ColumnKind::FirstLetter: {
      if (text.empty()) return db::Value();
      // The text must equal an item exactly. For FirstLetter, "Activo" is then stored as "A".
      for (const auto& item : c.PickList)
        if (item == text) return db::Value(c.Kind == ColumnKind::FirstLetter ? FirstLetter(item) : item);
      return std::nullopt;
    }
    case ColumnKind::LookUp: {
      if (text.empty()) return db::Value();
      if (!c.ListSource || !c.ListSource->Active()) return std::nullopt;
      const int k = FieldIndex(*c.ListSource, c.KeyField);
      if (k < 0) return std::nullopt;
      // For a look-up the text is the key, not the words shown. Returning the list's own cell
      // rather than the text keeps the key's type, so a numeric key stays a number.
      for (int r = 0; r < c.ListSource->RecordCount(); ++r)
        if (c.ListSource->Cell(r, k).AsString() == text) return c.ListSource->Cell(r, k);
      return std::nullopt;
    }
    default:
      return db::Value(c.UpperCase ? Upper(text) : text);
  }
}

// Brings the kept columns, rows and cursor up to date with the query and marks only the groups
// that differ. Without an active query the row count stays 0 and the cursor -1, which empties the
// grid.
void DBEditGrid::Poll() {
  db::Query* q = DataSet();
  for (const auto& c : columns_) follower_.Follow(c.ListSource);
  // The column descriptions are written out only when what goes into them
  // (titles, widths, kinds, pick and look-up lists) changed.
  std::string key;
  // The length prefix keeps neighbouring texts apart: "ab","c" gives "2:ab1:c" and "a","bc" gives
  // "1:a2:bc", where plain joining would make both "abc" and hide the change.
  auto add = [&key](const std::string& text) {
    key.append(std::to_string(text.size())).append(":").append(text);
  };
  for (const auto& c : columns_) {
    add(c.Title);
    key.append(std::to_string(c.Width))
        .append(KindName(c.Kind))
        .append(c.ReadOnly ? "r" : "w")
        .append(c.UpperCase ? "u" : "n");
    if (c.Kind == ColumnKind::PickList || c.Kind == ColumnKind::FirstLetter)
      for (const auto& item : c.PickList) add(item);
    if (c.Kind == ColumnKind::LookUp && c.ListSource && c.ListSource->Active()) {
      const int k = FieldIndex(*c.ListSource, c.KeyField), l = FieldIndex(*c.ListSource, c.ListField);
      // A missing key or list field gives a negative index, which ends the loop before any cell is
      // read. The JSON loop further down uses the same condition, so key and description cover the
      // same items.
      for (int r = 0; k >= 0 && l >= 0 && r < c.ListSource->RecordCount(); ++r) {
        add(c.ListSource->Cell(r, k).AsString());
        add(c.ListSource->Cell(r, l).AsString());
      }
    }
    key.append("|");
  }
  if (key != colsKey_) {
    colsKey_ = std::move(key);
    nlohmann::json cols = nlohmann::json::array();
    for (const auto& c : columns_) {
      nlohmann::json d = {{"t", c.Title}, {"w", c.Width}, {"k", KindName(c.Kind)}, {"ro", c.ReadOnly}};
      if (c.Kind == ColumnKind::PickList || c.Kind == ColumnKind::FirstLetter) d["items"] = c.PickList;
      if (c.Kind == ColumnKind::LookUp) {
        nlohmann::json items = nlohmann::json::array();
        if (c.ListSource && c.ListSource->Active()) {
          const int k = FieldIndex(*c.ListSource, c.KeyField), l = FieldIndex(*c.ListSource, c.ListField);
          for (int r = 0; k >= 0 && l >= 0 && r < c.ListSource->RecordCount(); ++r)
            items.push_back({c.ListSource->Cell(r, k).AsString(), c.ListSource->Cell(r, l).AsString()});
        }
        d["items"] = std::move(items);
      }
      if (c.UpperCase) d["up"] = true;
      cols.push_back(std::move(d));
    }
    std::string dump = cols.dump();
    if (dump != colsDump_) colsDump_ = std::move(dump), Changed(kCols);
  }

  int cur = -1, editing = -1;
  bool changed = false;
  size_t count = 0;
  if (q && q->Active()) {
    editing = EditingRow();
    // A record being inserted is not yet in RecordCount, so it gets one extra row, the same one
    // EditingRow points to.
    count = static_cast<size_t>(q->RecordCount() + (q->State() == db::DataSetState::Insert ? 1 : 0));
    std::vector<int> fields;
    // Field positions are looked up once per poll instead of once per cell. A field the query
    // lacks stays -1, which RowValue answers with null.
    for (const auto& c : columns_) fields.push_back(FieldIndex(*q, c.FieldName));
    for (size_t r = 0; r < count; ++r) {
      // The row is added before the reference below is taken, since growing the vector may move
      // its elements.
      if (r == rows_.size()) rows_.emplace_back(), changed = true;
      std::vector<std::string>& row = rows_[r];
      // The |= is deliberate in effect: it evaluates the right side even when changed is already
      // true, so later cells are still refreshed. A short-circuiting || would leave them stale
      // after the first difference.
      for (size_t c = 0; c < columns_.size(); ++c)
        changed |= KeepItem(row, c, Display(columns_[c], RowValue(static_cast<int>(r), fields[c])));
      changed |= KeepItems(row, columns_.size());
    }
    cur = editing >= 0 ? editing : (q->IsEmpty() ? -1 : q->RecNo() - 1);
  }
  changed |= KeepItems(rows_, count);
  if (changed) Changed(kRows);
  if (cur != cur_ || editing != editing_) cur_ = cur, editing_ = editing, Changed(kCursor);
}

void DBEditGrid::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  // An empty dump, as before any column was described, is not valid JSON and would make parse
  // throw, so it is sent as an empty array.
  if (mask & kCols)
    p["cols"] = colsDump_.empty() ? nlohmann::json::array() : nlohmann::json::parse(colsDump_);
  if (mask & kRows) p["rows"] = rows_;
  if (mask & kCursor) {
    p["cur"] = cur_;
    p["edit"] = editing_;
  }
  if (mask & kMode) {
    p["ro"] = readOnly_;
    p["auto"] = AutoEdit;
  }
}

uint32_t DBEditGrid::EventMask() const {
  // Typed cells are reported at once, so the form's buttons follow the edit.
  return Control::EventMask() | EventBit(EventKind::Change);
}

// An Int value chooses a row; a Cell value carries row, column and text. The column must be
// checked here because TypeCell indexes columns_ with it directly. The row is only checked for
// fitting an int, and is compared with the record count when applied.
bool DBEditGrid::AcceptsValue(const ClientValue& v) const {
  // Rows are ints here: a larger number is no row, not the one it wraps to.
  const bool row = v.a >= 0 && v.a <= std::numeric_limits<int>::max();
  if (v.kind == ClientValue::Kind::Int) return row;
  if (v.kind != ClientValue::Kind::Cell) return false;
  return row && v.b >= 0 && v.b < static_cast<int64_t>(columns_.size());
}

void DBEditGrid::ApplyValue(const ClientValue& v) {
  db::Query* q = DataSet();
  if (!q || !q->Active()) return;
  if (v.kind == ClientValue::Kind::Int) {
    // Choosing another row saves the row being edited, as leaving it does.
    const int row = static_cast<int>(v.a);
    // Choosing the row the query already stands on, or the one being edited, does nothing, so a
    // click inside the edited row does not move the query and end the edit.
    if (row != EditingRow() && row < q->RecordCount() && row != q->RecNo() - 1) q->SetRecNo(row + 1);
    return;
  }
  TypeCell(static_cast<int>(v.a), static_cast<int>(v.b), v.text);
}

// Steps run from permission to position to value: read-only tests, moving to the row and starting
// the edit, conversion, the column's rule, and then the field. OnChange runs last, so a handler
// sees the new value and is not called for refused text.
void DBEditGrid::TypeCell(int row, int col, const std::string& text) {
  db::Query* q = DataSet();
  const EditColumn& c = columns_[col];
  // Whatever is refused, the browser gets the row as it stands back.
  Changed(kRows);
  rows_.clear();
  if (readOnly_ || c.ReadOnly) return;
  const int field = FieldIndex(*q, c.FieldName);
  if (field < 0) return;
  // Typing into the row already being edited or inserted skips the move and goes straight to the
  // field. For another row the range is tested before adding one, so a huge row number cannot
  // overflow. Without AutoEdit the query still moves there, but the text is dropped.
  if (row != EditingRow()) {
    if (row >= q->RecordCount()) return;
    if (row != q->RecNo() - 1) q->SetRecNo(row + 1);
    if (!AutoEdit) return;
    q->Edit();
  }
  auto value = Stored(c, text);
  if (!value) {
    ShowMessage("\"" + TypedEcho(text) + "\" no es un valor válido para " + c.Title);
    return;
  }
  if (c.Kind == ColumnKind::Number && !value->IsNull()) {
    if (auto why = c.Rule.Refusal(value->AsFloat())) {
      ShowMessage(*why + " para " + c.Title);
      return;
    }
  }
  q->Fields(field).SetValue(*value);
  if (OnChange) OnChange(*this);
}

// Applies the number rules to the whole unsaved row. TypeCell tests just the cell typed, so a
// value that reached the field another way, such as from a handler, is tested here. Nulls pass,
// and columns whose field the query lacks are skipped before FieldByName is asked.
void DBEditGrid::CheckRow() const {
  db::Query* q = DataSet();
  if (!q || !q->Active() || q->State() == db::DataSetState::Browse) return;
  for (const EditColumn& c : columns_) {
    if (c.Kind != ColumnKind::Number || FieldIndex(*q, c.FieldName) < 0) continue;
    const db::Value& v = q->FieldByName(c.FieldName).AsValue();
    if (v.IsNull()) continue;
    if (auto why = c.Rule.Refusal(v.AsFloat())) Refuse(*this, *why + " para " + c.Title);
  }
}

// Answers Change itself because TypeCell has already stored the value and called OnChange; the
// other kinds go to the base class.
bool DBEditGrid::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Change) return true;  // the typed value was taken with the event
  return Control::Fire(kind, arg);
}

}  // namespace balemo::ui
