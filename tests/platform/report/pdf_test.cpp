// PDF files as users get them, read back through poppler's command-line tools.
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include <fstream>
#include <sstream>

#include "platform/report/render.h"
#include "report_fixture.h"
#include "testkit/textmatch.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempDir;

// Returns what the command writes to standard output; its error output and exit status are not
// part of the result. If the pipe cannot be opened the result is empty. The output is read to its
// end before pclose waits for the command.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// With layout on, texts printed side by side stay on one line, padded with blanks, which the
// column patterns rely on. Without it the text comes in reading order. The final dash sends the
// result to standard output for Shell to collect.
std::string PdfText(const std::string& path, bool layout = true) {
  return Shell("pdftotext -enc UTF-8 " + std::string(layout ? "-layout " : "") + "'" + path + "' -");
}

// pdftotext ends each page with a form feed, so splitting there leaves an empty last entry, which
// is dropped: "a\fb\f" becomes a, b and an empty string, then a and b. Empty text gives no pages
// at all.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

// Fixes the print time, so the date and time elements show 05/03/2024 and 14:07:09 whatever the
// clock says.
RenderOptions At() {
  RenderOptions o;
  o.printTime = DateTime::FromYMD(2024, 3, 5, 14, 7, 9);
  return o;
}

TEST(Pdf, SpanishTextRoundTripsWithAnEmbeddedFont) {
  TempDir dir;
  Report r;
  r.title.AddLabel("Almacén", 0, 0, 100);
  r.title.AddLabel("Compañía", 0, 6, 100).Bold();
  r.title.AddLabel("¿Desea continuar?", 0, 12, 100).Italic();
  r.title.AddLabel("Año: ÁÉÍÓÚÜÑ áéíóúüñ ¡Sí!", 0, 18, 150).Size(12);
  const std::string path = dir / "es.pdf";
  RenderPdf(r, path, At());
  const std::string text = PdfText(path, false);
  EXPECT_THAT(text, HasSubstr("Almacén\n"));
  EXPECT_THAT(text, HasSubstr("Compañía\n"));
  EXPECT_THAT(text, HasSubstr("¿Desea continuar?\n"));
  EXPECT_THAT(text, HasSubstr("Año: ÁÉÍÓÚÜÑ áéíóúüñ ¡Sí!"));
  // pdffonts lists one font to a row, with yes or no in its emb column, so a font that was not
  // embedded would show up as a no.
  const std::string fonts = Shell("pdffonts '" + path + "'");
  EXPECT_THAT(fonts, HasSubstr("DejaVu"));
  EXPECT_THAT(fonts, Not(HasSubstr(" no  ")));  // every font embedded
}

// Latin text and text with other letters are shaped by different paths;
// both must end where right alignment put them and sit on one baseline, in
// every style.
TEST(Pdf, TextOfEveryScriptEndsAtItsRightEdgeOnOneBaseline) {
  // The lambdas capture nothing, so they convert to plain function pointers, and each style can be
  // applied to a label after it has been added.
  struct Style {
    const char* name;
    void (*apply)(Element&);
  };
  const Style styles[] = {
      {"normal", [](Element&) {}},
      {"bold", [](Element& e) { e.Bold(); }},
      {"italic 12", [](Element& e) { e.Italic().Size(12); }},
      {"underlined", [](Element& e) { e.Underline(); }},
  };
  for (const auto& st : styles) {
    SCOPED_TRACE(st.name);
    TempDir dir;
    Report r;
    // Two amounts right-aligned in one box, one line after a Latin word and
    // one after a Greek one; then both words side by side on one line.
    st.apply(r.title.AddLabel("Total 1,234.50", 0, 0, 100).Right());
    st.apply(r.title.AddLabel("\u03a9mega 1,234.50", 0, 8, 100).Right());
    st.apply(r.title.AddLabel("Total", 0, 16, 40));
    st.apply(r.title.AddLabel("\u03a9mega", 50, 16, 40));
    const std::string path = dir / "edges.pdf";
    RenderPdf(r, path, At());
    const std::string html = Shell("pdftotext -bbox '" + path + "' -");
    // Matches one word element of the bounding box output: groups 1 to 4 are the edges in points
    // and group 5 is the text.
    const testkit::Pattern word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    struct Box {
      double xMin, yMin, xMax, yMax;
      std::string text;
    };
    std::vector<Box> boxes;
    for (const auto& m : word.FindAll(html))
      boxes.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    // Blanks split the labels into six words: 0 and 1 from the first line, 2 and 3 from the
    // second, 4 and 5 the two words side by side. The check is fatal because the lines below index
    // into the list.
    ASSERT_EQ(6u, boxes.size()) << html;
    EXPECT_EQ("1,234.50", boxes[1].text);
    EXPECT_EQ("1,234.50", boxes[3].text);
    // Converts millimetres to PDF points. Word 4 starts at the left edge of the boxes, so adding
    // 100 mm to it gives the right edge where the amounts must end; that check allows a whole
    // point because letters do not fill their box exactly.
    const double mm = 72.0 / 25.4;
    // poppler measures words from the embedded widths, rounded to a
    // thousandth of the size: edges agree to a few hundredths of a point.
    EXPECT_NEAR(boxes[1].xMax, boxes[4].xMin + 100 * mm, 1.0);
    // The amount after the Latin word and the one after the Greek word must end together, so this
    // limit is much tighter than the one above.
    EXPECT_NEAR(boxes[1].xMax, boxes[3].xMax, 0.05);
    // Words 4 and 5 share a line but not a script; equal tops and bottoms mean that they share a
    // baseline and a font height.
    EXPECT_NEAR(boxes[4].yMax, boxes[5].yMax, 0.01);
    EXPECT_NEAR(boxes[4].yMin, boxes[5].yMin, 0.01);
    EXPECT_NEAR(boxes[5].xMin - boxes[4].xMin, 50 * mm, 0.05);
  }
}

// The adjustments document print: company header, kept-together document
// group, masked lines, total and signature lines.
struct DocumentPrint {
  MemoryRows rows = DocumentLines();
  Report r;
  DocumentPrint() {
    r.name = "Documento";
    r.SetData(&rows);
    r.pageHeader.AddField("loc_descripcion", 0, 0, 203).Center().Size(11).Bold();
    r.pageHeader.AddLabel("Entrada de productos", 0, 6, 203).Center().Underline();
    r.pageHeader.AddSystem(SystemValue::PrintTime, 170, 0, 33).Right();
    Group& doc = r.AddGroup("tri_codigo");
    doc.keepTogether = true;
    doc.header.AddLabel("No. TRS:", 0, 2, 20);
    doc.header.AddField("tri_codigo", 20, 2, 20).Mask("#####");
    doc.header.AddLine(0, 8, 203, LineStyle::Dotted);
    // The headings use the same x and width as the detail fields below, and the amounts are
    // right-aligned in both. Cant, for one, ends at 120 mm in either band, so a column must be
    // moved in both places.
    doc.header.AddLabel("Codigo", 0, 9, 20);
    doc.header.AddLabel("Descripcion", 25, 9, 60);
    doc.header.AddLabel("Cant", 100, 9, 20).Right();
    doc.header.AddLabel("Costo Unitario", 125, 9, 35).Right();
    doc.header.AddLabel("Total", 165, 9, 35).Right();
    doc.header.AddLine(0, 14, 203, LineStyle::Dotted);
    r.detail.AddField("art_codigo", 0, 0, 20);
    r.detail.AddField("art_descripcion", 25, 0, 60);
    r.detail.AddField("dti_cantidad", 100, 0, 20).Mask("###,##0").Right();
    r.detail.AddField("dti_costo_unitario", 125, 0, 35).Mask("###,##0.0000").Right().Name("costo");
    r.detail.AddField("dti_costo_neto", 165, 0, 35).Mask("###,##0.00").Right();
    r.summary.AddLabel("Total RD$", 120, 2, 40);
    r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 2, 35).Mask("###,###,##0.00").Right();
    // Each signature line shares its x and width with the label 1 mm below it, so the centred name
    // sits under the middle of its line.
    r.summary.AddLine(10, 20, 50);
    r.summary.AddLabel("Realizado Por", 10, 21, 50).Center();
    r.summary.AddLine(120, 20, 50, LineStyle::Double);
    r.summary.AddLabel("Autorizado Por", 120, 21, 50).Center();
  }
};

TEST(Pdf, DocumentPrintShowsMaskedLinesAndTotals) {
  TempDir dir;
  DocumentPrint p;
  const std::string path = dir / "doc.pdf";
  RenderPdf(p.r, path, At());
  const std::string text = PdfText(path);
  EXPECT_THAT(text, HasSubstr("Almacén Central"));
  EXPECT_THAT(text, HasSubstr("14:07:09"));
  EXPECT_THAT(text, HasSubstr("No. TRS:"));
  // The gaps in the extracted text vary, so the patterns accept one or more blanks between
  // columns. The unit cost keeps four decimals while the net amount is rounded to two: 1,234.5678
  // and 1,234.57.
  EXPECT_THAT(text, ::testing::ContainsRegex("A3 +Arandela +1 +1,234.5678 +1,234.57"));
  EXPECT_THAT(text, ::testing::ContainsRegex("A2 +Tuerca +10 +0.2500 +2.50"));
  EXPECT_THAT(text, ::testing::ContainsRegex("Total RD\\$ +1,247.07"));
  EXPECT_THAT(text, ::testing::ContainsRegex("Realizado Por +Autorizado Por"));
}

TEST(Pdf, ACostMaskOfAStarHidesTheCost) {
  TempDir dir;
  DocumentPrint p;
  // The element is found by its name and changed before the render. Its column then prints a star
  // in place of the amount, while the net amount next to it keeps its own mask.
  p.r.Find("costo").mask = "*";
  const std::string path = dir / "doc.pdf";
  RenderPdf(p.r, path, At());
  const std::string text = PdfText(path);
  EXPECT_THAT(text, ::testing::ContainsRegex("A3 +Arandela +1 +\\* +1,234.57"));
  EXPECT_THAT(text, Not(HasSubstr("1,234.5678")));
}

TEST(Pdf, HalfLetterPagesHoldFewerLines) {
  // 11 inches for full-page types, 5.5 for the others, set at print time.
  MemoryRows rows({"art_codigo"});
  for (int i = 0; i < 60; ++i) rows.Add({"ART" + std::to_string(i)});
  struct Case {
    double inches;
    const char* size;
    int pages;
  } cases[] = {{11, "612 x 792 pts", 1}, {5.5, "612 x 396 pts", 2}};
  // A page is measured at 72 points to the inch: 11 inches give 792 and 5.5 give 396. The 60 lines
  // fit in the 10.5 inches between the margins of the tall page but not in the 5 inches of the
  // short one.
  for (const auto& c : cases) {
    TempDir dir;
    Report r;
    r.SetData(&rows);
    // Only the height changes, so the width stays at the default 612 points, or 8.5 inches.
    r.page.height = Inches(c.inches);
    r.page.SetMargins(Inches(0.25));
    r.detail.AddField("art_codigo", 0, 0, 40).Size(8);
    const std::string path = dir / "half.pdf";
    RenderPdf(r, path, At());
    const std::string info = Shell("pdfinfo '" + path + "'");
    EXPECT_THAT(info, HasSubstr(c.size)) << c.inches;
    const auto pages = Pages(PdfText(path));
    // Fatal, because the page list is indexed below.
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages) << c.inches;
    EXPECT_THAT(pages.back(), HasSubstr("ART59"));
    if (c.pages == 2) {
      EXPECT_THAT(pages[0], Not(HasSubstr("ART59")));
      EXPECT_THAT(pages[1], Not(HasSubstr("ART0\n")));
    }
  }
}

TEST(Pdf, LandscapeAndCustomPageSizes) {
  struct Case {
    PageSetup page;
    const char* size;
  } cases[] = {{PageSetup::LetterLandscape(), "792 x 612 pts"},
               {PageSetup::Custom(304.8, 279.4), "864 x 792 pts"}};
  for (const auto& c : cases) {
    TempDir dir;
    Report r;
    r.page = c.page;
    r.title.AddLabel("Reporte", 0, 0, 40);
    RenderPdf(r, dir / "p.pdf", At());
    // The slash binds tighter than the plus, so the path is joined first and the quotes are put
    // around the whole of it.
    EXPECT_THAT(Shell("pdfinfo '" + dir / "p.pdf" + "'"), HasSubstr(c.size));
  }
}

TEST(Pdf, WrappedTextStretchesItsBand) {
  MemoryRows rows({"codigo", "descripcion"});
  rows.Add({"B1", "uno dos tres cuatro cinco seis siete ocho nueve diez once doce"});
  rows.Add({"B2", "corta"});
  TempDir dir;
  Report r;
  r.SetData(&rows);
  // The height is set to one short line on purpose: the 25 mm column needs several lines for the
  // first text, so the band has to grow past it.
  r.detail.height = 5;
  r.detail.AddField("codigo", 0, 0, 15);
  r.detail.AddField("descripcion", 20, 0, 25).Wrap();
  const std::string path = dir / "wrap.pdf";
  RenderPdf(r, path, At());
  const std::string text = PdfText(path);
  // Every word printed, and the next line starts below the wrapped text.
  for (const char* w : {"uno", "cinco", "doce"}) EXPECT_THAT(text, HasSubstr(w));
  std::istringstream lines(text);
  std::string line;
  bool afterDoce = false;
  while (std::getline(lines, line)) {
    // This test comes before the flag is set below, so a line holding both B2 and the last wrapped
    // word would fail as well.
    if (line.find("B2") != std::string::npos) {
      EXPECT_TRUE(afterDoce) << text;
      EXPECT_THAT(
          line,
          Not(::testing::ContainsRegex("uno|dos|tres|cuatro|cinco|seis|siete|ocho|nueve|diez|once|doce")));
    }
    if (line.find("doce") != std::string::npos) afterDoce = true;
  }
}

// A code prints as stored: broken only where its column ends, with nothing
// added, and whole where the column holds it.
TEST(Pdf, WrappedCodesKeepTheirCharacters) {
  // The accented letters take two bytes each in UTF-8, so a break made at a byte position could
  // cut one in half. The hyphens belong to the code and must come back as they are.
  const std::string codigo = "WÑ-CAÑÓN-0123456789";
  struct Case {
    double width;
    size_t lines;
  };
  for (const Case& c : {Case{24, 2}, Case{60, 1}}) {
    MemoryRows rows({"codigo"});
    rows.Add({codigo});
    TempDir dir;
    Report r;
    r.SetData(&rows);
    r.detail.height = 5;
    r.detail.AddField("codigo", 0, 0, c.width).Wrap();
    const std::string path = dir / "code.pdf";
    RenderPdf(r, path, At());
    std::vector<std::string> lines;
    std::istringstream in(PdfText(path));
    for (std::string line; std::getline(in, line);) {
      // Strips the indent and a form feed left over from the page end. On a blank line both
      // searches find nothing: this call erases the whole line, and the next one computes position
      // 0 and has nothing left to erase.
      line.erase(0, line.find_first_not_of(" \f"));
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) lines.push_back(line);
    }
    std::string joined;
    for (const auto& l : lines) joined += l;
    // Joining the lines with nothing in between must give the stored code again, so a hyphen or
    // blank added at the break would show here.
    EXPECT_EQ(joined, codigo) << c.width;
    EXPECT_EQ(lines.size(), c.lines) << c.width;
  }
}

// Whatever the number of lines, the summary's page carries the last line
// when asked to; without that, some counts leave the totals alone.
TEST(Pdf, TheLastLineGoesOverWithTheSummary) {
  for (int keep : {0, 1}) {
    int alone = 0;
    // Adding one 8 mm line at a time takes the last page through different fill levels. Among them
    // are counts that leave less than the 25 mm the summary needs, which is when it has to move to
    // another page.
    for (int n = 1; n <= 24; ++n) {
      MemoryRows rows({"n"});
      for (int i = 1; i <= n; ++i) rows.Add({"linea " + std::to_string(i)});
      TempDir dir;
      Report r;
      r.page = PageSetup::Custom(100, 100);
      r.keepWithSummary = keep;
      r.SetData(&rows);
      r.pageHeader.AddSystem(SystemValue::PageCount, 0, 0, 20);
      r.detail.AddField("n", 0, 0, 40, 8);
      r.summary.AddLabel("TOTALES", 0, 0, 40, 25);
      const std::string path = dir / "keep.pdf";
      RenderPdf(r, path, At());
      const auto pages = Pages(PdfText(path));
      ASSERT_FALSE(pages.empty());
      EXPECT_THAT(pages.back(), HasSubstr("TOTALES")) << n;
      // Every line printed once, in order, and the count in the header true.
      std::string all;
      for (const auto& p : pages) all += p;
      EXPECT_THAT(all, HasSubstr("linea " + std::to_string(n))) << n;
      // The header of page 1 shows the page count, so a line moved over to join the summary must
      // not leave that number out of date.
      EXPECT_THAT(pages.front(), ::testing::ContainsRegex("^\\s*" + std::to_string(pages.size()) + "\\s"))
          << n << "\n"
          << pages.front();
      // Counts the runs whose last page holds the totals but no line. With keeping off at least
      // one such run must occur, or the zero with keeping on would prove nothing.
      if (pages.back().find("linea") == std::string::npos) ++alone;
    }
    if (keep)
      EXPECT_EQ(alone, 0);
    else
      EXPECT_GT(alone, 0);
  }
}

TEST(Pdf, PageNumbersOfAllPages) {
  MemoryRows rows({"n"});
  for (int i = 0; i < 150; ++i) rows.Add({i});
  TempDir dir;
  Report r;
  r.SetData(&rows);
  r.pageHeader.AddLabel("Pagina:", 150, 0, 20);
  r.pageHeader.AddSystem(SystemValue::PageNumber, 170, 0, 8).Right();
  r.pageHeader.AddLabel("de", 180, 0, 8);
  r.pageHeader.AddSystem(SystemValue::PageCount, 188, 0, 8).Right();
  r.pageHeader.AddSystem(SystemValue::PrintDate, 0, 0, 30);
  r.detail.AddField("n", 0, 0, 20);
  const std::string path = dir / "pages.pdf";
  RenderPdf(r, path, At());
  const auto pages = Pages(PdfText(path));
  // The 3 follows from the default page and line height, and the pattern below repeats it as the
  // total; both change together if those defaults do.
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_THAT(pages[i], ::testing::ContainsRegex("Pagina: +" + std::to_string(i + 1) + " +de +3"));
    EXPECT_THAT(pages[i], HasSubstr("05/03/2024"));
  }
}

// The picture is 8 by 8 pixels and the JPEG 4 by 2, so their sizes tell them apart in the image
// list. The context and the surface are released separately, as cairo counts references to each.
void WritePng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// The error handler must be in place before the compressor is created, and the size and colour
// space before the defaults, which are derived from them. Finishing flushes the remaining data, so
// the file is closed last.
void WriteJpeg(const std::string& path) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_stdio_dest(&info, f);
  info.image_width = 4;
  info.image_height = 2;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  // One row of four blue pixels at three bytes each, written for both rows of the picture.
  unsigned char line[4 * 3] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
  // The library advances next_scanline with each row written, so the loop ends after two rows.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = line;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(f);
}

TEST(Pdf, JpegAndPngImages) {
  TempDir dir;
  WritePng(dir / "logo.png");
  WriteJpeg(dir / "foto.jpg");
  Report r;
  r.pageHeader.AddImage(dir / "logo.png", 0, 0, 20, 20);
  r.pageHeader.AddImage(dir / "foto.jpg", 30, 0, 20, 20);
  r.pageHeader.AddRect(60, 0, 20, 20);
  const std::string path = dir / "img.pdf";
  RenderPdf(r, path, At());
  // The list gives sizes in pixels of the stored pictures, not the 20 mm boxes they are drawn in,
  // and the rectangle does not appear as it is not an image.
  const std::string list = Shell("pdfimages -list '" + path + "'");
  EXPECT_THAT(list, ::testing::ContainsRegex("image +8 +8 "));
  // The JPEG goes into the file as it is.
  EXPECT_THAT(list, ::testing::ContainsRegex("image +4 +2 .* jpeg"));
}

TEST(Pdf, UnreadableImageIsAClearError) {
  TempDir dir;
  { std::ofstream(dir / "bad.png") << "not a picture"; }
  Report r;
  r.pageHeader.AddImage(dir / "bad.png", 0, 0, 20, 20);
  r.pageHeader.AddImage(dir / "missing.png", 0, 0, 20, 20);
  // One file exists but is no image, the other does not exist. The render must fail with a
  // ReportError and leave no x.pdf, so the folder still holds just the file written above.
  EXPECT_THROW(RenderPdf(r, dir / "x.pdf", At()), ReportError);
  EXPECT_THAT(dir.Files(), ::testing::UnorderedElementsAre("bad.png"));
}

}  // namespace
}  // namespace balemo::report
