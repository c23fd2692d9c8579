// The sales by product: the filter's defaults, the customer relation with a
// group whose flag is null, annulled and void invoices left out while
// pending ones count, another company of the user, a sub-line found by its
// code alone, and the three layouts read back from the PDF with their masks
// and an article sold by two companies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/core_fixture.h"
#include "platform/report/report_fixture.h"
#include "reports/sales/uventasporproductos.h"
#include "testkit/historykit.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::Tfframefiltrofacart;
using reports::Tfr_ventasporproductos;
using testkit::UiDriver;
using Lines = std::vector<std::string>;
namespace history = testkit::history;

// Each test starts from the same seeded sales and an open filter form, calls Period and then
// Print, and checks the lines read back from the PDF. Tests change the session lists, the filter
// or invoice statuses on top of this, so changing a seeded amount shifts the expected totals of
// several tests.
class SalesByProductTest : public coretest::CoreTest {
 protected:
  SalesByProductTest() {
    history::WriteTwoCompanies(conn());
    // Flagging group EMP is what separates customer CL2 from CL1: CL2's sale then counts as
    // related, while the other sales stay unrelated.
    Exec(conn(),
         "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02'),"
         " ('02', 'DEMO', '04');"
         "update clientes_grupos set cgr_indicador_relacionado = 'S' where cgr_codigo = 'EMP';");
    // All the sales share one day, so the single day typed by Period covers them. The last figure
    // of a sale line is its amount, not a unit price: 2 of A1 for 200.40 print at 100.20 each.
    const std::string dia = "2026-03-10";
    // Company 01: an authorised and a pending invoice (location 02 of
    // division 02), an annulled and a void one, a related customer's sale;
    // company 02 sells A1 too.
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 20, .fecha = dia,
                                .lines = {{"A1", 2, 200.40}, {"A2", 1, 99.70}}});
    history::WriteSale(conn(), {.cia = "01", .loc = "02", .tdo = "FC", .numero = 21, .fecha = dia, .ven = "V02",
                                .estado = "P", .lines = {{"A1", 1, 100.30}}});
    // The amounts of the annulled and void invoices are far larger than the rest, so either one
    // slipping into a report would upset its total.
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 22, .fecha = dia, .estado = "R",
                                .lines = {{"A1", 5, 5000}}});
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 23, .fecha = dia, .estado = "N",
                                .lines = {{"A2", 3, 3000}}});
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FT", .numero = 25, .fecha = dia, .clt = "CL2",
                                .lines = {{"A2", 1, 50}}});
    history::WriteSale(conn(), {.cia = "02", .loc = "04", .tdo = "FT", .numero = 24, .fecha = dia,
                                .lines = {{"A1", 4, 400}}});
    // The lists are written as SQL value lists. They hold both companies but not location 04,
    // where company 02 sells; the test of another company relies on that gap and widens the lists
    // later.
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01','02')";
    m().gslocsusr = "('01','02')";
    f_ = &d_.Open<Tfr_ventasporproductos>();
  }

  // The form opens on today's date, so a test has to call this before printing to reach the seeded
  // sales.
  void Period() {
    d_.Type(f_->frafiltro.dtpinicio, "10/03/2026");
    d_.Type(f_->frafiltro.dtpfin, "10/03/2026");
  }
  // All printed lines of the last print, blanks collapsed.
  Lines Printed() {
    return testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
  }
  // Compares the whole line, so an expected "Total General 50.00" is not met by a longer line or
  // another amount that merely contains it.
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static std::string All(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  // The report name and the messages are cleared before the click, so what is read afterwards
  // belongs to this print. Otherwise a print that finds no records would hand back the previous
  // PDF. The result is empty when no report was made.
  Lines Print(int formato) {
    d_.Choose(f_->frafiltro.cbFormato, formato);
    m().gsReportname.clear();
    d_.ClearMessages();
    d_.Click(f_->frafiltro.UniButton1);
    return Printed();
  }

  UiDriver d_;
  Tfr_ventasporproductos* f_ = nullptr;
};

TEST_F(SalesByProductTest, OpensOnTheSessionCompanyAndDivisionForTodayAndUnrelatedCustomers) {
  auto& fr = f_->frafiltro;
  const DateTime hoy = m().ServerToday();
  EXPECT_EQ(fr.lugares.compania->KeyValue(), "01");
  EXPECT_EQ(fr.lugares.division.KeyValue(), "01");
  EXPECT_EQ(fr.lugares.localidad.KeyValue(), "");
  EXPECT_EQ(fr.dtpinicio.AsDateTime()->DatePart(), hoy.DatePart());
  EXPECT_EQ(fr.dtpfin.AsDateTime()->DatePart(), hoy.DatePart());
  EXPECT_EQ(fr.cbtipo.Text(), "Clientes no relacionados");
  EXPECT_EQ(fr.cbFormato.Text(), "Resumido por producto");
  EXPECT_EQ(fr.cbmoneda.KeyValue(), "DOP");
  // The currency is preset even though its box stays hidden.
  EXPECT_FALSE(fr.cbmoneda.Visible());
  // Division 01 only: the pending sale of location 02 (division 02) is out.
  Period();
  const Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_TRUE(Has(p, "A1 Nevera 10 pies 2.00 200.40")) << All(p);
  EXPECT_TRUE(Has(p, "A2 Juego de sala 1.00 99.70")) << All(p);
  EXPECT_TRUE(Has(p, "Total General 300.10")) << All(p);
}

// With the division blank, the unrelated sales are 200.40 + 99.70 + 100.30 = 400.40, CL2's sale is
// the related 50.00, and both together give 450.40.
TEST_F(SalesByProductTest, CustomerRelationCountsAGroupWithoutFlagAsUnrelated) {
  struct Case {
    int relacion;
    const char* total;
  } cases[] = {
      {Tfframefiltrofacart::NoRelacionados, "Total General 400.40"},
      {Tfframefiltrofacart::Relacionados, "Total General 50.00"},
      {Tfframefiltrofacart::TodosLosClientes, "Total General 450.40"},
  };
  Period();
  // Blanking the preset division 01 lets in the pending sale at location 02, which belongs to
  // division 02.
  d_.ChooseKey(f_->frafiltro.lugares.division, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relacion);
    d_.Choose(f_->frafiltro.cbtipo, c.relacion);
    const Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_TRUE(Has(p, c.total)) << All(p);
  }
}

// The same sales go through each layout: 100.30 at Sucursal Este prints as 100 by location, and
// the detailed A1 subtotal is 2 + 1 units and 200.40 + 100.30 = 300.70.
TEST_F(SalesByProductTest, TheThreeLayoutsWithTheirMasks) {
  struct Case {
    int formato;
    Lines lines;
  } cases[] = {
      {Tfframefiltrofacart::ResumidoProducto,
       {"A1 Nevera 10 pies 3.00 300.70", "A2 Juego de sala 1.00 99.70", "Total General 400.40"}},
      // Whole numbers, a line per location under each article.
      {Tfframefiltrofacart::ResumidoLocalidad,
       {"A1 Nevera 10 pies", "Sucursal Este 1 100", "A2 Juego de sala", "Total General 400"}},
      // Every line with its type, number, date and customer code, no name.
      {Tfframefiltrofacart::Detallado,
       {"FT 20 10/03/2026 CL1 2.00 100.20 200.40", "FC 21 10/03/2026 CL1 1.00 100.30 100.30", "3.00 300.70",
        "Total General 400.40"}},
  };
  Period();
  d_.ChooseKey(f_->frafiltro.lugares.division, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formato);
    const Lines p = Print(c.formato);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    // The title is searched for inside the lines, whereas the period and the expected figures must
    // each be a whole line.
    EXPECT_TRUE(std::any_of(p.begin(), p.end(),
                            [](const std::string& l) { return l.find("Reporte de Ventas por Producto") != l.npos; }));
    EXPECT_TRUE(Has(p, "Desde el 10/03/2026 hasta el 10/03/2026")) << All(p);
    for (const auto& l : c.lines) EXPECT_TRUE(Has(p, l)) << l << "\n" << All(p);
    EXPECT_EQ(testkit::LayoutProblems(*f_->reporte, false), Lines{});
  }
}

TEST_F(SalesByProductTest, AnotherCompanyOfTheUserAndAnArticleOfTwoCompanies) {
  auto& fr = f_->frafiltro;
  Period();
  // Company 02 has no division 01: none is preset, and its own divisions
  // and locations stand in.
  d_.ChooseKey(*fr.lugares.compania, "02");
  EXPECT_EQ(fr.lugares.division.KeyValue(), "");
  Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Only sale 24 is left: 4 units for 400.00, found although the session's location list lacks 04.
  EXPECT_TRUE(Has(p, "A1 Nevera 10 pies 4.00 400.00")) << All(p);
  EXPECT_TRUE(Has(p, "Total General 400.00")) << All(p);

  // No company: the session's lists, here holding company 02's codes too.
  m().gsdivsusr = "('01','02','03')";
  m().gslocsusr = "('01','02','04')";
  d_.ChooseKey(*fr.lugares.compania, "");
  // The division is blanked again after the company changes, so that none narrows the result.
  d_.ChooseKey(fr.lugares.division, "");
  p = Print(Tfframefiltrofacart::ResumidoProducto);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // A prefix match counts the article's lines: A1 appears once for each company, not merged. The
  // total is company 01's unrelated 400.40 plus company 02's 400.00.
  EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const std::string& l) { return l.rfind("A1 Nevera", 0) == 0; }), 2)
      << All(p);
  EXPECT_TRUE(Has(p, "Total General 800.40")) << All(p);
}

TEST_F(SalesByProductTest, AnnulledAndVoidLinesAloneGiveNoReport) {
  // These are the invoices of company 01 that still counted; 22 and 23 already have excluded
  // statuses. Sale 24 stays valid but belongs to company 02, which the preset company filter
  // leaves out.
  Exec(conn(), "update facturas set fac_estado = 'R' where fac_codigo in (20, 21, 25)");
  Period();
  d_.ChooseKey(f_->frafiltro.lugares.division, "");
  const Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_TRUE(p.empty());
}

TEST_F(SalesByProductTest, ASubLineIsNamedByItsCodeAloneAndTypedCodesGoAsTyped) {
  auto& fr = f_->frafiltro;
  d_.Type(fr.sublinea.code, "SAL");
  d_.Leave();
  EXPECT_EQ(fr.sublinea.name.Text(), "Juegos de sala");
  d_.Type(fr.linea.code, "EL");
  d_.Leave();
  EXPECT_EQ(fr.linea.name.Text(), "Electrodomésticos");
  // SAL is not in line EL, yet its name is still found, because typing a code does not check it
  // against the chosen line. The list behind the button does, as the check below shows.
  d_.Type(fr.sublinea.code, "SAL");
  d_.Leave();
  EXPECT_EQ(fr.sublinea.name.Text(), "Juegos de sala");
  // The sub-line list keeps to the line typed, bound.
  d_.Click(fr.sublinea.button);
  std::set<std::string> listed;
  // This walks the form's own query by reference, leaving it at its end. The set makes the check
  // independent of row order.
  for (db::Query& q = fr.frasublinea.qryConsulta; !q.Eof(); q.Next())
    listed.insert(q.FieldByName("codigo").AsString());
  EXPECT_EQ(listed, (std::set<std::string>{"EST", "NEV"}));

  // A quote and leading blanks are matched literally: nothing.
  Period();
  d_.ChooseKey(fr.lugares.division, "");
  // The line and sub-line are emptied first; left in place, they could cause the empty result by
  // themselves and the odd codes would prove nothing.
  d_.Type(fr.linea.code, "");
  d_.Type(fr.sublinea.code, "");
  for (const char* code : {"A'1", " A1"}) {
    SCOPED_TRACE(code);
    d_.Type(fr.articulo.code, code);
    const Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
    EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  }
  // The same filter with a real code does print, so the empty results above came from the codes.
  // CL2's 50.00 of A2 is left out as related.
  d_.Type(fr.articulo.code, "A2");
  const Lines p = Print(Tfframefiltrofacart::ResumidoProducto);
  EXPECT_TRUE(Has(p, "Total General 99.70")) << All(p);
}

// Works on rows in memory, without the form or the database, so the layout can be given item
// numbers directly.
TEST(SalesByProductLayout, AnyItemButTheFirstTwoPrintsTheDetailedLayout) {
  report::MemoryRows rows({"cia_codigo", "cia_descripcion", "art_codigo", "art_descripcion", "art_referencia",
                           "loc_codigo", "loc_descripcion", "tdo_codigo", "fac_codigo", "fac_fecha", "clt_codigo",
                           "dfa_cantidad", "dfa_precio", "dfa_neto"});
  rows.Add({"01", "Compañía", "A1", "Nevera", "REF-1", "01", "Principal", "FT", 7, "2026-03-10", "CL1", 2, 10.5, 21});
  // Each call builds a new report over the same rows, which are passed by address and must outlive
  // it.
  auto texts = [&](int formato) {
    report::Report r;
    reports::LayoutSalesByProduct(r, formato, "Desde el 10/03/2026 hasta el 10/03/2026");
    r.SetData(&rows);
    return report::testing::Texts(report::testing::Lay(r));
  };
  const auto detallado = texts(Tfframefiltrofacart::Detallado);
  EXPECT_NE(std::find(detallado.begin(), detallado.end(), "Precio"), detallado.end());
  EXPECT_NE(std::find(detallado.begin(), detallado.end(), "10.50"), detallado.end());
  EXPECT_EQ(texts(3), detallado);
  EXPECT_EQ(texts(-1), detallado);
  // Without this check the equalities above would also hold if every item printed the same layout.
  EXPECT_NE(texts(Tfframefiltrofacart::ResumidoProducto), detallado);
}

}  // namespace
}  // namespace balemo::reportstest
