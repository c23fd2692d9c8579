// The portfolio statistic over a two-company history: the work table built
// on the first run only and read again by later runs, the user's companies,
// the lists a company narrows, the balances left out, the age bands on both
// axes, the exports and the collector grid by the customer's collector.
#include "receivables/reports/uestadisticadecartera.h"

#include "comparative_fixture.h"
#include "testkit/historykit.h"
#include "testkit/receivableskit.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using receivables::Tfestadisticadecartera;
using testkit::UiDriver;
using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;
namespace history = testkit::history;

constexpr const char* kPorVencer = "A. Por vencer";
constexpr const char* kVencido = "F. Más de 120 días";

class CarteraTest : public coretest::CoreTest {
 protected:
  CarteraTest() {
    history::WriteTwoCompanies(conn());
    m().gsciasusr = "('01','02')";
  }
  // An open instalment of `balance`, long overdue unless `porVencer`.
  void Balance(long long numero, double balance, history::OpenItem i = {}, bool porVencer = false) {
    i.numero = numero;
    if (i.fecha.empty()) i.fecha = "2024-03-05";
    if (porVencer) i.vence = "2059-12-01";
    i.original = i.balance = balance;
    history::WriteOpenItem(conn(), i);
  }
  void Run(Tfestadisticadecartera& f) {
    d_.Click(f.UniButton1);
    ASSERT_EQ(d_.MessageTexts(), Strings{});
  }
  // The grand total of a grid as shown (0 when it shows no row).
  static double Total(const ui::PivotGrid& g) {
    const auto v = Values(g, "");
    return v.empty() ? 0 : v.back();
  }
  UiDriver d_;
};

TEST_F(CarteraTest, TheFirstRunBuildsEveryCompanyAndLaterRunsOnlyReadThatSnapshot) {
  Balance(1, 100);
  Balance(2, 40, {.cia = "02", .loc = "04"});
  m().gsciasusr = "('01')";
  auto& f = d_.Open<Tfestadisticadecartera>();
  EXPECT_EQ(f.aTable(), "tbl_cartera_DEMO");
  EXPECT_TRUE(f.aSubirDatos());
  EXPECT_EQ(f.dblcompania.KeyValue(), "") << "no company is preset";
  EXPECT_FALSE(f.dtpinicio.Enabled());

  Run(f);
  EXPECT_FALSE(f.aSubirDatos());
  EXPECT_EQ(Total(f.Grid("ptCIA")), 100) << Dump(f.Grid("ptCIA"));

  // A balance written after the build, and a company that joins the user's
  // list: the snapshot already holds the other company's balance, not the new one.
  Balance(3, 7);
  m().gsciasusr = "('01','02')";
  d_.ChooseKey(f.dblcompania, "02");
  Run(f);
  EXPECT_EQ(Total(f.Grid("ptCIA")), 40) << Dump(f.Grid("ptCIA"));
  d_.ChooseKey(f.dblcompania, "");
  Run(f);
  EXPECT_EQ(Total(f.Grid("ptCIA")), 140) << Dump(f.Grid("ptCIA"));
  EXPECT_EQ(coretest::Scalar(conn(), "select count(*) from tbl_cartera_DEMO"), "2");

  // Opened again: the next run builds anew.
  d_.CloseForm(f);
  auto& g = d_.Open<Tfestadisticadecartera>();
  EXPECT_TRUE(g.aSubirDatos());
  Run(g);
  EXPECT_EQ(Total(g.Grid("ptCIA")), 147) << Dump(g.Grid("ptCIA"));
}

TEST_F(CarteraTest, WithNoCompanyOnlyTheUsersCompaniesAreRead) {
  Balance(1, 100);
  Balance(2, 40, {.cia = "02", .loc = "04"});
  sales::Insert(conn(), "companias", {{"cia_codigo", "03"}, {"cia_descripcion", "Ajena"}});
  auto& f = d_.Open<Tfestadisticadecartera>();
  EXPECT_THROW(d_.ChooseKey(f.dblcompania, "03"), std::exception) << "a company outside the user's list";

  struct Case {
    const char* what;
    std::string usuario, cia;
    double total;
  };
  const Case cases[] = {
      {"both of the user's", "('01','02')", "", 140},
      {"the user's only", "('02')", "", 40},
      {"a chosen one", "('01','02')", "01", 100},
      {"none of the user's", "('03')", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m().gsciasusr = c.usuario;
    d_.ChooseKey(f.dblcompania, c.cia);
    Run(f);
    EXPECT_EQ(Total(f.Grid("ptCIA")), c.total) << Dump(f.Grid("ptCIA"));
  }
}

TEST_F(CarteraTest, ACompanyEmptiesAndNarrowsTheBranchGroupAndCollectorLists) {
  auto& f = d_.Open<Tfestadisticadecartera>();
  const auto counts = [&] {
    return std::vector<int>{f.qrydivision.RecordCount(), f.qrygrupo.RecordCount(), f.qrycobrador.RecordCount()};
  };
  const auto expected = [&](const std::string& where) {
    std::vector<int> out;
    for (const char* view : {"bi_divisiones", "bi_grupos_clientes", "bi_cobradores"})
      out.push_back(std::stoi(coretest::Scalar(conn(), std::string("select count(*) from ") + view + where)));
    return out;
  };
  EXPECT_EQ(counts(), expected("")) << "every row before a company is chosen";
  EXPECT_EQ(counts(), (std::vector<int>{3, 2, 2}));

  d_.ChooseKey(f.dblcompania, "01");
  EXPECT_EQ(counts(), expected(" where cia_codigo = '01'"));
  d_.ChooseKey(f.dbldivision, "02");
  d_.ChooseKey(f.dblgrupo, "EMP");
  d_.ChooseKey(f.dblcobrador, "C02");
  d_.ChooseKey(f.dblcompania, "02");
  EXPECT_EQ(f.dbldivision.KeyValue(), "");
  EXPECT_EQ(f.dblgrupo.KeyValue(), "");
  EXPECT_EQ(f.dblcobrador.KeyValue(), "");
  EXPECT_EQ(counts(), expected(" where cia_codigo = '02'"));
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
}

TEST_F(CarteraTest, ABalanceWithoutACustomerRowOrACalendarDayIsLeftOut) {
  struct Case {
    const char* what;
    history::OpenItem item;
    double total;
  };
  const Case cases[] = {
      {"a customer of the history", {.clt = "CL2"}, 25},
      {"a customer without a row", {.clt = "ZZ"}, 0},
      {"a day before the calendar", {.fecha = "1999-12-31"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    coretest::Exec(conn(), "delete from transacciones_cxc");
    Balance(1, 25, c.item);
    auto& f = d_.Open<Tfestadisticadecartera>();
    Run(f);
    EXPECT_EQ(Total(f.Grid("ptCIA")), c.total) << Dump(f.Grid("ptCIA"));
    d_.CloseForm(f);
  }
}

// The portfolio is what customers owe, each open instalment once: an
// agreement's as an invoice's. A posted receipt or note keeps its own amount
// as a balance, but what it applied is already off the instalments it paid
// or lowered, so it counts for nothing; nor does a debit note's own row, a
// settled instalment or one not posted.
TEST_F(CarteraTest, EachOpenInstalmentOfDebtCountsOnceAndNothingElse) {
  testkit::receivables::WriteAgreementType(conn());
  Balance(1, 100);
  Balance(1, 4090, {.tdo = "AC", .item = 1}, true);
  Balance(1, 4091, {.tdo = "AC", .item = 2}, true);
  Balance(2, 5000, {.tdo = "RI"});
  Balance(3, 1000, {.tdo = "NC"});
  Balance(4, 250, {.tdo = "ND"});
  Balance(5, 0.5);
  Balance(6, 900, {.estado = "P"});
  auto& f = d_.Open<Tfestadisticadecartera>();
  Run(f);
  EXPECT_EQ(Total(f.Grid("ptCIA")), 8281) << Dump(f.Grid("ptCIA"));
  const ui::PivotGrid& g = f.Grid("ptEDAD");
  EXPECT_EQ(Values(g, kPorVencer), (Numbers{8181, 0, 8181})) << Dump(g);
  EXPECT_EQ(Values(f.Grid("ptTDO"), "Acuerdo de pago").back(), 8181) << Dump(f.Grid("ptTDO"));
}

TEST_F(CarteraTest, TheAgeGridHoldsEachBandsTotalOnItsDiagonal) {
  Balance(1, 100, {}, true);
  Balance(2, 30, {}, true);
  Balance(3, 250);
  auto& f = d_.Open<Tfestadisticadecartera>();
  Run(f);
  const ui::PivotGrid& g = f.Grid("ptEDAD");
  EXPECT_EQ(Header(g), (Strings{kPorVencer, kVencido, "Total general"})) << Dump(g);
  EXPECT_EQ(Values(g, kPorVencer), (Numbers{130, 0, 130})) << Dump(g);
  EXPECT_EQ(Values(g, kVencido), (Numbers{0, 250, 250}));
  EXPECT_EQ(Values(g, ""), (Numbers{130, 250, 380}));
}

TEST_F(CarteraTest, TheCollectorFilterIsTheDocumentsAndTheGridTheCustomers) {
  // CL1's collector is C01 "Cobrador Uno"; the document names C02.
  Balance(1, 80, {.clt = "CL1", .cob = "C02"});
  Balance(2, 15, {.clt = "CL2", .cob = "C01"});
  auto& f = d_.Open<Tfestadisticadecartera>();
  d_.ChooseKey(f.dblcobrador, "C02");
  Run(f);
  const ui::PivotGrid& g = f.Grid("ptCOB");
  EXPECT_EQ(Values(g, "Cobrador Uno").back(), 80) << Dump(g);
  EXPECT_EQ(Values(g, "Cobrador Dos"), Numbers{}) << Dump(g);
  EXPECT_EQ(Total(g), 80);

  d_.ChooseKey(f.dblcobrador, "");
  Run(f);
  // Both collectors, the later name first.
  EXPECT_EQ(Texts(g).at(1).at(0), "Cobrador Uno") << Dump(g);
  EXPECT_EQ(Texts(g).at(2).at(0), "Cobrador Dos") << Dump(g);

  // A customer without a collector is counted under a row that says so.
  coretest::Exec(conn(), "update clientes set cob_codigo = null where clt_codigo = 'CL2'");
  d_.CloseForm(f);
  auto& again = d_.Open<Tfestadisticadecartera>();
  Run(again);
  const ui::PivotGrid& sin = again.Grid("ptCOB");
  EXPECT_EQ(Values(sin, "Sin cobrador").back(), 15) << Dump(sin);
  EXPECT_EQ(Total(sin), 95);
}

TEST_F(CarteraTest, EveryGridExportsUnderItsFileNameAndTitle) {
  Balance(1, 100);
  auto& f = d_.Open<Tfestadisticadecartera>();
  d_.Click(f.UniButton2);
  d_.Click(f.pnlprint.btnaceptar);
  EXPECT_EQ(d_.Downloads().size(), 0u) << "nothing to export before a run";

  Run(f);
  d_.Click(f.UniButton2);
  d_.Click(f.pnlprint.btnaceptar);
  const std::map<std::string, std::string> titles = {
      {"CARTERA POR COMPAÑIAS.xlsx", "CARTERA POR COMPAÑIAS"},
      {"CARTERA POR SUCURSALES.xlsx", "CARTERA POR SUCURSALES"},
      {"CARTERA POR GRUPOS.xlsx", "CARTERA POR GRUPOS"},
      {"CARTERA POR CORADORES.xlsx", "CARTERA POR COBRADORES"},
      {"CARTERA POR TIPOS DE DOCUMENTOS.xlsx", "CARTERA POR TIPOS DE DOCUMENTOS"},
      {"CARTERA POR VENCIMIENTO.xlsx", "CARTERA POR VENCIMIENTO"},
  };
  const auto sent = d_.Downloads();
  ASSERT_EQ(sent.size(), titles.size());
  for (const auto& [cache, name] : sent) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(titles.contains(name));
    const auto sheet = testkit::Read(d_.CachePath() + cache);
    EXPECT_EQ(sheet.Row(sheet.rows.begin()->first), Strings{titles.at(name)});
  }
}

TEST_F(CarteraTest, OnlyTheGroupGridSubtotalsItsColumns) {
  Balance(1, 100);
  auto& f = d_.Open<Tfestadisticadecartera>();
  Run(f);
  for (const reports::ComparativeGrid& desc : f.Grids()) {
    SCOPED_TRACE(desc.name);
    const ui::PivotGrid& g = f.Grid(desc.name);
    EXPECT_EQ(g.Columns().subtotals == ui::TotalsPosition::None, std::string(desc.name) != "ptGRU");
    EXPECT_EQ(Header(g).front(), kVencido) << "the age bands across";
  }
}

}  // namespace
}  // namespace balemo::reportstest
