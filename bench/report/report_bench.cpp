// Speed of the two renderers on a long table report: two group levels with
// totals, 50 lines a page. Targets: 1,000 pages of PDF at 300 pages/s or
// more; 100,000 detail rows of XLSX in under 2 s within 64 MB of memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/report/render.h"

namespace balemo::report {
namespace {

// Rows made on demand, so the figures measure the renderer and not the
// storage of the data: 10 locations, documents of 20 lines.
class GeneratedRows : public RowSource {
 public:
  explicit GeneratedRows(int rows) : rows_(rows) {}
  int ColumnCount() const override { return 7; }
  std::string ColumnName(int col) const override {
    static const char* names[] = {"loc_codigo",      "loc_descripcion", "tri_codigo",    "art_codigo",
                                  "art_descripcion", "dti_cantidad",    "dti_costo_neto"};
    return names[col];
  }
  int RowCount() const override { return rows_; }
  // The reference returned points into cache_, so it holds only until the same column is asked of
  // another row of the same parity: reading row 2 overwrites what row 0 gave, while row 1 stays
  // intact.
  const db::Value& Cell(int row, int col) const override {
    // Two rows kept: the engine compares each row with the one before.
    db::Value& v = cache_[row & 1][col];
    // The + 1 keeps the last location at 9 for any row count, and the divisor above zero below ten
    // rows. With 45,500 rows a location takes 4,551, which is no multiple of 20, so document 227
    // (rows 4540 to 4559) starts in location 0 and ends in location 1.
    const int doc = row / 20, loc = row / (rows_ / 10 + 1);
    switch (col) {
      case 0:
        v = db::Value("L" + std::to_string(loc));
        break;
      case 1:
        v = db::Value("Almacén número " + std::to_string(loc));
        break;
      case 2:
        v = db::Value(static_cast<long long>(doc));
        break;
      case 3:
        v = db::Value("ART" + std::to_string(row % 997));
        break;
      case 4:
        v = db::Value("Descripción del artículo " + std::to_string(row % 997));
        break;
      case 5:
        v = db::Value(static_cast<double>(row % 13) + 0.5);
        break;
      default:
        // Multiples of 1.25 from 0 to 1248.75, which a double holds exactly, so the sums gather no
        // rounding error.
        v = db::Value(static_cast<double>(row % 1000) * 1.25);
        break;
    }
    return v;
  }

 private:
  int rows_;
  // Mutable because Cell is const yet fills it; the second dimension must match ColumnCount.
  mutable db::Value cache_[2][7];
};

// Field names here must match those of GeneratedRows::ColumnName. The outer group is added first,
// and loc is still used after the second AddGroup, so the report has to keep its groups in place.
void Layout(Report& r) {
  r.page = PageSetup::Letter();
  r.page.SetMargins(6.35);
  r.pageHeader.height = 15;
  r.pageHeader.AddLabel("Reporte de Transacciones", 0, 0, 203).Center().Bold().Size(11);
  r.pageHeader.AddLabel("Pagina:", 170, 0, 15);
  r.pageHeader.AddSystem(SystemValue::PageNumber, 185, 0, 18).Right();
  r.pageHeader.AddSystem(SystemValue::PrintDate, 0, 0, 30);
  r.pageHeader.AddLabel("Articulo", 0, 8, 25);
  r.pageHeader.AddLabel("Descripcion", 30, 8, 80);
  r.pageHeader.AddLabel("Cantidad", 120, 8, 30).Right();
  r.pageHeader.AddLabel("Total", 165, 8, 38).Right();
  r.pageHeader.AddLine(0, 13, 203);
  Group& loc = r.AddGroup("loc_codigo");
  Group& doc = r.AddGroup("tri_codigo");
  // Height 5 gives the 50 lines a page: Letter's 279.4 mm less two margins of 6.35 and the
  // header's 15 leaves 251.7.
  loc.header.height = doc.header.height = doc.footer.height = loc.footer.height = r.detail.height = 5;
  loc.header.AddField("loc_descripcion", 0, 0, 100).Bold();
  doc.header.AddLabel("Documento:", 5, 0, 25);
  doc.header.AddField("tri_codigo", 30, 0, 20).Mask("#####");
  r.detail.AddField("art_codigo", 0, 0, 25);
  r.detail.AddField("art_descripcion", 30, 0, 80);
  r.detail.AddField("dti_cantidad", 120, 0, 30).Mask("###,##0.00").Right();
  r.detail.AddField("dti_costo_neto", 165, 0, 38).Mask("##,###,##0.00").Right();
  doc.footer.AddLabel("Total documento", 30, 0, 60);
  // The group passed last limits the sum to that group's rows; the summary's total passes none and
  // covers the whole report.
  doc.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38, 0, &doc).Mask("###,###,##0.00").Right();
  loc.footer.AddLabel("TOTAL", 0, 0, 20).Bold();
  loc.footer.AddField("loc_descripcion", 20, 0, 80).Bold();
  loc.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38, 0, &loc).Mask("#,0.00").Right().Bold();
  r.summary.AddLabel("TOTAL GENERAL", 0, 0, 40).Bold();
  r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38).Mask("###,###,##0.00").Right().Bold();
}

std::string Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "balemo-report-bench";
  std::filesystem::create_directories(dir);
  return dir.string();
}

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux gives ru_maxrss in kilobytes. It is the process's high-water mark and never falls, so it
  // includes whatever ran earlier.
  return u.ru_maxrss / 1024.0;
}

// About 45,500 lines with their group bands fill 1,000 pages of 50 lines.
void BM_Pdf1000Pages(benchmark::State& state) {
  // 2,275 documents add 4,550 header and footer bands, the nine split between locations 18 more
  // and the ten locations 20: 50,088 bands, just over 1,000 pages.
  GeneratedRows rows(45500);
  Report r;
  Layout(r);
  r.SetData(&rows);
  const std::string path = Folder() + "/bench.pdf";
  for (auto _ : state) RenderPdf(r, path);
  const auto size = std::filesystem::file_size(path);
  // Pages of the last file: one "Pagina:" label per page.
  const std::string cmd = "pdfinfo '" + path + "' | awk '/^Pages:/{print $2}'";
  // Stays 0 when pdfinfo is missing or prints no page count; the page counters then read 0, but
  // the time measured is unaffected.
  int pages = 0;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    if (std::fscanf(p, "%d", &pages) != 1) pages = 0;
    pclose(p);
  }
  state.counters["pages"] = pages;
  // The last file's pages stand for every iteration, since each renders the same rows. kIsRate
  // divides by CPU time, as UseRealTime is not set.
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_Pdf1000Pages)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Xlsx100kRows(benchmark::State& state) {
  GeneratedRows rows(100000);
  Report r;
  Layout(r);
  r.SetData(&rows);
  const std::string path = Folder() + "/bench.xlsx";
  for (auto _ : state) RenderXlsx(r, path);
  state.counters["rows_per_s"] =
      benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMb();
  // The size has to be read before the file is removed.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_Xlsx100kRows)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace balemo::report

BENCHMARK_MAIN();
