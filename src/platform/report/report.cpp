/*
 * Builds a report's tree of bands and elements, finds elements in it by name and reads their
 * numeric results. The Band::Add... methods go through Band::Add, which leaves the band owning the
 * new element. Report() and AddGroup give each band its owner_, and AddSubReport passes that on as
 * the new report's parent_. A lookup follows those links up to the outermost report, then searches
 * downwards.
 */
#include "platform/report/report.h"

#include <cctype>

#include "platform/report/engine.h"

namespace balemo::report {
namespace {

// Equal sizes are checked first because the loop indexes b with a's positions. The unsigned char
// casts matter: tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Declared early because FindInBand and FindIn call each other, going one level deeper for each
// nested sub-report.
Element* FindIn(Report& r, std::string_view name);

Element* FindInBand(Band& b, std::string_view name) {
  for (auto& e : b.elements) {
    // Unnamed elements are skipped, so an empty name finds nothing.
    if (!e->name.empty() && SameName(e->name, name)) return e.get();
    // A sub-report is searched before the elements added after it, so with duplicate names the
    // nested one can win.
    if (e->subReport)
      if (Element* found = FindIn(*e->subReport, name)) return found;
  }
  return nullptr;
}

Element* FindIn(Report& r, std::string_view name) {
  for (Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter})
    if (Element* e = FindInBand(*b, name)) return e;
  for (auto& g : r.groups) {
    if (Element* e = FindInBand(g->header, name)) return e;
    if (Element* e = FindInBand(g->footer, name)) return e;
  }
  return nullptr;
}

}  // namespace

void MemoryRows::Add(std::vector<db::Value> row) {
  // Checked before the push, so a rejected row leaves the stored rows unchanged.
  if (row.size() != columns_.size())
    throw ReportError("La fila tiene " + std::to_string(row.size()) + " valores y los datos tienen " +
                      std::to_string(columns_.size()) + " columnas");
  rows_.push_back(std::move(row));
}

double Element::Number() const {
  switch (kind) {
    case ElementKind::Calc:
      switch (func) {
        case CalcFunc::Sum:
          return rt.acc;
        case CalcFunc::Count:
          return static_cast<double>(rt.count);
        case CalcFunc::Min:
          return rt.min;
        case CalcFunc::Max:
          return rt.max;
        case CalcFunc::Average:
          // With no rows counted the average is 0 instead of a division by zero; acc 30 over count
          // 4 gives 7.5.
          return rt.count ? rt.acc / static_cast<double>(rt.count) : 0;
      }
      return 0;
    case ElementKind::Variable:
    case ElementKind::Field:
      return detail::ToNumberOrZero(value);
    default:
      return 0;
  }
}

Element& Band::Add(ElementKind kind, double left, double top, double width, double height) {
  auto e = std::make_unique<Element>(kind);
  e->left = left;
  e->top = top;
  e->width = width;
  e->height = height;
  elements.push_back(std::move(e));
  // The reference stays valid as more elements are added, since the container holds pointers to
  // them.
  return *elements.back();
}

Element& Band::AddLabel(std::string text, double left, double top, double width, double height) {
  Element& e = Add(ElementKind::Label, left, top, width, height);
  e.text = std::move(text);
  return e;
}

Element& Band::AddField(std::string field, double left, double top, double width, double height) {
  Element& e = Add(ElementKind::Field, left, top, width, height);
  e.field = std::move(field);
  return e;
}

Element& Band::AddCalc(CalcFunc func, std::string field, double left, double top, double width, double height,
                       const Group* reset) {
  Element& e = Add(ElementKind::Calc, left, top, width, height);
  e.func = func;
  e.field = std::move(field);
  // Only the pointer is kept, so the group must outlive its use here.
  e.resetGroup = reset;
  return e;
}

Element& Band::AddVariable(std::string name, double left, double top, double width, double height) {
  Element& e = Add(ElementKind::Variable, left, top, width, height);
  e.name = std::move(name);
  return e;
}

Element& Band::AddSystem(SystemValue what, double left, double top, double width, double height) {
  Element& e = Add(ElementKind::System, left, top, width, height);
  e.system = what;
  return e;
}

Element& Band::AddLine(double left, double top, double width, LineStyle style) {
  Element& e = Add(ElementKind::Line, left, top, width, 0);
  e.lineStyle = style;
  return e;
}

Element& Band::AddVLine(double left, double top, double height) {
  Element& e = Add(ElementKind::Line, left, top, 0, height);
  e.vertical = true;
  return e;
}

Element& Band::AddRect(double left, double top, double width, double height) {
  return Add(ElementKind::Rect, left, top, width, height);
}

Element& Band::AddImage(std::string path, double left, double top, double width, double height) {
  Element& e = Add(ElementKind::Image, left, top, width, height);
  e.imagePath = std::move(path);
  return e;
}

Report& Band::AddSubReport(double top, double height) {
  Element& e = Add(ElementKind::SubReport, 0, top, 0, height);
  e.subReport = std::make_unique<Report>();
  // The band needs its owner_ by now, or root() could not climb out of the new report.
  e.subReport->parent_ = owner_;
  return *e.subReport;
}

Report::Report() {
  // These pointers hold this object's address, so a Report must stay where it was constructed.
  for (Band* b : {&title, &pageHeader, &detail, &summary, &pageFooter}) b->owner_ = this;
}

Report::~Report() = default;

Group& Report::AddGroup(std::string field) {
  groups.push_back(std::make_unique<Group>(std::move(field)));
  groups.back()->header.owner_ = this;
  groups.back()->footer.owner_ = this;
  return *groups.back();
}

Report& Report::root() {
  Report* r = this;
  while (r->parent_) r = r->parent_;
  return *r;
}

// Starting at the root means a call on a sub-report can return an outer report's element of the
// same name.
Element* Report::FindOrNull(std::string_view name) { return FindIn(root(), name); }

Element& Report::Find(std::string_view name) {
  if (Element* e = FindOrNull(name)) return *e;
  throw ReportError("El reporte no tiene el elemento \"" + std::string(name) + "\"");
}

double PrintContext::Number(std::string_view name) const { return detail::ToNumberOrZero(Field(name)); }

std::string PrintContext::Text(std::string_view name) const { return util::FormatValue(Field(name)); }

}  // namespace balemo::report
