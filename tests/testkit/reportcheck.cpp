/*
 * Checks a report's layout twice, first with the rows it has and then with rows as wide as its
 * columns may get, and returns the problems found as labelled text; an empty list means none.
 * WideRows does the swap: for the report and its sub-reports it builds two rows from the column
 * names, the schema's declared lengths, the fields' masks and the first original row. Its
 * destructor puts the old sources back, so the report must outlive it.
 */
#include "testkit/reportcheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "platform/report/render.h"
#include "testkit/dbkit.h"

namespace balemo::testkit {

namespace {

// Longest declared length of each column name over the company schema.
const std::map<std::string, int>& SchemaLengths() {
  static const std::map<std::string, int> lengths = [] {
    std::map<std::string, int> out;
    const std::regex col(R"((\w+)\s+(?:VARCHAR|CHAR)\((\d+)\))", std::regex::icase);
    for (const auto& f : std::filesystem::directory_iterator(SourceDir() + "/schema/company")) {
      std::ifstream in(f.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), col), end; it != end; ++it) {
        const std::string name = report::detail::Lower((*it)[1].str());
        // A name found in several tables keeps its longest length: 20 in one and 60 in another
        // give 60.
        out[name] = std::max(out[name], std::stoi((*it)[2].str()));
      }
    }
    return out;
  }();
  return lengths;
}

// The element that shows each field of `r`'s bands, one with a mask first.
void Uses(report::Report& r, std::map<std::string, const report::Element*>& out) {
  auto band = [&](report::Band& b) {
    for (auto& e : b.elements)
      if (!e->field.empty()) {
        auto& slot = out[report::detail::Lower(e->field)];
        // The first element stays unless it has no mask and a later one has.
        if (!slot || (!e->mask.empty() && slot->mask.empty())) slot = e.get();
      }
  };
  for (report::Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter}) band(*b);
  for (auto& g : r.groups) band(g->header), band(g->footer);
}

db::Value Wide(const std::string& name, const report::Element* user, const db::Value& sample) {
  const util::DisplayMask mask(user ? user->mask : "");
  const auto& raw = sample.raw();
  if (mask.kind() == util::DisplayMask::Kind::Date || raw.index() == 4 || name.find("fecha") != name.npos)
    return db::Value(DateTime::FromYMD(2026, 12, 15));
  // Order matters: a whole number shown with a number mask fails this test and gets the eight
  // digits below, while a null sample with such a mask becomes an amount.
  if (raw.index() == 2 || (mask.kind() == util::DisplayMask::Kind::Number && raw.index() != 1))
    return db::Value(-9999999.99);
  if (raw.index() == 1) return db::Value(static_cast<long long>(99999999));
  const auto& lengths = SchemaLengths();
  auto found = lengths.find(name);
  size_t n = found == lengths.end() ? 0 : static_cast<size_t>(found->second);
  if (raw.index() == 3) n = std::max(n, std::get<std::string>(raw).size());
  // Zero here means neither the schema nor the sample gave a length, so the cap is used: 60 gives
  // 40, 12 gives 12, 0 gives 40.
  return db::Value(WideText(std::min<size_t>(n ? n : WideRows::kLongest, WideRows::kLongest)));
}

}  // namespace

std::string WideText(size_t n) {
  static const std::vector<std::string> glyphs = {"Ñ", "Á", "M", "É", "W", "ñ", "Ó", "m", "Ú", "w"};
  std::string out;
  // The glyphs are strings because accented letters take two bytes in UTF-8, so n counts
  // characters. Every ninth is a space: 10 gives "ÑÁMÉWñÓm w".
  for (size_t i = 0; i < n; ++i) out += (i % 9 == 8) ? std::string(" ") : glyphs[i % glyphs.size()];
  return out;
}

WideRows::WideRows(report::Report& r) { Replace(r); }

WideRows::~WideRows() {
  // Runs before owned_ is destroyed, so the reports are not left pointing at freed rows.
  for (auto& [rep, old] : saved_) rep->SetData(old);
}

void WideRows::Replace(report::Report& r) {
  if (report::RowSource* old = r.data()) {
    std::map<std::string, const report::Element*> uses;
    Uses(r, uses);
    std::vector<std::string> names;
    std::vector<db::Value> row;
    for (int c = 0; c < old->ColumnCount(); ++c) {
      const std::string name = report::detail::Lower(old->ColumnName(c));
      names.push_back(name);
      static const db::Value kNull;
      auto u = uses.find(name);
      row.push_back(
          Wide(name, u == uses.end() ? nullptr : u->second, old->RowCount() ? old->Cell(0, c) : kNull));
    }
    auto rows = std::make_unique<report::MemoryRows>(names);
    for (int i = 0; i < 2; ++i) rows->Add(row);
    saved_.emplace_back(&r, old);
    // The report gets a plain pointer, so owned_ must keep the rows; moving the unique_ptr leaves
    // their address unchanged.
    r.SetData(rows.get());
    owned_.push_back(std::move(rows));
  }
  auto band = [&](report::Band& b) {
    for (auto& e : b.elements)
      if (e->subReport) Replace(*e->subReport);
  };
  for (report::Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter}) band(*b);
  for (auto& g : r.groups) band(g->header), band(g->footer);
}

std::vector<std::string> LayoutProblems(report::Report& r, bool xlsx) {
  std::vector<std::string> out;
  auto add = [&](const char* data, const std::vector<std::string>& found) {
    for (const auto& f : found) out.push_back(std::string(data) + ": " + f);
  };
  add("PDF", report::PdfLayoutProblems(r));
  if (xlsx) add("XLSX", report::XlsxLayoutProblems(r));
  // From here until the return the report shows the wide rows, so the checks on its own rows must
  // come first.
  WideRows wide(r);
  add("PDF, filas anchas", report::PdfLayoutProblems(r));
  if (xlsx) add("XLSX, filas anchas", report::XlsxLayoutProblems(r));
  return out;
}

std::vector<std::string> SheetProblems(report::Report& r) {
  std::vector<std::string> out;
  for (const auto& f : report::XlsxLayoutProblems(r)) out.push_back("XLSX: " + f);
  WideRows wide(r);
  for (const auto& f : report::XlsxLayoutProblems(r)) out.push_back("XLSX, filas anchas: " + f);
  return out;
}

}  // namespace balemo::testkit
