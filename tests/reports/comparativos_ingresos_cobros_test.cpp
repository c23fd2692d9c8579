// The income and collections comparatives over a two-company history: what
// counts of the cash-register lines and of the receipts, their headers, the
// user's companies only, and the lists that a company change clears.
#include "reports/statistics/ucomparativocobros.h"
#include "reports/statistics/ucomparativoingresos.h"

#include "comparative_fixture.h"
#include "testkit/historykit.h"
#include "testkit/receivableskit.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfcomparativocobros;
using reports::Tfcomparativoingresos;
using testkit::UiDriver;
using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;
namespace history = testkit::history;
namespace rkit = testkit::receivables;

// Shared by the income and collections tests. History rows go straight into the database and the
// form under test is driven through `d_`, so a test has to write its rows before the run that
// should see them. `Run` is the one path from dates to filled grids; afterwards the tests read the
// grids by name with `Values` and `Header`.
class HistoryComparativeTest : public coretest::CoreTest {
 protected:
  HistoryComparativeTest() {
    history::WriteTwoCompanies(conn());
    // The user's companies are kept as a ready SQL list, parentheses and quotes included. A test
    // can assign another list to narrow or widen what the user may see.
    m().gsciasusr = "('01','02')";
  }
  // A template, so it takes either form as long as the form has these date boxes, previous-year
  // box and button. The range is fixed to March 2024, so a test's rows count for this year only in
  // that month, and for the previous year only in March 2023.
  template <class F>
  void Run(F& f, bool anterior = false) {
    d_.Type(f.dtpinicio, "01/03/2024");
    d_.Type(f.dtpfin, "31/03/2024");
    if (f.cbanoanterior.Checked() != anterior) d_.Check(f.cbanoanterior, anterior);
    d_.Click(f.UniButton1);
    // The whole message list must be empty, so a message left by an earlier step fails here too. A
    // fatal assertion leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(d_.MessageTexts(), Strings{});
  }
  UiDriver d_;
};


// Of the March 2024 lines only the 100 counts at first: the 40 has status R, the 7 has no status
// and the 30 sits in the petty cash register. With petty cash asked for, this year is 100 + 30 =
// 130, against 80 in March 2023, a difference of 50.
TEST_F(HistoryComparativeTest, IncomeLeavesOutAnnulledLinesLinesWithoutStatusAndPettyCashUnlessAsked) {
  history::WriteCashLine(conn(), {.item = 1, .fecha = "2024-03-05", .monto = 100});
  history::WriteCashLine(conn(), {.item = 2, .fecha = "2024-03-05", .monto = 40, .estado = "R"});
  history::WriteCashLine(conn(), {.item = 3, .fecha = "2024-03-05", .monto = 7, .estado = std::nullopt});
  history::WriteCashLine(conn(), {.loc = "02", .caj = "02", .item = 4, .fecha = "2024-03-06", .fpa = "TJ", .monto = 30});
  history::WriteCashLine(conn(), {.item = 5, .fecha = "2023-03-07", .monto = 80});
  auto& f = d_.Open<Tfcomparativoingresos>();
  EXPECT_EQ(f.aTable(), "tbl_ingresos_DEMO");
  EXPECT_EQ(f.dtpinicio.Text(), f.dtpfin.Text()) << "both dates open on the server date";
  EXPECT_EQ(f.dblcompania.KeyValue(), "");

  Run(f);
  EXPECT_EQ(Values(f.Grid("ptCAJ"), "Caja principal"), Numbers{100});
  // An empty result means that no row bears this label, which is not the same as a row of zeros.
  EXPECT_EQ(Values(f.Grid("ptCAJ"), "Caja chica"), Numbers{});
  EXPECT_EQ(Values(f.Grid("ptFPA"), ""), Numbers{100});

  d_.Check(f.cbcajachica, true);
  // Ticking the box raises the rebuild flag, so the next run reads the petty cash lines that the
  // first one left out.
  EXPECT_TRUE(f.aSubirDatos());
  Run(f, true);
  EXPECT_EQ(Header(f.Grid("ptFPA"), true), (Strings{"2024", "2023", "Diferencia"}));
  // A register without lines in the previous year shows 0 there, and the difference is still
  // worked out: 30 - 0 = 30.
  EXPECT_EQ(Values(f.Grid("ptCAJ"), "Caja chica"), (Numbers{30, 0, 30}));
  EXPECT_EQ(Values(f.Grid("ptFPA"), "Efectivo"), (Numbers{100, 80, 20}));
  EXPECT_EQ(Values(f.Grid("ptLOC"), ""), (Numbers{130, 80, 50})) << Dump(f.Grid("ptLOC"));
  EXPECT_EQ(Values(f.Grid("ptFPA"), ""), (Numbers{130, 80, 50}));
}

// Company 03 has a row in `companias` but is not in the user's list, so its key cannot be chosen.
// The two lines of 100 and 5 tell the companies apart in each total: 105 is both, 5 is company 02
// alone and 100 is company 01 alone.
TEST_F(HistoryComparativeTest, IncomeOffersTheUsersCompaniesReadsOnlyThemAndACompanyChangeClearsTheBranch) {
  history::WriteCashLine(conn(), {.item = 1, .fecha = "2024-03-05", .monto = 100});
  history::WriteCashLine(conn(), {.cia = "02", .loc = "04", .item = 1, .fecha = "2024-03-05", .monto = 5});
  sales::Insert(conn(), "companias", {{"cia_codigo", "03"}, {"cia_descripcion", "Ajena"}});
  auto& f = d_.Open<Tfcomparativoingresos>();
  EXPECT_THROW(d_.ChooseKey(f.dblcompania, "03"), std::exception) << "a company outside the user's list";

  struct Case {
    const char* what;
    std::string usuario, cia;
    double total;
  };
  const Case cases[] = {
      {"both of the user's", "('01','02')", "", 105},
      {"the user's only", "('02')", "", 5},
      {"a chosen one", "('01','02')", "01", 100},
  };
  // One form serves all the cases, so a changed company list has to take effect at the next run
  // without reopening it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m().gsciasusr = c.usuario;
    d_.ChooseKey(f.dblcompania, c.cia);
    Run(f);
    const auto v = Values(f.Grid("ptCIA"), "");
    // A grid without a grand total row counts as 0 here, so a missing total fails as a wrong
    // number and `front()` is not called on an empty vector.
    EXPECT_EQ(v.empty() ? 0 : v.front(), c.total) << Dump(f.Grid("ptCIA"));
  }

  // Relies on the last case having left both companies in the user's list; otherwise company 02
  // could not be chosen below. The branch picked under company 01 must not survive the change, and
  // the branch list must then hold company 02's single one.
  d_.ChooseKey(f.dblcompania, "01");
  d_.ChooseKey(f.dbldivision, "02");
  d_.ChooseKey(f.dblcompania, "02");
  EXPECT_EQ(f.dbldivision.KeyValue(), "");
  EXPECT_EQ(f.qrydivision.RecordCount(), 1);
}

class CollectionsComparativeTest : public HistoryComparativeTest {
 protected:
  CollectionsComparativeTest() {
    // The open items that the receipts pay: 7 belongs to CL2, 8 to CL1 and 9 to a customer code
    // that has no row. They are dated January 2023, outside both compared months.
    history::WriteOpenItem(conn(), {.numero = 7, .fecha = "2023-01-10", .clt = "CL2", .original = 900});
    history::WriteOpenItem(conn(), {.numero = 8, .fecha = "2023-01-10", .clt = "CL1", .original = 900});
    history::WriteOpenItem(conn(), {.numero = 9, .fecha = "2023-01-10", .clt = "ZZ", .original = 900});
  }
  // Writes receipt `cxc` with a single line that pays open item `paga`. `monto` is what the grids
  // show as the subtotal and `cargo` the late charge, so the total is their sum.
  void Receipt(long long cxc, const std::string& fecha, long long paga, double monto, double cargo,
               const std::string& cob = "C02", const std::string& estado = "A") {
    rkit::WriteReceipt(conn(), {.cxc = cxc, .fecha = fecha, .cob = cob, .estado = estado,
                                .lines = {{.cxc = paga, .monto = monto, .cargo = cargo}}});
  }
};

TEST_F(CollectionsComparativeTest, TotalLateChargeAndSubtotalOfThisYearAndTheSubtotalsCompared) {
  Receipt(1, "2024-03-05", 7, 100, 10);
  Receipt(2, "2023-03-06", 7, 60, 5);
  Receipt(3, "2024-03-07", 7, 500, 0, "C02", "P");  // not posted
  Receipt(4, "2024-03-08", 9, 300, 0);              // a customer without a row
  Receipt(5, "2024-03-09", 7, 200, 0, "ZZ");        // a collector without a row
  auto& f = d_.Open<Tfcomparativocobros>();
  EXPECT_EQ(f.aTable(), "tbl_cobros_DEMO");

  Run(f);
  EXPECT_EQ(Header(f.Grid("ptCOB"), true), (Strings{"TOTAL 2024", "MORA 2024", "SUBTOTAL 2024"}));
  // Only receipt 1 counts this year: 100 + 10 = 110. The 500, 300 and 200 of the other 2024
  // receipts must be missing from the company grid below as well, not just from the collectors'
  // one.
  EXPECT_EQ(Values(f.Grid("ptCOB"), "Cobrador Dos"), (Numbers{110, 10, 100})) << Dump(f.Grid("ptCOB"));
  EXPECT_EQ(Values(f.Grid("ptCIA"), ""), (Numbers{110, 10, 100}));

  Run(f, true);
  EXPECT_EQ(Header(f.Grid("ptGRU"), true),
            (Strings{"TOTAL 2024", "MORA 2024", "SUBTOTAL 2024", "SUBTOTAL 2023", "DIFERENCIA"}));
  // The difference compares subtotals, 100 - 60 = 40. Comparing totals with the late charges would
  // give 110 - 65 = 45.
  EXPECT_EQ(Values(f.Grid("ptGRU"), "Empresas"), (Numbers{110, 10, 100, 60, 40}));
}

TEST_F(CollectionsComparativeTest, AGroupKeepsItsCustomersAndACompanyClearsTheChoices) {
  Receipt(1, "2024-03-05", 7, 100, 10);          // CL2, group EMP
  Receipt(2, "2024-03-06", 8, 50, 0, "C01");     // CL1, group GEN
  auto& f = d_.Open<Tfcomparativocobros>();
  EXPECT_EQ(f.qrydivision.RecordCount(), 0) << "branches before a company is chosen";
  EXPECT_EQ(f.dblcompania.KeyValue(), "");

  d_.ChooseKey(f.dblgrupo, "EMP");
  Run(f);
  EXPECT_EQ(Values(f.Grid("ptLOC"), ""), (Numbers{110, 10, 100}));
  d_.ChooseKey(f.dblgrupo, "GEN");
  d_.ChooseKey(f.dblcobrador, "C01");
  Run(f);
  EXPECT_EQ(Values(f.Grid("ptLOC"), ""), (Numbers{50, 0, 50}));
  EXPECT_FALSE(f.aSubirDatos());

  // Choosing a company empties the group and the collector, so those have to be chosen after it.
  // It also fills the branch list, which was empty until now.
  d_.ChooseKey(f.dblcompania, "01");
  EXPECT_EQ(f.dblgrupo.KeyValue(), "");
  EXPECT_EQ(f.dblcobrador.KeyValue(), "");
  EXPECT_EQ(f.qrydivision.RecordCount(), 2);
  d_.ChooseKey(f.dbldivision, "01");
  d_.ChooseKey(f.dblcompania, "02");
  EXPECT_EQ(f.dbldivision.KeyValue(), "");
}

TEST_F(CollectionsComparativeTest, TheCollectorsExportKeepsItsFileNameUnderItsOwnTitle) {
  Receipt(1, "2024-03-05", 7, 100, 10);
  auto& f = d_.Open<Tfcomparativocobros>();
  Run(f);
  d_.Click(f.UniButton2);
  // Unticking these three leaves the collectors' grid as the only one to export, hence the single
  // download expected below.
  for (const char* c : {"cbcia", "cbsuc", "cbgru"}) d_.Check(PrintCheck(f, c), false);
  d_.Click(f.pnlprint.btnaceptar);
  const auto sent = d_.Downloads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "COBROS POR CORADORES.xlsx");
  // Each download pairs the file's name in the cache with the name it is saved under; the file is
  // read by the first and checked by the second. The title is looked for in the lowest-numbered
  // row that has cells, and must be alone in it.
  const auto sheet = testkit::Read(d_.CachePath() + sent[0].first);
  EXPECT_EQ(sheet.Row(sheet.rows.begin()->first), Strings{"COBROS POR COBRADORES"});
}

}  // namespace
}  // namespace balemo::reportstest
