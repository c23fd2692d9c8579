#pragma once
// Output A of the report forms: what a grid or a pivot grid shows, as a
// spreadsheet the browser downloads. The title lines come first, then the
// grid's header rows in bold, then its rows; numbers stay numbers with the
// grid's format as their number format, and subtotal and total rows are bold.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/pivotgrid.h"

namespace balemo::db {
class Query;
}
namespace balemo::report {
class Report;
}

namespace balemo::core {

// A column of a query as its grid shows it: a mask makes it a number column,
// right-aligned and kept as a number.
struct ExportColumn {
  std::string field, title;
  int width = 100;  // pixels on screen
  std::string mask;
};

// The rows of an open query as a grid with these columns shows them.
ui::PivotShown ShownRows(db::Query& q, const std::vector<ExportColumn>& columns);

// The spreadsheet's layout over a grid as shown; it keeps its own rows, so it
// renders on its own.
class GridReport {
 public:
  GridReport(const std::vector<std::string>& titleLines, const ui::PivotShown& shown);
  ~GridReport();
  GridReport(const GridReport&) = delete;
  GridReport& operator=(const GridReport&) = delete;
  report::Report& Report();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Renders the grid into the session cache as XLSX and sends it to the browser
// as a download saved under name + ".xlsx".
void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines, const ui::PivotShown& shown);
void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines, const ui::PivotGrid& grid);
void ExportToExcel(const std::string& name, const std::vector<std::string>& titleLines, db::Query& q,
                   const std::vector<ExportColumn>& columns);

}  // namespace balemo::core
