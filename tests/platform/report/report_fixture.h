#pragma once
// Shared data and helpers of the report tests: a small set of inventory
// document lines, a canvas that records what is drawn where, and temporary
// folders.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/engine.h"
#include "platform/report/report.h"

namespace balemo::report::testing {

// Two locations, three documents, five lines. Totals: document L1/10 5.50,
// L1/11 1,234.57, L2/10 3.00 and 4.00; L1 1,240.07; L2 7.00; all 1,247.07.
inline MemoryRows DocumentLines() {
  MemoryRows rows({"loc_codigo", "loc_descripcion", "tri_codigo", "art_codigo", "art_descripcion",
                   "dti_cantidad", "dti_costo_unitario", "dti_costo_neto"});
  rows.Add({"L1", "Almacén Central", 10, "A1", "Tornillo", 2, 1.5, 3.0});
  rows.Add({"L1", "Almacén Central", 10, "A2", "Tuerca", 10, 0.25, 2.5});
  rows.Add({"L1", "Almacén Central", 11, "A3", "Arandela", 1, 1234.5678, 1234.57});
  rows.Add({"L2", "Sucursal Norte", 10, "A1", "Tornillo", 2, 1.5, 3.0});
  rows.Add({"L2", "Sucursal Norte", 10, "A4", "Clavo", 16, 0.25, 4.0});
  return rows;
}

struct Drawn {
  int page;
  std::string text;  // "<line>", "<rect>", "<image>" for shapes
  double x, y;       // mm on the page
  bool bold = false;
};

class Recorder : public detail::Canvas {
 public:
  explicit Recorder(const detail::FontTable& fonts) : fonts_(fonts) {}
  void BeginPage(double, double) override { ++page_; }
  void EndPage() override {}
  void Draw(const detail::Item& it, double x, double y) override {
    std::string t = it.text;
    if (it.kind == ElementKind::Line) t = "<line>";
    if (it.kind == ElementKind::Rect) t = "<rect>";
    if (it.kind == ElementKind::Image) t = "<image>";
    drawn.push_back({page_, t, x + it.left, y + it.top, fonts_[it.font].bold});
  }
  std::vector<Drawn> drawn;

 private:
  const detail::FontTable& fonts_;
  int page_ = 0;
};

// Lays the report out on pages with nominal text metrics.
inline std::vector<Drawn> Lay(Report& r) {
  detail::FontTable fonts;
  detail::NominalMeasurer measurer(fonts);
  int pages = 0;
  const DateTime when = DateTime::FromYMD(2024, 3, 5, 14, 7, 9);
  if (detail::Engine::UsesPageCount(r)) {
    detail::Paginator counter(r.page, nullptr, 0);
    detail::Engine(r, counter, measurer, fonts, when).Run();
    pages = counter.pages();
  }
  Recorder rec(fonts);
  detail::Paginator p(r.page, &rec, pages);
  detail::Engine(r, p, measurer, fonts, when).Run();
  return rec.drawn;
}

inline std::vector<std::string> Texts(const std::vector<Drawn>& d, int page = 0) {
  std::vector<std::string> out;
  for (const auto& x : d)
    if ((page == 0 || x.page == page) && !x.text.empty() && x.text[0] != '<') out.push_back(x.text);
  return out;
}

// The pages on which a text is drawn.
inline std::vector<int> PagesOf(const std::vector<Drawn>& d, const std::string& text) {
  std::vector<int> out;
  for (const auto& x : d)
    if (x.text == text) out.push_back(x.page);
  return out;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "balemo-report-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    return out;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace balemo::report::testing
