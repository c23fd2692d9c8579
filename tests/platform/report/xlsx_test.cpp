// XLSX files read back from the zip: cells, their types and number formats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/report/columns.h"
#include "platform/report/render.h"
#include "report_fixture.h"
#include "testkit/xlsxread.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::TempDir;

using testkit::Read;
using testkit::Sheet;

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

// A narrow column still shows its title and its widest figure whole (no
// "###"), and a figure holds what the report shows, rounded to its mask.
TEST(Xlsx, ColumnsShowTheirTitleAndWidestFigureWhole) {
  TempDir dir;
  MemoryRows rows({"art_codigo", "art_costo", "art_existencia"});
  rows.Add({"ABA-16", 1165432.0976, 2.5});
  rows.Add({"WÑ-CAÑÓN-0123456789", 12.004, 1.0});
  Report r;
  r.SetData(&rows);
  const Columns list(
      {{.field = "art_codigo", .title = "CODIGO", .width = 12},
       {.field = "art_costo",
        .title = "PRECIO MIN. CALCULADO",
        .width = 12,
        .mask = "#,0.00",
        .align = Align::Right},
       {.field = "art_existencia", .title = "EXISTENCIA", .width = 12, .mask = "#,0", .align = Align::Right}},
      60);
  list.AddTitles(r.pageHeader, 0);
  list.AddValues(r.detail, 0);
  r.pageHeader.AddLabel("Reporte de existencias, precios y costos de la compania", 0, 8, 60);
  const std::string path = dir / "w.xlsx";
  RenderXlsx(r, path);
  const Sheet s = Read(path);
  EXPECT_THAT(s.Row(3), ElementsAre("ABA-16", "1165432.1|#,##0.00", "2.5|#,##0"));
  EXPECT_THAT(s.Row(4), ElementsAre("WÑ-CAÑÓN-0123456789", "12|#,##0.00", "1|#,##0"));
  // A character of 8 points takes at least 8/11 of Excel's unit.
  ASSERT_EQ(s.widths.size(), 3u);
  EXPECT_GE(s.widths.at(1), 19 * 8 / 11.0);
  EXPECT_GE(s.widths.at(2), 21 * 8 / 11.0);
  EXPECT_GE(s.widths.at(3), 10 * 8 / 11.0);
  // The report's heading may run over the cells beside it.
  EXPECT_LT(s.widths.at(1), 40);
  EXPECT_THAT(XlsxLayoutProblems(r), ElementsAre());
}

// Text of two lines keeps to its own row: the row is as tall as its lines,
// so the second does not print over the heading of the row below.
TEST(Xlsx, TextOfSeveralLinesGetsARowTallEnough) {
  TempDir dir;
  MemoryRows rows({"loc_descripcion"});
  rows.Add({"Localidad: Oficina principal"});
  Report r;
  r.SetData(&rows);
  r.pageHeader.AddLabel("Desde el 01/01/2024\nHasta el 31/01/2024", 0, 0, 120, 10).Wrap();
  r.detail.AddField("loc_descripcion", 0, 0, 120, 6).Bold();
  const std::string path = dir / "l.xlsx";
  RenderXlsx(r, path);
  const Sheet s = Read(path);
  EXPECT_THAT(s.Row(1), ElementsAre("Desde el 01/01/2024\nHasta el 31/01/2024"));
  ASSERT_EQ(s.heights.count(1), 1u);
  EXPECT_GE(s.heights.at(1), 2 * 8 * 1.2);
  EXPECT_EQ(s.heights.count(2), 0u);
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
