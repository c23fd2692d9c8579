// Column lists and the layout check: positions follow the widths, titles and
// values share their column on the page and in a spreadsheet, and the check
// finds text wider than its box, overlapping boxes, anything outside the
// printable area and spreadsheet values under no title or another's.
#include "platform/report/columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/report/render.h"
#include "report_fixture.h"
#include "testkit/xlsxread.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempDir;

TEST(Columns, PositionsFollowTheWidthsAndTheFlexibleColumnTakesTheRest) {
  Columns c({{.field = "a", .title = "A", .width = 20},
             {.field = "b", .title = "B"},
             {.field = "c", .title = "C", .width = 30, .align = Align::Right}},
            100, 5, 2);
  EXPECT_DOUBLE_EQ(c.Left(0), 5);
  EXPECT_DOUBLE_EQ(c.Left(1), 27);
  EXPECT_DOUBLE_EQ(c.Width(1), 100 - 20 - 30 - 4);
  EXPECT_DOUBLE_EQ(c.Left("C"), 75);
  EXPECT_DOUBLE_EQ(c.Right(), 105);
  EXPECT_DOUBLE_EQ(c.Span("a", "b"), 68);
  EXPECT_THROW(c.Index("d"), ReportError);
}

TEST(Columns, WidthsPastTheRowAreRefused) {
  const struct {
    std::vector<Column> cols;
    double row;
  } cases[] = {
      {{{.field = "a", .width = 60}, {.field = "b", .width = 50}}, 100},
      {{{.field = "a", .width = 95}, {.field = "b"}}, 100},  // no room left for the flexible one
  };
  for (const auto& c : cases) EXPECT_THROW(Columns(c.cols, c.row), ReportError);
}

// A left-aligned column right after a right-aligned one: a spreadsheet used
// to merge the amount's right edge with the next title's left edge.
Report& ListOf(Report& r, MemoryRows& rows) {
  r.name = "Lineas";
  r.SetData(&rows);
  Columns c(
      {{.field = "art_codigo", .title = "Articulo", .width = 20},
       {.field = "dti_costo_neto", .title = "Monto", .width = 30, .mask = "#,0.00", .align = Align::Right},
       {.field = "art_descripcion", .title = "Concepto"}},
      120, 0, 0.5);
  c.AddTitles(r.pageHeader, 0);
  c.AddValues(r.detail, 0);
  c.AddLabel(r.summary, "Articulo", "Total", 0).Bold();
  c.AddTotal(r.summary, "Monto", 0);
  return r;
}

TEST(Columns, SpreadsheetPutsValuesUnderTheirTitles) {
  TempDir dir;
  MemoryRows rows = DocumentLines();
  Report r;
  ListOf(r, rows);
  RenderXlsx(r, dir / "l.xlsx");
  const testkit::Sheet s = testkit::Read(dir / "l.xlsx");
  EXPECT_THAT(s.Row(1), ElementsAre("Articulo", "Monto", "Concepto"));
  EXPECT_THAT(s.Row(2), ElementsAre("A1", "3|#,##0.00", "Tornillo"));
  EXPECT_THAT(s.Row(7), ElementsAre("Total", "1247.07|#,##0.00"));
  EXPECT_THAT(XlsxLayoutProblems(r), ElementsAre());
  EXPECT_THAT(PdfLayoutProblems(r), ElementsAre());
}

TEST(LayoutCheck, FindsValuesUnderNoTitleOrAnotherTitle) {
  MemoryRows rows = DocumentLines();
  Report r;
  r.SetData(&rows);
  Columns c(
      {{.field = "art_codigo", .title = "Articulo", .width = 20},
       {.field = "dti_costo_neto", .title = "Monto", .width = 30, .mask = "#,0.00", .align = Align::Right}},
      100);
  c.AddTitles(r.pageHeader, 0);
  c.AddField(r.detail, "Articulo", "art_codigo", 0);
  // The amount printed in the code's column, and a quantity far right
  // where no title stands.
  c.AddField(r.detail, "Articulo", "dti_costo_neto", 5).column = 1;
  r.detail.AddField("dti_cantidad", 150, 0, 20).Right();
  const auto problems = XlsxLayoutProblems(r);
  bool misplaced = false, untitled = false;
  for (const auto& p : problems) {
    misplaced |= p.find("\"3\" está bajo el título \"Articulo\"") != std::string::npos;
    untitled |= p.find("\"2\" no tiene título encima") != std::string::npos;
  }
  EXPECT_TRUE(misplaced) << ::testing::PrintToString(problems);
  EXPECT_TRUE(untitled) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems.size(), 10u) << "five rows, two faults each";
}

TEST(LayoutCheck, FindsTextWiderThanItsBoxOverlapsAndTheMargins) {
  const struct {
    const char* what;
    std::function<void(Report&)> lay;
    const char* finding;
  } cases[] = {
      {"a date cut short", [](Report& r) { r.detail.AddLabel("15/12/2026", 0, 0, 12); },
       "en una caja de 12.0 mm"},
      {"two boxes on each other",
       [](Report& r) {
         r.detail.AddLabel("61-90 Dias", 100, 0, 20).Right();
         r.detail.AddLabel("Mas de 90 días", 110, 0, 30).Right();
       },
       "se encima con \"61-90 Dias\""},
      {"past the right margin", [](Report& r) { r.detail.AddLabel("B0100000001", 185, 0, 25); },
       "sale del área imprimible"},
      {"a rule past the margin", [](Report& r) { r.detail.AddLine(0, 0, 210); }, "una línea sale del área"},
      {"text under a wrapped memo",
       [](Report& r) {
         r.detail.AddLabel(std::string(300, 'x'), 0, 0, 50).Wrap();
         r.detail.AddLabel("Total", 0, 5, 50);
       },
       "se encima"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRows rows({"x"});
    rows.Add({1});
    Report r;
    r.SetData(&rows);
    c.lay(r);
    const auto problems = PdfLayoutProblems(r);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr(c.finding));
  }
  // The same boxes apart and inside the margins pass.
  MemoryRows rows({"x"});
  rows.Add({1});
  Report r;
  r.SetData(&rows);
  r.detail.AddLabel("15/12/2026", 0, 0, 20);
  r.detail.AddLabel("61-90 Dias", 100, 0, 20).Right();
  r.detail.AddLabel("Mas de 90 días", 121, 0, 30).Right();
  r.detail.AddLine(0, 5, 203);
  EXPECT_THAT(PdfLayoutProblems(r), ElementsAre());
}

// A band that pushes what lies below a wrapped box: a long memo moves the
// rows under it down, and two memos stacked push the last row by both their
// growths; the same band without the push runs them into each other.
TEST(LayoutCheck, ABandThatPushesBelowWrappedTextKeepsItsRowsApart) {
  for (int memos : {1, 2})
    for (bool push : {true, false}) {
      SCOPED_TRACE(std::to_string(memos) + (push ? " pushing" : " not pushing"));
      MemoryRows rows({"x"});
      rows.Add({1});
      Report r;
      r.SetData(&rows);
      r.detail.pushBelowWrapped = push;
      r.detail.AddLabel("Concepto:", 0, 0, 20);
      r.detail.AddLabel(std::string(300, 'x'), 22, 0, 50).Wrap();
      r.detail.AddLabel("Al lado", 80, 0, 30);
      if (memos == 2) r.detail.AddLabel(std::string(200, 'y'), 0, 5, 60).Wrap();
      r.detail.AddLabel("Total", 0, memos * 5, 50);
      const auto problems = PdfLayoutProblems(r);
      if (push)
        EXPECT_THAT(problems, ElementsAre());
      else
        EXPECT_THAT(problems, Contains(HasSubstr("se encima")));
    }
}

}  // namespace
}  // namespace balemo::report
