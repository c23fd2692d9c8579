// Report files in a session cache folder: their names, and failures that
// must leave no file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/report/render.h"
#include "report_fixture.h"

namespace balemo::report {
namespace {

using testing::DocumentLines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempDir;

// A fixed time makes the file names predictable: the date becomes 050324, as day, month and
// two-digit year, and the time becomes 140709.
DateTime At() { return DateTime::FromYMD(2024, 3, 5, 14, 7, 9); }

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReportFileName, UserReportAndTheTimeOfThePrint) {
  EXPECT_EQ(ReportFileName("ANA", OutputFormat::Pdf, At()), "ANA_report_050324_140709.pdf");
  EXPECT_EQ(ReportFileName("ANA", OutputFormat::Xlsx, At()), "ANA_report_050324_140709.xlsx");
  // Day 31 cannot be taken for a month, which settles the order of the date parts, and 9:05:00
  // shows that leading zeros are kept.
  EXPECT_EQ(ReportFileName("jperez", OutputFormat::Pdf, DateTime::FromYMD(2023, 12, 31, 9, 5, 0)),
            "jperez_report_311223_090500.pdf");
}

TEST(ReportFileName, ASecondPrintInTheSameSecondGetsItsOwnFile) {
  TempDir dir;
  const std::string first = FreeReportFileName(dir.path().string(), "ANA", OutputFormat::Pdf, At());
  EXPECT_EQ(first, "ANA_report_050324_140709.pdf");
  // The temporary stream closes at the end of the statement, so the file exists before the next
  // name is asked for. The count then starts at _2 for the second print.
  std::ofstream(dir / first) << "first";
  // A folder given with a trailing slash must lead to the same files as one without it.
  const std::string second = FreeReportFileName(dir.path().string() + "/", "ANA", OutputFormat::Pdf, At());
  EXPECT_EQ(second, "ANA_report_050324_140709_2.pdf");
  std::ofstream(dir / second) << "second";
  EXPECT_EQ(FreeReportFileName(dir.path().string(), "ANA", OutputFormat::Pdf, At()),
            "ANA_report_050324_140709_3.pdf");
  // Another format or another second is free again.
  EXPECT_EQ(FreeReportFileName(dir.path().string(), "ANA", OutputFormat::Xlsx, At()),
            "ANA_report_050324_140709.xlsx");
  EXPECT_EQ(FreeReportFileName(dir.path().string(), "ANA", OutputFormat::Pdf, At().AddMillis(1000)),
            "ANA_report_050324_140710.pdf");
}

// A plain list without groups, enough for both formats to write. The report is given the address
// of rows, so the object stays in place during a render.
struct Simple {
  MemoryRows rows = DocumentLines();
  Report r;
  Simple() {
    r.SetData(&rows);
    r.detail.AddField("art_codigo", 0, 0, 20);
    r.detail.AddField("dti_costo_neto", 30, 0, 20).Mask("#,0.00");
  }
};

TEST(RenderToFolder, WritesTheNamedFileInTheFolder) {
  for (OutputFormat f : {OutputFormat::Pdf, OutputFormat::Xlsx}) {
    // A new folder for each format lets the listing below prove that one file was written and
    // nothing else was left beside it.
    TempDir dir;
    Simple s;
    const std::string name = ReportFileName("ANA", f, At());
    const std::string path = RenderToFolder(s.r, f, dir.path().string() + "/", name);
    EXPECT_EQ(path, dir / name);
    EXPECT_THAT(dir.Files(), ElementsAre(name));
    // The first four bytes tell the formats apart: a PDF opens with its own marker, and an XLSX
    // file is a ZIP archive, which opens with PK and the bytes 3 and 4.
    const std::string head = Slurp(path).substr(0, 4);
    EXPECT_EQ(head, f == OutputFormat::Pdf ? "%PDF" : std::string("PK\x03\x04", 4));
  }
}

TEST(RenderToFolder, FailuresRaiseAClearErrorAndLeaveNoFile) {
  for (OutputFormat f : {OutputFormat::Pdf, OutputFormat::Xlsx}) {
    SCOPED_TRACE(Extension(f));
    {
      // A field that the query lacks.
      TempDir dir;
      Simple s;
      s.r.detail.AddField("dti_monto_itbis", 60, 0, 20);
      try {
        // The output format comes from the argument, not from the extension, so the same name
        // serves both rounds.
        RenderToFolder(s.r, f, dir.path().string(), "r.pdf");
        ADD_FAILURE() << "no error";
      } catch (const ReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr("dti_monto_itbis"));
      }
      EXPECT_TRUE(dir.Files().empty());
    }
    {
      // A cache folder that cannot be written.
      TempDir dir;
      Simple s;
      // This folder is never created, so the file cannot be opened, and the message must name the
      // path that failed.
      const std::string gone = dir / "sesion-cerrada";
      try {
        RenderToFolder(s.r, f, gone, "r.pdf");
        ADD_FAILURE() << "no error";
      } catch (const ReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr(gone));
      }
      EXPECT_TRUE(dir.Files().empty());
    }
    {
      // A handler failing halfway: the earlier file of that name stays as it was.
      TempDir dir;
      Simple s;
      std::ofstream(dir / "r.out") << "earlier print";
      // The data has five rows, so row 3 comes while the print is under way. The earlier content
      // can survive only if the target is left alone until the render has succeeded, and the
      // listing shows that no partial file stays behind either.
      s.r.detail.beforePrint = [](PrintContext& c) {
        if (c.row() == 3) throw std::runtime_error("consulta fallida");
      };
      EXPECT_THROW(RenderToFolder(s.r, f, dir.path().string(), "r.out"), std::runtime_error);
      EXPECT_THAT(dir.Files(), ElementsAre("r.out"));
      EXPECT_EQ(Slurp(dir / "r.out"), "earlier print");
    }
  }
}

TEST(RenderToFolder, RefusesAFileNameWithAFolder) {
  TempDir dir;
  Simple s;
  // Joined to the folder, this name would lead to its parent, so it is refused before it can place
  // a file elsewhere.
  EXPECT_THROW(RenderToFolder(s.r, OutputFormat::Pdf, dir.path().string(), "../x.pdf"), ReportError);
  EXPECT_THROW(RenderToFolder(s.r, OutputFormat::Pdf, dir.path().string(), ""), ReportError);
}

}  // namespace
}  // namespace balemo::report
