// The grid export: a pivot grid or a query's columns as a downloaded
// spreadsheet, read back.
#include "core/gridexport.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;
using testkit::UiDriver;

class Tfexporta : public Form {
 public:
  db::Query qrydatos;
  PivotGrid ptVEN{this, "ptVEN"};

  explicit Tfexporta(db::Connection* c) : Form("fexporta"), qrydatos(c) {
    qrydatos.SQL.Add("select * from ex_ventas");
    ptVEN.SetDataSource(&qrydatos);
    ptVEN.Rows().levels.push_back({"cia", "COMPAÑIA", "", PivotOrder::Ascending});
    ptVEN.Rows().levels.push_back({"vendedor", "VENDEDOR", "", PivotOrder::Ascending});
    ptVEN.Rows().subtotals = TotalsPosition::Last;
    ptVEN.Columns().levels.push_back({"mesenletra", "MES", "mes", PivotOrder::Ascending});
    ptVEN.AddDataField("monto", "TOTAL");
  }
};

class GridExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.conn().ExecScript(
        "create table ex_ventas (cia varchar(10), vendedor varchar(20), mes integer, mesenletra varchar(12),"
        " monto numeric(12,2), referencia varchar(10));"
        "insert into ex_ventas values ('A', 'Ana', 2, 'Febrero', 1500.5, 'R1'), ('A', 'Luis', 1, 'Enero', 30, null),"
        " ('B', 'Marta', 1, 'Enero', 2000, 'R3');");
  }
  // The one file sent, read back, after checking the name it is saved under.
  testkit::Sheet Sent(UiDriver& d, const std::string& name) {
    const auto sent = d.Downloads();
    EXPECT_EQ(1u, sent.size());
    if (sent.empty()) return {};
    EXPECT_EQ(name, sent[0].second);
    return testkit::Read(d.CachePath() + sent[0].first);
  }
  testkit::TestDatabase db_{"empty"};
};

// Bold flags of a row's cells in column order, as "1" and "0".
std::string BoldOf(const testkit::Sheet& s, int row) {
  std::string out;
  auto it = s.rows.find(row);
  if (it == s.rows.end()) return out;
  for (const auto& [col, c] : it->second) out += c.bold ? '1' : '0';
  return out;
}

TEST_F(GridExportTest, APivotGridGoesOutAsShownWithNumbersAndBoldTotals) {
  UiDriver d;
  d.Run([&] {
    auto& f = d.session().CreateForm<Tfexporta>(&db_.conn());
    f.qrydatos.Open();
    f.ptVEN.Refresh();
    core::ExportToExcel("VENTAS POR VENDEDORES", {"VENTAS POR VENDEDORES"}, f.ptVEN);
  });
  const testkit::Sheet s = Sent(d, "VENTAS POR VENDEDORES.xlsx");
  // The pivot shows whole amounts; the sheet keeps their cents.
  const std::string n = "|#,##0.00";
  const std::vector<std::vector<std::string>> want = {
      {"VENTAS POR VENDEDORES"},
      {"COMPAÑIA", "VENDEDOR", "Enero", "Febrero", "Total general"},
      {"A", "Ana", "1500.5" + n, "1500.5" + n},
      {"A", "Luis", "30" + n, "30" + n},
      {"A", "Total", "30" + n, "1500.5" + n, "1530.5" + n},
      {"B", "Marta", "2000" + n, "2000" + n},
      {"B", "Total", "2000" + n, "2000" + n},
      {"Total general", "2030" + n, "1500.5" + n, "3530.5" + n},
  };
  for (size_t r = 0; r < want.size(); ++r) EXPECT_EQ(want[r], s.Row(static_cast<int>(r) + 1)) << r + 1;
  EXPECT_TRUE(s.Row(static_cast<int>(want.size()) + 1).empty());
  // Header and totals bold, values not.
  EXPECT_EQ("11111", BoldOf(s, 2));
  EXPECT_EQ("0000", BoldOf(s, 3));
  EXPECT_EQ("11111", BoldOf(s, 5));
  EXPECT_EQ("1111", BoldOf(s, 8));
  // The numbers sit under their headers: Febrero's column holds Ana's sale.
  EXPECT_EQ(s.rows.at(3).count("C"), 0u);
  EXPECT_TRUE(s.rows.at(3).at("D").isNumber);
  EXPECT_EQ("Febrero", s.rows.at(2).at("D").text);
}

// A query's declared columns: masks make numbers, a null number and a
// column the query lacks stay empty, text stays text.
TEST_F(GridExportTest, AQuerysColumnsGoOutWithTheirTitlesAndMasks) {
  UiDriver d;
  d.Run([&] {
    db::Query q(&db_.conn());
    q.SQL.Add("select cia, vendedor, monto, referencia, case when cia = 'B' then null else mes end as mes");
    q.SQL.Add("from ex_ventas order by vendedor");
    q.Open();
    core::ExportToExcel("ventas", {"Ventas", "Del mes"}, q,
                        {{"vendedor", "Vendedor", 120, ""},
                         {"monto", "Monto", 90, "#,0.00"},
                         {"mes", "Mes", 60, "0"},
                         {"no_existe", "Falta", 60, ""},
                         {"referencia", "Ref.", 60, ""}});
  });
  const testkit::Sheet s = Sent(d, "ventas.xlsx");
  EXPECT_EQ(s.Row(1), std::vector<std::string>{"Ventas"});
  EXPECT_EQ(s.Row(2), std::vector<std::string>{"Del mes"});
  EXPECT_EQ(s.Row(3), (std::vector<std::string>{"Vendedor", "Monto", "Mes", "Falta", "Ref."}));
  EXPECT_EQ(s.Row(4), (std::vector<std::string>{"Ana", "1500.5|#,##0.00", "2|0", "R1"}));
  EXPECT_EQ(s.Row(5), (std::vector<std::string>{"Luis", "30|#,##0.00", "1|0"}));
  EXPECT_EQ(s.Row(6), (std::vector<std::string>{"Marta", "2000|#,##0.00", "R3"}));
  // The reference stays in its own column past the empty ones.
  EXPECT_EQ("R3", s.rows.at(6).at("E").text);
}

// A user who may not see costs has them masked "*": the sheet carries the
// star, never the cost behind it.
TEST_F(GridExportTest, AHiddenFigureGoesOutAsItsMaskNeverAsTheNumber) {
  UiDriver d;
  d.Run([&] {
    db::Query q(&db_.conn());
    q.SQL.Add("select vendedor, monto from ex_ventas order by vendedor");
    q.Open();
    core::ExportToExcel("costos", {"Costos"}, q, {{"vendedor", "Vendedor", 120, ""}, {"monto", "Costo", 90, "*"}});
  });
  const testkit::Sheet s = Sent(d, "costos.xlsx");
  EXPECT_EQ(s.Row(2), (std::vector<std::string>{"Vendedor", "Costo"}));
  for (int r : {3, 4, 5}) {
    SCOPED_TRACE(r);
    ASSERT_EQ(s.rows.at(r).count("B"), 1u);
    EXPECT_FALSE(s.rows.at(r).at("B").isNumber);
    EXPECT_EQ(s.rows.at(r).at("B").text, "*");
  }
}

// The layout the sheet is written from, over a pivot grid, a query's columns
// and a grid wider than the page: every value under its own column's title,
// every text in its box, with values as wide as their columns allow too.
TEST_F(GridExportTest, EveryValueStandsUnderItsTitleInItsBox) {
  UiDriver d;
  d.Run([&] {
    auto& f = d.session().CreateForm<Tfexporta>(&db_.conn());
    f.qrydatos.Open();
    f.ptVEN.Refresh();
    db::Query q(&db_.conn());
    q.SQL.Add("select vendedor, monto, mes, referencia from ex_ventas order by vendedor");
    q.Open();
    std::vector<core::ExportColumn> wide = {{"vendedor", "Vendedor", 120, ""}};
    for (int i = 0; i < 14; ++i) wide.push_back({"monto", "Mes " + std::to_string(i + 1), 60, "#,0.00"});
    const struct {
      const char* what;
      ui::PivotShown shown;
    } cases[] = {
        {"pivot", f.ptVEN.Shown()},
        {"query", core::ShownRows(q, {{"vendedor", "Vendedor", 120, ""},
                                      {"monto", "Monto", 90, "#,0.00"},
                                      {"mes", "Mes", 40, "0"},
                                      {"referencia", "Ref.", 60, ""}})},
        {"wider than the page", core::ShownRows(q, wide)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      core::GridReport g({"VENTAS POR VENDEDORES", "Del mes"}, c.shown);
      EXPECT_EQ(testkit::LayoutProblems(g.Report(), true), std::vector<std::string>{});
    }
  });
}

}  // namespace
}  // namespace balemo::coretest
