/*
 * Runs SQL with named parameters through a connection's backend, keeps the returned rows in
 * memory, and lets callers walk, search and edit them. Execute turns the SQL lines into a prepared
 * statement and binds the parameters; Open stores the rows and puts the cursor on the first one.
 * Edit and Insert work on a separate row buffer with a changed flag for each column, and Post
 * writes it through a second Query on the same connection. The stored rows take the new values
 * only after that statement succeeds. Cursor moves post a pending edit first, while Open and Close
 * drop it. Writing needs the update table and key fields to be set beforehand.
 */
#include "platform/db/query.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "platform/db/backend.h"
#include "platform/db/datasource.h"
#include "platform/util/parse.h"

namespace balemo::db {
namespace {

using util::Lower;

// Drops whitespace wherever it stands and skips empty pieces, so "Id; Line;" gives "Id" and "Line"
// and a trailing separator does no harm.
std::vector<std::string> SplitNames(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ';' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The cast matters because the cctype functions are undefined for negative char values. A digit
// cannot start a name, so an unquoted 12:30 is not taken for a parameter.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces ":name" markers by the engine's positional ones, leaving quoted
// text, quoted names, comments and PostgreSQL "::" casts alone.
std::string TranslateParams(const std::string& sql, const Backend& be, std::vector<std::string>& order) {
  std::string out;
  out.reserve(sql.size() + 16);
  // The caller gets each distinct name once, in order of first appearance; Execute binds its
  // values in exactly this order.
  order.clear();
  // Positions by name: a multi-row statement binds thousands of values.
  std::unordered_map<std::string, int> positions;
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < n) {
        // A doubled quote is an escaped one and does not end the text: 'it''s' is copied as a
        // single literal.
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // For unterminated text j is already n, and the min keeps the copy inside the string.
      j = std::min(j + 1, n);
      out.append(sql, i, j - i);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      j = j == std::string::npos ? n : j;
      out.append(sql, i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      out.append(sql, i, j - i);
      i = j;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      out.append("::");
      i += 2;
    } else if (c == ':' && i + 1 < n && IdentStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IdentChar(sql[j])) ++j;
      // Lower case matches the keys that ParamByName stores, so :Id and :ID are one parameter.
      const std::string name = Lower(sql.substr(i + 1, j - i - 1));
      // Positions count from 1. For ":a, :b, :a" the markers get 1, 2 and 1, and order ends as a,
      // b, so the repeated name needs no second value.
      const auto [it, added] = positions.try_emplace(name, static_cast<int>(order.size()) + 1);
      if (added) order.push_back(name);
      out += added ? be.NextMarker(it->second) : be.PositionalMarker(it->second);
      i = j;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

const std::string kTxAborted = "The transaction was aborted by an earlier error and can only be rolled back";

// Null equals only null here, unlike in SQL, so Locate and Lookup can search for a null. The ci
// flag matters only when both sides are text.
bool SameValue(const Value& a, const Value& b, bool ci) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.Kind() == ValueKind::Text || b.Kind() == ValueKind::Text) {
    if (a.Kind() != ValueKind::Text || b.Kind() != ValueKind::Text) {
      // A number or date against text: compare as the non-text kind when the text reads as one.
      try {
        if (a.Kind() == ValueKind::Date || b.Kind() == ValueKind::Date)
          return a.AsDateTime() == b.AsDateTime();
        return a.AsFloat() == b.AsFloat();
      } catch (const ConversionError&) {
        return false;
      }
    }
    return ci ? Lower(a.AsString()) == Lower(b.AsString()) : a.AsString() == b.AsString();
  }
  if (a.Kind() == ValueKind::Date || b.Kind() == ValueKind::Date) return a.AsDateTime() == b.AsDateTime();
  return a.AsFloat() == b.AsFloat();
}

// CurrentValue returns a reference, so the null it hands out when there is no row has to outlive
// the call.
const Value kNull;

}  // namespace

// ---- SqlLines ----

void SqlLines::Clear() {
  lines_.clear();
  // Execute compares this counter with the one it prepared from; a change to the lines that did
  // not raise it would leave the old statement running.
  ++version_;
}
void SqlLines::Add(const std::string& line) {
  lines_.push_back(line);
  ++version_;
}
// Stores at least one line, even for empty text. "a\nb" gives two lines and "a\n" gives "a" and an
// empty one.
void SqlLines::SetText(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines_.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  ++version_;
}
std::string SqlLines::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    // The newline after each line keeps separately added pieces apart, so a "--" comment in one
    // line cannot swallow the next.
    out += '\n';
  }
  return out;
}

// ---- Field ----

const std::string& Field::FieldName() const { return q_->FieldName(index_); }
// A Field holds just the query and a column number, so it reads whatever row is current at the
// time of the call, or the edit buffer during an edit.
const Value& Field::AsValue() const { return q_->CurrentValue(index_); }
void Field::SetValue(const Value& v) { q_->SetCurrentValue(index_, v); }
ValueKind Field::DataType() const { return q_->DataType(index_); }

// ---- Query ----

Query::Query(Connection* connection) : conn_(connection) {}

Query::~Query() {
  // The links outlive their dataset only as unlinked sources.
  for (DataSource* s : sources_) s->dataSet_ = nullptr;
}

// Registering the same watch again has no effect, so it is told once per change.
void AddWatch(std::vector<std::shared_ptr<DataWatch>>& watches, const std::shared_ptr<DataWatch>& w) {
  if (std::find(watches.begin(), watches.end(), w) == watches.end()) watches.push_back(w);
}

void TellWatches(std::vector<std::shared_ptr<DataWatch>>& watches) {
  // Watches whose owner is gone are removed first, so changed is not called with a null who. A
  // callback must not add to this same list, as growth would invalidate the loop below.
  std::erase_if(watches, [](const std::shared_ptr<DataWatch>& w) { return !w->who; });
  for (const auto& w : watches) w->changed(w->who);
}

void Query::Watch(const std::shared_ptr<DataWatch>& w) { AddWatch(watches_, w); }

// Methods that move or edit call this on entry, so listeners may be told even when the call then
// does nothing or throws.
void Query::Touch() {
  TellWatches(watches_);
  for (DataSource* s : sources_) s->Touch();
}

void Query::NotifyState() {
  Touch();
  if (sources_.empty()) return;
  // The loop runs over the copy, and each source is looked up again in the live list, so one that
  // an earlier handler unlinked is not called.
  const auto sources = sources_;  // a handler may relink a source
  for (DataSource* s : sources)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->StateChanged();
}

void Query::SetConnection(Connection* c) {
  // Closing comes before the switch, so BeforeClose handlers still see the old connection.
  if (c != conn_) Close();
  conn_ = c;
  prepared_.reset();
}

// Creates the parameter if it is missing; use HasParam to test for one without adding it.
Param& Query::ParamByName(const std::string& name) { return params_[Lower(name)]; }
bool Query::HasParam(const std::string& name) const { return params_.count(Lower(name)) > 0; }
void Query::ClearParams() { params_.clear(); }

void Query::Execute(bool wantRows) {
  if (!conn_) throw LayerError("The query has no connection");
  if (!conn_->Connected()) conn_->Connect();
  if (conn_->TransactionFailed()) throw LayerError(kTxAborted);
  Backend& be = conn_->backend();
  try {
    // The statement is reused while the text, the connection and the connection's generation stay
    // the same. New parameter values alone need no new prepare.
    if (!prepared_ || preparedVersion_ != SQL.version_ || preparedConn_ != conn_ ||
        preparedGen_ != conn_->generation()) {
      // Dropped before the new prepare, so if that throws, the null pointer makes the next call
      // prepare again.
      prepared_.reset();
      if (SQL.Empty()) throw LayerError("The query has no SQL text");
      const std::string sql = TranslateParams(SQL.Text(), be, paramOrder_);
      prepared_ = be.Prepare(sql, static_cast<int>(paramOrder_.size()));
      preparedVersion_ = SQL.version_;
      preparedConn_ = conn_;
      preparedGen_ = conn_->generation();
    }
    std::vector<Value> values;
    values.reserve(paramOrder_.size());
    for (const auto& name : paramOrder_) {
      auto it = params_.find(name);
      // A name in the SQL that was never given a value is bound as null and raises no error.
      values.push_back(it == params_.end() ? Value() : it->second.value);
    }
    if (wantRows) {
      ResultSet rs;
      prepared_->Run(values, &rs);
      // The results are moved in only after Run has returned, so a failing statement leaves no
      // half-filled rows.
      names_ = std::move(rs.names);
      types_ = std::move(rs.types);
      rows_ = std::move(rs.rows);
    } else {
      lastAffected_ = prepared_->Run(values, nullptr);
    }
  } catch (const DbError&) {
    // Records the failure on the connection, for the TransactionFailed check above to refuse
    // further statements with a clear message.
    conn_->MarkTransactionFailed();
    throw;
  }
}

// Also serves to run the query again when it is already open. A pending edit is cancelled, not
// posted.
void Query::Open() {
  Touch();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
  rows_.Reset(0);
  names_.clear();
  types_.clear();
  state_ = DataSetState::Inactive;
  try {
    Execute(true);
  } catch (...) {
    // The dataset is inactive and empty by now, and listeners must learn that before the error
    // travels on.
    NotifyState();
    throw;
  }
  index_.clear();
  // With duplicate column names emplace keeps the first: for two columns called id, a lookup by
  // name finds the leftmost, and the other is reachable only by index.
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) index_.emplace(Lower(names_[i]), i);
  state_ = DataSetState::Browse;
  // A cursor of -1 means there is no current row; otherwise it is a zero-based row number.
  cur_ = IsEmpty() ? -1 : 0;
  bof_ = true;
  eof_ = IsEmpty();
  NotifyState();
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

void Query::Close() {
  Touch();
  if (state_ == DataSetState::Inactive) return;
  // The rows are still readable in this handler, and throwing from it keeps the dataset open. A
  // pending edit is discarded afterwards without AfterCancel.
  if (BeforeClose) BeforeClose(*this);
  rows_.Reset(0);
  names_.clear();
  types_.clear();
  index_.clear();
  buffer_.clear();
  cur_ = -1;
  bof_ = eof_ = true;
  state_ = DataSetState::Inactive;
  NotifyState();
}

// Runs the query again and tries to return to the same row, by key if there is one, else by row
// number.
void Query::Refresh() {
  RequireOpen();
  std::vector<Value> key;
  const auto keys = KeyColumns();
  const int recno = RecNo();
  // The key must be copied before Open, which replaces the rows.
  if (!keys.empty() && cur_ >= 0)
    for (int k : keys) key.push_back(rows_.At(cur_, k));
  Open();
  if (!key.empty()) {
    std::string fields;
    for (int k : keys) fields += names_[k] + ";";
    if (Locate(fields, key)) return;
  }
  // If the cursor was on row 9 and 5 rows remain, it goes to row 5. With no rows the minimum is 0,
  // which SetRecNo ignores.
  if (recno > 0) SetRecNo(std::min(recno, RecordCount()));
}

int64_t Query::ExecSQL() {
  Execute(false);
  return lastAffected_;
}

// Runs the statement through Open, so the returned rows can be read with Cell. The result counts
// rows returned, not rows affected.
int64_t Query::ExecSQLReturning() {
  Open();
  return RecordCount();
}

void Query::RequireOpen() const {
  if (state_ == DataSetState::Inactive)
    throw LayerError("La lista no está abierta; búsquela de nuevo antes de seguir",
                     "Cannot perform this operation on a closed dataset");
}

void Query::Scrolled() {
  if (AfterScroll) AfterScroll(*this);
}

// Called before the cursor leaves a row. If Post throws, the move does not happen and the edit
// stays pending.
void Query::CheckBrowseMode() {
  Touch();
  RequireOpen();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

void Query::First() {
  CheckBrowseMode();
  cur_ = IsEmpty() ? -1 : 0;
  bof_ = true;
  eof_ = IsEmpty();
  Scrolled();
}

void Query::Next() {
  CheckBrowseMode();
  if (cur_ + 1 < RecordCount()) {
    ++cur_;
    bof_ = eof_ = false;
    Scrolled();
  } else {
    // The cursor stays on the last row. With two rows, the first Next reaches the second row and
    // the next one only sets eof_, so a loop that tests for the end visits each row once.
    eof_ = true;
  }
}

void Query::Prior() {
  CheckBrowseMode();
  if (cur_ > 0) {
    --cur_;
    bof_ = eof_ = false;
    Scrolled();
  } else {
    bof_ = true;
  }
}

void Query::Last() {
  CheckBrowseMode();
  // On an empty dataset this gives -1, the same "no row" mark that First sets.
  cur_ = RecordCount() - 1;
  eof_ = true;
  bof_ = IsEmpty();
  Scrolled();
}

void Query::SetRecNo(int recno) {
  CheckBrowseMode();
  // Row numbers count from 1. One out of range is ignored, though a pending edit has been posted
  // by then.
  if (recno < 1 || recno > RecordCount()) return;
  cur_ = recno - 1;
  bof_ = cur_ == 0;
  eof_ = false;
  Scrolled();
}

// Scans from the first row and stops at the first match; without one the cursor stays where it
// was. Empty lists of fields and values match the first row.
bool Query::Locate(const std::string& fields, const std::vector<Value>& values, bool ci) {
  CheckBrowseMode();
  const auto names = SplitNames(fields);
  if (names.size() != values.size())
    throw LayerError("Locate needs one value for each field (" + fields + ")");
  std::vector<int> cols;
  for (const auto& n : names) cols.push_back(ColumnIndex(n));
  for (int r = 0; r < RecordCount(); ++r) {
    bool all = true;
    for (size_t k = 0; k < cols.size() && all; ++k) all = SameValue(rows_.At(r, cols[k]), values[k], ci);
    if (all) {
      cur_ = r;
      bof_ = r == 0;
      eof_ = false;
      Scrolled();
      return true;
    }
  }
  return false;
}

// Unlike Locate it neither moves the cursor nor posts an edit, and it sees stored rows only. No
// value means closed or not found; a null Value means the row was found and its result is null.
std::optional<Value> Query::Lookup(const std::string& keyField, const Value& key,
                                   const std::string& resultField) const {
  if (state_ == DataSetState::Inactive) return std::nullopt;
  const int k = ColumnIndex(keyField), result = ColumnIndex(resultField);
  for (int r = 0; r < RecordCount(); ++r)
    if (SameValue(rows_.At(r, k), key, false)) return rows_.At(r, result);
  return std::nullopt;
}

int Query::ColumnIndex(const std::string& name) const {
  auto it = index_.find(Lower(name));
  if (it == index_.end()) {
    if (state_ == DataSetState::Inactive)
      throw LayerError("Field '" + name + "' not found: the dataset is closed");
    throw LayerError("Field '" + name + "' not found");
  }
  return it->second;
}

Field Query::FieldByName(const std::string& name) { return Field(this, ColumnIndex(name)); }

const Value& Query::Cell(int row, int col) const {
  if (row < 0 || row >= RecordCount() || col < 0 || col >= FieldCount())
    throw LayerError("Cell out of range");
  return rows_.At(row, col);
}

ValueKind Query::DataType(int i) const {
  if (i < 0 || i >= FieldCount()) throw LayerError("Field index out of range");
  return static_cast<size_t>(i) < types_.size() ? types_[i] : ValueKind::Null;
}

bool Query::FindField(const std::string& name) const { return index_.count(Lower(name)) > 0; }

const Value& Query::CurrentValue(int col) const {
  if (col < 0 || col >= FieldCount()) throw LayerError("Field index out of range");
  // During an edit callers see the pending values, while Cell still gives the stored ones.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_[col];
  if (cur_ < 0) return kNull;
  return rows_.At(cur_, col);
}

void Query::SetCurrentValue(int col, const Value& v) {
  Touch();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw LayerError("El registro no está en edición; pulse Editar o Nuevo antes de cambiarlo",
                     "Dataset not in edit or insert mode");
  if (col < 0 || col >= FieldCount()) throw LayerError("Field index out of range");
  buffer_[col] = v;
  // The flag is set even if the new value equals the old one, so the column is still written by
  // Post.
  changed_[col] = true;
}

// Changes the stored row directly and sets no changed flag, so the value is not sent to the
// database, even by a later edit of other columns.
void Query::SetCalculated(const std::string& field, const Value& v) {
  Touch();
  RequireOpen();
  if (state_ != DataSetState::Browse || cur_ < 0) throw LayerError("Cannot calculate: no row is browsed");
  std::vector<Value> row = rows_.Copy(cur_);
  row[ColumnIndex(field)] = v;
  rows_.Set(cur_, row);
}

bool Query::Modified() const {
  return std::any_of(changed_.begin(), changed_.end(), [](bool b) { return b; });
}

std::vector<int> Query::KeyColumns() const {
  std::vector<int> out;
  for (const auto& n : SplitNames(KeyFields)) out.push_back(ColumnIndex(n));
  return out;
}

void Query::RequireEditable() const {
  if (UpdateTable.empty()) throw LayerError("The dataset names no table to update");
  if (SplitNames(KeyFields).empty()) throw LayerError("The dataset names no key fields for " + UpdateTable);
}

// " where k1 = :k1 and ..." over the current row's stored key, binding the values into stmt.
std::string Query::KeyWhere(Query& stmt) const {
  std::string where;
  for (int k : KeyColumns()) {
    // The key comes from the stored row, not the buffer, so an edit that changes the key still
    // finds the row under its old one.
    const Value& v = rows_.At(cur_, k);
    where += where.empty() ? " where " : " and ";
    if (v.IsNull()) {
      where += names_[k] + " is null";
    } else {
      where += names_[k] + " = :k" + std::to_string(k);
      stmt.ParamByName("k" + std::to_string(k)) = v;
    }
  }
  return where;
}

// " and c = :oN ..." over the values read for the columns being changed; a
// column read as null must still be null. Numbers compare within a hair,
// since a server's NUMERIC reads back as the nearest double.
std::string Query::ReadValuesWhere(Query& stmt) const {
  std::string where;
  for (size_t c = 0; c < names_.size(); ++c) {
    // Only changed columns are compared, so two users who edit different columns of one row do not
    // block each other.
    if (!changed_[c]) continue;
    const Value& v = rows_.At(cur_, static_cast<int>(c));
    const std::string p = "o" + std::to_string(c);
    if (v.IsNull()) {
      where += " and " + names_[c] + " is null";
    } else if (v.Kind() == ValueKind::Float) {
      where += " and abs(" + names_[c] + " - :" + p + ") <= :t" + std::to_string(c);
      stmt.ParamByName(p) = v;
      // For 250.75 the relative part is about 2.5e-10, so the floor of 1e-9 applies; for 5000000
      // the tolerance grows to 5e-6.
      stmt.ParamByName("t" + std::to_string(c)).SetAsFloat(std::max(1e-9, std::fabs(v.AsFloat()) * 1e-12));
    } else {
      where += " and " + names_[c] + " = :" + p;
      stmt.ParamByName(p) = v;
    }
  }
  return where;
}

void Query::Edit() {
  Touch();
  RequireOpen();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (cur_ < 0)
    throw LayerError(kNoRowToEdit,
                     "Cannot edit: the dataset is empty");
  if (BeforeEdit) BeforeEdit(*this);
  // Editing a copy leaves the values as read in rows_, where Cancel falls back on them and the
  // where clauses take them from.
  buffer_ = rows_.Copy(cur_);
  changed_.assign(names_.size(), false);
  state_ = DataSetState::Edit;
  NotifyState();
}

void Query::Insert() {
  Touch();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  // The cursor does not move, so Cancel returns to the row that was current before.
  buffer_.assign(names_.size(), Value());
  changed_.assign(names_.size(), false);
  state_ = DataSetState::Insert;
  NotifyState();
  // The state is already Insert, so the handler can set default values, which then count as
  // changed. If it throws, the new row is cancelled.
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      Cancel();
      throw;
    }
  }
  if (AfterInsert) AfterInsert(*this);
}

void Query::InsertRow() {
  std::vector<bool> fromDatabase(names_.size(), false);
  for (int k : KeyColumns()) fromDatabase[k] = true;
  for (const auto& n : SplitNames(GeneratedFields)) fromDatabase[ColumnIndex(n)] = true;
  Query stmt(conn_);
  std::string cols, vals, back;
  std::vector<int> backCols;
  for (size_t c = 0; c < names_.size(); ++c) {
    // A key the user did not set is the database's, even one read back by an earlier try.
    if (fromDatabase[c] && (buffer_[c].IsNull() || !changed_[c])) {
      back += (back.empty() ? "" : ", ") + names_[c];
      backCols.push_back(static_cast<int>(c));
      continue;
    }
    // An unset column is left out, so the table's own default applies. That default is not read
    // back unless the column is listed in GeneratedFields.
    if (!changed_[c]) continue;
    cols += (cols.empty() ? "" : ", ") + names_[c];
    vals += (vals.empty() ? ":p" : ", :p") + std::to_string(c);
    stmt.ParamByName("p" + std::to_string(c)) = buffer_[c];
  }
  if (cols.empty())
    stmt.SQL.Add("insert into " + UpdateTable + " default values");
  else
    stmt.SQL.Add("insert into " + UpdateTable + " (" + cols + ") values (" + vals + ")");
  if (backCols.empty()) {
    stmt.ExecSQL();
    return;
  }
  // With an unset key id in column 0 and a set name in column 1, the statement inserts (name) with
  // :p1 and returns id.
  stmt.SQL.Add("returning " + back);
  if (stmt.ExecSQLReturning() != 1) throw LayerError("Insert into " + UpdateTable + " returned no row");
  // Cells are matched by position, since back and backCols were filled together. Post then appends
  // a row that carries its real key.
  for (size_t i = 0; i < backCols.size(); ++i) buffer_[backCols[i]] = stmt.Cell(0, static_cast<int>(i));
}

void Query::UpdateRow() {
  Query stmt(conn_);
  std::string sets;
  for (size_t c = 0; c < names_.size(); ++c) {
    if (!changed_[c]) continue;
    // The prefixes keep parameters of one column apart: for column 2, p2 is the new value, k2 the
    // stored key, o2 the value read and t2 its tolerance.
    sets += (sets.empty() ? "" : ", ") + names_[c] + " = :p" + std::to_string(c);
    stmt.ParamByName("p" + std::to_string(c)) = buffer_[c];
  }
  // With nothing changed no statement is sent, and Post still ends the edit normally.
  if (sets.empty()) return;
  stmt.SQL.Add("update " + UpdateTable + " set " + sets);
  // KeyWhere must come first because it opens the where clause that ReadValuesWhere extends with
  // "and". RequireEditable has made sure there is a key; without one the update would reach every
  // row.
  stmt.SQL.Add(KeyWhere(stmt));
  if (UpdateCheck == UpdateMode::WhereChanged) stmt.SQL.Add(ReadValuesWhere(stmt));
  if (stmt.ExecSQL() == 0) {
    if (UpdateCheck == UpdateMode::WhereChanged)
      throw RowChangedError("The row was changed or deleted by another user since it was read");
    throw DbError(DbError::Kind::RowGone, "Update failed. Found 0 records", UpdateTable, {});
  }
}

// If any step up to AfterWrite throws, the state and buffer are kept, so the user can correct the
// row and post again.
void Query::Post() {
  Touch();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforePost) BeforePost(*this);  // throwing keeps the row in edit
  RequireEditable();
  if (state_ == DataSetState::Insert)
    InsertRow();
  else
    UpdateRow();
  // Runs after the statement but before the stored rows and state change, so the handler still
  // sees the row in edit.
  if (AfterWrite) AfterWrite(*this);
  if (state_ == DataSetState::Insert) {
    // A result without rows may have no column count yet, and the row store needs one before the
    // append.
    if (rows_.Cols() == 0) rows_.Reset(FieldCount());
    rows_.Append(buffer_);
    cur_ = RecordCount() - 1;
  } else {
    rows_.Set(cur_, buffer_);
  }
  buffer_.clear();
  changed_.clear();
  state_ = DataSetState::Browse;
  bof_ = cur_ <= 0;
  eof_ = false;
  NotifyState();
  if (AfterPost) AfterPost(*this);
}

void Query::Cancel() {
  Touch();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  buffer_.clear();
  changed_.clear();
  state_ = DataSetState::Browse;
  NotifyState();
  if (AfterCancel) AfterCancel(*this);
}

void Query::Delete() {
  Touch();
  RequireOpen();
  // The new row exists only in the buffer, so deleting it is just a cancel and leaves the current
  // row alone.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::Edit) Cancel();
  if (cur_ < 0)
    throw LayerError(kNoRowToDelete,
                     "Cannot delete: the dataset is empty");
  if (BeforeDelete) BeforeDelete(*this);
  RequireEditable();
  Query stmt(conn_);
  stmt.SQL.Add("delete from " + UpdateTable + KeyWhere(stmt));
  if (stmt.ExecSQL() == 0)
    throw DbError(DbError::Kind::RowGone, "Delete failed. Found 0 records", UpdateTable, {});
  // The row leaves memory only once the database has confirmed the delete.
  rows_.Erase(cur_);
  // Deleting the last of three rows moves the cursor from 2 to 1; deleting the only row gives -1.
  if (cur_ >= RecordCount()) cur_ = RecordCount() - 1;
  bof_ = cur_ <= 0;
  eof_ = IsEmpty();
  if (AfterDelete) AfterDelete(*this);
  Scrolled();
}

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Literal(const Value& v) {
  switch (v.Kind()) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Text:
      return QuotedStr(v.AsString());
    case ValueKind::Date:
      return QuotedStr(v.AsDateTime().ToIsoDate());
    default:
      return v.AsString();
  }
}

}  // namespace

// Gives the SQL with parameter values written in place of their markers. It only builds text;
// Execute binds values separately.
std::string TextWithValues(const Query& q) {
  const std::string text = q.SQL.Text();
  const auto& params = q.Params();
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A doubled quote flips this twice, so the state is right again after 'it''s'.
    if (c == '\'') quoted = !quoted;
    if (c == ':' && !quoted && i + 1 < text.size() && NameChar(text[i + 1])) {
      size_t end = i + 1;
      while (end < text.size() && NameChar(text[end])) ++end;
      std::string name = text.substr(i + 1, end - i - 1);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // A marker with no parameter set stays in the text as written, although Execute would bind
      // null for it.
      if (auto it = params.find(name); it != params.end()) {
        out += Literal(it->second.value);
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace balemo::db
