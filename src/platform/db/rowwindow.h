#pragma once
// A statement read a window of rows at a time: a list that may hold a whole
// table is counted and summed by the database, and only the rows in view
// and those around the current row are ever held. The query keeps the rows
// around its current row, so forms read and move it as any other; the rows
// scrolled to elsewhere are read into a second window of their own.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace balemo::db {

class RowWindow {
 public:
  // Rows read at a time around the current row.
  static constexpr int kRows = 100;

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
  // The count and the sums are taken when first asked for (Count, Total)
  // rather than by Open, so that the first window goes out without waiting
  // for a pass over every row.
  bool CountLater = false;
  // A list the database can stop reading early only when the window is taken
  // inside its statement (a grouped list read group by group in key order)
  // sets Window: it returns the statement of one window, the rows meeting
  // Seek(alias) in the order of OrderFields and KeyFields, at most :bw_rows
  // of them from :bw_from on, with the parameters of the list's statement.
  std::function<std::string()> Window;
  // The statement Count and Total count and sum, when one cheaper than the
  // list's gives the same rows (no order, no columns only shown); the list's
  // own when unset.
  std::function<std::string()> CountFrom;
  // The count and the sums are shared by the sessions that count the same
  // statement with the same values in the same database, for as long as no
  // change has been committed there since they were taken: a list every user
  // opens alike is counted once, not once per user, and on a database server
  // a session that asks while another is counting waits for that count.
  // Only for a statement whose rows follow from its text, its values and the
  // stored rows alone; inside a transaction the list is always counted anew.
  bool ShareCount = false;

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

  // The rows of the list, counted by the database (at Open, or on the first
  // call when CountLater).
  int Count();
  bool Counted() const { return counted_; }
  // The rows known so far without counting: the count once taken, else the
  // rows up to the end of the last window read, and one more when it was full.
  int KnownCount() const;
  // The sum of a column of TotalFields over every row; 0 for another.
  double Total(const std::string& field);

  // Inside Window: the condition the window's rows meet, over the order and
  // key columns of table or alias `alias`: the rows after the last one of the
  // window read before when the new one follows it, else every row.
  std::string Seek(const std::string& alias) const;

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
  // Reads rows [from, from + n) of the statement into q; `after` holds the
  // rows just before `from`, whose last one the window follows by key.
  void Read(Query& q, int from, int n, const Query* after = nullptr);
  void TakeCount();
  std::vector<std::string> OrderColumns() const;
  std::string Ordered() const;

  Query& query_;
  Query view_;
  std::string base_;      // the statement as the form wrote it
  std::string runs_;      // what the query ran last, as its SQL gives it back
  std::map<std::string, Param> params_;
  std::vector<Value> seek_;  // the key of the row the window being read follows
  int count_ = 0, first_ = 0, viewFirst_ = 0;
  bool counted_ = false, summed_ = false;
  std::map<std::string, double> totals_;
};

// Opens `q` through `w` in `order` (the statement's own order, its columns
// comma-separated) when `w` is the window over `q`, else whole: for a
// statement that both a list of a whole table and a report reading every
// row build.
void OpenOrdered(Query& q, RowWindow* w, const std::string& order);

// Whether a shared count taken at the data version `taken` shows every
// change that a session reading at `read` sees: so it may take that count.
bool VersionCovers(Provider provider, const std::string& taken, const std::string& read);

}  // namespace balemo::db
