#pragma once
// The page header the printed reports share: the company's name and the
// report's title on the left, the print date and the page on the right, the
// filter line under the title and a rule below. The member adds its column
// titles under it.
#include <string>

#include "platform/report/report.h"

namespace balemo::reports {

struct PageHeader {
  std::string compania{}, titulo{}, filtro{};
  // A column of the rows whose text prints in place of `compania` (the
  // company or division of the page's rows); blank: `compania` as given.
  std::string campoCompania{};
  // The print time under the date.
  bool hora = false;
};

// Lays the header on r's page header band for a page `width` mm wide and
// returns where the member's column titles start (mm from the band's top).
// Elements are named lblcompania, lbltitulo and lblfiltro.
// The page number goes below the time when the time is printed.
double AddPageHeader(report::Report& r, const PageHeader& h, double width);

// The name of the session company, for the header.
std::string SessionCompanyName();

}  // namespace balemo::reports
