// The accounting statements on a small ledger: the lines of a statement over
// a range against the year before and month by month, what the grid draws,
// what the print and the export hold, and a run that fails or meets another.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "comparative_fixture.h"
#include "core/daterange.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "reports/accounting/statementengine.h"
#include "reports/accounting/ureportescontables.h"
#include "reports/accounting/ureportescontablescomparativos.h"
#include "reports/common/worktable.h"
#include "reports/reportsforms.h"
#include "testkit/accountingkit.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

namespace acc = testkit::accounting;
using acc::LedgerLine;
using acc::Source;
using json = nlohmann::json;
using reports::accounting::Tfreportescontables;
using reports::accounting::Tfreportescontablescomparativos;
using Strings = std::vector<std::string>;

// Drives the two statement forms as a user would and compares what they leave behind: rows in
// bi_reporte_contable, the grid or pivot, the log and the exported file. A common fixture prepares
// companies, locations and accounts; one derived fixture adds a ledger for a range against the
// year before, the other a ledger for month ends. Their Run helpers fill the boxes and press OK,
// and the stored rows are read back after that. Several tests run twice, to show that a refused or
// failed run keeps the earlier result.
constexpr double kNone = -1e300;  // a row stored without values

class AccountingTest : public coretest::CoreTest {
 protected:
  AccountingTest() {
    reports::RegisterReportForms();
    m().gsFormat = "#,0.00";
    // The update has to come first: it marks the locations already there as part of the
    // statistics, and location 03, inserted afterwards with 'N', stays out. Company 02 reuses
    // location code 01, so a filter on the location code without the company would mix the two.
    coretest::Exec(conn(), R"sql(
update localidades set loc_indicador_estadisticas = 'S';
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Sucursal Sur');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
  values ('01', '02', '02', 'Tienda Sur', 'S');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
  values ('01', '03', '01', 'Almacén sin estadísticas', 'N');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Ajena, S.A.');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
  values ('02', '01', '01', 'Ajena', 'S');
)sql");
    // 1101 and 1102 begin with 11, which is an account itself, so a match by prefix and a match by
    // exact code give different totals. The second value is the class, which decides the sign of a
    // balance: credits on class 4 come out positive.
    for (const auto& [cat, clase] : std::initializer_list<std::pair<const char*, const char*>>{
             {"11", "1"}, {"1101", "1"}, {"1102", "1"}, {"2101", "2"}, {"4101", "4"}, {"4102", "4"}, {"5101", "5"}})
      acc::WriteAccount(conn(), "01", cat, clase);
  }
  // The defaults describe a posted inventory line of location 01 in company 01, so a test spells
  // out just what makes its line different. Mind the order of the trailing texts, which the
  // compiler cannot tell apart: location, status, company.
  void Line(const std::string& cat, const std::string& fecha, double debito, double credito,
            Source source = Source::Inventory, const std::string& loc = "01", const std::string& estado = "A",
            const std::string& cia = "01") {
    acc::WriteLedgerLine(conn(), LedgerLine{.cia = cia, .loc = loc, .cat = cat, .fecha = fecha, .debito = debito,
                                            .credito = credito, .estado = estado, .source = source});
  }
  // The grid's properties as last sent.
  json GridProps(const std::string& name) {
    json props;
    const json update = json::parse(d_.LastUpdate());
    // Walks the operations in the order sent, so a later one wins. A "set" replaces what was
    // gathered before instead of merging into it, and a control that the last update does not
    // mention gives a null JSON value.
    for (auto& op : update["ops"]) {
      if (op["op"] == "form")
        for (auto& ch : op["def"]["ch"])
          if (ch["n"] == name) props = ch["p"];
      if (op["op"] == "set" && op["c"] == name) props = op["p"];
    }
    return props;
  }
  // The result rows of the user's run: orden -> (actual, anterior, porciento).
  struct Stored {
    long long orden;
    double actual, anterior, porciento;
  };
  // Sorted by line and then by date, so the periods of a monthly line follow one another. A null
  // column becomes kNone, which keeps a rejected line apart from a line whose value is a real 0.
  std::vector<Stored> Results(long long rc, const std::string& usr = "DEMO") {
    db::Query q(&conn());
    q.SQL.SetText(
        "select rcd_orden, ano_actual, ano_anterior, porciento from bi_reporte_contable"
        " where rc_codigo = :rc and usr_codigo = :usr order by rcd_orden, fecha");
    q.ParamByName("rc").SetAsInteger(rc);
    q.ParamByName("usr").SetAsString(usr);
    q.Open();
    std::vector<Stored> out;
    for (q.First(); !q.Eof(); q.Next()) {
      const auto v = [&](const char* f) {
        return q.FieldByName(f).IsNull() ? kNone : q.FieldByName(f).AsFloat();
      };
      out.push_back({q.FieldByName("rcd_orden").AsInteger(), v("ano_actual"), v("ano_anterior"), v("porciento")});
    }
    return out;
  }
  // Opens the form, fills it and presses OK, then hands back the same form for the test to inspect
  // or press again. An empty div runs the statement for the whole company.
  Tfreportescontables& Run(const std::string& desde, const std::string& hasta, const std::string& div = "01",
                           const std::string& rc = "1") {
    auto& f = d_.Open<Tfreportescontables>();
    d_.Type(f.dtpinicio, desde);
    d_.Type(f.dtpfin, hasta);
    d_.ChooseKey(f.dblcompania, "01");
    d_.ChooseKey(f.dbldivision, div);
    d_.ChooseKey(f.dblreporte, rc);
    d_.Click(f.btnok);
    return f;
  }

  // Locations whose codes have letters: "TX" in the statistics, "NE" not.
  void LettersLocations() {
    // Both locations belong to division 01, so the statistics mark is the one thing that separates
    // their lines.
    coretest::Exec(conn(), R"sql(
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
  values ('01', 'TX', '01', 'Tienda Este', 'S');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
  values ('01', 'NE', '01', 'Depósito', 'N');
)sql");
  }

  testkit::UiDriver d_;
};

// The statement of the cases: current range January to March 2024.
class RangeStatementTest : public AccountingTest {
 protected:
  // For January to March 2024 in division 01 the sums are 300 + 200 = 500 for 41, 300 for 51, 40
  // for 21 and 1000 + 10 + 20 = 1030 for 11. These lines are spread over all five source tables,
  // so the totals are right only when every table is read.
  RangeStatementTest() {
    Line("4101", "2024-01-10", 0, 300, Source::Inventory);
    Line("4102", "2024-02-10", 0, 200, Source::Invoice);
    Line("5101", "2024-03-05", 300, 0, Source::Cash);
    Line("2101", "2024-03-06", 40, 0, Source::Receivable);
    Line("11", "2024-01-02", 1000, 0, Source::Inventory);
    Line("1101", "2024-01-03", 10, 0, Source::PurchaseReturn);
    // Dated on the last day of the range, which must count: without it account 11 would give 1010.
    Line("1102", "2024-03-31", 20, 0, Source::Inventory);
    Line("4101", "2023-02-10", 0, 400, Source::Invoice);  // the year before
    // Left out: another division, not posted, a location out of the
    // statistics, another company, after the range.
    Line("5101", "2024-02-01", 50, 0, Source::Inventory, "02");
    // The amounts left out are all different, so a wrong total tells which line slipped in: 1499
    // for account 41 instead of 500 would be this unposted one.
    Line("4101", "2024-02-01", 0, 999, Source::Inventory, "01", "P");
    Line("4101", "2024-02-01", 0, 777, Source::Inventory, "03");
    Line("4101", "2024-02-01", 0, 555, Source::Inventory, "01", "A", "02");
    Line("4101", "2024-04-01", 0, 888, Source::Inventory);
    acc::WriteStatement(conn(), 1, "Estado de resultados", "Auxiliar",
                        {{1, "Ingresos", "", "S"},
                         {2, "Utilidad", "@41@-@51@"},
                         {3, "Menos pasivo", "100-@21@"},
                         {4, "Constante", "100"},
                         {5, "Todo", "@@"},
                         {6, "Prefijo", "@11@"},
                         {7, "Abierta", "@11"},
                         {8, "Abierta con texto", "100+@11"},
                         {9, "Tercio", "100/3"},
                         {10, "Cero", "1/0"},
                         {11, "Punto y coma", "1;delete from bi_reporte_contable"},
                         {12, "Palabra", "select 1"},
                         {13, "Absoluto", "abs(@21@)"},
                         {14, "Redondeo", " round(@41@/3, 2) "},
                         {15, "Ventas", "@41@", "S"}});
    // A statement of the other kind, there so that the range form has something to refuse in its
    // list.
    acc::WriteStatement(conn(), 2, "Balance mensual", "mayor", {{1, "Caja", "@11@"}});
  }
};

TEST_F(RangeStatementTest, EveryLineHasTheValueOfItsFormulaForBothRanges) {
  auto& f = Run("01/01/2024", "31/03/2024");
  // The user code leads the name and the kind ends it, so the range form and the monthly form of
  // one user work on different tables.
  EXPECT_EQ(f.aTablatmp(), "DEMOreporte_contable_auxiliar");
  struct Case {
    long long orden;
    double actual, anterior, porciento;
  };
  const Case expected[] = {
      {1, 0, 0, 0},
      {2, 200, 400, -100},  // 500.00-300.00 against 400.00-0.00
      {3, 60, 100, (60.0 - 100) / 60 * 100},
      {4, 100, 100, 0},
      {5, 870, 400, (870.0 - 400) / 870 * 100},  // every account; class 5 the largest, class 4 the year before
      {6, 1030, 0, 100},                          // 11, 1101 and 1102
      {7, 0, 0, 0},
      {8, kNone, kNone, kNone},
      {9, 33, 33, 0},
      {10, kNone, kNone, kNone},
      {11, kNone, kNone, kNone},
      {12, kNone, kNone, kNone},
      {13, 40, 0, 100},
      {14, 166.67, 133.33, (166.67 - 133.33) / 166.67 * 100},
      {15, 500, 400, 20},
  };
  const auto rows = Results(1);
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(expected[i].orden));
    EXPECT_EQ(rows[i].orden, expected[i].orden);
    // The variations are fractions such as -66.666..., hence the tolerance. For a null row both
    // sides are kNone and differ by exactly 0, while a 0 stored there by mistake would be far off.
    EXPECT_NEAR(rows[i].actual, expected[i].actual, 1e-9);
    EXPECT_NEAR(rows[i].anterior, expected[i].anterior, 1e-9);
    EXPECT_NEAR(rows[i].porciento, expected[i].porciento, 1e-9);
  }
  // The rejected lines are logged, and the semicolon ran nothing.
  EXPECT_TRUE(f.imgbuzon.Enabled());
  EXPECT_EQ(f.membuzon.Lines(),
            (Strings{"ITEM: 8", "R Actual: 100+ | RAnterior: 100+ | Formula: 100+@11", "",
                     "ITEM: 10", "R Actual: 1/0 | RAnterior: 1/0 | Formula: 1/0", "",
                     "ITEM: 11",
                     "R Actual: 1;delete from bi_reporte_contable | RAnterior: 1;delete from bi_reporte_contable | "
                     "Formula: 1;delete from bi_reporte_contable",
                     "",
                     "ITEM: 12", "R Actual: select 1 | RAnterior: select 1 | Formula: select 1", ""}));
  // The rows of a range run are all stored under its end date, which is also the date the month
  // caption comes from.
  EXPECT_EQ(Q("select count(*) from bi_reporte_contable where fecha = '2024-03-31'"), "15");
  EXPECT_EQ(Q("select rcd_formula from bi_reporte_contable where rcd_orden = 14"), "round(@41@/3, 2)");
  EXPECT_TRUE(f.pnlfiltro.Collapsed());
  EXPECT_EQ(f.pnlmes.Caption(), "Marzo");
  EXPECT_EQ(f.pnlreporte.Caption(), "Estado de resultados");
  EXPECT_EQ(f.pnlcia.Caption(), "División Principal");
  EXPECT_EQ(f.pnlactual.Caption(), "Año 2024");
  EXPECT_EQ(f.pnlanterior.Caption(), "Año 2023");
  EXPECT_TRUE(f.btnok.Enabled());
  EXPECT_TRUE(f.btnprint.Enabled());

  // The log opens from the picture and closes with "Cerrar".
  d_.Click(f.imgbuzon);
  EXPECT_TRUE(f.pnlbuzon.Visible());
  d_.Click(f.UniButton1);
  EXPECT_FALSE(f.pnlbuzon.Visible());
}

TEST_F(RangeStatementTest, WithoutADivisionEveryDivisionCountsAndTheHeaderNamesTheCompany) {
  auto& f = Run("01/01/2024", "31/03/2024", "");
  const auto rows = Results(1);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_DOUBLE_EQ(rows[1].actual, 150);  // 500.00-350.00: the 50 of division 02 joins
  EXPECT_EQ(f.pnlcia.Caption(), "Compañía Demo, S.R.L.");
}

TEST_F(RangeStatementTest, TheGridDrawsHeadingsBoldLinesAndNegativeVariations) {
  Run("01/01/2024", "31/03/2024");
  const json p = GridProps("dbgrid");
  ASSERT_EQ(p["rows"].size(), 15u);
  // Titles that say what each column holds, the years of the range run.
  EXPECT_EQ(p["titles"], json({"Descripción", "Año 2024", "Año 2023", "Variación%"}));
  struct Case {
    size_t row;
    json cells, styles, colors;
  };
  const Case cases[] = {
      // A heading line: only its text, bold in size 10.
      {0, {"Ingresos", "", "", ""}, {"b|10", "b|10", "b|10", "b|10"}, {"", "", "", ""}},
      // A negative variation in red.
      {1, {"Utilidad", "200.00", "400.00", "-100.00"}, {"", "", "", ""}, {"", "", "", "|#ff0000"}},
      // A rejected line shows no values.
      {7, {"Abierta con texto", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}},
      {13, {"Redondeo", "166.67", "133.33", "20.00"}, {"", "", "", ""}, {"", "", "", ""}},
      {14, {"Ventas", "500.00", "400.00", "20.00"}, {"b|10", "b|10", "b|10", "b|10"}, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    EXPECT_EQ(p["rows"][c.row], c.cells);
    EXPECT_EQ(p["styles"][c.row], c.styles);
    EXPECT_EQ(p["colors"][c.row], c.colors);
  }
}

TEST_F(RangeStatementTest, ThePrintHoldsTheHeaderAndOmitsTheFiguresOfHeadingAndRejectedLines) {
  auto& f = Run("01/01/2024", "31/03/2024");
  d_.Click(f.btnprint);
  ASSERT_TRUE(f.framesendto.Visible());
  EXPECT_FALSE(f.framesendto.aenviarlog);
  d_.Click(f.framesendto.btnxls);
  d_.Click(f.framesendto.UniButton3);
  // Holds the address of the finished file, so it can be read only after the two clicks in the
  // send frame have produced it.
  const std::string url = m().gsReportname;
  // The start of the address is checked before it is used: the read below cuts off as many
  // characters as CacheUrl has and puts the rest after the cache path on disk.
  ASSERT_EQ(url.rfind(d_.CacheUrl(), 0), 0u) << url;
  ASSERT_FALSE(d_.Downloads().empty());
  EXPECT_EQ(d_.Downloads().back().second, "Estado de resultados.xlsx");
  const testkit::Sheet sheet = testkit::Read(d_.CachePath() + url.substr(d_.CacheUrl().size()));
  Strings rows;
  // Joins the cells of a row with one blank, so a whole printed line compares as one text. A
  // numeric cell reads as its value, a bar and its format.
  for (const auto& [r, cells] : sheet.rows) {
    std::string line;
    for (const std::string& c : sheet.Row(r)) line += (line.empty() ? "" : " ") + c;
    rows.push_back(line);
  }
  const auto has = [&](const std::string& text) {
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  };
  for (const char* text : {"División Principal", "Estado de resultados", "Desde el 01/01/2024 hasta el 31/03/2024",
                           "Descripción Año 2024 Año 2023 Variación %"})
    EXPECT_TRUE(has(text)) << text << " in " << ::testing::PrintToString(rows);
  // Figures print whole with the variation in two decimals, held as the
  // print rounds it, and none on a heading line or a rejected one.
  const auto first = std::find(rows.begin(), rows.end(), "Ingresos");
  // Compares from the first line to the end of the sheet, so nothing may follow the last line. The
  // format shows 166.67 as a whole number but the cell keeps its decimals, while the variation is
  // stored already rounded, -66.67. If "Ingresos" were missing, the list would be empty and the
  // comparison would fail.
  EXPECT_EQ(
      Strings(first, rows.end()),
      (Strings{"Ingresos", "Utilidad 200|#,##0 400|#,##0 -100|#,##0.00",
               "Menos pasivo 60|#,##0 100|#,##0 -66.67|#,##0.00", "Constante 100|#,##0 100|#,##0 0|#,##0.00",
               "Todo 870|#,##0 400|#,##0 54.02|#,##0.00", "Prefijo 1030|#,##0 0|#,##0 100|#,##0.00",
               "Abierta 0|#,##0 0|#,##0 0|#,##0.00", "Abierta con texto",
               "Tercio 33|#,##0 33|#,##0 0|#,##0.00", "Cero", "Punto y coma", "Palabra",
               "Absoluto 40|#,##0 0|#,##0 100|#,##0.00", "Redondeo 166.67|#,##0 133.33|#,##0 20|#,##0.00",
               "Ventas 500|#,##0 400|#,##0 20|#,##0.00"}));
}

TEST_F(RangeStatementTest, ARangeFromTheTwentyNinthOfFebruaryComparesFromTheTwentyEighth) {
  // The first day of the previous range, since 29 February 2024 has no counterpart in 2023 and
  // moves to the 28th.
  Line("4101", "2023-02-28", 0, 25, Source::Cash);
  Line("4101", "2023-02-27", 0, 1000, Source::Cash);  // before the previous range
  Run("29/02/2024", "31/03/2024");
  const auto rows = Results(1);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_DOUBLE_EQ(rows[14].actual, 0);
  EXPECT_DOUBLE_EQ(rows[14].anterior, 25);
}

// Each ledger table is summed on its own: in every one only the posted
// lines of the two ranges count, debit less credit.
TEST_F(RangeStatementTest, EveryLedgerTableCountsItsPostedLinesOfBothRanges) {
  // One account per table, so the trace of a failure names the account and with it the table that
  // was summed wrongly.
  const std::vector<std::pair<Source, std::string>> sources = {{Source::Inventory, "1201"},
                                                               {Source::Receivable, "1202"},
                                                               {Source::Invoice, "1203"},
                                                               {Source::PurchaseReturn, "1204"},
                                                               {Source::Cash, "1205"}};
  std::vector<acc::StatementLine> lines;
  for (size_t i = 0; i < sources.size(); ++i) {
    const auto& [source, cat] = sources[i];
    acc::WriteAccount(conn(), "01", cat, "1");
    // Scales the amounts by table: the third gives 300 - 1 + 30 = 329 now, which is 110 * 3 - 1,
    // and 3 the year before. A table read twice or in place of another cannot reach the right
    // figures.
    const double n = static_cast<double>(i + 1);
    Line(cat, "2024-02-15", 100 * n, 1, source);
    Line(cat, "2024-03-31", 10 * n, 0, source);
    // The first day of the previous range. With the line of 31 March 2024 it checks that both
    // limits of a range belong to it.
    Line(cat, "2023-01-01", n, 0, source);
    Line(cat, "2024-02-15", 5000, 0, source, "01", "P");  // not posted
    Line(cat, "2023-04-01", 7000, 0, source);              // after the previous range
    Line(cat, "2024-02-15", 9000, 0, source, "03");        // a location out of the statistics
    lines.push_back({static_cast<long long>(i + 1), cat, "@" + cat + "@"});
  }
  acc::WriteStatement(conn(), 3, "Por tabla", "auxiliar", lines);
  Run("01/01/2024", "31/03/2024", "01", "3");
  const auto rows = Results(3);
  ASSERT_EQ(rows.size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i].second);
    const double n = static_cast<double>(i + 1);
    EXPECT_DOUBLE_EQ(rows[i].actual, 110 * n - 1);
    EXPECT_DOUBLE_EQ(rows[i].anterior, n);
  }
}

// Codes and the posted status compare without regard to case: lines written
// at "tx", "Tx" and "TX" are lines of location "TX", and a line marked "a"
// is posted.
TEST_F(RangeStatementTest, ALineCountsWhateverTheCaseOfItsLocationAndStatus) {
  LettersLocations();
  acc::WriteAccount(conn(), "01", "1299", "1");
  // 4, 2 and 1 add up to 7 in one way only, so a smaller total tells which spelling was missed.
  // The 300 of "ne" and the 500 with status "p" must stay out whatever their case, and the 8
  // belongs to the year before.
  Line("1299", "2024-02-15", 4, 0, Source::Inventory, "tx");
  Line("1299", "2024-02-16", 2, 0, Source::Cash, "Tx", "a");
  Line("1299", "2024-02-17", 1, 0, Source::Inventory, "TX");
  Line("1299", "2024-02-18", 300, 0, Source::Inventory, "ne");
  Line("1299", "2024-02-19", 500, 0, Source::Inventory, "tx", "p");
  Line("1299", "2023-02-18", 8, 0, Source::Invoice, "tx", "a");
  acc::WriteStatement(conn(), 3, "Por caso", "auxiliar", {{1, "Cuenta", "@1299@"}});
  Run("01/01/2024", "31/03/2024", "01", "3");
  const auto rows = Results(3);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].actual, 7);
  EXPECT_DOUBLE_EQ(rows[0].anterior, 8);
}

TEST_F(RangeStatementTest, AnEndDateMissingFromTheCalendarStoresRowsTheGridDoesNotShow) {
  // Computing does not need the calendar, so the 15 rows are stored all the same. Reading them for
  // the grid does, and with nothing to show the filter stays open and the month caption blank.
  coretest::Exec(conn(), "delete from calendario where fecha = '2024-03-31'");
  auto& f = Run("01/01/2024", "31/03/2024");
  EXPECT_EQ(Results(1).size(), 15u);
  EXPECT_TRUE(f.qrydatos.IsEmpty());
  EXPECT_FALSE(f.pnlfiltro.Collapsed());
  EXPECT_EQ(f.pnlmes.Caption(), "");
}

TEST_F(RangeStatementTest, AStatementWithoutLinesStoresNothingAndPrintsNothing) {
  acc::WriteStatement(conn(), 3, "Vacío", "auxiliar", {});
  auto& f = Run("01/01/2024", "31/03/2024", "01", "3");
  EXPECT_TRUE(Results(3).empty());
  // Active as well as empty: the query was opened and found no rows, which is not the same as a
  // run that stopped before reading.
  EXPECT_TRUE(f.qrydatos.Active() && f.qrydatos.IsEmpty());
  EXPECT_FALSE(f.pnlfiltro.Collapsed());
  // With an empty grid the button must do nothing at all: no send frame and no message.
  d_.Click(f.btnprint);
  EXPECT_FALSE(f.framesendto.Visible());
  EXPECT_TRUE(d_.MessageTexts().empty());
}

TEST_F(RangeStatementTest, WithoutAStatementOrACompanyTheRunStopsSilently) {
  auto& f = d_.Open<Tfreportescontables>();
  d_.ChooseKey(f.dblreporte, "1");
  // Nothing but the statement has been chosen. The click must store no rows, show no message and
  // leave the button ready for another try.
  d_.Click(f.btnok);
  EXPECT_TRUE(Results(1).empty());
  EXPECT_TRUE(d_.MessageTexts().empty());
  EXPECT_TRUE(f.btnok.Enabled());
}

TEST_F(RangeStatementTest, TheListsOfferTheUsersCompaniesAndTheFormsKindOfStatement) {
  auto& f = d_.Open<Tfreportescontables>();
  // Sent by hand instead of through ChooseKey, so that the value reaches the form although its
  // list does not offer it. Company 02 exists in the table, but it is not one of this user's.
  ui::Batch b;
  b.values.push_back({f.Id(), "dblcompania", ui::ClientValue::Of(std::string("02"))});
  EXPECT_EQ(d_.Send(b), "valor no válido para dblcompania");
  ui::Batch mayor;
  mayor.values.push_back({f.Id(), "dblreporte", ui::ClientValue::Of(std::string("2"))});
  EXPECT_EQ(d_.Send(mayor), "valor no válido para dblreporte");
  auto& g = d_.Open<Tfreportescontablescomparativos>();
  // The same check the other way round: statement 1 is of the range form's kind, so the monthly
  // form has to refuse it.
  ui::Batch auxiliar;
  auxiliar.values.push_back({g.Id(), "dblreporte", ui::ClientValue::Of(std::string("1"))});
  EXPECT_EQ(d_.Send(auxiliar), "valor no válido para dblreporte");
  EXPECT_TRUE(core::IsKnownMenuTarget("freportescontables"));
  EXPECT_TRUE(core::IsKnownMenuTarget("freportescontablescomparativos"));
}

TEST_F(RangeStatementTest, AFailureAtLineFiftyLeavesThePreviousResultWhole) {
  std::vector<acc::StatementLine> lines;
  // All 60 lines share one formula, so a single number tells which run a row comes from.
  for (long long i = 1; i <= 60; ++i) lines.push_back({i, "Línea " + std::to_string(i), "@41@"});
  acc::WriteStatement(conn(), 4, "Largo", "auxiliar", lines);
  Run("01/01/2024", "31/03/2024", "01", "4");
  ASSERT_EQ(Results(4).size(), 60u);
  EXPECT_DOUBLE_EQ(Results(4)[0].actual, 500);

  // Raises account 41 to 501. Without this change a second run would store the same 500s, and
  // nobody could see whether the old rows survived or new ones had replaced them.
  Line("4101", "2024-03-01", 0, 1, Source::Cash);
  // Created after the first run, which has to succeed. SQLite takes the error inside the trigger
  // itself; the other provider needs a plpgsql function for the trigger to call.
  if (conn().provider() == db::Provider::SQLite)
    coretest::Exec(conn(), R"sql(create trigger tr_falla before insert on bi_reporte_contable
when new.rcd_orden = 50 begin select raise(abort, 'falla inyectada'); end;)sql");
  else
    coretest::Exec(conn(), R"sql(create function falla_inyectada() returns trigger as $$
begin
  if new.rcd_orden = 50 then raise exception 'falla inyectada'; end if;
  return new;
end $$ language plpgsql;
create trigger tr_falla before insert on bi_reporte_contable
for each row execute function falla_inyectada();)sql");
  // Takes the form that is already open, its boxes still filled, and clears the messages so that
  // those checked below come from this click.
  auto& f = d_.Form<Tfreportescontables>();
  d_.ClearMessages();
  d_.Click(f.btnok);
  ASSERT_FALSE(d_.MessageTexts().empty()) << "the failure reaches the user";
  const auto rows = Results(4);
  ASSERT_EQ(rows.size(), 60u);
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(r.actual, 500) << "line " << r.orden;
  EXPECT_TRUE(f.btnok.Enabled());
  EXPECT_TRUE(f.btnprint.Enabled());
  EXPECT_TRUE(f.pnlok.Enabled());
}

// A statement of more lines than one insert carries: every row lands with
// its own line's values, the last partial block too.
TEST_F(RangeStatementTest, AStatementOfManyLinesStoresEveryLineWithItsOwnValues) {
  std::vector<acc::StatementLine> lines;
  // The formula of line i is the number i itself, so a row that received the values of another
  // line shows at once, wherever a block of inserts begins or ends.
  for (long long i = 1; i <= 1700; ++i) lines.push_back({i, "Línea " + std::to_string(i), std::to_string(i)});
  lines.push_back({1701, "Utilidad", "@41@-@51@"});
  acc::WriteStatement(conn(), 5, "Largo", "auxiliar", lines);
  Run("01/01/2024", "31/03/2024", "01", "5");
  const auto rows = Results(5);
  ASSERT_EQ(rows.size(), 1701u);
  // Assertions rather than expectations, so that one shifted block stops at its first wrong row
  // and does not report hundreds. Both years hold the same constant, which makes the variation 0.
  for (long long i = 1; i <= 1700; ++i) {
    const auto& r = rows[i - 1];
    ASSERT_EQ(r.orden, i);
    ASSERT_DOUBLE_EQ(r.actual, static_cast<double>(i));
    ASSERT_DOUBLE_EQ(r.anterior, static_cast<double>(i));
    ASSERT_DOUBLE_EQ(r.porciento, 0);
  }
  EXPECT_DOUBLE_EQ(rows.back().actual, 200);
  EXPECT_DOUBLE_EQ(rows.back().anterior, 400);
}

// Dates the statement cannot mean are refused at their box before anything
// is computed: year 1 has no year before it, and a range of a year or more
// would count its first days again as the previous year's.
TEST_F(RangeStatementTest, AYearOneDateOrARangeOfAYearOrMoreIsRefusedAndTheLastResultStays) {
  // Leaves a whole result in the table; each refused run below is measured against it.
  auto& f = Run("01/01/2024", "31/03/2024");
  const auto before = Results(1);
  ASSERT_EQ(before.size(), 15u);
  struct Case {
    const char *desde, *hasta, *refusal;
    bool atStart;
  };
  // The third range breaks both rules, and the refusal for year 1 is the one that must come. The
  // last one ends exactly a year after its start and is already too long, while 31/12/2024, tried
  // after the loop, is still allowed.
  const Case cases[] = {
      {"01/06/0001", "30/06/0001", reports::accounting::kAnioUnoSinAnterior, true},
      {"31/12/0001", "01/01/0002", reports::accounting::kAnioUnoSinAnterior, true},
      {"01/01/0001", "31/12/9999", reports::accounting::kAnioUnoSinAnterior, true},
      {"01/01/0002", "31/12/9999", core::kRangoMayorDeUnAnio, false},
      {"01/01/2024", "01/01/2025", core::kRangoMayorDeUnAnio, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
    d_.Type(f.dtpinicio, c.desde);
    d_.Type(f.dtpfin, c.hasta);
    d_.ClearMessages();
    d_.Click(f.btnok);
    EXPECT_EQ(d_.MessageTexts(), Strings{c.refusal});
    // The focus goes to the box to correct: the start for a date in year 1, the end for a range
    // too long. The cast gives both branches of the conditional one pointer type.
    EXPECT_EQ(d_.Focused(), c.atStart ? static_cast<ui::Control*>(&f.dtpinicio) : &f.dtpfin);
    EXPECT_EQ(Results(1).size(), before.size());
    EXPECT_DOUBLE_EQ(Results(1).at(1).actual, before.at(1).actual);
    EXPECT_TRUE(f.btnok.Enabled());
  }
  // A whole year, one day short of the next, is computed.
  d_.Type(f.dtpinicio, "01/01/2024");
  d_.Type(f.dtpfin, "31/12/2024");
  d_.ClearMessages();
  d_.Click(f.btnok);
  EXPECT_EQ(d_.MessageTexts(), Strings{});
  EXPECT_DOUBLE_EQ(Results(1).at(1).actual, 1088);  // 41: 300 + 200 + 888, less 51: 300
}

TEST_F(RangeStatementTest, TwoSessionsOfOneUserComputingAtOnceEachEndWithAWholeResult) {
  std::vector<acc::StatementLine> lines;
  // Line i gives 500 + i, so the final rows can be checked one by one, whichever session finished
  // last.
  for (long long i = 1; i <= 40; ++i) lines.push_back({i, "Línea " + std::to_string(i), "@41@+" + std::to_string(i)});
  acc::WriteStatement(conn(), 5, "Concurrente", "auxiliar", lines);
  const reports::accounting::RangeRun run{{"01", "01", "DEMO", 5}, DateTime::FromYMD(2024, 1, 1),
                                          DateTime::FromYMD(2024, 3, 31)};
  // Sized before the threads start: each session writes to its own element, so no lock is needed,
  // and the texts are compared once both have joined.
  std::vector<std::string> errors(2);
  std::vector<std::thread> sessions;
  for (int s = 0; s < 2; ++s)
    sessions.emplace_back([&, s] {
      // An exception that left the thread function would end the whole test program, so it is kept
      // as text for the main thread to report.
      try {
        // Each session has a connection of its own, as two real sessions would, but the work table
        // has the same user and name in both. That is where they can meet.
        auto c = db_.OpenConnection();
        reports::WorkTable work("", "DEMO", reports::accounting::kRangeWorkTable);
        // Five runs in a row make it likelier that the two sessions overlap.
        for (int i = 0; i < 5; ++i) reports::accounting::ComputeRangeStatement(*c, work, run);
      } catch (const std::exception& e) {
        errors[s] = e.what();
      }
    });
  for (auto& t : sessions) t.join();
  EXPECT_EQ(errors, (Strings{"", ""}));
  // Read after both threads have ended. Rows left over from one session beside those of the other
  // would give more than 40.
  const auto rows = Results(5);
  ASSERT_EQ(rows.size(), 40u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i].actual, 500.0 + static_cast<double>(i + 1));
}

// The monthly statement: account 11 moves every month; 1101 must not count.
class MonthlyStatementTest : public AccountingTest {
 protected:
  MonthlyStatementTest() {
    // Two months before the range, so it can show only through the accumulated column, where it
    // joins the 100 of December.
    Line("11", "2023-11-15", 500, 0);
    Line("11", "2023-12-10", 100, 0, Source::Cash);
    Line("11", "2024-01-10", 10, 0, Source::Receivable);
    Line("1101", "2024-01-10", 7, 0);
    Line("11", "2024-02-10", 20, 0, Source::Invoice);
    Line("4101", "2024-02-11", 0, 50, Source::PurchaseReturn);
    Line("11", "2024-03-10", 30, 0);
    Line("11", "2024-01-15", 1000, 0, Source::Inventory, "02");
    acc::WriteStatement(conn(), 2, "Balance mensual", "MAYOR",
                        {{1, "Caja", "@11@", "S"}, {2, "Ventas", "@4101@"}, {3, "Mal", "100+@11"}});
  }
  // Hides the Run of the base fixture. It chooses no company, because this form opens with the
  // session's company in place, and it sets the accumulated box either way, so the outcome does
  // not depend on its earlier state.
  Tfreportescontablescomparativos& Run(const std::string& desde, const std::string& hasta, bool acumulados,
                                       const std::string& div = "01") {
    auto& f = d_.Open<Tfreportescontablescomparativos>();
    d_.Type(f.dtpinicio, desde);
    d_.Type(f.dtpfin, hasta);
    d_.ChooseKey(f.dbldivision, div);
    d_.ChooseKey(f.dblreporte, "2");
    d_.Check(f.chkacumulado, acumulados);
    d_.Click(f.btnok);
    return f;
  }
};

TEST_F(MonthlyStatementTest, TheFormStartsOnTheSessionCompanyAndItsFirstDivision) {
  auto& f = d_.Open<Tfreportescontablescomparativos>();
  // Run in this fixture relies on this: it never picks a company itself.
  EXPECT_EQ(f.dblcompania.KeyValue(), "01");
  EXPECT_EQ(f.dbldivision.KeyValue(), "01");  // "División Principal" before "Sucursal Sur"
  EXPECT_FALSE(f.chkacumulado.Checked());
  // On the start dates (today to today) no whole month is reached: nothing to show.
  d_.ChooseKey(f.dblreporte, "2");
  d_.Click(f.btnok);
  EXPECT_TRUE(Results(2).empty());
  EXPECT_EQ(f.pivotG.RowCount(), 0u);
  EXPECT_FALSE(f.pnlfiltro.Collapsed());
}

TEST_F(MonthlyStatementTest, EachMonthEndIsAColumnOfTheExactAccountsBalances) {
  struct Case {
    const char* hasta;
    bool acumulados;
    Strings header;
    std::vector<double> caja, ventas;
  };
  // The accumulated column holds everything up to the month end before the range, 500 + 100 = 600;
  // the later ones hold just the movement of their own month. January is 10 and not 17, because
  // the 7 of account 1101 does not belong to the exact code 11.
  const Case cases[] = {
      {"31/03/2024",
       false,
       {"[2024-1] Enero", "[2024-2] Febrero", "[2024-3] Marzo"},
       {10, 20, 30},
       {0, 50, 0}},
      {"31/03/2024",
       true,
       {"[2023-12] Diciembre", "[2024-1] Enero", "[2024-2] Febrero", "[2024-3] Marzo"},
       {600, 10, 20, 30},
       {0, 0, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("to ") + c.hasta + (c.acumulados ? " with accumulated" : ""));
    auto& f = Run("01/01/2024", c.hasta, c.acumulados);
    EXPECT_EQ(f.aTablatmp(), "DEMOreporte_contable_mayor");
    const auto& g = f.pivotG;
    // The header row's last cell is the grid's own column total.
    Strings header = Header(g);
    // Drops one extra cell at most. A header longer than that stays as it is and fails the
    // comparison, so an unexpected period cannot hide behind the total.
    if (header.size() == c.header.size() + 1) header.pop_back();
    EXPECT_EQ(header, c.header) << Dump(g);
    // The row label is the line number, some blanks and the text, and it must match to the blank.
    // The line marked "S" is indented less than the plain one.
    std::vector<double> caja = Values(g, "1   Caja"), ventas = Values(g, "2            Ventas");
    caja.resize(c.caja.size());
    ventas.resize(c.ventas.size());
    EXPECT_EQ(caja, c.caja) << Dump(g);
    EXPECT_EQ(ventas, c.ventas) << Dump(g);
    // Caja, Ventas and the rejected line: the last one keeps its row although it has no values.
    EXPECT_EQ(g.RowCount(), 3u) << "no row total: " << Dump(g);
    EXPECT_TRUE(f.pnlfiltro.Collapsed());
    // One row per line and period; ano_anterior 0, the variation 100 or 0.
    const auto rows = Results(2);
    ASSERT_EQ(rows.size(), 3 * c.header.size());
    for (const auto& r : rows) {
      if (r.orden == 3) {
        EXPECT_EQ(r.actual, kNone);
        continue;
      }
      // There is no previous year in this statement, so the variation is (x - 0) / x * 100, which
      // is 100 for any x but 0.
      EXPECT_DOUBLE_EQ(r.anterior, 0);
      EXPECT_DOUBLE_EQ(r.porciento, r.actual == 0 ? 0 : 100);
    }
    // The rejected line is logged once per period, its previous expression without balances.
    const Strings log = f.membuzon.Lines();
    EXPECT_EQ(log.size(), 3 * c.header.size()) << ::testing::PrintToString(log);
    EXPECT_EQ(log.at(1), "R Actual: 100+ | RAnterior: 100+ | Formula: 100+@11");
  }
}

// An end inside a month would leave that month out without a word: it is
// refused, focus on the end date, and the last result stays whole. The last
// day of February of a leap year is a month end; the 28th is not.
TEST_F(MonthlyStatementTest, AnEndInsideAMonthIsRefusedAndTheLastResultStays) {
  // Gives the result that has to survive: three lines over two month ends are 6 rows. That no
  // message came also shows 29 February being accepted as a month end.
  Run("01/01/2024", "29/02/2024", false);
  ASSERT_EQ(d_.MessageTexts(), Strings{});
  const auto before = Results(2);
  ASSERT_EQ(before.size(), 6u);
  // Each date misses a month end in another way: the middle of the month, the 28th of a leap
  // February, and the day before the last.
  for (const char* hasta : {"15/03/2024", "28/02/2024", "30/12/2024"})
    for (bool acumulados : {false, true}) {
      SCOPED_TRACE(std::string(hasta) + (acumulados ? " with accumulated" : ""));
      d_.ClearMessages();
      auto& f = Run("01/01/2024", hasta, acumulados);
      EXPECT_EQ(d_.MessageTexts(), Strings{reports::accounting::kSoloMesesCompletos});
      EXPECT_EQ(Results(2).size(), before.size());
      const Strings header = Header(f.pivotG);
      // Compares the first two cells, which leaves the total column out, and the minimum keeps the
      // end iterator inside a shorter header. With the accumulated box ticked no December may
      // appear, as nothing was computed.
      EXPECT_EQ(Strings(header.begin(), header.begin() + std::min<size_t>(header.size(), 2)),
                (Strings{"[2024-1] Enero", "[2024-2] Febrero"}))
          << Dump(f.pivotG);
      EXPECT_TRUE(f.btnok.Enabled());
    }
}

// The monthly statement reaches back to the month end before its first
// month, and a range of a year or more is refused as in the range statement.
TEST_F(MonthlyStatementTest, AYearOneDateOrARangeOfAYearOrMoreIsRefusedAndTheLastResultStays) {
  Run("01/01/2024", "29/02/2024", false);
  const auto before = Results(2);
  ASSERT_EQ(before.size(), 6u);
  struct Case {
    const char *desde, *hasta, *refusal;
    bool atStart;
  };
  // Every end date here is a month end, so the rule about whole months cannot be what refuses the
  // run. The second range starts in year 2, which passes the first rule and fails on its length.
  const Case cases[] = {
      {"01/01/0001", "31/01/0001", reports::accounting::kAnioUnoSinAnterior, true},
      {"01/01/0002", "31/12/9999", core::kRangoMayorDeUnAnio, false},
      {"01/01/2024", "31/01/2025", core::kRangoMayorDeUnAnio, false},
  };
  for (const Case& c : cases)
    for (bool acumulados : {false, true}) {
      SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta + (acumulados ? " with accumulated" : ""));
      d_.ClearMessages();
      auto& f = Run(c.desde, c.hasta, acumulados);
      EXPECT_EQ(d_.MessageTexts(), Strings{c.refusal});
      EXPECT_EQ(d_.Focused(), c.atStart ? static_cast<ui::Control*>(&f.dtpinicio) : &f.dtpfin);
      EXPECT_EQ(Results(2).size(), before.size());
      EXPECT_TRUE(f.btnok.Enabled());
    }
  d_.ClearMessages();
  Run("01/01/2024", "31/12/2024", false);
  EXPECT_EQ(d_.MessageTexts(), Strings{});
  // Three lines over twelve month ends: a calendar year is the longest run from 1 January that is
  // accepted.
  EXPECT_EQ(Results(2).size(), 3 * 12u);
}

// Codes compare without regard to case: lines written at "tx" and "Tx" are
// lines of location "TX", of its division and with its statistics mark.
TEST_F(MonthlyStatementTest, ALineCountsAtItsLocationWhateverTheCaseOfItsCode) {
  LettersLocations();
  // January becomes 10 + 4 + 2 + 1 = 17. The 300 written at "ne" stays out, since location "NE" is
  // not in the statistics.
  Line("11", "2024-01-20", 4, 0, Source::Inventory, "tx");
  Line("11", "2024-01-21", 2, 0, Source::Cash, "Tx");
  Line("11", "2024-01-22", 1, 0, Source::Inventory, "TX");
  Line("11", "2024-01-23", 300, 0, Source::Inventory, "ne");
  auto& f = Run("01/01/2024", "29/02/2024", false);
  std::vector<double> caja = Values(f.pivotG, "1   Caja");
  // Keeps the two months and cuts off the grid's total that follows them.
  caja.resize(2);
  EXPECT_EQ(caja, (std::vector<double>{17, 20})) << Dump(f.pivotG);
}

TEST_F(MonthlyStatementTest, WithoutADivisionEveryDivisionCounts) {
  auto& f = Run("01/01/2024", "31/01/2024", false, "");
  // The 1000 of location 02 joins the 10 of January, while the 7 of account 1101 stays out as
  // before.
  EXPECT_EQ(Values(f.pivotG, "1   Caja").at(0), 1010) << Dump(f.pivotG);
}

TEST_F(MonthlyStatementTest, PrintExportsThePivotUnderTheStatementsNameWithTheTitle) {
  auto& f = Run("01/01/2024", "31/03/2024", false);
  // The title names the company even though division 01 was chosen, where the header of the range
  // form would name the division. The blank lines belong to the text and are compared too.
  EXPECT_EQ(f.memtitle.Lines(), (Strings{"", "Compañía Demo, S.R.L.", "", "Balance mensual", "",
                                         "DESDE EL 01/01/2024  HASTA EL 31/03/2024"}));
  d_.Click(f.btnprint);
  EXPECT_EQ(SavedNames(d_), Strings{"Balance mensual.xlsx"});
  EXPECT_TRUE(f.membuzon.Text().empty());
}

}  // namespace
}  // namespace balemo::reportstest
