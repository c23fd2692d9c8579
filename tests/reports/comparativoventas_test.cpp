// The sales comparative: columns per interval in calendar order, the grand
// total column, the year headers, the previous year by the database's date
// arithmetic, the rebuild cycle and the company scope.
#include "comparative_fixture.h"
#include "core/umenu.h"
#include "reports/statistics/ucomparativoventas.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfcomparativoventas;
using testkit::UiDriver;
using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;

// The values are positions in the interval box, since `Run` compares them with `ItemIndex` and
// passes them to `Choose`. Their order must follow the box's list.
enum Intervalo { Semestre, Trimestre, Mes, Semana, DiaSemana, DiaMes };

// Adds the sales form and its driver to the one-company setup. `Sale` writes to the database,
// `Run` takes the form from dates to grids, and the tests then read grids, work table and rebuild
// flag.
class SalesComparativeTest : public ComparativeTest {
 protected:
  Tfcomparativoventas& Open() { return d_.Open<Tfcomparativoventas>(); }
  void Run(Tfcomparativoventas& f, const std::string& desde, const std::string& hasta, bool anterior = false,
           int intervalo = Mes) {
    // Each control is touched only when it has to change. Typing a date raises the rebuild flag
    // even if the same date ends up in the box, so a run that retyped its dates would always
    // rebuild, and the tests that expect an unchanged run to keep the old table would fail.
    if (f.dtpinicio.Text() != desde) d_.Type(f.dtpinicio, desde);
    if (f.dtpfin.Text() != hasta) d_.Type(f.dtpfin, hasta);
    if (f.cbanoanterior.Checked() != anterior) d_.Check(f.cbanoanterior, anterior);
    if (f.cbIntervalo.ItemIndex() != intervalo) d_.Choose(f.cbIntervalo, intervalo);
    d_.Click(f.UniButton1);
    ASSERT_EQ(d_.MessageTexts(), Strings{});
  }
  static constexpr const char* kCia = "Compañía Demo, S.R.L.";
  UiDriver d_;
};

// Columns are keyed by the interval's number and not by its year. From 15/03/2024 to 10/03/2025,
// January 2025 comes before March 2024, and by quarter the two share "Trimestre 1". That range has
// no grand total by month, quarter or half-year, because both ends fall in month 3 even with
// several columns. By week, weekday or day of the month the total is there although the range
// stays inside March. Days sort as numbers, 5 before 12.
TEST_F(SalesComparativeTest, OneColumnPerIntervalInCalendarOrderAndTheGrandTotalByMonthNumbers) {
  struct Case {
    const char* what;
    const char* desde;
    const char* hasta;
    int intervalo;
    Strings ventas;  // ISO dates of sales of 10 each
    Strings columnas;
    bool total;
  };
  const Case cases[] = {
      {"one month", "01/03/2024", "31/03/2024", Mes, {"2024-03-05", "2024-03-31"}, {"Marzo"}, false},
      {"two months",
       "01/03/2024",
       "30/04/2024",
       Mes,
       {"2024-03-05", "2024-04-10"},
       {"Marzo", "Abril", "Total general"},
       true},
      {"months in calendar order",
       "01/01/2024",
       "30/04/2024",
       Mes,
       {"2024-04-02", "2024-01-15", "2024-03-01", "2024-02-29"},
       {"Enero", "Febrero", "Marzo", "Abril", "Total general"},
       true},
      {"a year less a few days, same month number",
       "15/03/2024",
       "10/03/2025",
       Mes,
       {"2024-03-20", "2024-11-02", "2025-01-15"},
       {"Enero", "Marzo", "Noviembre"},
       false},
      {"the same by quarter",
       "15/03/2024",
       "10/03/2025",
       Trimestre,
       {"2024-03-20", "2024-11-02", "2025-01-15"},
       {"Trimestre 1", "Trimestre 4"},
       false},
      {"the same by half-year",
       "15/03/2024",
       "10/03/2025",
       Semestre,
       {"2024-03-20", "2024-11-02"},
       {"Semestre 1", "Semestre 2"},
       false},
      {"weeks inside one month",
       "01/03/2024",
       "20/03/2024",
       Semana,
       {"2024-03-05"},
       {"Semana 10", "Total general"},
       true},
      {"weekdays",
       "01/03/2024",
       "20/03/2024",
       DiaSemana,
       {"2024-03-05", "2024-03-04"},
       {"Lunes", "Martes", "Total general"},
       true},
      {"days of the month",
       "01/03/2024",
       "20/03/2024",
       DiaMes,
       {"2024-03-12", "2024-03-05"},
       {"5", "12", "Total general"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Invoices are replaced behind the form's back, which raises no rebuild flag. The last three
    // cases share their dates, so closing the form at the end of each case is what makes the next
    // one build its table from its own sales.
    coretest::Exec(conn(), "delete from facturas");
    long long n = 0;
    for (const std::string& v : c.ventas) Sale(++n, v, 10);
    auto& f = Open();
    Run(f, c.desde, c.hasta, false, c.intervalo);
    EXPECT_EQ(f.aGrandTotal, c.total);
    // The five grids must agree on their columns, whatever their rows are grouped by.
    for (const char* grid : {"ptCIA", "ptLOC", "ptVEN", "ptCV", "ptTDO"})
      EXPECT_EQ(Header(f.Grid(grid)), c.columnas) << grid << "\n" << Dump(f.Grid(grid));
    d_.CloseForm(f);
  }
}

// The range 01/02/2024 to 29/02/2024 becomes 01/02/2023 to 28/02/2023. This year is 100 + 20 =
// 120, the previous one 60 + 5 = 65, and the difference 55. Either 999 slipping in at the edges
// would show at once.
TEST_F(SalesComparativeTest, ThePreviousYearEndsOn28FebruaryFor29FebruaryAndTheDifferenceIsThisYearLessThat) {
  Sale(1, "2024-02-10", 100);
  Sale(2, "2024-02-29", 20);
  Sale(3, "2023-02-28", 60);
  Sale(4, "2023-02-01", 5);
  Sale(5, "2023-03-01", 999);  // a day after the previous year's end
  Sale(6, "2023-01-31", 999);  // a day before its start
  auto& f = Open();
  Run(f, "01/02/2024", "29/02/2024", true);
  const auto& g = f.Grid("ptCIA");
  // The interval's name is repeated over each of its figures; the last header row tells them
  // apart.
  EXPECT_EQ(Header(g), (Strings{"Febrero", "Febrero", "Febrero"})) << Dump(g);
  EXPECT_EQ(Header(g, true), (Strings{"2024", "2023", "Diferencia"}));
  EXPECT_EQ(Values(g, kCia), (Numbers{120, 65, 55}));
  // The layout holds for every data field, including those that the previous-year box adds.
  for (const auto& fd : g.DataFields()) {
    EXPECT_EQ(fd.aggregate, ui::PivotAggregate::Sum);
    EXPECT_EQ(fd.width, 100);
    EXPECT_EQ(fd.format, "0,0");
    EXPECT_EQ(fd.align, ui::TextAlign::Right);
  }

  // Without the box the previous year's fields go again; the one figure
  // left is still headed with its year.
  Run(f, "01/02/2024", "29/02/2024", false);
  EXPECT_EQ(Header(g), (Strings{"Febrero"}));
  EXPECT_EQ(Header(g, true), (Strings{"2024"}));
  EXPECT_EQ(Values(g, kCia), (Numbers{120}));
}

// A range of a year or more would put the same sales under both years, and
// a reversed one finds nothing: both are refused, saying why.
TEST_F(SalesComparativeTest, ARangeOfAYearOrMoreOrReversedIsRefusedSayingWhy) {
  // The last case accepts this sale on the final day of its range, so the end date is inclusive.
  Sale(1, "2024-03-10", 100);
  auto& f = Open();
  const struct {
    const char *desde, *hasta, *says;
  } cases[] = {
      {"15/03/2023", "15/03/2024",
       "El rango de fechas no puede pasar de un año; acorte el rango para comparar."},
      {"01/01/2023", "31/12/2024",
       "El rango de fechas no puede pasar de un año; acorte el rango para comparar."},
      {"10/03/2024", "09/03/2024", "La fecha fin es anterior a la fecha inicio; corrija el rango de fechas."},
      {"15/03/2023", "10/03/2024", nullptr},  // within a year: the month numbers match, no grand total
  };
  // The form stays open across the cases, so messages are cleared each time. The button is clicked
  // directly because `Run` insists on there being no message.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta);
    d_.ClearMessages();
    d_.Type(f.dtpinicio, c.desde);
    d_.Type(f.dtpfin, c.hasta);
    d_.Check(f.cbanoanterior, true);
    d_.Click(f.UniButton1);
    EXPECT_EQ(d_.MessageTexts(), c.says ? Strings{c.says} : Strings{});
    if (!c.says) {
      // Exactly three figures: this year, the previous year and the difference. A grand total
      // would add three more, but both ends of the range are in March.
      EXPECT_EQ(Values(f.Grid("ptLOC"), "División Principal"), (Numbers{100, 0, 100}));
    }
  }
}

// Both year labels are taken from the start date, 01/12/2023, so January 2024's 20 stands under
// "2023" and January 2023's 8 under "2022". The grand total adds the months per label: 20 + 10 =
// 30, 8 + 4 = 12 and 30 - 12 = 18. January comes first by its month number, although December is
// earlier in the range.
TEST_F(SalesComparativeTest, TheYearHeadersComeFromTheStartDate) {
  Sale(1, "2023-12-15", 10);
  Sale(2, "2024-01-15", 20);
  Sale(3, "2022-12-15", 4);
  Sale(4, "2023-01-15", 8);
  auto& f = Open();
  Run(f, "01/12/2023", "31/01/2024", true);
  const auto& g = f.Grid("ptLOC");
  EXPECT_EQ(Header(g), (Strings{"Enero", "Enero", "Enero", "Diciembre", "Diciembre", "Diciembre",
                                "Total general", "Total general", "Total general"}))
      << Dump(g);
  EXPECT_EQ(Header(g, true), (Strings{"2023", "2022", "Diferencia", "2023", "2022", "Diferencia", "2023",
                                      "2022", "Diferencia"}));
  EXPECT_EQ(Values(g, "División Principal"), (Numbers{20, 8, 12, 10, 4, 6, 30, 12, 18}));
}

// The work table is a snapshot of the sales. `aSubirDatos` says whether the next run must take it
// again: it is up on a new form, down after a successful run, and up again once a date or the
// previous-year box is touched. Each new sale of a distinct amount shows which snapshot the grids
// are reading.
TEST_F(SalesComparativeTest, OnlyTheDatesAndThePreviousYearBoxRebuildTheWorkTable) {
  Sale(1, "2024-03-05", 100);
  auto& f = Open();
  EXPECT_EQ(f.aTable(), "tbl_ventas_DEMO");
  EXPECT_TRUE(f.aSubirDatos());
  Run(f, "01/03/2024", "31/03/2024");
  EXPECT_FALSE(f.aSubirDatos());
  const auto& g = f.Grid("ptCIA");
  ASSERT_EQ(Values(g, kCia), (Numbers{100}));

  // A sale written now reaches the grids only through a rebuild.
  Sale(2, "2024-03-06", 50);
  Run(f, "01/03/2024", "31/03/2024");
  EXPECT_EQ(Values(g, kCia), (Numbers{100})) << "the same dates rebuilt the table";

  d_.ChooseKey(f.dblcompania, "");
  // Position 1 keeps credit sales. Both sales so far are of type FT, which counts as credit, so
  // the filter itself hides neither, and a total still at 100 can only mean that the table was not
  // rebuilt.
  d_.Choose(f.cbtipoventa, 1);
  d_.Choose(f.cbIntervalo, Trimestre);
  EXPECT_FALSE(f.aSubirDatos());
  Run(f, "01/03/2024", "31/03/2024", false, Trimestre);
  EXPECT_EQ(Values(g, kCia), (Numbers{100})) << "a filter applied to the table rebuilt it";
  EXPECT_EQ(Header(g), (Strings{"Trimestre 1"}));

  // The flag goes up on the change itself and is not worked out by comparing dates, so going there
  // and back still counts. `Run` then finds the dates it wants and types nothing.
  d_.Type(f.dtpinicio, "02/03/2024");
  d_.Type(f.dtpinicio, "01/03/2024");
  EXPECT_TRUE(f.aSubirDatos());
  Run(f, "01/03/2024", "31/03/2024", false, Trimestre);
  EXPECT_EQ(Values(g, kCia), (Numbers{150})) << "a date changed and back did not rebuild";

  Sale(3, "2024-03-07", 7);
  d_.Check(f.cbanoanterior, true);
  d_.Check(f.cbanoanterior, false);
  EXPECT_TRUE(f.aSubirDatos());
  Run(f, "01/03/2024", "31/03/2024", false, Trimestre);
  EXPECT_EQ(Values(g, kCia), (Numbers{157}));
  // Three rows after three builds: a rebuild replaces the table's content. Adding to it would have
  // left the first sale in it several times.
  EXPECT_EQ(Q("select count(*) from tbl_ventas_DEMO"), "3");
}

// A failure in the middle of a build must lose nothing: the user gets one message, the old table
// keeps its row, no transaction stays open and the flag stays up so that the next run tries again.
TEST_F(SalesComparativeTest, AFailedBuildKeepsTheGridsUnsetAndTheNextRunRebuilds) {
  Sale(1, "2024-03-05", 100);
  auto& f = Open();
  Run(f, "01/03/2024", "31/03/2024");
  // The calendar goes missing: the build fails, the old table stays.
  coretest::Exec(conn(), "alter table calendario rename to calendario_fuera");
  // A new end date forces a rebuild; with the same dates the run would use the existing table and
  // never need the calendar.
  d_.Type(f.dtpfin, "30/03/2024");
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.Messages().size(), 1u);
  EXPECT_TRUE(f.aSubirDatos());
  EXPECT_EQ(Q("select count(*) from tbl_ventas_DEMO"), "1");
  EXPECT_FALSE(m().dbConnection.InTransaction());
  d_.ClearMessages();
  coretest::Exec(conn(), "alter table calendario_fuera rename to calendario");
  Sale(2, "2024-03-06", 50);
  // The end date is already in the box, so `Run` types nothing. The rebuild that brings in the 50
  // comes only from the flag that the failed build left up.
  Run(f, "01/03/2024", "30/03/2024");
  EXPECT_EQ(Values(f.Grid("ptCIA"), kCia), (Numbers{150}));
}

// FT counts as a credit sale and FC as a cash one, so company 01 gives 100 + 30 = 130, and with
// company 02's 1000 the user's total is 1130. A code containing quotes is compared as plain text
// and matches no salesperson. `(NULL)` is the list of a user without companies; in SQL, `in
// (NULL)` matches no row.
TEST_F(SalesComparativeTest, FiltersReadTheTableWithBoundValuesWithinTheUsersCompanies) {
  SecondCompany();
  // The salesperson's code exists in both companies: one row of its view.
  sales::Insert(conn(), "vendedores",
                {{"cia_codigo", "02"}, {"ven_codigo", "V01"}, {"ven_nombre", "Ana"}, {"div_codigo", "01"}});
  Sale(1, "2024-03-05", 100, "01", "FT");
  Sale(2, "2024-03-06", 30, "01", "FC");
  Sale(3, "2024-03-07", 1000, "02", "FT");
  auto& f = Open();
  struct Case {
    const char* what;
    std::string usuario, cia;
    int tipo;
    std::string vendedor;
    double total;
  };
  const Case cases[] = {
      {"the session company", "('01')", "01", 0, "", 130},
      {"no company: the user's companies only", "('01')", "", 0, "", 130},
      {"no company: both of the user's", "('01','02')", "", 0, "", 1130},
      {"a company the user has", "('01','02')", "02", 0, "", 1000},
      {"credit sales", "('01')", "01", 1, "", 100},
      {"cash sales", "('01')", "01", 2, "", 30},
      {"the salesperson", "('01','02')", "", 0, "V01", 1130},
      {"no such salesperson", "('01','02')", "", 0, "X' or 'a'='a", 0},
      {"a user without companies", "(NULL)", "", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m().gsciasusr = c.usuario;
    d_.ChooseKey(f.dblcompania, c.cia);
    d_.Choose(f.cbtipoventa, c.tipo);
    // The key is set on the box directly, because one of the cases uses a code that is not among
    // the salespeople.
    f.dblvendedor.SetKeyValue(c.vendedor);
    Run(f, "01/03/2024", "31/03/2024");
    const auto v = Values(f.Grid("ptVEN"), "");
    EXPECT_EQ(v.empty() ? 0 : v.front(), c.total) << Dump(f.Grid("ptVEN"));
  }
  // The table still holds the sales of both companies, though the last case's user list admits
  // none. The company scope narrows what is read from the table, not what is stored in it.
  EXPECT_EQ(Q("select count(*) from tbl_ventas_DEMO"), "3");
}

// The menu panel is collapsed by hand first, so finding it open afterwards is the work of closing
// the form. The table stays behind, yet a new form starts with its flag up and must not show the
// old content: 100 + 50 = 150.
TEST_F(SalesComparativeTest, ClosingOpensTheMenuPanelAgainAndTheNextOpeningRebuilds) {
  auto& menu = d_.Form<core::Tfmenu>();
  menu.pnlmenu.SetCollapsed(true);
  Sale(1, "2024-03-05", 100);
  auto& f = Open();
  Run(f, "01/03/2024", "31/03/2024");
  d_.CloseForm(f);
  EXPECT_FALSE(menu.pnlmenu.Collapsed());
  EXPECT_EQ(Q("select count(*) from tbl_ventas_DEMO"), "1") << "the work table outlives the form";

  Sale(2, "2024-03-06", 50);
  auto& again = Open();
  EXPECT_TRUE(again.aSubirDatos());
  Run(again, "01/03/2024", "31/03/2024");
  EXPECT_EQ(Values(again.Grid("ptCIA"), kCia), (Numbers{150}));
}

// Covers both ways of having nothing to print: before any run, and after a run that found no
// sales. Either way accepting saves no file, shows no message and keeps the panel up until it is
// closed with its own button.
TEST_F(SalesComparativeTest, PrintWithoutRowsDoesNothingAndLeavesThePanelOpen) {
  auto& f = Open();
  d_.Click(f.UniButton2);
  ASSERT_TRUE(f.pnlprint.Visible());
  d_.Click(f.pnlprint.btnaceptar);
  EXPECT_TRUE(f.pnlprint.Visible());
  EXPECT_EQ(SavedNames(d_), Strings{});

  Run(f, "01/03/2024", "31/03/2024");  // no sales in the range
  d_.Click(f.pnlprint.btnaceptar);
  EXPECT_TRUE(f.pnlprint.Visible());
  EXPECT_EQ(SavedNames(d_), Strings{});
  EXPECT_EQ(d_.MessageTexts(), Strings{});
  d_.Click(f.pnlprint.btncerrar);
  EXPECT_FALSE(f.pnlprint.Visible());
}

// Ticks differ from the defaults in both directions: salespeople go off and document types go on,
// while branches keep their default tick. The two files must follow the boxes as they stand when
// the panel is accepted.
TEST_F(SalesComparativeTest, PrintExportsEachCheckedGridAsShownUnderItsTitle) {
  Sale(1, "2024-03-05", 1234.4);
  Sale(2, "2023-03-05", 1000);
  auto& f = Open();
  Run(f, "01/03/2024", "31/03/2024", true);
  d_.Click(f.UniButton2);
  EXPECT_FALSE(PrintCheck(f, "cbcia").Checked());
  EXPECT_TRUE(PrintCheck(f, "cbsuc").Checked());
  EXPECT_TRUE(PrintCheck(f, "cbven").Checked());
  d_.Check(PrintCheck(f, "cbven"), false);
  d_.Check(PrintCheck(f, "cbtdo"), true);
  d_.Click(f.pnlprint.btnaceptar);
  EXPECT_FALSE(f.pnlprint.Visible());
  EXPECT_EQ(SavedNames(d_), (Strings{"VENTAS POR SUCURSALES.xlsx", "VENTAS POR TIPOS DE DOCUMENTOS.xlsx"}));

  for (const auto& [cache, name] : d_.Downloads()) {
    // The names are sorted only in `SavedNames`; `Downloads` is searched by name so that the check
    // does not depend on the order of export.
    if (name != "VENTAS POR SUCURSALES.xlsx") continue;
    const auto sheet = testkit::Read(d_.CachePath() + cache);
    std::vector<std::vector<std::string>> rows;
    for (const auto& [r, cells] : sheet.rows) rows.push_back(sheet.Row(r));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), Strings{"VENTAS POR SUCURSALES"});
    // Without this flag, a sheet that lacks the branch's row would pass, since the checks inside
    // the loop would never run.
    bool found = false;
    for (const auto& r : rows)
      if (!r.empty() && r[0] == "División Principal") {
        found = true;
        ASSERT_EQ(r.size(), 4u);
        // Only the text before the first bar is compared, or the whole text if there is none. The
        // sheet carries the amounts with their decimals, 1234.4 - 1000 = 234.4, although the
        // grid's format is "0,0".
        EXPECT_EQ(r[1].substr(0, r[1].find('|')), "1234.4");
        EXPECT_EQ(r[2].substr(0, r[2].find('|')), "1000");
        EXPECT_EQ(r[3].substr(0, r[3].find('|')), "234.4");
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace balemo::reportstest
