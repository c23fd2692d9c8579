#pragma once
// What the printed reports over inventory and purchase documents share: the
// choices of the document filter frame as statement lines, their values
// bound, and the page their layouts print on (the company, print date, time
// and page, the title, the period and the column titles; locations outside,
// documents inside, each location with its total).
#include <string>
#include <utility>
#include <vector>

#include "inventory/documents/uframefiltrotransaccionesinventario.h"
#include "platform/report/columns.h"
#include "platform/report/report.h"
#include "reports/common/statement.h"

namespace balemo::reports {

// How a report reads the frame's choices.
struct DocumentFilterLines {
  // The statement's alias of the documents' view.
  std::string alias = "tri";
  // The lines table that holds an article of a document, for the documents
  // that hold the chosen article.
  std::string linesTable = "transacciones_inv_detalle";
  ScopePolicy scope = ScopePolicy::SessionCompanyUserDivisionsLocations;
  // The rows are lines and the article keeps only its own; otherwise the
  // article keeps whole documents that hold it.
  bool articleLines = false;
};

// The warehouse, division and location with the scope's lists, the supplier,
// the article and the status the frame holds. A supplier or article whose
// text was cleared is not applied, whatever code its hint still keeps.
void AddDocumentFilters(Statement& s, const inventory::Tfframefiltrotransaccionesinventario& f,
                        const DocumentFilterLines& o);

// The text between two dates as the headers print it ("Desde el ... hasta el ...").
std::string DocumentPeriod(const inventory::Tfframefiltrotransaccionesinventario& f, const char* hasta);

constexpr double kDocumentPageWidth = 215.9 - 2 * 6.35;

struct DocumentPage {
  std::string titulo{};
  // The period under the title and the name its label goes by; none: no label.
  std::string rango{}, rangoName{};
  // The lists whose titles head the page, a row each: the document's line
  // first when its lines print under it.
  std::vector<const report::Columns*> lists{};
  // Letter across: for lists too wide for a portrait line.
  bool landscape = false;
};

constexpr double kDocumentLandscapeWidth = 279.4 - 2 * 6.35;

// Font size of the document lists: five amounts and the document's identity
// share a portrait line.
constexpr double kDocumentFont = 7;

// The groups of a document layout.
struct DocumentGroups {
  report::Group& location;
  report::Group& type;
  report::Group& document;
};

// Letter paper with the page header, then the location group (its name in
// the header), the document type and the document. The type group has no
// bands of its own: it keeps two documents of one number and two types apart.
DocumentGroups LayoutDocumentPage(report::Report& r, const DocumentPage& p);

// The footer of a location: a rule, the label and the group's text field
// left of the list's `amount` column, and the sum of that column under it.
void LocationTotal(const report::Columns& list, report::Group& loc, const std::string& label,
                   const char* textField, const char* amount);

}  // namespace balemo::reports
