// The current stock report: the stock of now or a closing's snapshot by the
// stock boxes, the unit cost with and without tax (today's rate on the
// snapshot), each line's value rounded before the totals, the two audit rows,
// and the file as PDF and as XLSX with its groups, totals and hidden costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/menucommands.h"
#include "inventory/posting/inventoryclosing.h"
#include "platform/util/format.h"
#include "reports/common/statement.h"
#include "reports/reportsforms.h"
#include "reports/stock/ureporteinventarioactual.h"
#include "stock_fixture.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfreporteinventarioactual;
using Strings = std::vector<std::string>;

const DateTime kCierre = DateTime::FromYMD(2024, 1, 31);

class CurrentStockTest : public StockTest {
 protected:
  CurrentStockTest() {
    // Warehouse 01's closing, then stock and costs that moved since and a
    // code that is also an article of another inventory type.
    EXPECT_TRUE(inventory::CloseInventory(m(), "01", kCierre).done);
    EXPECT_TRUE(inventory::CloseInventory(m(), "02", kCierre).done);
    coretest::Exec(conn(), R"sql(
update articulos_almacen set ara_existencia = 99, ara_costo_promedio = 1, ara_ultimo_costo = 1
 where cia_codigo = '01' and alm_codigo = '01' and art_codigo = 'A1';
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo,
                       art_precio, art_porciento_itbis, art_estado)
  values ('01', '02', 'A1', 'Martillo de servicio', 'R-1S', 'L2', null, 0, 0, 'A');
)sql");
    f_ = &d_.Open<Tfreporteinventarioactual>();
    d_.Check(f_->cblinea, false);
    d_.Choose(f_->cborden, 0);
    f_->dtpfecha.SetDate(kCierre.Year(), kCierre.Month(), kCierre.Day());
  }
  struct Filters {
    bool cierre = false, negativa = false, cero = false, itbis = false;
  };
  void Print(const Filters& x) {
    d_.Check(f_->cbfecha, x.cierre);
    d_.Check(f_->cbexistencia, x.negativa);
    d_.Check(f_->cbexistenciacero, x.cero);
    d_.Check(f_->cbitbis, x.itbis);
    d_.Click(f_->btnimprimir);
  }
  // The rows read, "warehouse/article stock unit-cost value".
  Strings Rows() {
    Strings out;
    auto& q = f_->qryinventario;
    if (!q.Active()) return out;
    const auto cell = [&](const char* name) {
      return q.FieldByName(name).IsNull() ? std::string("null")
                                          : util::FormatFloat("0.00##", q.FieldByName(name).AsFloat());
    };
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("alm_codigo").AsString() + "/" + q.FieldByName("art_codigo").AsString() +
                    " " + cell("ara_existencia") + " " + cell("ara_costo_unitario") + " " +
                    cell("costo_total"));
    return out;
  }
  // The file the output box wrote last.
  std::string File() {
    return testkit::PreviewFile(d_.CachePath(), m().gsReportname);
  }
  Strings PdfLines() {
    return testkit::PdfAllLines(File());
  }
  static bool Has(const Strings& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  int Audit(const std::string& proceso) {
    return std::stoi(Q("select count(*) from proceso_ejecutado where proceso = '" + proceso + "'"));
  }
  testkit::UiDriver d_;
  Tfreporteinventarioactual* f_ = nullptr;
};

TEST_F(CurrentStockTest, TheStockBoxesChooseTheRowsOfNowAndOfTheSnapshot) {
  struct Case {
    Filters filters;
    Strings rows;  // warehouse/article, in order
  } cases[] = {
      // Now: above zero, below zero, zero; zero wins over below zero.
      {{}, {"01/A1", "01/A3", "02/A1", "02/A4"}},
      {{.negativa = true}, {"02/A2"}},
      {{.cero = true}, {"01/A2"}},
      {{.negativa = true, .cero = true}, {"01/A2"}},
      // The snapshot: above zero, or every stored row; "= 0" plays no part.
      {{.cierre = true}, {"01/A1", "01/A3", "02/A1", "02/A4"}},
      {{.cierre = true, .cero = true}, {"01/A1", "01/A3", "02/A1", "02/A4"}},
      {{.cierre = true, .negativa = true}, {"01/A1", "01/A2", "01/A3", "02/A1", "02/A2", "02/A4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filters.cierre << c.filters.negativa << c.filters.cero);
    Print(c.filters);
    Strings rows;
    for (const std::string& r : Rows()) rows.push_back(r.substr(0, r.find(' ')));
    // Warehouse 03 is not the user's; the service article of type 02 has no stock row.
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(CurrentStockTest, TheUnitCostFollowsTheCostingAndTheTaxWithTodaysRateOnTheSnapshot) {
  // A1 now: stock 99 at cost 1 in warehouse 01; at the closing: 10 at 100 average, 110 last.
  coretest::Exec(
      conn(), "update articulos set art_porciento_itbis = 10 where tpi_codigo = '01' and art_codigo = 'A1'");
  struct Case {
    Filters filters;
    const char* costo;
    const char* a1;  // warehouse 01's A1
    const char* lbl;
  } cases[] = {
      {{}, "P", "01/A1 99.00 1.00 99.00", "SIN ITBIS"},
      {{.itbis = true}, "P", "01/A1 99.00 1.10 108.90", "CON ITBIS"},
      {{.cierre = true}, "P", "01/A1 10.00 100.00 1000.00", "SIN ITBIS"},
      {{.cierre = true, .itbis = true}, "P", "01/A1 10.00 110.00 1100.00", "CON ITBIS"},
      {{.cierre = true, .itbis = true}, "U", "01/A1 10.00 121.00 1210.00", "CON ITBIS"},
      {{.cierre = true}, "U", "01/A1 10.00 110.00 1100.00", "SIN ITBIS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filters.cierre << c.filters.itbis << c.costo);
    m().gs_tipo_costo = c.costo;
    Print(c.filters);
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Rows().front(), c.a1);
    EXPECT_EQ(f_->ppReport1->Find("lblItbis").text, c.lbl);
    EXPECT_EQ(f_->ppReport1->Find("lblfechacorte").text, c.filters.cierre ? "31/01/2024" : "");
  }
}

TEST_F(CurrentStockTest, WithoutASnapshotOfTheDateNothingIsReadOrLogged) {
  d_.Check(f_->cbfecha, true);
  f_->dtpfecha.SetDate(2024, 2, 1);
  d_.Click(f_->btnimprimir);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_FALSE(f_->framesendto.Visible());
  EXPECT_EQ(Audit("inventarioactual"), 0);
  f_->dtpfecha.SetDate(2024, 1, 31);
  d_.Click(f_->btnimprimir);
  EXPECT_TRUE(f_->framesendto.Visible());
}

TEST_F(CurrentStockTest, NowFindsTheTextInTheReferenceTooTheSnapshotOnlyInTheDescription) {
  struct Case {
    bool cierre;
    const char* texto;
    Strings rows;
  } cases[] = {
      {false, "R-3", {"01/A3 0.01 1.00 0.01"}},
      {false, "Clav", {"01/A3 0.01 1.00 0.01"}},
      {true, "Clav", {"01/A3 0.01 1.00 0.01"}},
      {true, "R-3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cierre << c.texto);
    d_.Type(f_->editart_descripcion, c.texto);
    Print({.cierre = c.cierre});
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(CurrentStockTest, AnUnknownCodeIsReportedAndStillFilters) {
  d_.Type(f_->editart_codigo, "NOEXISTE");
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("codigo no encontrado"));
  EXPECT_EQ(f_->editart_codigo.Text(), "NOEXISTE");
  d_.Click(f_->btnimprimir);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_FALSE(f_->framesendto.Visible());
}

TEST_F(CurrentStockTest, EachLineIsRoundedToCentsBeforeTheTotalsAddThem) {
  // Four lines of 1.004: each prints 1.00, so the warehouses add 2.00 and the
  // report 4.00, not 2.01 and 4.02.
  coretest::Exec(conn(), R"sql(
update articulos_almacen set ara_existencia = 1, ara_costo_promedio = 1.004
 where cia_codigo = '01' and ara_existencia > 0;
)sql");
  Print({});
  EXPECT_EQ(Rows(), (Strings{"01/A1 1.00 1.004 1.00", "01/A3 1.00 1.004 1.00", "02/A1 1.00 1.004 1.00",
                             "02/A4 1.00 1.004 1.00"}));
  d_.Click(f_->framesendto.UniButton3);
  const Strings lines = PdfLines();
  EXPECT_TRUE(Has(lines, "Total Almacén Principal 2 producto(s) 2.00")) << testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "Total Almacén Norte 2 producto(s) 2.00")) << testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "TOTAL GENERAL 4.00")) << testing::PrintToString(lines);
}

TEST_F(CurrentStockTest, ThePdfPrintsGroupsLineAndSubLineTotalsAndHidesCostsBehindTheMask) {
  struct Case {
    const char* mask;
    Strings lines;
    const char* hidden;  // a figure no line holds
  } cases[] = {
      {"#,0.00",
       {"Reporte de Inventario Actual", "SIN ITBIS", "CODIGO DESCRIPCION REFERENCIA EXISTENCIA COSTO TOTAL",
        "01 Almacén Principal", "L1 Ferretería", "S1 Clavos y martillos", "A1 Martillo R-1 99.00 1.00 99.00",
        "A3 Clavo R-3 0.01 1.00 0.01", "Total Clavos y martillos 99.01", "Total Ferretería 99.01",
        "Total Almacén Principal 2 producto(s) 99.01", "02 Almacén Norte",
        "A4 Destornillador R-4 3.00 10.00 30.00", "Total 30.00", "A1 Martillo R-1 5.00 120.00 600.00",
        "Total Clavos y martillos 600.00", "Total Ferretería 600.00",
        "Total Almacén Norte 2 producto(s) 630.00", "TOTAL GENERAL 729.01"},
       ""},
      {"*",
       {"A1 Martillo R-1 99.00 * *", "A3 Clavo R-3 0.01 * *", "Total Almacén Principal 2 producto(s) *",
        "TOTAL GENERAL *"},
       "729.01"},
  };
  d_.Check(f_->cblinea, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    m().gsFormatCosto = c.mask;
    Print({});
    d_.Click(f_->framesendto.btnpdf);
    d_.Click(f_->framesendto.UniButton3);
    const Strings lines = PdfLines();
    // In this order, other lines between them.
    auto at = lines.begin();
    for (const std::string& want : c.lines) {
      at = std::find(at, lines.end(), want);
      ASSERT_NE(at, lines.end()) << want << " in " << testing::PrintToString(lines);
    }
    if (*c.hidden) {
      for (const std::string& line : lines) EXPECT_EQ(line.find(c.hidden), std::string::npos) << line;
    }
  }
}

TEST_F(CurrentStockTest, TheXlsxHoldsTheSameLinesAndTotals) {
  Print({});
  d_.Click(f_->framesendto.btnxls);
  d_.Click(f_->framesendto.UniButton3);
  ASSERT_EQ(File().substr(File().size() - 5), ".xlsx");
  const testkit::Sheet sheet = testkit::Read(File());
  Strings rows;
  for (const auto& [r, cells] : sheet.rows) {
    std::string line;
    for (const std::string& cell : sheet.Row(r))
      line += (line.empty() ? "" : " ") + cell.substr(0, cell.find('|'));
    rows.push_back(line);
  }
  for (const char* want :
       {"Reporte de Inventario Actual", "A1 Martillo R-1 99 1 99", "A4 Destornillador R-4 3 10 30",
        "Total Almacén Norte 2 producto(s) 630", "TOTAL GENERAL 729.01"})
    EXPECT_TRUE(Has(rows, want)) << want << " in " << testing::PrintToString(rows);
  // Not grouped by line: no line or sub-line bands.
  for (const std::string& row : rows) EXPECT_EQ(row.find("Ferretería"), std::string::npos) << row;
  EXPECT_EQ(Audit("impresioninvactual"), 1);
  // Every figure and total under its own title, in the sheet and on the page.
  EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, true), Strings{});
}

TEST_F(CurrentStockTest, TheReadLeavesTheStatementWithItsValuesAndTheFileTheChosenKeys) {
  d_.ChooseKey(f_->dblalmacen, "02");
  d_.ChooseKey(f_->dbllinea, "L1");
  d_.ChooseKey(f_->dblsublinea, "S1");
  d_.ChooseKey(f_->dblmarca, "M1");
  Print({.itbis = true});
  ASSERT_TRUE(f_->framesendto.Visible());
  // The read is logged before any file, and stays when the box is closed.
  EXPECT_EQ(Audit("inventarioactual"), 1);
  d_.Click(f_->framesendto.UniButton4);
  EXPECT_EQ(Audit("inventarioactual"), 1);
  EXPECT_EQ(Audit("impresioninvactual"), 0);
  const std::string read = Q("select comentario from proceso_ejecutado where proceso = 'inventarioactual'");
  EXPECT_EQ(Q("select tdo_codigo from proceso_ejecutado where proceso = 'inventarioactual'"), "wrep");
  // The statement is longer than the column; the row keeps its conditions
  // with their values, which name the company and every filter.
  ASSERT_GT(reports::TextWithValues(f_->qryinventario).size(), 500u);
  EXPECT_LE(read.size(), 500u);
  EXPECT_EQ(read.rfind("where ", 0), 0u) << read;
  for (const char* filter :
       {"ara.cia_codigo = '01'", "and ara.alm_codigo = '02'", "and art.lin_codigo = 'L1'",
        "and art.sbl_codigo = 'S1'", "and art.mar_codigo = 'M1'", "and ara.ara_existencia > 0"})
    EXPECT_NE(read.find(filter), std::string::npos) << filter << " in " << read;
  EXPECT_EQ(read.find("order by"), std::string::npos) << read;

  Print({.itbis = true});
  d_.Click(f_->framesendto.UniButton3);
  EXPECT_EQ(Audit("inventarioactual"), 2);
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'impresioninvactual'"),
            "Almacen: 02 Linea: L1 SubLinea: S1 Marca: M1 CON ITBIS");
  EXPECT_EQ(Q("select tdo_codigo from proceso_ejecutado where proceso = 'impresioninvactual'"), "INV");
  EXPECT_FALSE(conn().InTransaction());

  // A closing's read names its date and company, also for a user whose
  // warehouses fill the column.
  std::string almacenes = "('01','02'";
  for (int i = 100; i < 300; ++i) almacenes += ",'" + std::to_string(i) + "'";
  m().gsalmsusr = almacenes + ")";
  d_.ChooseKey(f_->dblalmacen, "");
  Print({.cierre = true});
  const std::string cierre =
      Q("select comentario from proceso_ejecutado where proceso = 'inventarioactual' and comentario like "
        "'%fecha_cierre%'");
  EXPECT_NE(cierre.find("ara.fecha_cierre = '2024-01-31'"), std::string::npos) << cierre;
  EXPECT_NE(cierre.find("ara.cia_codigo = '01'"), std::string::npos) << cierre;
  EXPECT_NE(cierre.find("ara.alm_codigo in ('01','02','100'"), std::string::npos) << cierre;
}

TEST_F(CurrentStockTest, TheMenuOpensTheReport) {
  reports::RegisterReportForms();
  const auto* cmd = core::FindMenuCommand("Inventarioactual1");
  ASSERT_NE(cmd, nullptr);
  auto open = core::FindMenuTarget(cmd->target);
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  EXPECT_EQ(form, f_);
  EXPECT_EQ(form->Caption(), "Reporte de inventario");
}

}  // namespace
}  // namespace balemo::reportstest
