#pragma once
// The printed purchase document (purchases, orders, returns): the location's
// page header, one group per document opening with the supplier, the lines
// with their unit cost to four places, and the four sums captioned with the
// currency above the signature lines. Each document adds its own rows below
// the supplier's.
#include <string>
#include <vector>

#include "platform/report/fieldrows.h"
#include "platform/report/report.h"

namespace balemo::purchasing {

struct PurchasePrint {
  std::string moneda;  // named in the summary captions
  double heightInches = 5.5;
  bool logo = false;             // the paper carries the names
  std::string numeroCaption;     // "Numero:", "No. TRS:"
  std::string descripcionField;  // the line's description column
  // The document's own rows below the supplier's.
  std::vector<std::vector<report::Captioned>> documentRows;
};

void LayoutPurchasePrint(report::Report& r, const PurchasePrint& p);

}  // namespace balemo::purchasing
