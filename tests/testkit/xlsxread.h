#pragma once
// XLSX files read back from the zip (through the unzip program): the first
// sheet's cells with their types and number formats.
#include <map>
#include <string>
#include <vector>

namespace balemo::testkit {

struct Cell {
  std::string text;   // strings
  double number = 0;  // numbers
  bool isNumber = false;
  std::string format;  // number format code
  bool bold = false;
};

// The first sheet as rows of cells keyed by column letter.
struct Sheet {
  std::map<int, std::map<std::string, Cell>> rows;
  std::map<int, double> widths;   // set column widths by column number (1 = A)
  std::map<int, double> heights;  // set row heights in points, by row number
  bool sharedStrings = false;

  // A row's cells in column order, strings as they are and numbers with their
  // format: "3|#,##0.00".
  std::vector<std::string> Row(int r) const;
};

// The first sheet of the XLSX file at `path`.
Sheet Read(const std::string& path);

}  // namespace balemo::testkit
