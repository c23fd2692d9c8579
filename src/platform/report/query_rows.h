#pragma once
// A report reading a query's rows in place. What the report prints is what
// the query holds when the report (or a sub-report's band) prints, so a
// handler may re-open a sub-report's query between prints. Before each band
// handler the query's current row moves to the row being printed, so handlers
// that read the query itself (FieldByName) see that row.
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace balemo::report {

class QueryRows : public RowSource {
 public:
  explicit QueryRows(db::Query& q) : q_(q) {}
  int ColumnCount() const override { return q_.Active() ? q_.FieldCount() : 0; }
  std::string ColumnName(int col) const override { return q_.FieldName(col); }
  int RowCount() const override { return q_.Active() ? q_.RecordCount() : 0; }
  const db::Value& Cell(int row, int col) const override { return q_.Cell(row, col); }
  void MoveTo(int row) override {
    if (q_.RecNo() != row + 1) q_.SetRecNo(row + 1);
  }

 private:
  db::Query& q_;
};

}  // namespace balemo::report
