#pragma once
// The customer sheet (letter paper): the customer's personal data and first
// place of employment, the commercial references, one line per personal
// reference, the first spouse and co-debtor, the signature lines and the
// credit-information clause. The values of the header and the summary are
// named labels ("v_" + column) that the printing code fills; it shows either
// the commercial references ("comerciales", which end with the personal
// references' heading) or the heading alone ("encabezado_personales").
#include <memory>
#include <string>

#include "platform/report/report.h"

namespace balemo::masterdata {

// The clause as the company signs it; every "nombre_compania" becomes the
// description of the customer's location.
extern const char* const kClausulaCredito;

// rows: one row per personal reference (or one empty row without any);
// comerciales: the commercial references.
std::unique_ptr<report::Report> CustomerSheet(report::RowSource& rows, report::RowSource& comerciales);

}  // namespace balemo::masterdata
