// The sales statistics: the margin on cost and a group without cost, costs
// hidden from a user who may not see them, the sale types, the statistics
// locations, every company of the user by net sales when none is chosen, a
// salesperson code of two companies counted once, and the export's names.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"
#include "testkit/historykit.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfconsultaestadisticasdeventas;
using reports::Tfframeestadisticasventas;
using testkit::UiDriver;
namespace history = testkit::history;

// Every test starts from the same seven sales, of which only the first three may count in a search
// for 10 March 2026. They give company 01 a net of 350 at a cost of 200 and company 02 a net of
// 400 at a cost of 300, and the expected rows below all derive from these figures.
class SalesStatisticsTest : public coretest::CoreTest {
 protected:
  SalesStatisticsTest() {
    history::WriteTwoCompanies(conn());
    // Must stay the same day that Open() types into both date fields, or the searches find none of
    // these sales.
    const std::string dia = "2026-03-10";
    // 01/01 credit, 01/02 cash without cost, 02/04 credit; 01/03 is not a
    // statistics location and 01/05 has no mark; the last two fall outside
    // the range or are not authorised.
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 1, .fecha = dia, .ven = "V01",
                                .neto = 250, .impuesto = 30, .costo = 200});
    history::WriteSale(conn(), {.cia = "01", .loc = "02", .tdo = "FC", .numero = 2, .fecha = dia, .ven = "V02",
                                .neto = 100, .impuesto = 10, .costo = 0});
    history::WriteSale(conn(), {.cia = "02", .loc = "04", .tdo = "FT", .numero = 3, .fecha = dia, .ven = "V01",
                                .neto = 400, .impuesto = 40, .costo = 300});
    // The sales that must stay out carry large round amounts, 1000 or 5000, so one that slips in
    // changes a total visibly.
    history::WriteSale(conn(), {.cia = "01", .loc = "03", .tdo = "FT", .numero = 4, .fecha = dia, .neto = 1000});
    history::WriteSale(conn(), {.cia = "01", .loc = "05", .tdo = "FT", .numero = 5, .fecha = dia, .neto = 1000});
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 6, .fecha = "2026-03-11",
                                .neto = 5000});
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 7, .fecha = dia, .estado = "P",
                                .neto = 5000});
    // The lists are ready-made SQL text, brackets and quotes included. Company 02 has to be among
    // them for the searches without a company to return its row.
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01','02')";
    m().gslocsusr = "('01','02')";
    m().gsFormat = "#,0.00";
    m().gsFormatCosto = "#,0.00";
  }

  // The grid's rows as shown: code, type, net, cost, profit and margin.
  static std::string Shown(Tfframeestadisticasventas& f) {
    auto& q = f.qryventas;
    // Keeps a closed query apart from an open one without rows, which gives an empty string.
    if (!q.Active()) return "closed";
    std::string rows;
    // Formats through the grid's column rather than the field, so the text holds what the user
    // sees, such as stars for a hidden cost.
    const auto cell = [&](const char* field) { return f.gridventas.Column(field)->Format(q.FieldByName(field).AsValue()); };
    for (q.First(); !q.Eof(); q.Next())
      rows += q.FieldByName("cia_codigo").AsString() + "/" + q.FieldByName("codigo").AsString() + " " +
              q.FieldByName("tdo_codigo").AsString() + " " + cell("fac_neto") + " " + cell("fac_costo") + " " +
              cell("fac_utilidad_bruta") + " " + cell("fac_margen_bruto") + "; ";
    return rows;
  }

  // Types a one-day range, since the form otherwise opens on today's sales. The search itself is
  // left to the test, which can set its filters first.
  Tfconsultaestadisticasdeventas& Open(UiDriver& d) {
    auto& f = d.Open<Tfconsultaestadisticasdeventas>();
    auto& fr = f.fframeestadisticasventas1;
    d.Type(fr.dtpinicio, "10/03/2026");
    d.Type(fr.dtpfin, "10/03/2026");
    return f;
  }
};

TEST_F(SalesStatisticsTest, SumsEachGroupingWithTheMarginOnCost) {
  struct Case {
    // grupo is the position in rgGrupo: 0 company, 1 division, 2 location, 3 salesperson. tipo is
    // the position in rgtipo: 0 all, 1 credit, 2 cash.
    int grupo, tipo;
    const char* cia;
    // The margin is profit over cost, not over net: 250 - 200 = 50, and 50 / 200 gives 25.00.
    // Company 01 as a whole has 150 / 200, or 75.00.
    const char* rows;
  } cases[] = {
      // No company: every company of the user, one row each, largest net first.
      {0, 0, "", "02/02 Todas 400.00 300.00 100.00 33.33; 01/01 Todas 350.00 200.00 150.00 75.00; "},
      {0, 0, "01", "01/01 Todas 350.00 200.00 150.00 75.00; "},
      {0, 1, "01", "01/01 Crédito 250.00 200.00 50.00 25.00; "},
      {0, 2, "01", "01/01 Contado 100.00 0.00 100.00 ; "},
      {0, 2, "02", ""},
      // A group without cost shows no percentage, and the others still show.
      {2, 0, "01", "01/01 Todas 250.00 200.00 50.00 25.00; 01/02 Todas 100.00 0.00 100.00 ; "},
      {1, 0, "", "01/01 Todas 250.00 200.00 50.00 25.00; 01/02 Todas 100.00 0.00 100.00 ; "
                 "02/03 Todas 400.00 300.00 100.00 33.33; "},
      // V01 sells in both companies: once in each, never doubled.
      {3, 0, "", "01/V01 Todas 250.00 200.00 50.00 25.00; 01/V02 Todas 100.00 0.00 100.00 ; "
                 "02/V01 Todas 400.00 300.00 100.00 33.33; "},
  };
  // One form serves all the cases, so each sets group, type and company again; a choice left out
  // would carry over from the case before.
  UiDriver d;
  auto& f = Open(d);
  auto& fr = f.fframeestadisticasventas1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grupo << " " << c.tipo << " '" << c.cia << "'");
    d.Choose(fr.rgGrupo, c.grupo);
    d.Choose(fr.rgtipo, c.tipo);
    // UniButton4 opens the panel that holds the company list, and UniButton5 closes it and runs
    // the search.
    d.Click(fr.UniButton4);
    d.ChooseKey(fr.dblcompania, c.cia);
    d.Click(fr.UniButton5);
    EXPECT_EQ(Shown(fr), c.rows);
  }
}

TEST_F(SalesStatisticsTest, AUserWithoutCostRightsSeesStarsForCostsAndTheMarginStill) {
  // Profit is starred along with cost, since net less profit would give the cost away.
  m().gsFormatCosto = "*";
  UiDriver d;
  auto& fr = Open(d).fframeestadisticasventas1;
  d.Choose(fr.rgtipo, 1);
  // UniButton2 searches without opening the panel. With no company touched, the result covers
  // company 01 alone.
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "01/01 Crédito 250.00 * * 25.00; ");
}

TEST_F(SalesStatisticsTest, ADivisionOrSalespersonNarrowsAndAFilterChangeEmptiesTheGrid) {
  UiDriver d;
  auto& fr = Open(d).fframeestadisticasventas1;
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "01/01 Todas 350.00 200.00 150.00 75.00; ");
  d.Click(fr.UniButton4);
  EXPECT_TRUE(fr.pnlmas.Visible());
  d.ChooseKey(fr.dbldivision, "02");
  d.Click(fr.UniButton5);
  EXPECT_FALSE(fr.pnlmas.Visible());
  EXPECT_EQ(Shown(fr), "01/01 Todas 100.00 0.00 100.00 ; ");
  d.Click(fr.UniButton4);
  // The division has to be cleared first: V01's sale in company 01 belongs to division 01, so
  // division 02 together with V01 would match nothing.
  d.ChooseKey(fr.dbldivision, "");
  d.ChooseKey(fr.dblvendedor, "V01");
  d.Click(fr.UniButton5);
  EXPECT_EQ(Shown(fr), "01/01 Todas 250.00 200.00 50.00 25.00; ");
  // The company's lists follow the company chosen.
  d.Click(fr.UniButton4);
  d.ChooseKey(fr.dblcompania, "02");
  // The salesperson chosen under company 01 must not survive the change to company 02, even though
  // V01 exists in both.
  EXPECT_EQ(fr.dblvendedor.KeyValue(), "");
  EXPECT_EQ(fr.qrydivision.RecordCount(), 1);
  EXPECT_EQ(fr.qrydivision.FieldByName("div_codigo").AsString(), "03");
  d.Click(fr.UniButton6);
  EXPECT_FALSE(fr.pnlmas.Visible());
  d.Choose(fr.rgGrupo, 2);
  // No search runs after the filters change, so the old rows must be gone and the query closed,
  // not merely empty.
  EXPECT_EQ(Shown(fr), "closed");
}

TEST_F(SalesStatisticsTest, ExportsTheGridAsShownUnderTheGroupingsTitle) {
  // In the order of rgGrupo's items, as the loop index picks both the grouping and its title.
  const char* titles[] = {"VENTAS POR COMPAÑÍA", "VENTAS POR DIVISIÓN", "VENTAS POR LOCALIDAD",
                          "VENTAS POR VENDEDOR"};
  for (int g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    // A new driver for each grouping keeps the download list to a single entry.
    UiDriver d;
    auto& fr = Open(d).fframeestadisticasventas1;
    d.Choose(fr.rgGrupo, g);
    d.Click(fr.UniButton2);
    d.Click(fr.UniButton3);
    // Each entry pairs the file's name in the cache folder with the name offered to the user.
    const auto sent = d.Downloads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().second, "RESUMEN DE VENTAS.xlsx");
    const auto sheet = testkit::Read(d.CachePath() + sent.back().first);
    EXPECT_EQ(sheet.Row(1), std::vector<std::string>{titles[g]});
  }
}

TEST_F(SalesStatisticsTest, TheExportKeepsNumbersAndHidesCostsFromAUserWithoutCostRights) {
  struct Case {
    const char* formatoCosto;
    // Numeric cells read as value|format, so 220 is a real number and not text; it is the net of
    // 250 less the tax of 30. A hidden cost is a bare star without a format.
    std::vector<std::string> row;
  } cases[] = {
      {"#,0.00", {"Compañía Demo, S.R.L.", "Crédito", "220|#,##0.00", "30|#,##0.00", "250|#,##0.00", "200|#,##0.00",
                  "50|#,##0.00", "25|#,##0.00"}},
      {"*", {"Compañía Demo, S.R.L.", "Crédito", "220|#,##0.00", "30|#,##0.00", "250|#,##0.00", "*", "*", "25|#,##0.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formatoCosto);
    m().gsFormatCosto = c.formatoCosto;
    UiDriver d;
    auto& fr = Open(d).fframeestadisticasventas1;
    d.Choose(fr.rgtipo, 1);
    d.Click(fr.UniButton2);
    d.Click(fr.UniButton3);
    const auto sent = d.Downloads();
    ASSERT_EQ(sent.size(), 1u);
    const auto sheet = testkit::Read(d.CachePath() + sent[0].first);
    std::vector<std::string> found;
    // Finds the row by company name, so the test doesn't depend on how many heading lines precede
    // it. With no match, found stays empty and the comparison fails.
    for (const auto& [n, cells] : sheet.rows)
      if (!sheet.Row(n).empty() && sheet.Row(n)[0] == "Compañía Demo, S.R.L.") found = sheet.Row(n);
    EXPECT_EQ(found, c.row);
  }
}

TEST_F(SalesStatisticsTest, OpensFromTheMenuOnTodaysSalesOfTheSessionCompany) {
  // Today comes from the database rather than the test's own clock; the first ten characters are
  // the yyyy-mm-dd part.
  const std::string hoy = Q("select current_date");
  history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 8, .fecha = hoy.substr(0, 10),
                              .neto = 80, .costo = 40});
  // This sale is also from today but of the other company, so it shows that the opening search
  // keeps to company 01.
  history::WriteSale(conn(), {.cia = "02", .loc = "04", .tdo = "FT", .numero = 9, .fecha = hoy.substr(0, 10),
                              .neto = 90, .costo = 40});
  UiDriver d;
  // Opened directly, not through Open(), so the form's own dates stand. The rows must appear
  // without any button being pressed.
  auto& f = d.Open<Tfconsultaestadisticasdeventas>();
  EXPECT_EQ(Shown(f.fframeestadisticasventas1), "01/01 Todas 80.00 40.00 40.00 100.00; ");
  d.Click(f.fframeestadisticasventas1.UniButton1);
  // UniButton1 closes the form, so none of its type may remain in the session.
  for (ui::Form* form : d.session().Forms())
    EXPECT_EQ(dynamic_cast<Tfconsultaestadisticasdeventas*>(form), nullptr);
}

}  // namespace
}  // namespace balemo::reportstest
