#pragma once
// The head every document print on Letter-wide paper opens with.
#include "platform/report/report.h"

namespace balemo::inventory {

// Puts `page` (Letter wide, 6.35 mm margins) on the report, and in its page
// header the company name, centred clear of the print time in the top right
// corner, and that print time; text that wraps pushes down what is below it.
// Returns the width between the margins.
inline double LetterPageHead(report::Report& r, const report::PageSetup& page, double nameHeight,
                             double nameSize) {
  constexpr double kWidth = 215.9 - 2 * 6.35;
  r.page = page;
  auto& ph = r.pageHeader;
  ph.pushBelowWrapped = true;
  ph.AddField("cia_descripcion", 46, 0, kWidth - 92, nameHeight)
      .Name("cia_descripcion")
      .Center()
      .Bold()
      .Size(nameSize)
      .Wrap();
  ph.AddSystem(report::SystemValue::PrintDateTime, kWidth - 45, 0, 45, 5).Right().Size(7);
  return kWidth;
}

}  // namespace balemo::inventory
