#pragma once
// A report's one grouped result. A report states its source (a statement and
// the values bound to it); the controls that show it (pivot grids, charts)
// each ask for a grouping (the columns they group by) and their figures, and
// Open() has the database compute every grouping in one statement that reads
// the source's rows once: on PostgreSQL as grouping sets, on SQLite as one
// grouped select per grouping joined by union all. The readers then read
// their grouping's rows from that result; none runs a statement of its own.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace balemo::db {
class Connection;
class Query;
}  // namespace balemo::db

namespace balemo::ui {

enum class PivotAggregate : uint8_t { Sum, Count, Min, Max, Average };

class GroupedSource;

// A control that shows part of a grouped result.
class GroupedReader {
 public:
  virtual ~GroupedReader() = default;
  // Asks the source for the grouping and the figures it shows.
  virtual void Request(GroupedSource& s) = 0;
  // Shows what the source found (nothing when it is closed or empty).
  virtual void Read(const GroupedSource& s) = 0;
};

class GroupedSource {
 public:
  GroupedSource();
  ~GroupedSource();
  GroupedSource(const GroupedSource&) = delete;
  GroupedSource& operator=(const GroupedSource&) = delete;

  // The rows to group: the query's connection, SQL text and bound values,
  // copied as they stand; the query itself is never opened.
  void SetStatement(const db::Query& q);

  // The readers that Open() asks and refreshes, in order.
  void AddReader(GroupedReader* r);

  // Called by readers from Request(): a grouping by these columns (plain
  // identifiers), answering its number; readers with the same columns share
  // one. A figure, answering its number.
  size_t Grouping(const std::vector<std::string>& columns);
  size_t Figure(const std::string& field, PivotAggregate a);

  // Asks every reader for its grouping and figures, runs the one grouped
  // statement and has every reader read the result.
  void Open();
  // Forgets the result; readers show nothing.
  void Close();
  bool Active() const { return active_; }
  bool IsEmpty() const;

  // The result rows of a grouping, in the order the database returned them.
  const std::vector<int>& Rows(size_t grouping) const;
  // The result column of a grouped column, of a figure (an average's sum,
  // its count in the next column); a value of the result.
  int ColumnIndex(const std::string& column) const;
  int FigureIndex(size_t figure) const;
  const db::Value& Cell(int row, int col) const;

 private:
  struct Request {
    std::vector<std::string> columns;
  };
  std::string Sql(bool sets) const;

  db::Connection* conn_ = nullptr;
  std::string text_;
  std::map<std::string, db::Value> params_;
  std::vector<GroupedReader*> readers_;
  std::vector<Request> groupings_;
  std::vector<std::pair<std::string, PivotAggregate>> figures_;
  // Every column grouped by any grouping, each once.
  std::vector<std::string> columns_;
  std::unique_ptr<db::Query> result_;
  std::vector<std::vector<int>> rows_;  // per grouping
  std::vector<int> figureCol_;
  bool active_ = false;
};

}  // namespace balemo::ui
