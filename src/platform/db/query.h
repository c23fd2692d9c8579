#pragma once
// A dataset over one SQL statement: SQL as a list of lines, named parameters
// (":name"), rows fetched into memory on Open, a current row, and, when an
// update table and key fields are named, editing of the current row that
// writes the INSERT, UPDATE or DELETE by key.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace balemo::db {

class Query;
class PreparedStatement;
class DataSource;

// How a dataset tells what shows it (a grid, a bound edit) that its rows, its
// current row or its state may have changed, so that the one watching reads
// it again only then. The watcher owns it with the datasets it follows and
// clears `who` when it goes; a dataset drops such watches.
struct DataWatch {
  void* who = nullptr;
  void (*changed)(void* who) = nullptr;
};
// Adds a watch to a list once; tells the live ones of a change, dropping the rest.
void AddWatch(std::vector<std::shared_ptr<DataWatch>>& watches, const std::shared_ptr<DataWatch>& w);
void TellWatches(std::vector<std::shared_ptr<DataWatch>>& watches);

// SQL text kept as lines, the way the forms build it.
class SqlLines {
 public:
  void Clear();
  void Add(const std::string& line);
  void SetText(const std::string& text);
  std::string Text() const;
  bool Empty() const { return lines_.empty(); }
  size_t Count() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }

 private:
  friend class Query;
  std::vector<std::string> lines_;
  uint64_t version_ = 0;
};

class Param {
 public:
  void SetAsString(const std::string& v) { value = Value(v); }
  void SetAsInteger(int64_t v) { value = Value(static_cast<long long>(v)); }
  void SetAsFloat(double v) { value = Value(v); }
  void SetAsDateTime(DateTime v) { value = Value(v); }
  void Clear() { value = Value(); }
  Param& operator=(const Value& v) {
    value = v;
    return *this;
  }
  Value value;
};

// A handle on one column of the current row.
class Field {
 public:
  Field(Query* q, int index) : q_(q), index_(index) {}
  const std::string& FieldName() const;
  const Value& AsValue() const;
  std::string AsString() const { return AsValue().AsString(); }
  int64_t AsInteger() const { return AsValue().AsInteger(); }
  double AsFloat() const { return AsValue().AsFloat(); }
  DateTime AsDateTime() const { return AsValue().AsDateTime(); }
  bool AsBoolean() const { return AsValue().AsBoolean(); }
  bool IsNull() const { return AsValue().IsNull(); }
  // What the column was declared to hold (Query::DataType).
  ValueKind DataType() const;

  // Setters work only while the dataset is in Edit or Insert state.
  void SetValue(const Value& v);
  void SetAsString(const std::string& v) { SetValue(Value(v)); }
  void SetAsInteger(int64_t v) { SetValue(Value(static_cast<long long>(v))); }
  void SetAsFloat(double v) { SetValue(Value(v)); }
  void SetAsDateTime(DateTime v) { SetValue(Value(v)); }
  void Clear() { SetValue(Value()); }

 private:
  Query* q_;
  int index_;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

// How an update finds its row: by key alone, or by key and the values read
// for the columns it changes, so that a row another session changed since it
// was read is not overwritten (Post then throws RowChangedError).
enum class UpdateMode { WhereKeyOnly, WhereChanged };

class Query {
 public:
  explicit Query(Connection* connection = nullptr);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Connection* connection() const { return conn_; }

  // Follows the dataset: the watch hears of every change from now on.
  void Watch(const std::shared_ptr<DataWatch>& w);
  void SetConnection(Connection* c);

  SqlLines SQL;

  // Parameters keep their values until SQL.Clear(); a parameter of the
  // statement that was never set is bound as null.
  Param& ParamByName(const std::string& name);
  bool HasParam(const std::string& name) const;
  void ClearParams();
  // Every parameter set so far, by lower-cased name: what a statement wrapped
  // around this one binds to run over the same rows.
  const std::map<std::string, Param>& Params() const { return params_; }

  // Runs the statement and fetches all its rows; the first row is current.
  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  // Re-runs the statement and keeps the position (by key when there is one).
  void Refresh();
  // Runs a statement that returns no rows; returns the rows affected.
  int64_t ExecSQL();
  // Runs an insert, update or delete with a "returning" clause; the rows it
  // returned become the dataset's rows, the first current. Returns how many.
  int64_t ExecSQLReturning();

  // Navigation.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecordCount() const { return rows_.Count(); }
  bool IsEmpty() const { return rows_.Count() == 0; }
  int RecNo() const { return cur_ + 1; }  // 1-based; 0 when empty
  void SetRecNo(int recno);
  // Finds the first row whose fields (";"-separated names) equal the values;
  // text compares without regard to case when caseInsensitive is set.
  bool Locate(const std::string& fields, const std::vector<Value>& values, bool caseInsensitive = true);
  // The value of `resultField` in the first row whose `keyField` equals
  // `key` exactly, read without moving there (no AfterScroll runs); none when
  // the query is closed or no row has the key.
  std::optional<Value> Lookup(const std::string& keyField, const Value& key,
                              const std::string& resultField) const;

  // Columns.
  int FieldCount() const { return static_cast<int>(names_.size()); }
  const std::string& FieldName(int i) const { return names_.at(i); }
  // The kind of value the column was declared to hold, so that a null or a
  // new row still tells a date column from a text one; ValueKind::Null when
  // the engine does not say (an expression, a type the layer does not map).
  ValueKind DataType(int i) const;
  Field FieldByName(const std::string& name);  // DbError when missing
  bool FindField(const std::string& name) const;
  Field Fields(int i) { return Field(this, i); }
  const Value& Cell(int row, int col) const;

  // Editing. UpdateTable and KeyFields (";"-separated) name the row's home.
  // Posting a new row leaves a key column that is null or was never set to
  // the database (an identity) and reads the value it generated back into the
  // row; so does every such column of GeneratedFields (";"-separated).
  std::string UpdateTable;
  std::string KeyFields;
  std::string GeneratedFields;
  UpdateMode UpdateCheck = UpdateMode::WhereKeyOnly;
  DataSetState State() const { return state_; }
  void Edit();
  void Insert();
  void Append() { Insert(); }
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const;

  // Dataset events; a handler stops the action by throwing (Abort()).
  // AfterWrite runs inside Post() once the row is written (a generated key is
  // already in it) and before the dataset leaves Edit or Insert, also when no
  // column changed: the place for rows that hang on this one. Throwing there
  // keeps the row being edited as it was typed; the caller's rollback undoes
  // the write.
  std::function<void(Query&)> BeforePost, AfterWrite, AfterPost, OnNewRecord, BeforeDelete, AfterDelete,
      AfterScroll, BeforeEdit, BeforeInsert, AfterInsert, AfterCancel, AfterOpen, BeforeClose;

  // Replaces a column's value in the current row as fetched, in memory only:
  // a figure the form works out after opening (a late charge). Nothing is
  // written and the dataset stays browsing.
  void SetCalculated(const std::string& field, const Value& v);

  // Called by Field.
  const Value& CurrentValue(int col) const;
  void SetCurrentValue(int col, const Value& v);

 private:
  void RequireOpen() const;
  void CheckBrowseMode();  // posts a pending edit before moving
  void RequireEditable() const;
  void Scrolled();
  void Execute(bool wantRows);
  int ColumnIndex(const std::string& name) const;
  std::vector<int> KeyColumns() const;
  std::string KeyWhere(Query& stmt) const;
  void InsertRow();
  void UpdateRow();
  std::string ReadValuesWhere(Query& stmt) const;

  Connection* conn_ = nullptr;
  std::map<std::string, Param> params_;  // lower-cased names
  std::vector<std::string> names_;
  std::vector<ValueKind> types_;
  std::unordered_map<std::string, int> index_;  // lower-cased name -> column
  RowStore rows_;
  int cur_ = -1;
  bool eof_ = true, bof_ = true;
  DataSetState state_ = DataSetState::Inactive;
  std::vector<Value> buffer_;  // row being edited or inserted
  std::vector<bool> changed_;  // columns set since Edit/Insert
  int insertAt_ = -1;
  std::unique_ptr<PreparedStatement> prepared_;
  uint64_t preparedVersion_ = ~0ULL;
  Connection* preparedConn_ = nullptr;
  uint64_t preparedGen_ = 0;
  int64_t lastAffected_ = 0;
  std::vector<std::string> paramOrder_;

  // Data sources following this dataset's state (datasource.h).
  friend class DataSource;
  void NotifyState();
  std::vector<DataSource*> sources_;
  // Tells every watch, and every data source's, that something changed.
  void Touch();
  std::vector<std::shared_ptr<DataWatch>> watches_;
};

// The query's text with each parameter written as the literal of its value
// (text quoted, dates as 'yyyy-mm-dd', null as null): what an audit row
// keeps of the statement a report read. Never run it.
std::string TextWithValues(const Query& q);

}  // namespace balemo::db
