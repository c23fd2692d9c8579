// XLSX files read back from the zip: cells, their types and number formats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>

#include "platform/report/render.h"
#include "report_fixture.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::TempDir;

std::string Unzip(const std::string& path, const std::string& member) {
  std::string out;
  FILE* p = popen(("unzip -p '" + path + "' '" + member + "' 2>/dev/null").c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> ents[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : ents)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  return s;
}

struct Cell {
  std::string text;   // strings
  double number = 0;  // numbers
  bool isNumber = false;
  std::string format;  // number format code
};

// The first sheet as rows of cells keyed by column letter.
struct Sheet {
  std::map<int, std::map<std::string, Cell>> rows;
  bool sharedStrings = false;

  // A row's cells in column order, strings as they are and numbers with their
  // format: "3|#,##0.00".
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> out;
    auto it = rows.find(r);
    if (it == rows.end()) return out;
    std::vector<std::pair<std::string, Cell>> cells(it->second.begin(), it->second.end());
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
      return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    for (const auto& [col, c] : cells) {
      if (c.isNumber) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", c.number);
        out.push_back(std::string(buf) + "|" + c.format);
      } else {
        out.push_back(c.text);
      }
    }
    return out;
  }
};

Sheet Read(const std::string& path) {
  Sheet sheet;
  const std::string styles = Unzip(path, "xl/styles.xml");
  std::map<int, std::string> codes = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
  static const std::regex numFmt(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re");
  for (std::sregex_iterator i(styles.begin(), styles.end(), numFmt), e; i != e; ++i)
    codes[std::stoi((*i)[1])] = Unescape((*i)[2]);
  std::vector<std::string> xfFormats;
  const size_t xfs = styles.find("<cellXfs");
  static const std::regex xf(R"re(<xf numFmtId="(\d+)")re");
  const std::string cellXfs = styles.substr(xfs, styles.find("</cellXfs>") - xfs);
  for (std::sregex_iterator i(cellXfs.begin(), cellXfs.end(), xf), e; i != e; ++i)
    xfFormats.push_back(codes[std::stoi((*i)[1])]);

  const std::string shared = Unzip(path, "xl/sharedStrings.xml");
  sheet.sharedStrings = !shared.empty();
  std::vector<std::string> strings;
  static const std::regex si(R"re(<si><t[^>]*>([^<]*)</t></si>)re");
  for (std::sregex_iterator i(shared.begin(), shared.end(), si), e; i != e; ++i)
    strings.push_back(Unescape((*i)[1]));

  const std::string xml = Unzip(path, "xl/worksheets/sheet1.xml");
  static const std::regex cell(R"re(<c r="([A-Z]+)(\d+)"( s="(\d+)")?( t="(\w+)")?>(.*?)</c>)re");
  static const std::regex inl(R"re(<t[^>]*>([^<]*)</t>)re"), val(R"re(<v>([^<]*)</v>)re");
  for (std::sregex_iterator i(xml.begin(), xml.end(), cell), e; i != e; ++i) {
    const auto& m = *i;
    Cell c;
    const std::string type = m[6], body = m[7];
    std::smatch sm;
    if (type == "inlineStr" && std::regex_search(body, sm, inl)) {
      c.text = Unescape(sm[1]);
    } else if (type == "s" && std::regex_search(body, sm, val)) {
      c.text = strings.at(std::stoul(sm[1]));
    } else if (std::regex_search(body, sm, val)) {
      c.isNumber = true;
      c.number = std::stod(sm[1]);
      c.format = m[4].matched ? xfFormats.at(std::stoul(m[4])) : "General";
    }
    sheet.rows[std::stoi(m[2])][m[1]] = c;
  }
  return sheet;
}

TEST(Xlsx, BandsBecomeRowsWithNumbersAsNumbers) {
  TempDir dir;
  MemoryRows rows = DocumentLines();
  Report r;
  r.name = "Transacciones";
  r.SetData(&rows);
  r.pageHeader.AddLabel("Reporte de entradas y salidas", 0, 0, 200).Center().Bold();
  r.pageHeader.AddLabel("Pagina:", 170, 0, 15);
  r.pageHeader.AddSystem(SystemValue::PageNumber, 185, 0, 10).Right();
  r.pageHeader.AddLabel("Articulo", 0, 6, 20);
  r.pageHeader.AddLabel("Cantidad", 100, 6, 20).Right();
  r.pageHeader.AddLabel("Costo", 125, 6, 35).Right();
  r.pageHeader.AddLabel("Total", 165, 6, 35).Right();
  Group& loc = r.AddGroup("loc_codigo");
  loc.header.AddField("loc_descripcion", 0, 0, 60).Bold();
  r.detail.AddField("art_codigo", 0, 0, 20);
  r.detail.AddField("dti_cantidad", 100, 0, 20).Mask("###,##0.00").Right();
  r.detail.AddField("dti_costo_unitario", 125, 0, 35).Mask("*").Right();
  r.detail.AddField("dti_costo_neto", 165, 0, 35).Mask("##,###,##0.00").Right();
  r.detail.AddLine(0, 5, 200);  // rules do not become rows
  loc.footer.AddLabel("TOTAL", 0, 0, 20);
  loc.footer.AddField("loc_descripcion", 20, 0, 60);
  loc.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 35, 0, &loc).Mask("#,0.00").Right();
  r.summary.AddLabel("Total productos", 0, 0, 40);
  r.summary.AddCalc(CalcFunc::Count, "", 100, 0, 20).Mask("#,##0").Right();
  r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 35).Mask("###,###,##0.00").Right();
  const std::string path = dir / "t.xlsx";
  RenderXlsx(r, path);
  const Sheet s = Read(path);
  // Long sheets stream their rows: strings are written inline.
  EXPECT_FALSE(s.sharedStrings);
  EXPECT_THAT(s.Row(1), ElementsAre("Reporte de entradas y salidas", "Pagina:", "1"));
  EXPECT_THAT(s.Row(2), ElementsAre("Articulo", "Cantidad", "Costo", "Total"));
  EXPECT_THAT(s.Row(3), ElementsAre("Almacén Central"));
  EXPECT_THAT(s.Row(4), ElementsAre("A1", "2|#,##0.00", "*", "3|#,##0.00"));
  EXPECT_THAT(s.Row(6), ElementsAre("A3", "1|#,##0.00", "*", "1234.57|#,##0.00"));
  EXPECT_THAT(s.Row(7), ElementsAre("TOTAL", "Almacén Central", "1240.07|#,##0.00"));
  EXPECT_THAT(s.Row(8), ElementsAre("Sucursal Norte"));
  EXPECT_THAT(s.Row(11), ElementsAre("TOTAL", "Sucursal Norte", "7|#,##0.00"));
  EXPECT_THAT(s.Row(12), ElementsAre("Total productos", "5|#,##0", "1247.07|#,##0.00"));
  EXPECT_EQ(s.rows.size(), 12u);
  // Cells line up under their column titles.
  EXPECT_EQ(s.rows.at(2).count("D"), 1u);
  EXPECT_EQ(s.rows.at(4).count("D"), 1u);
  EXPECT_EQ(s.rows.at(12).count("D"), 1u);
}

TEST(Xlsx, DatesPercentagesAndTextKeepTheirMasks) {
  TempDir dir;
  MemoryRows rows({"fecha", "porciento", "nota", "vacio"});
  rows.Add({DateTime::FromYMD(2024, 3, 5), 12.5, "Compañía \"A\" & <B>", db::Value()});
  rows.Add({"2024-03-06", "7.25", "¿Desea continuar?", db::Value()});
  Report r;
  r.SetData(&rows);
  r.detail.AddField("fecha", 0, 0, 20).Mask("DD/MM/YYYY");
  r.detail.AddField("porciento", 30, 0, 20).Mask("#,0.00%");
  r.detail.AddField("nota", 60, 0, 60);
  r.detail.AddField("vacio", 130, 0, 20).Mask("#,0.00");
  r.detail.AddField("fecha", 160, 0, 20);
  const std::string path = dir / "d.xlsx";
  RenderXlsx(r, path);
  const Sheet s = Read(path);
  // Serial day 45356 is 5 March 2024 in Excel's calendar.
  EXPECT_THAT(s.Row(1), ElementsAre("45356|dd/mm/yyyy", "12.5|#,##0.00\"%\"", "Compañía \"A\" & <B>",
                                    "45356|dd/mm/yyyy"));
  // Text that reads as a date or number under a mask is shown as such, as text.
  EXPECT_THAT(s.Row(2), ElementsAre("06/03/2024", "7.25%", "¿Desea continuar?", "2024-03-06"));
}

TEST(Xlsx, SubReportRowsFollowTheirBand) {
  TempDir dir;
  MemoryRows compras({"tri_codigo", "tri_costo_neto"});
  compras.Add({1, 100.0});
  MemoryRows devoluciones({"tri_codigo", "tri_costo_neto"});
  devoluciones.Add({7, 20.0});
  Report r;
  r.SetData(&compras);
  r.detail.AddField("tri_codigo", 0, 0, 10);
  r.detail.AddField("tri_costo_neto", 20, 0, 20).Mask("#,0.00");
  r.summary.AddLabel("Total Compras", 0, 0, 20);
  r.summary.AddCalc(CalcFunc::Sum, "tri_costo_neto", 20, 0, 20).Mask("#,0.00");
  Report& sub = r.summary.AddSubReport(5);
  sub.SetData(&devoluciones);
  sub.title.AddLabel("Devoluciones", 0, 0, 20);
  sub.detail.AddField("tri_codigo", 0, 0, 10);
  sub.detail.AddField("tri_costo_neto", 20, 0, 20).Mask("#,0.00");
  RenderXlsx(r, dir / "s.xlsx");
  const Sheet s = Read(dir / "s.xlsx");
  EXPECT_THAT(s.Row(1), ElementsAre("1|General", "100|#,##0.00"));
  EXPECT_THAT(s.Row(2), ElementsAre("Total Compras", "100|#,##0.00"));
  EXPECT_THAT(s.Row(3), ElementsAre("Devoluciones"));
  EXPECT_THAT(s.Row(4), ElementsAre("7|General", "20|#,##0.00"));
}

}  // namespace
}  // namespace balemo::report
