#pragma once
// The heading blocks of a printed document (number, date, supplier or
// customer, NCF, totals) as rows of captioned values laid across the row's
// width like a column list: each caption bold in a box of its own, each value
// in the box its width gives it, wrapped when it has no mask. The band pushes
// the rows below a wrapped value down, so a long name never runs into the
// next row.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/columns.h"
#include "platform/report/report.h"

namespace balemo::report {

struct Captioned {
  std::string caption{};  // none when empty
  double captionWidth = 0;
  bool boldCaption = true;
  // The data column shown; for a Label value (text set by the preparing code
  // or a handler) or a Variable, its name.
  std::string value{};
  double width = 0;  // 0: a share of what the fixed boxes leave of the row
  std::string mask{};
  Align align = Align::Left;
  ElementKind kind = ElementKind::Field;
  std::string name{};  // the value element's name; a Label or Variable is named `value`
  std::string captionName{};
};

// A row from `left` across `rowWidth` mm at `top`, in `fontSize` points;
// returns the top of the next row. ReportError when the boxes pass the row.
double AddCaptionedRow(Band& b, double top, double rowWidth, const std::vector<Captioned>& row,
                       double height = 5, double fontSize = 9, double left = 0);

// The titles of `list` between two dotted rules across it, from `top`, with
// a second line of titles over the columns named in `below` (key, title) for
// lists that print two lines a row; returns where the rows below go.
double AddRuledTitles(Band& b, const Columns& list, double top,
                      const std::vector<std::pair<std::string, std::string>>& below = {});
// Names the title `list` placed in `b` over the column `key`.
Element& NameTitle(Band& b, const Columns& list, std::string_view key, std::string name);

// Signature lines `width` mm long at `top`, each with its caption centred
// under it, at the given lefts.
void AddSignatures(Band& b, double top, std::initializer_list<std::pair<double, const char*>> at,
                   double width = 60, LineStyle style = LineStyle::Dotted);

// "Pagina N de M" in 40 mm from `left`, in `size` points.
void AddPageOfPages(Band& b, double left, double top, double size = 8);

}  // namespace balemo::report
