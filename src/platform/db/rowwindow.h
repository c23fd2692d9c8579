#pragma once
// A statement read a window of rows at a time: a list that may hold a whole
// table is counted and summed by the database, and only the rows in view
// and those around the current row are ever held. The query keeps the rows
// around its current row, so forms read and move it as any other; the rows
// scrolled to elsewhere are read into a second window of their own.
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace balemo::db {

class RowWindow {
 public:
  // Rows read at a time around the current row.
  static constexpr int kRows = 300;

  // q: the statement as prepared (SQL and parameters); it is read through
  // the window from Open on.
  explicit RowWindow(Query& q);
  RowWindow(const RowWindow&) = delete;
  RowWindow& operator=(const RowWindow&) = delete;

  // The columns of the result that order the rows, ";"- or ","-separated; the key
  // columns follow them, so rows with equal sort values keep one order from
  // window to window. Without both the rows have no stable order: refused.
  std::string OrderFields;
  std::string KeyFields;
  // Number columns summed over every row by the database when it opens.
  std::vector<std::string> TotalFields;

  // Reads the first window into the query, the first row current (the
  // query's AfterScroll runs as on Open), and counts and sums the
  // statement's rows: Count and Total hold once Open returns.
  void Open();
  void Close();
  bool Active() const { return query_.Active(); }
  // Whether the query runs over the window: false once the form opened it
  // some other way.
  bool Reads() const { return query_.Active() && !runs_.empty() && query_.SQL.Text() == runs_; }
  Query& DataSet() const { return query_; }

  int Count() const { return count_; }
  // The sum of a column of TotalFields over every row; 0 for another.
  double Total(const std::string& field) const;

  // The row (0-based over all rows) current in the query; -1 when none.
  int Current() const;
  // The first row the query holds.
  int QueryFirst() const { return first_; }
  // Makes a row current; the query reads the window around it when it does
  // not hold it. AfterScroll runs once, for the row made current.
  void MoveTo(int row);
  // Makes current the row whose columns `fields` (";"-separated) hold
  // `values`, wherever it stands in the list; false, the current row kept,
  // when no row does.
  bool Locate(const std::string& fields, const std::vector<Value>& values);

  // Makes rows [from, from + n) readable with Cell (n at most kRows): from
  // the query when it holds them, else read into the second window.
  void Need(int from, int n);
  // A cell of a row made readable by Need or held by the query.
  const Value& Cell(int row, int col) const;
  // The dataset holding a readable row and the row's index in it.
  std::pair<const Query*, int> Holder(int row) const;

 private:
  // Reads rows [from, from + n) of the statement into q.
  void Read(Query& q, int from, int n);
  std::string Ordered() const;

  Query& query_;
  Query view_;
  std::string base_;      // the statement as the form wrote it
  std::string windowed_;  // what the query runs: the statement over a window
  std::string runs_;      // the same as the query's SQL gives it back
  std::map<std::string, Param> params_;
  int count_ = 0, first_ = 0, viewFirst_ = 0;
  std::map<std::string, double> totals_;
};

// Opens `q` through `w` in `order` (the statement's own order, its columns
// comma-separated) when `w` is the window over `q`, else whole: for a
// statement that both a list of a whole table and a report reading every
// row build.
void OpenOrdered(Query& q, RowWindow* w, const std::string& order);

}  // namespace balemo::db
