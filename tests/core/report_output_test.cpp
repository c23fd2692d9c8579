// Report output into the session cache and its two preview forms.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/ushowimpresion.h"
#include "core_fixture.h"
#include "platform/report/report.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

namespace fs = std::filesystem;
using namespace balemo::ui;

// One line per article: enough for a real PDF or sheet.
struct SmallReport {
  // Two text columns stand in for a query result. Because rows is declared before r, it is
  // destroyed after it, so the address given to SetData outlives the report.
  report::MemoryRows rows{{"art_codigo", "art_descripcion"}};
  report::Report r;
  // The argument names the second detail column. The default exists in rows; a name that rows
  // lacks, such as art_precio, builds normally and only makes the later print fail.
  explicit SmallReport(const std::string& field = "art_descripcion") {
    rows.Add({"A001", "Cemento gris"});
    rows.Add({"A002", "Varilla corrugada"});
    r.SetData(&rows);
    r.detail.AddField("art_codigo", 0, 0, 30, 5);
    r.detail.AddField(field, 30, 0, 80, 5);
  }
};

// Returns bare entry names, sorted because directory iteration has no specified order and callers
// compare the whole list.
std::vector<std::string> CacheFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Reads at most n leading bytes in binary mode, so file signatures arrive unaltered. A missing or
// empty file gives an empty string, which then fails the caller's comparison.
std::string Head(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  // Drops the padding left when the file holds fewer than n bytes.
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

// False covers both a form that is not in the session and one that exists but is hidden.
bool FormShowing(UiSession& s, const std::string& name) {
  for (Form* f : s.Forms())
    if (f->Name() == name && f->Showing()) return true;
  return false;
}

class ReportOutputTest : public CoreTest {
 protected:
  ReportOutputTest() {
    m().gs_usuario = "ANA";
    // The lambda reads now_ at each call, so a test moves the report clock simply by assigning
    // now_.
    m().ReportClock = [this] { return now_; };
  }
  std::string Cache() const { return d_.CachePath(); }
  // Appears in file names as day, month, year and then time: 050324_140709.
  DateTime now_ = DateTime::FromYMD(2024, 3, 5, 14, 7, 9);
  testkit::UiDriver d_;
};

TEST_F(ReportOutputTest, FileNameIsUserReportAndTheServersTimeInTheSessionCache) {
  struct Case {
    bool xlsx;
    const char* name;
    const char* magic;
  } cases[] = {{false, "ANA_report_050324_140709.pdf", "%PDF"},
               {true, "ANA_report_050324_140709.xlsx", "PK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallReport rep;
    d_.Run([&] { m().imprimirPDF(rep.r, c.xlsx); });
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    // gsReportname holds the address the browser uses; the same file on disk is found under
    // Cache().
    EXPECT_EQ(m().gsReportname, "/cache/test/" + std::string(c.name));
    // Four bytes are read but only the length of the expected signature is compared, since PK has
    // two characters and %PDF four.
    EXPECT_EQ(Head(Cache() + c.name, 4).substr(0, std::strlen(c.magic)), c.magic);
    if (c.xlsx) {
      // A spreadsheet downloads under the report's name instead of a preview.
      ASSERT_FALSE(d_.Downloads().empty());
      // SmallReport sets no name on its report, so this is the download name of an unnamed one.
      EXPECT_EQ(d_.Downloads().back().second, "Reporte.xlsx");
      continue;
    }
    auto& preview = d_.Form<core::Tfshowimpresion>();
    EXPECT_TRUE(preview.Showing());
    EXPECT_EQ(preview.urlframeimpresion.Url(), m().gsReportname);
    EXPECT_EQ(preview.Caption(), "Vista previa");
  }
}

// now_ is not moved between the prints, so both would get the same name; the second takes the
// suffix _2 instead of overwriting the first.
TEST_F(ReportOutputTest, TwoPrintsInOneSecondKeepBothFilesAndThePreviewShowsTheSecond) {
  SmallReport first, second;
  d_.Run([&] { m().imprimirPDF(first.r, false); });
  const std::string firstUrl = m().gsReportname;
  // The preview stays open; the same second on the clock.
  d_.Run([&] { m().imprimirPDF(second.r, false); });
  EXPECT_EQ(firstUrl, "/cache/test/ANA_report_050324_140709.pdf");
  EXPECT_EQ(m().gsReportname, "/cache/test/ANA_report_050324_140709_2.pdf");
  // The unsuffixed name sorts first because a dot precedes an underscore in character order.
  EXPECT_EQ(CacheFiles(Cache()),
            (std::vector<std::string>{"ANA_report_050324_140709.pdf", "ANA_report_050324_140709_2.pdf"}));
  EXPECT_EQ(d_.Form<core::Tfshowimpresion>().urlframeimpresion.Url(), m().gsReportname);
  // The browser is told about the new address.
  EXPECT_NE(d_.LastUpdate().find("ANA_report_050324_140709_2.pdf"), std::string::npos);
}

TEST_F(ReportOutputTest, ClosingThePreviewFreesItAndTheNextPrintShowsItsOwnFile) {
  SmallReport rep;
  d_.Run([&] { m().imprimirPDF(rep.r, false); });
  auto* preview = &d_.Form<core::Tfshowimpresion>();
  d_.CloseForm(*preview);
  EXPECT_FALSE(FormShowing(d_.session(), "fshowimpresion"));
  // One second later the stamp ends in 140710, so the new name needs no suffix.
  now_ = now_.AddMillis(1000);
  d_.Run([&] { m().imprimirPDF(rep.r, false); });
  EXPECT_EQ(d_.Form<core::Tfshowimpresion>().urlframeimpresion.Url(),
            "/cache/test/ANA_report_050324_140710.pdf");
  // A spreadsheet opens no preview of its own.
  d_.CloseForm(d_.Form<core::Tfshowimpresion>());
  now_ = now_.AddMillis(1000);
  d_.Run([&] { m().imprimirPDF(rep.r, true); });
  EXPECT_EQ(m().gsReportname, "/cache/test/ANA_report_050324_140711.xlsx");
  EXPECT_FALSE(FormShowing(d_.session(), "fshowimpresion"));
}

TEST_F(ReportOutputTest, AFailedPrintKeepsTheLastFileAndOpensNoPreview) {
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "printtodevice" : "imprimirPDF");
    // A recognisable earlier value, so that a failed print overwriting or clearing it would show.
    m().gsReportname = "/cache/test/anterior.pdf";
    SmallReport broken("art_precio");  // a column the rows lack
    // Without this the second pass would still count the error of the first, and exactly one
    // message is expected.
    d_.ClearMessages();
    d_.Run([&] {
      if (device)
        m().printtodevice(broken.r, false);
      else
        m().imprimirPDF(broken.r, false);
    });
    ASSERT_EQ(d_.Messages().size(), 1u);
    EXPECT_EQ(d_.Messages()[0].kind, Notice::Kind::Error);
    EXPECT_NE(d_.LastMessage().find("art_precio"), std::string::npos) << d_.LastMessage();
    EXPECT_EQ(m().gsReportname, "/cache/test/anterior.pdf");
    EXPECT_FALSE(FormShowing(d_.session(), "fshowimpresion"));
    EXPECT_FALSE(FormShowing(d_.session(), "fpdfprint"));
    // The failure must not leave a partial file behind either.
    EXPECT_TRUE(CacheFiles(Cache()).empty());
  }
}

// A print is saved from the preview under its title, with single blanks,
// as its spreadsheet downloads.
TEST_F(ReportOutputTest, APrintIsSavedUnderItsTitle) {
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "printtodevice" : "imprimirPDF");
    SmallReport rep;
    rep.r.name = "Reporte de antiguedad de saldos  de cuentas por cobrar";
    d_.Run([&] {
      if (device)
        m().printtodevice(rep.r, false);
      else
        m().imprimirPDF(rep.r, false);
    });
    // Cuts the address after its last slash, because ShownName is asked by bare file name.
    const std::string cacheName = m().gsReportname.substr(m().gsReportname.rfind('/') + 1);
    EXPECT_EQ(d_.session().ShownName(cacheName), "Reporte de antiguedad de saldos de cuentas por cobrar.pdf");
    EXPECT_TRUE(d_.Downloads().empty());
  }
  SmallReport sheet;
  // Checks both blank rules at once: the double blank inside shrinks to one and the trailing blank
  // disappears before the extension is added.
  sheet.r.name = "Ventas  por vendedor ";
  d_.Run([&] { m().imprimirPDF(sheet.r, true); });
  ASSERT_FALSE(d_.Downloads().empty());
  EXPECT_EQ(d_.Downloads().back().second, "Ventas por vendedor.xlsx");
}

TEST_F(ReportOutputTest, PrintToDeviceUsesANewCacheFileAndThePdfViewer) {
  SmallReport one, two;
  d_.Run([&] { m().printtodevice(one.r, false); });
  const std::string firstUrl = m().gsReportname;
  d_.Run([&] { m().printtodevice(two.r, true); });
  // rfind from position 0 is a prefix test. It is an assertion because the prefix is cut off by
  // length further down.
  ASSERT_EQ(firstUrl.rfind("/cache/test/", 0), 0u);
  EXPECT_NE(firstUrl, m().gsReportname);
  EXPECT_EQ(firstUrl.substr(firstUrl.size() - 4), ".pdf");
  EXPECT_EQ(m().gsReportname.substr(m().gsReportname.size() - 5), ".xlsx");
  const std::string file = Cache() + firstUrl.substr(std::string("/cache/test/").size());
  EXPECT_EQ(Head(file, 4), "%PDF");
  auto& viewer = d_.Form<core::Tfpdfprint>();
  EXPECT_TRUE(viewer.Showing());
  // The viewer shows the second print, which is the spreadsheet; imprimirPDF, by contrast, opens
  // no preview for one.
  EXPECT_EQ(viewer.pdfframe.Url(), m().gsReportname);
  EXPECT_FALSE(FormShowing(d_.session(), "fshowimpresion"));
}

}  // namespace
}  // namespace balemo::coretest
