// Reports over real queries, on the backend the test run names.
#include "platform/db/query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/report/query_rows.h"
#include "platform/report/render.h"
#include "report_fixture.h"
#include "testkit/dbkit.h"

namespace balemo::report {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Lay;
using testing::Texts;

// Gives each test a fresh database holding four lines and q_ already open on them. A test wraps q_
// in QueryRows, hands that to a Report and prints it.
class ReportQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Document 10 of L1 adds up to 5.50, L1 to 1,240.07 and the whole table to 1,244.07. Document
    // number 10 occurs in both locations, so it tells documents apart only within a location.
    db_.conn().ExecScript(
        "create table lineas_prueba (loc_codigo varchar(5), tri_codigo integer, dti_item integer, "
        "art_descripcion varchar(60), dti_costo_neto decimal(18,2));"
        "insert into lineas_prueba values ('L1', 10, 1, 'Tornillo', 3.00);"
        "insert into lineas_prueba values ('L1', 10, 2, 'Tuerca', 2.50);"
        "insert into lineas_prueba values ('L1', 11, 1, 'Almacén', 1234.57);"
        "insert into lineas_prueba values ('L2', 10, 1, 'Compañía', 4.00);");
    q_.SQL.Add("select loc_codigo, tri_codigo, dti_item, art_descripcion, dti_costo_neto");
    q_.SQL.Add("from lineas_prueba");
    // The sort follows the nesting of the report's groups, so the lines of one location, and of
    // one document in it, come together.
    q_.SQL.Add("order by loc_codigo, tri_codigo, dti_item");
    q_.Open();
  }

  // Declared before q_, which takes the address of its connection. Members are destroyed in
  // reverse order, so the query goes before the database.
  testkit::TestDatabase db_{"empty"};
  db::Query q_{&db_.conn()};
};

TEST_F(ReportQueryTest, GroupsAndTotalsOverAQuery) {
  QueryRows rows(q_);
  Report r;
  r.SetData(&rows);
  // The names are spelled in another case than in the select, so the test also needs column names
  // to match whatever their case.
  Group& loc = r.AddGroup("LOC_CODIGO");
  Group& doc = r.AddGroup("Tri_Codigo");
  doc.header.AddField("tri_codigo", 0, 0, 20).Mask("#####");
  r.detail.AddField("Art_Descripcion", 0, 0, 40);
  r.detail.AddField("dti_costo_neto", 50, 0, 20).Mask("#,0.00");
  // The last argument ties the sum to its group: 3.00 + 2.50 gives 5.50 for the first document.
  // The summary's sum names no group and runs over all four lines.
  doc.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 50, 0, 20, 0, &doc).Mask("#,0.00");
  loc.footer.AddLabel("TOTAL", 0, 0, 20);
  loc.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 50, 0, 20, 0, &loc).Mask("#,0.00");
  r.summary.AddCalc(CalcFunc::Sum, "dti_costo_neto", 50, 0, 20).Mask("###,###,##0.00");
  // Handlers that read the query itself see the row being printed.
  std::vector<std::string> seen;
  r.detail.beforePrint = [&](PrintContext& c) {
    // Pairs the query's own value with the one the report is printing. If the query had already
    // moved to the next row, the two halves would differ.
    seen.push_back(q_.FieldByName("art_descripcion").AsString() + "=" + c.AsString("art_descripcion"));
  };
  EXPECT_THAT(Texts(Lay(r)), ElementsAreArray({"10", "Tornillo", "3.00", "Tuerca", "2.50", "5.50", "11",
                                               "Almacén", "1,234.57", "1,234.57", "TOTAL", "1,240.07", "10",
                                               "Compañía", "4.00", "4.00", "TOTAL", "4.00", "1,244.07"}));
  EXPECT_THAT(seen,
              ElementsAre("Tornillo=Tornillo", "Tuerca=Tuerca", "Almacén=Almacén", "Compañía=Compañía"));
}

TEST_F(ReportQueryTest, AFieldTheQueryLacksStopsThePrint) {
  QueryRows rows(q_);
  Report r;
  r.SetData(&rows);
  r.detail.AddField("dti_cantidad", 0, 0, 20);
  testing::TempDir dir;
  // The error has to come before any output is left behind, hence the check for an empty folder
  // after it.
  EXPECT_THROW(RenderToFolder(r, OutputFormat::Pdf, dir.path().string(), "x.pdf"), ReportError);
  EXPECT_TRUE(dir.Files().empty());
  // A closed query has no columns at all.
  q_.Close();
  Report other;
  other.SetData(&rows);
  other.detail.AddField("loc_codigo", 0, 0, 20);
  // loc_codigo is in the select, so here the failure comes from the closed query and not from a
  // wrong name.
  EXPECT_THROW(RenderToFolder(other, OutputFormat::Xlsx, dir.path().string(), "x.xlsx"), ReportError);
}

}  // namespace
}  // namespace balemo::report
