#pragma once
// The page header the printed reports share: the company's name and the
// report's title on the left, the print date and the page on the right, the
// filter line under the title and a rule below. The member adds its column
// titles under it.
#include <string>
#include <utility>
#include <vector>

#include "platform/report/columns.h"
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

// A line of captions and values across `width` mm, laid from
// their widths (0: what the others leave): an item with a field prints the
// rows' value, one without prints its text; long text wraps. The items stay
// in the returned list for whatever the caller places by key.
struct LineItem {
  std::string text{}, field{};
  double width = 0;
  bool bold = false;
  std::string name{}, mask{};
};
report::Columns AddLineOf(report::Band& b, const std::vector<LineItem>& items, double top, double width,
                          double height = 5);

// A group's heading: its caption, then the fields that name the group, all
// bold (the last takes the rest of the line when its width is 0).
void AddGroupHeading(report::Band& b, const std::string& caption, double captionWidth,
                     const std::vector<std::pair<std::string, double>>& fields, double top, double width,
                     double height = 5);

// The name of the session company, for the header.
std::string SessionCompanyName();

}  // namespace balemo::reports
