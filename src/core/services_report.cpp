// Report output: a report rendered without dialogs into the session cache and
// shown in the browser through one of the two preview forms.
#include <cstdio>

#include "core/ushowimpresion.h"
#include "core/uunimainmodule.h"
#include "platform/report/render.h"
#include "platform/ui/session.h"

namespace balemo::core {

namespace {
report::OutputFormat FormatOf(bool aXLSX) {
  return aXLSX ? report::OutputFormat::Xlsx : report::OutputFormat::Pdf;
}

// The report's title, with single blanks between its words: its name, else
// the title its page header prints.
std::string TitleOf(report::Report& r) {
  std::string title = r.name;
  if (const report::Element* t = r.FindOrNull("lbltitulo"); title.empty() && t) title = t->text;
  std::string out;
  for (char c : title)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "Reporte" : out;
}
}  // namespace

void TUniMainModule::imprimirPDF(report::Report& reporte, bool aXLSX) {
  const auto format = FormatOf(aXLSX);
  const DateTime now = ReportClock ? ReportClock() : DateTime::Now();
  const std::string folder = ui::LocalCachePath();
  // A second print within the same second gets a name of its own instead of
  // replacing the first one's file.
  const std::string name = report::FreeReportFileName(folder, gs_usuario, format, now);
  report::RenderOptions opts;
  opts.printTime = now;
  opts.title = TitleOf(reporte);
  const std::string path = report::RenderToFolder(reporte, format, folder, name, opts);
  gsReportname = ui::LocalCacheURL() + name;
  if (!aXLSX) {
    ui::NameShownFile(path, opts.title + ".pdf");
    return fshowimpresion().Show();
  }
  // A spreadsheet has nothing to preview: it downloads under the report's
  // name, as the grids' exports do.
  ui::SendFile(path, opts.title + ".xlsx");
}

void TUniMainModule::printtodevice(report::Report& aReport, bool aXLSX) {
  const auto format = FormatOf(aXLSX);
  std::string path;
  const std::string url = ui::NewCacheFileUrl(report::Extension(format), &path);
  report::RenderOptions opts;
  opts.printTime = ReportClock ? ReportClock() : DateTime::Now();
  opts.title = TitleOf(aReport);
  try {
    report::Render(aReport, format, path, opts);
  } catch (...) {
    std::remove(path.c_str());  // the reserved name stays empty otherwise
    throw;
  }
  if (!aXLSX) ui::NameShownFile(path, opts.title + ".pdf");
  gsReportname = url;
  fpdfprint().Show();
}

}  // namespace balemo::core
