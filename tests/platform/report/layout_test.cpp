// Band sequencing and pagination, checked on what a recording canvas receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Lay;
using testing::PagesOf;
using testing::Texts;

// The inventory transactions layout: location and document groups with
// their totals, a running sum per document, and report totals.
struct DocumentReport {
  // The report is given the address of rows, and loc and doc point to groups that r handed out, so
  // a test keeps this object in place while it prints. As rows is declared before r, it is
  // destroyed after it.
  MemoryRows rows = DocumentLines();
  Report r;
  Group* loc;
  Group* doc;
  DocumentReport() {
    r.SetData(&rows);
    // The order of these two calls sets the nesting: the location is the outer group and the
    // document the inner one, so a change of location also ends the open document.
    loc = &r.AddGroup("LOC_CODIGO");  // any case
    doc = &r.AddGroup("tri_codigo");
    loc->header.AddField("loc_descripcion", 0, 0, 60);
    doc->header.AddLabel("No. TRS:", 0, 0, 20);
    doc->header.AddField("Tri_codigo", 20, 0, 20).Mask("#####");
    r.detail.AddField("art_codigo", 0, 0, 20);
    r.detail.AddField("DTI_COSTO_NETO", 40, 0, 30).Mask("#,0.00").Right();
    // With doc as its scope the sum starts again at each document, and in the detail band it
    // prints what has been added so far: 3.00 after A1, then 5.50 after A2.
    r.detail.AddCalc(CalcFunc::Sum, "dti_costo_neto", 80, 0, 30, 0, doc).Mask("#,0.00").Right();
    doc->footer.AddLabel("Total doc", 0, 0, 30);
    doc->footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 40, 0, 30, 0, doc).Mask("###,###,##0.00").Right();
    loc->footer.AddLabel("TOTAL", 0, 0, 30);
    // The same column with a wider scope: 5.50 and 1,234.57 from the two documents give 1,240.07.
    // Handlers reach both the element and its total through the name.
    loc->footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 40, 0, 30, 0, loc).Mask("#,0.00").Name("totloc");
    r.summary.AddLabel("Total RD$", 0, 0, 30);
    // Without a group argument the sum runs over the whole report: 1,240.07 and 7.00 give
    // 1,247.07.
    r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 40, 0, 30).Mask("###,###,##0.00").Name("total");
    r.summary.AddCalc(CalcFunc::Count, "", 80, 0, 20).Mask("#,##0");
  }
};

// The exact list fixes the band order too: a document's footer prints before its location's, and
// the summary comes last. The second amount of a detail line is the running sum, which is why the
// first line of a document shows its amount twice.
TEST(Layout, GroupBreaksTotalsAndRunningSums) {
  DocumentReport d;
  EXPECT_THAT(Texts(Lay(d.r)),
              ElementsAreArray({"Almacén Central", "No. TRS:", "10", "A1", "3.00", "3.00", "A2", "2.50",
                                "5.50", "Total doc", "5.50", "No. TRS:", "11", "A3", "1,234.57", "1,234.57",
                                "Total doc", "1,234.57", "TOTAL", "1,240.07",
                                // A new location restarts the document group even with the same number.
                                "Sucursal Norte", "No. TRS:", "10", "A1", "3.00", "3.00", "A4", "4.00",
                                "7.00", "Total doc", "7.00", "TOTAL", "7.00", "Total RD$", "1,247.07", "5"}));
}

// The exact lists also show that a handler runs once for each printed band, in print order, since
// a second call would add an extra entry.
TEST(Layout, HandlersReadTheFirstRowAtAHeaderAndTheLastAtAFooter) {
  DocumentReport d;
  std::vector<std::string> headers, footers, details;
  d.doc->header.beforePrint = [&](PrintContext& c) { headers.push_back(c.Text("art_codigo")); };
  // A group ends because the next row differs, yet the handler must still read the group's own
  // last row, A2 and not A3. The element it looks up sits in the location footer, so names reach
  // beyond the band being printed.
  d.doc->footer.beforePrint = [&](PrintContext& c) {
    footers.push_back(c.Text("ART_CODIGO"));
    // The group's total is complete when its footer prints.
    c["totloc"];  // found by name
  };
  d.r.detail.beforePrint = [&](PrintContext& c) { details.push_back(c.Text("art_codigo")); };
  Lay(d.r);
  EXPECT_THAT(headers, ElementsAre("A1", "A3", "A1"));
  EXPECT_THAT(footers, ElementsAre("A2", "A3", "A4"));
  EXPECT_THAT(details, ElementsAre("A1", "A2", "A3", "A1", "A4"));
}

TEST(Layout, HandlersReadTotalsAndSetTextsAndVariables) {
  DocumentReport d;
  // The mask adds the percent sign but does not multiply, so the handler supplies the value in
  // percent. Its divisor is the report total 1,247.07 divided by 100: 1,240.07 / 12.4707 gives
  // 99.4 and 7.00 / 12.4707 gives 0.6.
  d.loc->footer.AddVariable("vshare", 80, 0, 20).Mask("0.0%");
  d.loc->footer.beforePrint = [](PrintContext& c) {
    // The location's share of the report is only known at the end; here the
    // handler uses what the totals hold when the footer prints.
    c["vshare"].SetValue(c.Total("totloc") / 12.4707);
    // The handler runs at both location footers and assigns either outcome: 1,240.07 turns bold
    // on, 7.00 turns it off again.
    c["totloc"].font.bold = c.Total("totloc") > 1000;
  };
  d.r.summary.beforePrint = [](PrintContext& c) { c["total"].mask = "*"; };
  const auto drawn = Lay(d.r);
  const auto texts = Texts(drawn);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "99.4%"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0.6%"), texts.end());
  // The summary draws its label, the total and the row count in that order, so the total is the
  // second text from the end.
  EXPECT_EQ(texts[texts.size() - 2], "*");
  // Only the large location total turned bold.
  std::vector<std::string> bold;
  for (const auto& x : drawn)
    if (x.bold) bold.push_back(x.text);
  EXPECT_THAT(bold, ElementsAre("1,240.07"));
}

// The column is looked up when the report is laid out, not when the field is added, and the
// message must quote its name.
TEST(Layout, MissingFieldIsAClearError) {
  DocumentReport d;
  d.r.detail.AddField("dti_monto_itbis", 120, 0, 20);
  try {
    Lay(d.r);
    FAIL() << "no error";
  } catch (const ReportError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("\"dti_monto_itbis\""));
  }
  // With no data set at all, a field has nothing to read from, and layout must refuse it with the
  // same error type.
  Report noData;
  noData.detail.AddField("x", 0, 0);
  EXPECT_THROW(Lay(noData), ReportError);
}

// A page 60 mm tall with 10 mm margins and 5 mm bands: 40 mm of body.
void SmallPages(Report& r) {
  // This assignment replaces the whole page setup, so the margins have to be set after it. The
  // body then holds eight 5 mm bands.
  r.page = PageSetup::Custom(100, 60);
  r.page.SetMargins(10);
}

// The number column makes the group break, and the X and Y prefixes tell which document a line
// came from. A count of 0 leaves that document out, so no group starts for it.
MemoryRows TwoDocuments(int firstLines, int secondLines) {
  MemoryRows rows({"tri_codigo", "art_codigo"});
  for (int i = 0; i < firstLines; ++i) rows.Add({10, "X" + std::to_string(i)});
  for (int i = 0; i < secondLines; ++i) rows.Add({11, "Y" + std::to_string(i)});
  return rows;
}

struct TwoDocReport {
  MemoryRows rows;
  Report r;
  Group* doc;
  explicit TwoDocReport(int first, int second) : rows(TwoDocuments(first, second)) {
    SmallPages(r);
    r.SetData(&rows);
    doc = &r.AddGroup("tri_codigo");
    // Fixed heights make page positions easy to work out: a document of n lines takes 5 * (n + 2)
    // mm, counting its header and footer. The 4 mm elements stay inside their bands.
    doc->header.height = doc->footer.height = r.detail.height = 5;
    doc->header.AddLabel("Doc", 0, 0, 10, 4);
    doc->header.AddField("tri_codigo", 10, 0, 10, 4);
    r.detail.AddField("art_codigo", 0, 0, 10, 4);
    doc->footer.AddLabel("Fin", 0, 0, 10, 4);
  }
};

TEST(Layout, KeepTogetherMovesAGroupThatDoesNotFitToTheNextPage) {
  // Document 10 takes 25 mm; document 11 needs 25 mm and 15 mm are left.
  struct Case {
    bool keepTogether;
    std::vector<int> headerPages, lastLinePages;
  } cases[] = {
      {true, {2}, {2}},
      {false, {1}, {2}},
  };
  for (const auto& c : cases) {
    TwoDocReport t(3, 3);
    t.doc->keepTogether = c.keepTogether;
    // With reprinting on, the split case would list page 2 for the header as well, and the result
    // would no longer show just where the group started.
    t.doc->reprintHeader = false;
    const auto d = Lay(t.r);
    EXPECT_EQ(PagesOf(d, "11"), c.headerPages) << c.keepTogether;
    // When the group may split, the 15 mm left on page 1 take the header, Y0 and Y1, so Y2 is the
    // first line to go over.
    EXPECT_EQ(PagesOf(d, "Y2"), c.lastLinePages) << c.keepTogether;
    EXPECT_EQ(PagesOf(d, "X0"), std::vector<int>{1});
  }
}

TEST(Layout, AKeptGroupTallerThanAPageStillPrints) {
  // Document 11 needs 14 bands, 70 mm, against a body of 40 mm, so no page could hold it whole.
  TwoDocReport t(1, 12);
  t.doc->keepTogether = true;
  t.doc->reprintHeader = false;
  const auto d = Lay(t.r);
  // Moved once to a fresh page would not help: it starts where it is and flows on.
  EXPECT_EQ(PagesOf(d, "11"), std::vector<int>{1});
  EXPECT_EQ(PagesOf(d, "Y11").size(), 1u);
  // Document 10 gives two header texts, one line and one footer; document 11 gives two, twelve and
  // one. The 19 texts show that nothing is lost or repeated at the page breaks.
  EXPECT_EQ(Texts(d).size(), 2u + 1 + 1 + 2 + 12 + 1);
}

TEST(Layout, GroupHeadersRepeatOnFollowingPagesUnlessSwitchedOff) {
  for (bool reprint : {true, false}) {
    TwoDocReport t(1, 14);
    t.doc->reprintHeader = reprint;
    const auto d = Lay(t.r);
    // Document 10 takes 15 mm, leaving room for the second header and four lines on page 1. Page 2
    // holds a reprinted header and seven lines, or eight lines without it, and the rest goes to
    // page 3.
    const std::vector<int> expected = reprint ? std::vector<int>{1, 2, 3} : std::vector<int>{1};
    EXPECT_EQ(PagesOf(d, "11"), expected) << reprint;
    // A reprinted header takes its room: nothing overlaps it.
    for (const auto& x : d) {
      if (x.page == 2 && x.text == "Y6") {
        // Positions count from the top of the paper, so the body starts at 10 and, below a
        // reprinted header, at 15.
        EXPECT_GE(x.y, reprint ? 15.0 : 10.0);
      }
    }
  }
}

// The first group uses the page that is already open. Page 1 must also show the total of 2, which
// depends on the group laid out after it.
TEST(Layout, NewPagePerGroupWithoutALeadingBlankPage) {
  TwoDocReport t(2, 2);
  t.doc->newPage = true;
  t.r.pageHeader.AddSystem(SystemValue::PageNumber, 0, 0, 10, 4);
  t.r.pageHeader.AddLabel("de", 10, 0, 10, 4);
  t.r.pageHeader.AddSystem(SystemValue::PageCount, 20, 0, 10, 4);
  const auto d = Lay(t.r);
  EXPECT_THAT(Texts(d, 1), ElementsAre("1", "de", "2", "Doc", "10", "X0", "X1", "Fin"));
  EXPECT_THAT(Texts(d, 2), ElementsAre("2", "de", "2", "Doc", "11", "Y0", "Y1", "Fin"));
}

TEST(Layout, PageHeaderAndFooterOnEveryPage) {
  TwoDocReport t(10, 10);
  t.r.pageHeader.AddLabel("Reporte", 0, 0, 20, 4);
  t.r.pageFooter.AddLabel("Pagina:", 0, 0, 20, 4);
  t.r.pageFooter.AddSystem(SystemValue::PageNumber, 20, 0, 10, 4);
  t.r.pageFooter.height = 5;
  const auto d = Lay(t.r);
  const int pages = d.back().page;
  // Two documents of 12 bands take 120 mm, and the footer leaves at most 35 mm a page, so the
  // print surely passes two pages.
  EXPECT_GE(pages, 3);
  EXPECT_EQ(PagesOf(d, "Reporte").size(), static_cast<size_t>(pages));
  EXPECT_EQ(PagesOf(d, "Pagina:").size(), static_cast<size_t>(pages));
  for (const auto& x : d) {
    if (x.text == "Pagina:") {
      EXPECT_DOUBLE_EQ(x.y, 45.0);  // bottom margin at 50, footer 5 tall
    } else if (x.text != "Reporte" && x.text.size() > 1) {
      // The length test above leaves out the one-digit page numbers, which belong to the footer. A
      // 5 mm body band must start at 40 or higher up to clear the footer at 45.
      EXPECT_LE(x.y, 45.0 - 5 + 1e-9) << x.text;  // body bands end above the footer
    }
  }
}

TEST(Layout, HiddenBandsStillCountTheirRows) {
  DocumentReport d;
  // Hiding a band drops its texts only: the sums and the count of 5 below match those of the full
  // print.
  d.r.detail.visible = false;
  d.doc->header.visible = false;
  std::vector<std::string> started;
  // A group's start is seen even when its header is hidden.
  d.doc->onStart = [&](PrintContext& c) { started.push_back(c.Text("tri_codigo")); };
  const auto texts = Texts(Lay(d.r));
  EXPECT_THAT(texts, ElementsAreArray({"Almacén Central", "Total doc", "5.50", "Total doc", "1,234.57",
                                       "TOTAL", "1,240.07", "Sucursal Norte", "Total doc", "7.00", "TOTAL",
                                       "7.00", "Total RD$", "1,247.07", "5"}));
  EXPECT_THAT(started, ElementsAre("10", "11", "10"));
}

TEST(Layout, AHeaderHandlerHidesCostsForTheWholePrint) {
  // The document print shows costs only when the type affects cost.
  for (const char* afecta : {"S", "N"}) {
    MemoryRows rows({"tdo_afecta_costo", "art_codigo", "dti_costo_neto"});
    rows.Add({afecta, "A1", 12.5});
    rows.Add({afecta, "A2", 7.25});
    Report r;
    r.SetData(&rows);
    r.detail.AddField("art_codigo", 0, 0, 20);
    r.detail.AddField("dti_costo_neto", 30, 0, 20).Mask("###,##0.00").Name("costo");
    r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 30, 0, 20).Mask("###,###,##0.00").Name("total");
    // The page header prints before the first detail line, and its handler can already read the
    // first row. The visibility it sets on elements of other bands then holds for the detail lines
    // and the summary.
    r.pageHeader.beforePrint = [](PrintContext& c) {
      const bool show = c.Text("tdo_afecta_costo") == "S";
      c["costo"].visible = show;
      c["total"].visible = show;
    };
    const auto texts = Texts(Lay(r));
    // The conversion matters: comparing two const char pointers would compare addresses, not
    // letters.
    if (std::string(afecta) == "S")
      EXPECT_THAT(texts, ElementsAre("A1", "12.50", "A2", "7.25", "19.75"));
    else
      EXPECT_THAT(texts, ElementsAre("A1", "A2"));
  }
}

TEST(Layout, AutoHeightBandShrinksToItsVisibleElements) {
  TwoDocReport t(2, 0);
  // The fixture set this height to 5; it is cleared so that the elements alone decide the height.
  // The hidden field would reach down to 10 mm, but the visible one ends at 4, so the lines must
  // be 4 mm apart.
  t.r.detail.height = 0;
  t.r.detail.autoHeight = true;
  t.r.detail.AddField("art_codigo", 0, 6, 10, 4).Name("second");
  t.r.Find("second").visible = false;
  const auto d = Lay(t.r);
  double y0 = 0, y1 = 0;
  for (const auto& x : d) {
    if (x.text == "X0") y0 = x.y;
    if (x.text == "X1") y1 = x.y;
  }
  EXPECT_DOUBLE_EQ(y1 - y0, 4.0);
}

TEST(Layout, SubReportPrintsItsOwnRowsInsideTheBand) {
  // The purchases summary: returns listed after the purchase total, then
  // the net of both totals computed by a handler.
  MemoryRows compras({"tri_codigo", "tri_costo_neto"});
  compras.Add({1, 100.0});
  compras.Add({2, 50.0});
  MemoryRows devoluciones({"tri_codigo", "tri_costo_neto"});
  devoluciones.Add({7, 20.0});
  devoluciones.Add({8, 5.5});
  Report r;
  r.SetData(&compras);
  r.detail.AddField("tri_codigo", 0, 0, 10);
  r.detail.AddField("tri_costo_neto", 20, 0, 20).Mask("#,0.00");
  r.summary.AddLabel("Total Compras", 0, 0, 20);
  r.summary.AddCalc(CalcFunc::Sum, "tri_costo_neto", 20, 0, 20).Mask("#,0.00").Name("vcompras");
  Report& sub = r.summary.AddSubReport(5, 1);
  // This label is placed at 7 mm, but the height of the sub-report depends on its rows, so layout
  // has to push the label down by what was printed.
  r.summary.AddLabel("Fin", 0, 7, 20);
  sub.SetData(&devoluciones);
  sub.title.AddLabel("Devoluciones", 0, 0, 20);
  sub.detail.AddField("TRI_CODIGO", 0, 0, 10);
  sub.detail.AddField("tri_costo_neto", 20, 0, 20).Mask("#,0.00");
  sub.summary.AddLabel("Total Devoluciones", 0, 0, 20);
  sub.summary.AddCalc(CalcFunc::Sum, "tri_costo_neto", 20, 0, 20).Mask("#,0.00").Name("vdev");
  sub.summary.AddLabel("Total Neto", 0, 5, 20);
  sub.summary.AddVariable("vneto", 20, 5, 20).Mask("#,0.00");
  // The parent's total is complete here because its summary prints after its last row. The names
  // resolve in both reports: 150.00 less 25.50 gives 124.50.
  sub.summary.beforePrint = [](PrintContext& c) {
    // Reads the parent's grand total and its own.
    c["vneto"].SetValue(c.Total("vcompras") - c.Total("vdev"));
  };
  const auto d = Lay(r);
  EXPECT_THAT(Texts(d), ElementsAreArray({"1", "100.00", "2", "50.00", "Total Compras", "150.00",
                                          "Devoluciones", "7", "20.00", "8", "5.50", "Total Devoluciones",
                                          "25.50", "Total Neto", "124.50", "Fin"}));
  // Everything after the sub-report sits below it.
  double subBottom = 0, fin = 0;
  for (const auto& x : d) {
    if (x.text == "124.50") subBottom = x.y;
    if (x.text == "Fin") fin = x.y;
  }
  EXPECT_GT(fin, subBottom);
}

TEST(Layout, SubReportRereadsItsDataEachTimeItsBandPrints) {
  // A sub-report per document whose query a handler re-opens.
  MemoryRows docs({"tri_codigo"});
  docs.Add({1});
  docs.Add({2});
  MemoryRows lines({"linea"});
  Report r;
  r.SetData(&docs);
  r.detail.AddField("tri_codigo", 0, 0, 10);
  Report& sub = r.detail.AddSubReport(5);
  sub.SetData(&lines);
  sub.detail.AddField("linea", 10, 0, 20);
  // The handler must run before the sub-report reads its rows, or each document would show the
  // lines of the one before.
  r.detail.beforePrint = [&](PrintContext& c) {
    // Without this, document 2 would print L10 again ahead of L20 and L21.
    lines.Clear();
    for (int i = 0; i < c.Number("tri_codigo"); ++i)
      lines.Add({"L" + c.Text("tri_codigo") + std::to_string(i)});
  };
  EXPECT_THAT(Texts(Lay(r)), ElementsAre("1", "L10", "2", "L20", "L21"));
}

}  // namespace
}  // namespace balemo::report
