#pragma once
// The taxpayer register copy (table identificacion), refreshed from the file
// the tax office publishes: one taxpayer a line, fields separated by "|",
// the number first, the registered name second and the trade name third.
// The file comes in Latin-1; a line that is already UTF-8 is taken as it is.
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

namespace balemo::db {
class Connection;
}

namespace balemo::app {

// A line of the file that cannot be taken, with its number (from 1).
class TaxpayerFileRefused : public std::runtime_error {
 public:
  TaxpayerFileRefused(int64_t line, const std::string& why);
  int64_t line() const { return line_; }

 private:
  int64_t line_;
};

// Replaces every row of the register with the file's, in one transaction:
// a file refused at any line leaves the register as it was. A number that
// comes twice keeps its last line. Answers how many taxpayers it holds now.
int64_t LoadTaxpayers(db::Connection& c, std::istream& file);

}  // namespace balemo::app
