// What the report forms share: the empty-result rule and its variants, the
// print-selection panel (nothing exported and the panel left open without
// rows; the checked grids in order otherwise), the queries closed and the
// menu panel opened again on close, and the printed reports' page header.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/core_fixture.h"
#include "core/umenu.h"
#include "platform/report/query_rows.h"
#include "platform/report/render.h"
#include "reports/common/pageheader.h"
#include "reports/common/reportform.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::EmptyResult;
using testkit::UiDriver;

// A report form with two grids over one query, offered in the print panel.
class Tfprueba : public reports::ReportForm {
 public:
  // Both grids and the print panel use the same query, so the panel's check for rows looks at the
  // result the grids show. The third argument of AddChoice is the starting tick: chkgrid1 is on
  // and chkgrid2 off, which is why the first export below yields grid1 alone. The actions only
  // record a name, so the vector shows which ran and in what order.
  Tfprueba() : ReportForm("fprueba") {
    qrydatos.SetConnection(&core::UniMainModule().dbConnection);
    grid1.SetDataSource(&qrydatos);
    grid2.SetDataSource(&qrydatos);
    pnlprint.SetData(&qrydatos);
    pnlprint.AddChoice("chkgrid1", "Por compañía", true, [this] { exported.push_back("grid1"); });
    pnlprint.AddChoice("chkgrid2", "Por mes", false, [this] { exported.push_back("grid2"); });
    CloseOnExit({&qrydatos});
  }
  // Closes before changing the text, so a second call runs the new statement. With "where 1=0" the
  // query is open but empty, a different state from one never opened.
  void Abrir(bool filas) {
    qrydatos.Close();
    qrydatos.SQL.SetText(filas ? "select 1 uno" : "select 1 uno where 1=0");
    qrydatos.Open();
  }
  // Lets a test ask for the menu on one form; without this call closing leaves the menu panel
  // collapsed.
  void ConMenu() { ExpandMenuOnExit(); }

  ui::DBGrid grid1{this, "grid1"}, grid2{this, "grid2"};
  reports::PrintPanel pnlprint{this};
  db::Query qrydatos;
  std::vector<std::string> exported;
};

class ReportFormTest : public coretest::CoreTest {};

TEST_F(ReportFormTest, AnEmptyResultStopsAsTheMemberSays) {
  Exec(conn(), "insert into mensaje_sistema (codigo, descripcion) values ('NO HAY REGISTROS', 'No hay datos')");
  struct Case {
    EmptyResult how;
    bool rows, goesOn;
    const char* shown;
  } cases[] = {
      {EmptyResult::Message, false, false, "No hay datos"},
      {EmptyResult::Silent, false, false, ""},
      {EmptyResult::Ignore, false, true, ""},
      {EmptyResult::Message, true, true, ""},
      {EmptyResult::Silent, true, true, ""},
  };
  UiDriver d;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.how) << " " << c.rows);
    // The driver lives through the whole loop; without clearing, the cases that expect no text
    // would still find the message of the first one.
    d.ClearMessages();
    // Turns true only when StopWhenEmpty returns normally. When it stops, the rest of the lambda
    // is skipped but Run still returns, so the flag can be checked.
    bool goesOn = false;
    d.Run([&] {
      db::Query q(&conn());
      q.SQL.SetText(c.rows ? "select 1 uno" : "select 1 uno where 1=0");
      q.Open();
      reports::StopWhenEmpty(q, c.how);
      goesOn = true;
    });
    EXPECT_EQ(goesOn, c.goesOn);
    EXPECT_EQ(d.LastMessage(), c.shown);
  }
  // Without a stored text the code itself is shown.
  Exec(conn(), "delete from mensaje_sistema where codigo = 'NO HAY REGISTROS'");
  d.Run([&] {
    db::Query q(&conn());
    q.SQL.SetText("select 1 uno where 1=0");
    q.Open();
    // Without a second argument the call behaves as with EmptyResult::Message.
    reports::StopWhenEmpty(q);
  });
  EXPECT_EQ(d.LastMessage(), "no hay registros");
}

TEST_F(ReportFormTest, ThePrintPanelExportsTheCheckedGridsInOrderOnlyWhenThereAreRows) {
  UiDriver d;
  auto& f = d.Open<Tfprueba>();
  EXPECT_FALSE(f.pnlprint.Visible());
  EXPECT_EQ(f.pnlprint.lbltitulo.Caption(), "Que desea imprimir?");
  d.Run([&] { f.pnlprint.Show(); });
  // Not run yet, then run without rows: nothing, and the panel stays.
  d.Click(f.pnlprint.btnaceptar);
  d.Run([&] { f.Abrir(false); });
  d.Click(f.pnlprint.btnaceptar);
  EXPECT_TRUE(f.exported.empty());
  EXPECT_TRUE(f.pnlprint.Visible());
  EXPECT_TRUE(d.Messages().empty());

  // Same form and same open panel, now with one row: the export runs and the panel hides itself.
  d.Run([&] { f.Abrir(true); });
  d.Click(f.pnlprint.btnaceptar);
  EXPECT_EQ(f.exported, (std::vector<std::string>{"grid1"}));
  EXPECT_FALSE(f.pnlprint.Visible());

  // Each export appends to the vector, so it is emptied before a new round.
  f.exported.clear();
  d.Run([&] { f.pnlprint.Show(); });
  // The box is found by the name given to AddChoice. chkgrid1 keeps its tick from the earlier
  // round, so both actions run, in the order they were added.
  d.Check(*dynamic_cast<ui::CheckBox*>(f.FindControl("chkgrid2")), true);
  d.Click(f.pnlprint.btnaceptar);
  EXPECT_EQ(f.exported, (std::vector<std::string>{"grid1", "grid2"}));

  f.exported.clear();
  d.Run([&] { f.pnlprint.Show(); });
  d.Click(f.pnlprint.btncerrar);
  EXPECT_FALSE(f.pnlprint.Visible());
  EXPECT_TRUE(f.exported.empty());
}

TEST_F(ReportFormTest, ClosingClosesItsQueriesAndOpensTheMenuPanelWhenAsked) {
  for (bool conMenu : {false, true}) {
    SCOPED_TRACE(conMenu);
    UiDriver d;
    auto& menu = d.Form<core::Tfmenu>();
    // Collapsed first, so that an open panel at the end must come from closing the form.
    d.Run([&] { menu.pnlmenu.SetCollapsed(true); });
    auto& f = d.Open<Tfprueba>();
    d.Run([&] {
      f.Abrir(true);
      if (conMenu) f.ConMenu();
    });
    db::Query& q = f.qrydatos;
    d.CloseForm(f);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(menu.pnlmenu.Collapsed(), !conMenu);
  }
}

TEST_F(ReportFormTest, ThePageHeaderShowsCompanyTitleFilterDateAndPage) {
  std::string compania;
  UiDriver d;
  d.Run([&] { compania = reports::SessionCompanyName(); });
  EXPECT_EQ(compania, "Compañía Demo, S.R.L.");

  report::Report r;
  // The value returned serves below as the vertical position of the column heading.
  const double top = reports::AddPageHeader(
      r, {.compania = compania, .titulo = "VENTAS POR COMPAÑÍA", .filtro = "Desde 01/03/2026 hasta 31/03/2026"},
      200);
  EXPECT_GE(top, 19);
  r.pageHeader.AddLabel("Descripción", 0, top, 60, 5);
  r.detail.AddField("uno", 0, 0, 60, 5);
  db::Query q(&conn());
  q.SQL.SetText("select 'fila' uno");
  q.Open();
  report::QueryRows rows(q);
  r.SetData(&rows);
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("pageheader-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "r.xlsx").string();
  // A fixed print time makes the sheet independent of the day the test runs.
  report::RenderXlsx(r, path, {.printTime = DateTime::FromYMD(2026, 3, 31, 10, 0)});
  const auto sheet = testkit::Read(path);
  std::string all;
  // Each cell is followed by a bar, so a part such as "Pagina:|" matches only where the cell's
  // text ends there.
  for (const auto& [n, cells] : sheet.rows)
    for (const std::string& c : sheet.Row(n)) all += c + "|";
  std::filesystem::remove_all(dir);
  for (const char* part : {"Compañía Demo, S.R.L.|", "VENTAS POR COMPAÑÍA|", "Desde 01/03/2026 hasta 31/03/2026|",
                           "31/03/2026", "Pagina:|", "Descripción|", "fila|"})
    EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
}

}  // namespace
}  // namespace balemo::reportstest
