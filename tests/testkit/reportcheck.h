#pragma once
// The layout check run on a report printed by a form, with its rows replaced
// by rows as wide as their columns allow: text as long as the database's
// column holds up to forty characters (accents and ñ included), amounts of
// ten million less a cent and negative, whole numbers of eight digits, a date
// of two-digit day and month. A report that passes keeps every value in its
// box whatever the data.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/engine.h"

namespace balemo::testkit {

// `n` characters of wide Spanish text.
std::string WideText(size_t n);

class WideRows {
 public:
  static constexpr size_t kLongest = 40;
  // Replaces the rows of `r` and its sub-reports; the originals come back
  // when this goes.
  explicit WideRows(report::Report& r);
  ~WideRows();
  WideRows(const WideRows&) = delete;
  WideRows& operator=(const WideRows&) = delete;

 private:
  void Replace(report::Report& r);

  std::vector<std::pair<report::Report*, report::RowSource*>> saved_;
  std::vector<std::unique_ptr<report::MemoryRows>> owned_;
};

// The layout check of the PDF, and of the spreadsheet when the report is
// offered as one, over the report's own rows and over wide rows.
std::vector<std::string> LayoutProblems(report::Report& r, bool xlsx);

// The spreadsheet's check alone, for a report that is only ever exported
// (a grid as shown), over its own rows and over wide rows.
std::vector<std::string> SheetProblems(report::Report& r);

}  // namespace balemo::testkit
