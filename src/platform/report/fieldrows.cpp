/*
 * Adds ready-made groups of elements to a band: captioned values, ruled column titles, signature
 * lines and a page counter. Captioned rows and titles take their horizontal places from a Columns
 * list, which AddCaptionedRow builds for itself and the title helpers get from the caller. Titles
 * must already be in the band before NameTitle can find one. The row and title builders return the
 * next free top, so calls can be chained down the band.
 */
#include "platform/report/fieldrows.h"

namespace balemo::report {

double AddCaptionedRow(Band& b, double top, double rowWidth, const std::vector<Captioned>& row, double height,
                       double fontSize, double left) {
  std::vector<Column> cols;
  for (size_t i = 0; i < row.size(); ++i) {
    const Captioned& c = row[i];
    // Keys come from the position in the row: an uncaptioned value followed by a captioned one
    // gives v0, c1, v1. The second loop rebuilds the same keys to find its columns.
    if (!c.caption.empty())
      cols.push_back({.title = c.caption, .width = c.captionWidth, .name = "c" + std::to_string(i)});
    cols.push_back({.title = c.caption,
                    .width = c.width,
                    .mask = c.mask,
                    .align = c.align,
                    .name = "v" + std::to_string(i)});
  }
  Columns list(std::move(cols), rowWidth, left);
  list.fontSize = fontSize;
  b.pushBelowWrapped = true;
  for (size_t i = 0; i < row.size(); ++i) {
    const Captioned& c = row[i];
    const std::string at = "v" + std::to_string(i);
    if (!c.caption.empty()) {
      Element& caption = list.AddLabel(b, "c" + std::to_string(i), c.caption, top, height).Bold(c.boldCaption);
      if (!c.captionName.empty()) caption.Name(c.captionName);
    }
    Element* e = nullptr;
    switch (c.kind) {
      case ElementKind::Label:
        e = &list.AddLabel(b, at, "", top, height).Name(c.value);
        e->Wrap(c.mask.empty());
        break;
      case ElementKind::Variable:
        e = &list.AddVariable(b, at, c.value, top, height).Name(c.value);
        e->Wrap(c.mask.empty());
        break;
      default:
        e = &list.AddField(b, at, c.value, top, height);
        break;
    }
    // Set last, so a given name replaces the one a Label or Variable took from its value.
    if (!c.name.empty()) e->Name(c.name);
  }
  return top + height;
}

double AddRuledTitles(Band& b, const Columns& list, double top,
                      const std::vector<std::pair<std::string, std::string>>& below) {
  const double width = list.Right() - list.RowLeft();
  b.AddLine(list.RowLeft(), top, width, LineStyle::Dotted);
  list.AddTitles(b, top + 1);
  // With top 0 the titles start at 1 and the closing rule is at 7, returning 8; a second title
  // line starts at 6 and moves these to 12 and 13.
  double bottom = top + 6;
  for (const auto& [key, title] : below) list.AddLabel(b, key, title, bottom).Bold().Wrap();
  if (!below.empty()) bottom += 5;
  b.AddLine(list.RowLeft(), bottom + 1, width, LineStyle::Dotted);
  b.pushBelowWrapped = true;
  return bottom + 2;
}

Element& NameTitle(Band& b, const Columns& list, std::string_view key, std::string name) {
  const size_t i = list.Index(key);
  // The text must match as well as the column, since a label of the second title line can stand
  // over the same column.
  for (auto& e : b.elements)
    if (e->columnTitle && e->column == static_cast<int>(i) && e->text == list[i].title)
      return e->Name(std::move(name));
  throw ReportError("La banda no tiene el título de la columna \"" + std::string(key) + "\"");
}

void AddSignatures(Band& b, double top, std::initializer_list<std::pair<double, const char*>> at, double width,
                   LineStyle style) {
  for (const auto& [left, caption] : at) {
    b.AddLine(left, top, width, style);
    b.AddLabel(caption, left, top + 1, width, 5).Center();
  }
}

void AddPageOfPages(Band& b, double left, double top, double size) {
  b.AddLabel("Pagina", left, top, 12, 5).Size(size);
  b.AddSystem(SystemValue::PageNumber, left + 12, top, 9, 5).Right().Size(size);
  b.AddLabel("de", left + 23, top, 5, 5).Size(size);
  b.AddSystem(SystemValue::PageCount, left + 28, top, 9, 5).Right().Size(size);
}

}  // namespace balemo::report
