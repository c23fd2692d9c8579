#pragma once
// Turning a report into a file: PDF (pages as laid out) or XLSX (the same
// bands as sheet rows), and the names of report files in a session's cache.
#include <functional>
#include <string>
#include <vector>

#include "platform/report/report.h"

namespace balemo::report {

enum class OutputFormat { Pdf, Xlsx };

struct RenderOptions {
  DateTime printTime = DateTime::Now();  // what the print date and time elements show
  std::string title{};                   // document title; the report's name when empty
};

// Writes the report to `path`. The file appears only once it is complete: on
// any failure (a field the data lacks, a folder that cannot be written, an
// error raised by a handler) the error reaches the caller and no file, whole
// or partial, is left behind. ReportError for the report's own failures.
void RenderPdf(Report& r, const std::string& path, const RenderOptions& opts = {});
void RenderXlsx(Report& r, const std::string& path, const RenderOptions& opts = {});
void Render(Report& r, OutputFormat format, const std::string& path, const RenderOptions& opts = {});

// Called with every report Render is about to write, before it writes it:
// lets the report checks see each report a form prints or exports, with its
// rows and handlers in place. None unless set; returns the one it replaces.
using RenderObserver = std::function<void(Report&, OutputFormat)>;
RenderObserver SetRenderObserver(RenderObserver observer);

// Renders into `folder` (with or without a trailing '/') under `fileName`
// and returns the file's full path.
std::string RenderToFolder(Report& r, OutputFormat format, const std::string& folder,
                           const std::string& fileName, const RenderOptions& opts = {});

// The layout check: what is wrong with the report as it prints from its
// current data, one line each, empty when nothing is. On the PDF's pages:
// text wider than its box (measured with the fonts the PDF uses), two text
// boxes overlapping, anything outside the printable area. In the
// spreadsheet: a value in a column with no title above it, or under the
// title of another column of its list.
std::vector<std::string> PdfLayoutProblems(Report& r, const RenderOptions& opts = {});
std::vector<std::string> XlsxLayoutProblems(Report& r, const RenderOptions& opts = {});

const char* Extension(OutputFormat format);  // "pdf" or "xlsx"

// The name of a printed report: user + "_report_" + the time as
// "ddmmyy_hhmmss" + "." + extension ("ANA_report_050324_140709.pdf").
std::string ReportFileName(const std::string& user, OutputFormat format, const DateTime& now);

// ReportFileName, unless `folder` already holds a file of that name (a second
// print within the same second): then the first free name with "_2", "_3", ...
// before the extension, so no print replaces another's file.
std::string FreeReportFileName(const std::string& folder, const std::string& user, OutputFormat format,
                               const DateTime& now);

}  // namespace balemo::report
