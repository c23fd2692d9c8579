#pragma once
// The layout check run on a report printed by a form, with its rows replaced
// by rows as wide as their columns allow: text as long as the database's
// column holds up to forty characters (accents and ñ included), amounts of
// ten million less a cent and negative, whole numbers of eight digits, a date
// of two-digit day and month. A report that passes keeps every value in its
// box whatever the data.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/report/engine.h"
#include "platform/report/render.h"
#include "testkit/dbkit.h"

namespace balemo::testkit {

// Longest declared length of each column name over the company schema.
inline const std::map<std::string, int>& SchemaLengths() {
  static const std::map<std::string, int> lengths = [] {
    std::map<std::string, int> out;
    const std::regex col(R"((\w+)\s+(?:VARCHAR|CHAR)\((\d+)\))", std::regex::icase);
    for (const auto& f : std::filesystem::directory_iterator(SourceDir() + "/schema/company")) {
      std::ifstream in(f.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), col), end; it != end; ++it) {
        const std::string name = report::detail::Lower((*it)[1].str());
        out[name] = std::max(out[name], std::stoi((*it)[2].str()));
      }
    }
    return out;
  }();
  return lengths;
}

// `n` characters of wide Spanish text.
inline std::string WideText(size_t n) {
  static const std::vector<std::string> glyphs = {"Ñ", "Á", "M", "É", "W", "ñ", "Ó", "m", "Ú", "w"};
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i % 9 == 8) ? std::string(" ") : glyphs[i % glyphs.size()];
  return out;
}

class WideRows {
 public:
  static constexpr size_t kLongest = 40;
  // Replaces the rows of `r` and its sub-reports; the originals come back
  // when this goes.
  explicit WideRows(report::Report& r) { Replace(r); }
  ~WideRows() {
    for (auto& [rep, old] : saved_) rep->SetData(old);
  }

 private:
  static void Uses(report::Report& r, std::map<std::string, const report::Element*>& out) {
    auto band = [&](report::Band& b) {
      for (auto& e : b.elements)
        if (!e->field.empty()) {
          auto& slot = out[report::detail::Lower(e->field)];
          if (!slot || (!e->mask.empty() && slot->mask.empty())) slot = e.get();
        }
    };
    for (report::Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter}) band(*b);
    for (auto& g : r.groups) band(g->header), band(g->footer);
  }

  static db::Value Wide(const std::string& name, const report::Element* user, const db::Value& sample) {
    const util::DisplayMask mask(user ? user->mask : "");
    const auto& raw = sample.raw();
    if (mask.kind() == util::DisplayMask::Kind::Date || raw.index() == 4 || name.find("fecha") != name.npos)
      return db::Value(DateTime::FromYMD(2026, 12, 15));
    if (raw.index() == 2 || (mask.kind() == util::DisplayMask::Kind::Number && raw.index() != 1))
      return db::Value(-9999999.99);
    if (raw.index() == 1) return db::Value(static_cast<long long>(99999999));
    const auto& lengths = SchemaLengths();
    auto found = lengths.find(name);
    size_t n = found == lengths.end() ? 0 : static_cast<size_t>(found->second);
    if (raw.index() == 3) n = std::max(n, std::get<std::string>(raw).size());
    return db::Value(WideText(std::min<size_t>(n ? n : kLongest, kLongest)));
  }

  void Replace(report::Report& r) {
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

  std::vector<std::pair<report::Report*, report::RowSource*>> saved_;
  std::vector<std::unique_ptr<report::MemoryRows>> owned_;
};

// The layout check of the PDF, and of the spreadsheet when the report is
// offered as one, over the report's own rows and over wide rows.
inline std::vector<std::string> LayoutProblems(report::Report& r, bool xlsx) {
  std::vector<std::string> out;
  auto add = [&](const char* data, const std::vector<std::string>& found) {
    for (const auto& f : found) out.push_back(std::string(data) + ": " + f);
  };
  add("PDF", report::PdfLayoutProblems(r));
  if (xlsx) add("XLSX", report::XlsxLayoutProblems(r));
  WideRows wide(r);
  add("PDF, filas anchas", report::PdfLayoutProblems(r));
  if (xlsx) add("XLSX, filas anchas", report::XlsxLayoutProblems(r));
  return out;
}

// The spreadsheet's check alone, for a report that is only ever exported
// (a grid as shown), over its own rows and over wide rows.
inline std::vector<std::string> SheetProblems(report::Report& r) {
  std::vector<std::string> out;
  for (const auto& f : report::XlsxLayoutProblems(r)) out.push_back("XLSX: " + f);
  WideRows wide(r);
  for (const auto& f : report::XlsxLayoutProblems(r)) out.push_back("XLSX, filas anchas: " + f);
  return out;
}

}  // namespace balemo::testkit
