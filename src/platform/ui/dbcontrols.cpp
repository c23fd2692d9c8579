/*
 * Shows query data in a grid, a look-up list, an edit box and a row of navigation buttons. Each
 * control follows its query or data source, which marks it for a poll; Poll reads the data again
 * and marks what differs from what the control last held. In the grid and the look-up list
 * WriteProps reads just the copies Poll left, so Poll has to run first. Browser events go the
 * other way: ApplyValue moves the cursor or writes the field, and Fire turns the grid's pages and
 * scrolls its window.
 */
#include "platform/ui/dbcontrols.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/db/errors.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::ui {

namespace {
// The bits are each control type's own: the look-up list uses kItems for its list and kRows for
// its chosen key.
constexpr uint32_t kColumns = kOwnProp, kRows = kOwnProp << 1, kCursor = kOwnProp << 2,
                   kItems = kOwnProp << 3;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int FieldIndex(const db::Query& q, const std::string& name) {
  for (int i = 0; i < q.FieldCount(); ++i)
    if (SameName(q.FieldName(i), name)) return i;
  return -1;
}

}  // namespace

db::Value GridRow::operator[](const std::string& field) const {
  // The name is searched for on each call; an unknown one gives an empty value instead of an
  // error.
  const int k = FieldIndex(query, field);
  return k < 0 ? db::Value() : query.Cell(row, k);
}

namespace {

const char* ColumnAlignText(TextAlign a) {
  return a == TextAlign::Right ? "right" : a == TextAlign::Center ? "center" : "left";
}

// What a bound column holds: its declared kind, else the kind of the value in
// it, else text.
db::ValueKind ColumnKind(const db::Field& f) {
  // DBEdit::Typed reads the typed text by this kind, so a null field in a column with no declared
  // kind takes it as plain text.
  if (const db::ValueKind k = f.DataType(); k != db::ValueKind::Null) return k;
  const db::ValueKind k = f.AsValue().Kind();
  return k == db::ValueKind::Null ? db::ValueKind::Text : k;
}
}  // namespace

// ---------------------------------------------------------------- DBGrid

DBGrid::DBGrid(Control* parent, std::string name) : Control(parent, std::move(name), "dbgrid") {}

void DBGrid::SetDataSource(db::Query* q) {
  // Setting the same query again keeps the user's page, unless a window was in use and has to go.
  if (q == query_ && !rows_) return;
  rows_ = nullptr;
  query_ = q;
  follower_.Follow(q);
  // -2 matches no row number, not even the -1 of an empty list, so the next poll takes the cursor
  // as moved.
  lastRec_ = -2;
  page_ = 0;
  Changed(kColumns | kRows | kCursor);
}

void DBGrid::SetDataSource(db::RowWindow* w) {
  // The query overload clears rows_, so the window has to be stored after it; the second Changed
  // covers its early return for a query already shown.
  SetDataSource(w ? &w->DataSet() : nullptr);
  rows_ = w;
  Changed(kColumns | kRows | kCursor);
}

GridColumn& DBGrid::AddColumn(const std::string& field, const std::string& title, int width) {
  GridColumn c;
  c.FieldName = field;
  c.Title = title;
  c.Width = width;
  columns_.push_back(std::move(c));
  Changed(kColumns | kRows);
  // The reference points into the vector: use it before adding another column, which may move them
  // all.
  return columns_.back();
}

GridColumn* DBGrid::Column(const std::string& field) {
  DataChanged();  // the caller may change the column: the next answer reads the page again
  for (auto& c : columns_)
    if (SameName(c.FieldName, field)) return &c;
  return nullptr;
}

void DBGrid::SetColumnVisible(const std::string& field, bool v) {
  // A column shown or hidden shifts the cells of each row, so the rows go out with the headings.
  if (auto* c = Column(field); c && c->Visible != v) c->Visible = v, Changed(kColumns | kRows);
}
void DBGrid::SetColumnTitle(const std::string& field, const std::string& title) {
  if (auto* c = Column(field); c && c->Title != title) c->Title = title, Changed(kColumns);
}
void DBGrid::SetColumnFormat(const std::string& field, std::function<std::string(const db::Value&)> fmt) {
  if (auto* c = Column(field)) c->Format = std::move(fmt), Changed(kRows);
}
void DBGrid::SetPageSize(int n) {
  // 0, and anything below it, puts the whole list on one page.
  if (n != pageSize_) pageSize_ = std::max(0, n), Changed(kRows);
}

// Reads the page around the query's current row and marks what differs from
// what the browser holds. The lists are refreshed in place, so a page that
// did not change costs no allocation but the cells' own texts.
void DBGrid::Poll() {
  int total = 0, rec = -1;
  bool columnsChanged = false, rowsChanged = false;
  size_t shownCols = 0, cellCount = 0, colorCount = 0, styleCount = 0;
  if (query_ && query_->Active()) {
    // A windowed list counts its rows in the database and holds only some;
    // one counted later shows the rows read so far until the browser asks.
    const bool windowed = rows_ && rows_->Reads();
    total = windowed ? rows_->KnownCount() : query_->RecordCount();
    // RecNo counts from 1, the grid from 0; -1 means no current row.
    rec = windowed ? rows_->Current() : query_->IsEmpty() ? -1 : query_->RecNo() - 1;
    std::vector<const GridColumn*> cols;
    std::vector<GridColumn> all;
    if (columns_.empty()) {
      for (int i = 0; i < query_->FieldCount(); ++i) {
        GridColumn c;
        c.FieldName = c.Title = query_->FieldName(i);
        all.push_back(std::move(c));
      }
      // Pointers are taken once the vector is full, since a push_back could move its columns.
      for (auto& c : all) cols.push_back(&c);
    } else {
      for (auto& c : columns_)
        if (c.Visible) cols.push_back(&c);
    }
    shownCols = cols.size();
    std::vector<int> index;
    // At least 1, so an empty list without a page size does not divide by zero.
    const int size = pageSize_ > 0 ? pageSize_ : std::max(total, 1);
    // Follow the cursor when the form moved it; otherwise stay on the page the user chose.
    if (rec != lastRec_ && rec >= 0) page_ = rec / size;
    // Rounded up: 45 rows at 20 a page make 3 pages, and page 2, counted from 0, starts at row 40
    // with 5 rows. A page past the end, after the list shrank, is pulled back to the last.
    const int pages = std::max(1, (total + size - 1) / size);
    page_ = std::clamp(page_, 0, pages - 1);
    pageFirst_ = page_ * size;
    pageRows_ = std::max(0, std::min(total, pageFirst_ + size) - pageFirst_);
    firstRow_ = pageFirst_;
    int last = pageFirst_ + pageRows_;
    // Only a page longer than kWindowRows is cut to a window. When the cursor jumps outside it,
    // about a third of the window is kept above: were kWindowRows 90, a jump to row 500 would
    // start it at 470.
    if (pageRows_ > kWindowRows) {
      // A cursor the form moved out of the window brings the window to it.
      if (rec != lastRec_ && rec >= 0 && (rec < window_ || rec >= window_ + kWindowRows))
        window_ = rec - kWindowRows / 3;
      window_ = std::clamp(window_, pageFirst_, last - kWindowRows);
      firstRow_ = window_;
      last = window_ + kWindowRows;
    }
    for (size_t k = 0; k < cols.size(); ++k) {
      // -1 marks a column whose field the query lacks; its cells are sent empty.
      index.push_back(FieldIndex(*query_, cols[k]->FieldName));
      // KeepItem must run for each item, as it also stores it: |= calls it even when a change was
      // already found, where || would skip it.
      columnsChanged |= KeepItem(titles_, k, std::string(cols[k]->Title));
      columnsChanged |= KeepItem(widths_, k, int(cols[k]->Width));
      TextAlign a = TextAlign::Left;
      if (cols[k]->Alignment)
        a = *cols[k]->Alignment;
      else if (index[k] >= 0 && !query_->IsEmpty()) {
        // With no alignment given, the first row decides: numbers go right, anything else, a null
        // included, left.
        auto kind = query_->Cell(0, index[k]).Kind();
        if (kind == db::ValueKind::Integer || kind == db::ValueKind::Float) a = TextAlign::Right;
      }
      columnsChanged |= KeepItem(aligns_, k, std::string(ColumnAlignText(a)));
    }
    const bool styled = std::any_of(cols.begin(), cols.end(), [](const GridColumn* c) { return !!c->Style; });
    // A row style can carry a colour too, so styles alone call for the colour list.
    const bool colored =
        styled || std::any_of(cols.begin(), cols.end(), [](const GridColumn* c) { return !!c->Colors; });
    if (windowed) rows_->Need(firstRow_, last - firstRow_);
    for (int r = firstRow_; r < last; ++r) {
      // The dataset holding the row; none for a row gone since the list was counted.
      const auto [held, at] = windowed ? rows_->Holder(r) : std::pair<const db::Query*, int>(query_, r);
      for (size_t k = 0; k < cols.size(); ++k) {
        // An empty entry still takes its place: WriteProps cuts the lists by column count, and a
        // gap would shift the later cells.
        if (index[k] < 0 || !held) {
          rowsChanged |= KeepItem(cells_, cellCount++, std::string());
          if (colored) rowsChanged |= KeepItem(colors_, colorCount++, std::string());
          if (styled) rowsChanged |= KeepItem(styles_, styleCount++, std::string());
          continue;
        }
        const db::Value& v = held->Cell(at, index[k]);
        const CellStyle style = cols[k]->Style ? cols[k]->Style(GridRow{*held, at}) : CellStyle{};
        // A blank style hides the value, even from the column's own formatter.
        rowsChanged |= KeepItem(cells_, cellCount++,
                                style.blank       ? std::string()
                                : cols[k]->Format ? cols[k]->Format(v)
                                                  : v.AsString());
        // Bold and size as one text: "b|14" for both, "b|" for bold alone, "|14" for size alone,
        // empty for neither.
        if (styled)
          rowsChanged |= KeepItem(styles_, styleCount++,
                                  !style.bold && style.fontSize <= 0
                                      ? std::string()
                                      : std::string(style.bold ? "b" : "") + "|" +
                                            (style.fontSize > 0 ? std::to_string(style.fontSize) : ""));
        if (!colored) continue;
        CellColors c = cols[k]->Colors ? cols[k]->Colors(v) : CellColors{};
        // The style sees the whole row and wins over the column's text colour; the background
        // stays the column's.
        if (!style.color.empty()) c.text = style.color;
        // Background and text colour around a bar: "|#CC0000" is a text colour alone.
        rowsChanged |=
            KeepItem(colors_, colorCount++,
                     c.background.empty() && c.text.empty() ? std::string() : c.background + "|" + c.text);
      }
    }
  } else {
    firstRow_ = pageFirst_ = pageRows_ = 0;
    page_ = 0;
  }
  // Drops the tail of a longer former page: from 20 rows to 5 with 3 columns, 60 cells become 15.
  columnsChanged |= KeepItems(titles_, shownCols);
  columnsChanged |= KeepItems(widths_, shownCols);
  columnsChanged |= KeepItems(aligns_, shownCols);
  rowsChanged |= KeepItems(cells_, cellCount);
  rowsChanged |= KeepItems(colors_, colorCount);
  rowsChanged |= KeepItems(styles_, styleCount);
  shownCols_ = static_cast<int>(shownCols);
  if (columnsChanged) Changed(kColumns);
  // The count is compared on its own: rows added on other pages change it but no cell here.
  if (rowsChanged || total != total_) {
    total_ = total;
    Changed(kRows | kCursor);
  }
  // Stored only now, as the page and window above needed the former row to see a move.
  if (rec != lastRec_) {
    lastRec_ = rec;
    Changed(kCursor);
  }
}

void DBGrid::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kColumns) {
    p["titles"] = titles_;
    p["w"] = widths_;
    p["ca"] = aligns_;
  }
  if (mask & kRows) {
    nlohmann::json rows = nlohmann::json::array();
    // Cuts the flat list back into rows: 6 cells in 2 columns give 3 rows.
    for (size_t i = 0; shownCols_ > 0 && i < cells_.size(); i += shownCols_)
      rows.push_back(std::vector<std::string>(cells_.begin() + i, cells_.begin() + i + shownCols_));
    p["rows"] = std::move(rows);
    nlohmann::json colors = nlohmann::json::array();
    for (size_t i = 0; shownCols_ > 0 && i < colors_.size(); i += shownCols_)
      colors.push_back(std::vector<std::string>(colors_.begin() + i, colors_.begin() + i + shownCols_));
    p["colors"] = std::move(colors);
    nlohmann::json styles = nlohmann::json::array();
    for (size_t i = 0; shownCols_ > 0 && i < styles_.size(); i += shownCols_)
      styles.push_back(std::vector<std::string>(styles_.begin() + i, styles_.begin() + i + shownCols_));
    p["styles"] = std::move(styles);
    p["total"] = total_;
    // The list is not counted yet: the browser asks for the count once it has drawn the rows.
    if (rows_) p["counting"] = rows_->Reads() && !rows_->Counted();
    p["first"] = firstRow_;
    p["psize"] = pageSize_;
    // The page the rows stand in, for the browser to size it whole.
    p["pfirst"] = pageFirst_;
    p["prows"] = pageRows_;
  }
  if (mask & kCursor) p["cur"] = lastRec_;
}

uint32_t DBGrid::EventMask() const {
  return Control::EventMask() | EventBit(EventKind::Page) | EventBit(EventKind::Rows);
}

bool DBGrid::AcceptsValue(const ClientValue& v) const { return v.kind == ClientValue::Kind::Int && v.a >= 0; }

void DBGrid::ApplyValue(const ClientValue& v) {
  // The query may have been reopened shorter since the browser drew it.
  if (rows_ && rows_->Reads())
    rows_->MoveTo(static_cast<int>(std::min<int64_t>(v.a, rows_->Count())));
  else if (query_ && query_->Active() && v.a < query_->RecordCount())
    query_->SetRecNo(static_cast<int>(v.a) + 1);
}

bool DBGrid::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Page) {
    // Narrowed to what an int holds; Poll brings the page within the list and, the cursor not
    // having moved, leaves it there.
    page_ = static_cast<int>(std::clamp<int64_t>(arg, 0, 1 << 30));
    Changed(kRows);
    return true;
  }
  if (kind == EventKind::Rows) {
    // Scrolling needs the list's length: a list counted later is counted now.
    if (rows_ && rows_->Reads()) rows_->Count();
    // Kept inside the page by the next answer's read.
    window_ = static_cast<int>(std::clamp<int64_t>(arg, 0, 1 << 30));
    Changed(kRows);
    return true;
  }
  return Control::Fire(kind, arg);
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(Control* parent, std::string name)
    : ChangingControl(parent, std::move(name), "lookup") {}

void DBLookupComboBox::SetListSource(db::Query* q) {
  query_ = q;
  follower_.Follow(q);
  Changed(kItems);
}
void DBLookupComboBox::SetKeyField(const std::string& f) {
  keyField_ = f;
  Changed(kItems);
}
void DBLookupComboBox::SetListField(const std::string& f) {
  listField_ = f;
  Changed(kItems);
}
void DBLookupComboBox::SetEmptyText(const std::string& v) { SetProp(emptyText_, v, kItems); }

void DBLookupComboBox::SetKeyValue(const std::string& key) {
  if (key != key_) key_ = key, Changed(kRows);
  // Done for an unchanged key too, as the list query may have moved or been reopened since.
  Locate();
}

void DBLookupComboBox::Locate() {
  if (!query_ || !query_->Active() || key_.empty()) return;
  int k = FieldIndex(*query_, keyField_);
  if (k < 0) return;
  for (int r = 0; r < query_->RecordCount(); ++r) {
    // Keys are compared as text; when none matches, the query stays on its row.
    if (query_->Cell(r, k).AsString() == key_) {
      if (query_->RecNo() != r + 1) query_->SetRecNo(r + 1);
      return;
    }
  }
}

std::string DBLookupComboBox::Text() const {
  // The items of the last poll answer first; the query is searched when they lack the key, as
  // before the first poll.
  for (auto& [k, t] : items_)
    if (k == key_) return t;
  if (query_ && query_->Active()) {
    int k = FieldIndex(*query_, keyField_), l = FieldIndex(*query_, listField_);
    if (k >= 0 && l >= 0)
      for (int r = 0; r < query_->RecordCount(); ++r)
        if (query_->Cell(r, k).AsString() == key_) return query_->Cell(r, l).AsString();
  }
  return "";
}

void DBLookupComboBox::Poll() {
  // Built whole and compared, so an unchanged list sends nothing; a missing key or list field
  // gives an empty one.
  std::vector<std::pair<std::string, std::string>> items;
  if (query_ && query_->Active()) {
    int k = FieldIndex(*query_, keyField_), l = FieldIndex(*query_, listField_);
    if (k >= 0 && l >= 0)
      for (int r = 0; r < query_->RecordCount(); ++r)
        items.emplace_back(query_->Cell(r, k).AsString(), query_->Cell(r, l).AsString());
  }
  if (items != items_) {
    items_ = std::move(items);
    Changed(kItems);
  }
}

void DBLookupComboBox::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kItems) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& [k, t] : items_) a.push_back({k, t});
    p["items"] = std::move(a);
    p["empty"] = emptyText_;
  }
  // The key goes along with new items too, so the browser can choose it again in the new list.
  if (mask & (kItems | kRows)) p["key"] = key_;
}

bool DBLookupComboBox::AcceptsValue(const ClientValue& v) const {
  if (v.kind != ClientValue::Kind::Text) return false;
  // An empty text means no choice; any other must be a key of the list as last polled.
  if (v.text.empty()) return true;
  for (auto& [k, t] : items_)
    if (k == v.text) return true;
  return false;
}

void DBLookupComboBox::ApplyValue(const ClientValue& v) {
  key_ = v.text;
  Locate();
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(Control* parent, std::string name) : Edit(parent, std::move(name)) { SetReadOnly(true); }

void DBEdit::SetDataSource(db::DataSource* ds) {
  source_ = ds;
  follower_.Follow(ds);
  DataChanged();
}
void DBEdit::SetDataField(const std::string& field) {
  field_ = field;
  DataChanged();
}

db::Query* DBEdit::Bound() const {
  db::Query* q = source_ ? source_->DataSet() : nullptr;
  return q && q->Active() && FieldIndex(*q, field_) >= 0 ? q : nullptr;
}

void DBEdit::SetLocked(bool v) {
  locked_ = v;
  Poll();
}

bool DBEdit::TakesInput() const { return !locked_ && Bound() && source_->Editing(); }

void DBEdit::ApplyValue(const ClientValue& v) {
  Edit::ApplyValue(v);
  db::Query* q = Bound();
  if (!q || !source_->Editing()) return;
  db::Field f = q->FieldByName(field_);
  f.SetValue(Typed(f, v.text));
}

db::Value DBEdit::Typed(const db::Field& f, const std::string& text) const {
  const db::ValueKind kind = ColumnKind(f);
  if (kind == db::ValueKind::Text) return db::Value(text);
  // Blank clears a number or date to null, while a text field above keeps its blanks as typed.
  if (util::IsBlank(text)) return db::Value();
  // The cases have no break and count on Refuse not returning; otherwise a bad integer would go on
  // to be read as an amount.
  switch (kind) {
    case db::ValueKind::Integer:
      if (auto n = util::ParseInteger(text)) {
        // The box's rule is checked on a double, but the field gets the integer itself.
        CheckNumber(static_cast<double>(*n));
        return db::Value(static_cast<long long>(*n));
      }
      Refuse(*this, "Número entero no válido" + NamedBox(*this));
    case db::ValueKind::Float:
      if (auto n = util::ParseAmount(text)) {
        CheckNumber(*n);
        return db::Value(*n);
      }
      Refuse(*this, "Valor numérico no válido" + NamedBox(*this));
    default:
      if (auto d = util::ParseDate(text, {.time = true})) return db::Value(*d);
      Refuse(*this, "Fecha no válida (dd/mm/aaaa)");
  }
}

void DBEdit::Poll() {
  db::Query* q = Bound();
  std::string shown;
  if (q) {
    // Dates as they are typed back, "dd/mm/yyyy".
    const db::Value& v = q->FieldByName(field_).AsValue();
    shown = v.Kind() == db::ValueKind::Date ? util::DateTimeToText(v.AsDateTime()) : v.AsString();
  }
  SetText(shown);
  SetReadOnly(locked_ || !(q && source_->Editing()));
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator::DBNavigator(Control* parent, std::string name)
    : Panel(parent, name),
      btnFirst(this, name + "_first"),
      btnPrior(this, name + "_prior"),
      btnNext(this, name + "_next"),
      btnLast(this, name + "_last"),
      btnInsert(this, name + "_insert"),
      btnDelete(this, name + "_delete"),
      btnEdit(this, name + "_edit"),
      btnPost(this, name + "_post"),
      btnCancel(this, name + "_cancel"),
      btnRefresh(this, name + "_refresh") {
  struct Look {
    Button* b;
    const char* caption;
    const char* icon;
    const char* hint;
  } looks[] = {{&btnFirst, "|◀", "", "Primero"},      {&btnPrior, "◀", "", "Anterior"},
               {&btnNext, "▶", "", "Siguiente"},      {&btnLast, "▶|", "", "Último"},
               {&btnInsert, "", "add", "Insertar"},   {&btnDelete, "", "delete", "Borrar"},
               {&btnEdit, "✎", "", "Editar"},         {&btnPost, "", "ok", "Grabar"},
               {&btnCancel, "", "close", "Cancelar"}, {&btnRefresh, "", "refresh", "Refrescar"}};
  // Each button is 34 wide and the next starts 36 further on, so after ten of them left is 360,
  // the panel's width.
  int left = 0;
  for (auto& l : looks) {
    l.b->SetCaption(l.caption);
    if (*l.icon) l.b->SetIcon(l.icon);
    l.b->SetHint(l.hint);
    l.b->SetShowHint(true);
    l.b->SetBounds(left, 0, 34, 30);
    left += 36;
  }
  SetBounds(0, 0, left, 30);
  // Makes a handler from a Query method. The dataset is looked up at the click, so a later
  // SetDataSource counts, and the buttons are refreshed only if the method did not throw.
  auto act = [this](void (db::Query::*m)()) {
    return [this, m](Control&) {
      (DataSet().*m)();
      UpdateButtons();
    };
  };
  btnFirst.OnClick = act(&db::Query::First);
  btnPrior.OnClick = act(&db::Query::Prior);
  btnNext.OnClick = act(&db::Query::Next);
  btnLast.OnClick = act(&db::Query::Last);
  btnInsert.OnClick = act(&db::Query::Insert);
  btnEdit.OnClick = act(&db::Query::Edit);
  btnPost.OnClick = act(&db::Query::Post);
  btnCancel.OnClick = act(&db::Query::Cancel);
  btnRefresh.OnClick = act(&db::Query::Refresh);
  btnDelete.OnClick = [this](Control&) {
    // Looked up before the question, so a navigator without data fails without asking.
    db::Query& q = DataSet();
    if (ConfirmDelete && MessageDlg("¿Borrar el registro?", mtConfirmation, mbOKCancel) != mrOk) return;
    q.Delete();
    UpdateButtons();
  };
  UpdateButtons();
}

void DBNavigator::SetDataSource(db::DataSource* ds) {
  source_ = ds;
  follower_.Follow(ds);
  UpdateButtons();
}

db::Query& DBNavigator::DataSet() const {
  if (!source_ || !source_->DataSet()) throw db::DbError("El navegador no tiene datos asignados");
  return *source_->DataSet();
}

void DBNavigator::UpdateButtons() {
  db::Query* q = source_ ? source_->DataSet() : nullptr;
  const bool active = q && q->Active();
  const bool editing = active && source_->Editing();
  // Without an UpdateTable the query is only browsed: the buttons that change rows stay off.
  const bool canModify = active && !q->UpdateTable.empty();
  const bool hasRow = active && !q->IsEmpty();
  // On row 1 of 5 only the way down is open; with a single row, neither is.
  const bool up = hasRow && q->RecNo() > 1, down = hasRow && q->RecNo() < q->RecordCount();
  btnFirst.SetEnabled(up);
  btnPrior.SetEnabled(up);
  btnNext.SetEnabled(down);
  btnLast.SetEnabled(down);
  btnInsert.SetEnabled(canModify && !editing);
  btnDelete.SetEnabled(canModify && hasRow && !editing);
  btnEdit.SetEnabled(canModify && hasRow && !editing);
  btnPost.SetEnabled(canModify && editing);
  btnCancel.SetEnabled(canModify && editing);
  btnRefresh.SetEnabled(active && !editing);
}

void DBNavigator::Poll() { UpdateButtons(); }

}  // namespace balemo::ui
