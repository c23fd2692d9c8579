#pragma once
// The taxpayer register copy (table identificacion), refreshed from the file
// the tax office publishes: one taxpayer a line, fields separated by "|",
// the number first, the registered name second, the trade name third and
// the status (ACTIVO, SUSPENDIDO, ...) tenth. The file comes in Latin-1; a
// line that is already UTF-8 is taken as it is.
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace balemo::db {
class Connection;
}

namespace balemo::app {

// A file that cannot replace the register: at a line (its number, from 1)
// or as a whole (line 0).
class TaxpayerFileRefused : public std::runtime_error {
 public:
  TaxpayerFileRefused(int64_t line, const std::string& why);
  explicit TaxpayerFileRefused(const std::string& why);
  int64_t line() const { return line_; }

 private:
  int64_t line_;
};

// A line passed over, with its number (from 1) and why.
struct SkippedTaxpayerLine {
  int64_t line = 0;
  std::string why;
};

struct TaxpayerLoad {
  int64_t taxpayers = 0;  // what the register holds now
  std::vector<SkippedTaxpayerLine> skipped;
};

// Lines that cannot be read are passed over while they are at most this
// share of the file's lines and at most this many; more refuse the file.
constexpr int64_t kSkippedPercent = 1;
constexpr int64_t kSkippedLines = 1000;

// Replaces every row of the register with the file's, in one transaction: a
// refused file leaves the register as it was. A number that comes twice
// keeps its last line. A file without taxpayers is refused, and so is one
// with less than half the register's rows unless `replace` says so.
TaxpayerLoad LoadTaxpayers(db::Connection& c, std::istream& file, bool replace = false);

// The port of --pg-port: a whole number from 1 to 65535, else nothing.
std::optional<int> PortNumber(std::string_view text);

// Connects to the register; a failure is told in Spanish with where it was.
void ConnectTaxpayerRegister(db::Connection& c);

}  // namespace balemo::app
