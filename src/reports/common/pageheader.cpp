/*
 * Lays out the parts that printed reports have in common: the page header, lines of captions and
 * values, and group headings. All positions are in millimetres from the top left of the band.
 * AddPageHeader returns the height at which the caller goes on, while AddLineOf returns the
 * resolved columns so that more can be placed under the same keys. AddGroupHeading is a bold line
 * made through AddLineOf.
 */
#include "reports/common/pageheader.h"

#include <algorithm>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"

namespace balemo::reports {

double AddPageHeader(report::Report& r, const PageHeader& h, double width) {
  using report::SystemValue;
  auto& ph = r.pageHeader;
  // The right-hand block takes 53 mm, 15 for captions and 38 for values. At a width of 200 the
  // captions start at 147 and the values at 162, and the company and title end at 145, leaving a
  // gap of 2.
  const double right = width - 53;
  if (h.campoCompania.empty())
    ph.AddLabel(h.compania, 0, 0, right - 2, 6).Name("lblcompania").Bold().Size(11);
  else
    ph.AddField(h.campoCompania, 0, 0, right - 2, 6).Name("lblcompania").Bold().Size(11);
  ph.AddLabel("Fecha:", right, 0, 15, 5);
  ph.AddSystem(SystemValue::PrintDate, right + 15, 0, 38, 5);
  const double pagina = h.hora ? 10 : 5;
  if (h.hora) {
    ph.AddLabel("Hora:", right, 5, 15, 5);
    ph.AddSystem(SystemValue::PrintTime, right + 15, 5, 38, 5);
  }
  ph.AddLabel("Pagina:", right, pagina, 15, 5);
  ph.AddSystem(SystemValue::PageNumber, right + 15, pagina, 38, 5);
  ph.AddLabel(h.titulo, 0, 7, right - 2, 6).Name("lbltitulo").Bold().Size(11);
  // The filter line goes under the page number, across the whole page.
  const double filtro = std::max(13.0, pagina + 5);
  ph.AddLabel(h.filtro, 0, filtro, width, 5).Name("lblfiltro").Wrap();
  ph.AddLine(0, filtro + 6, width);
  return filtro + 7;
}

report::Columns AddLineOf(report::Band& b, const std::vector<LineItem>& items, double top, double width,
                          double height) {
  std::vector<report::Column> cols;
  for (size_t i = 0; i < items.size(); ++i)
    cols.push_back({.field = items[i].field,
                    .title = "",
                    .width = items[i].width,
                    .mask = items[i].mask,
                    .name = items[i].name.empty() ? "item" + std::to_string(i) : items[i].name});
  report::Columns line(std::move(cols), width);
  line.fontSize = 9;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string key = line[i].name;
    // The field decides: when an item has both a field and a text, the text is not printed.
    report::Element& e = items[i].field.empty() ? line.AddLabel(b, key, items[i].text, top, height).Wrap()
                                                : line.AddField(b, key, items[i].field, top, height);
    e.Bold(items[i].bold);
    if (!items[i].name.empty()) e.Name(items[i].name);
  }
  return line;
}

void AddGroupHeading(report::Band& b, const std::string& caption, double captionWidth,
                     const std::vector<std::pair<std::string, double>>& fields, double top, double width,
                     double height) {
  // For example, a caption of 30 and fields of 20 and 0 on a line of 200 leave 150 for the last
  // field.
  std::vector<LineItem> items{{.text = caption, .width = captionWidth, .bold = true}};
  for (const auto& [field, w] : fields) items.push_back({.field = field, .width = w, .bold = true});
  AddLineOf(b, items, top, width, height);
}

std::string SessionCompanyName() {
  core::TUniMainModule& m = core::UniMainModule();
  db::Query q(&m.dbConnection);
  q.SQL.SetText("select cia_descripcion from companias where cia_codigo = :cia_codigo");
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.Open();
  // A session company without a row in companias gives an empty name, not an error.
  return q.IsEmpty() ? std::string() : q.FieldByName("cia_descripcion").AsString();
}

}  // namespace balemo::reports
