// The printed sales reports read back from their PDF: the statuses of
// invoices and returns (annulled returns never deducted), the filter memo,
// the net of returns (negative too), a salesperson without returns, the type
// filter on returns by the invoice they return, a salesperson code of two
// companies deducted once in each; the commission by document type and base,
// the four footer lines, negative nets, credit notes outside the customer
// filters; typed numbers and quoted codes; the menu items.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "reports/reportsforms.h"
#include "reports/sales/ucomisionporventas.h"
#include "reports/sales/uventas.h"
#include "testkit/historykit.h"
#include "testkit/pdftext.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::Tfr_comisionporventas;
using reports::Tfr_ventas;
using reports::Tfr_ventasporvendedores;
using sales::Tfframefiltrofac;
using testkit::UiDriver;
using Lines = std::vector<std::string>;
namespace history = testkit::history;

constexpr const char* kDia = "2026-03-10";

class SalesReportsTest : public coretest::CoreTest {
 protected:
  SalesReportsTest() {
    history::WriteTwoCompanies(conn());
    Exec(conn(), "update vendedores set ven_comision = 2, ven_comision_credito = 3");
    // Company 01, V01: a credit and a cash invoice of 1,000.00 before tax,
    // one pending, one annulled; V02 a cash sale at location 02. Company
    // 02, V01: a credit invoice of 500.00 without tax.
    Sale("01", "01", "FT", 1, "V01", "A", 1180, 180);
    Sale("01", "01", "FC", 2, "V01", "A", 1180, 180);
    Sale("01", "01", "FT", 3, "V01", "P", 5000, 0);
    Sale("01", "01", "FT", 6, "V01", "R", 300, 0);
    Sale("01", "02", "FC", 5, "V02", "A", 100, 0);
    Sale("02", "04", "FT", 4, "V01", "A", 500, 0);
    // Returns: 01/V01 one authorised of FT 1, one annulled, one pending,
    // one of the cash invoice; 02/V01 one authorised.
    Return("01", "01", 1, "A", "FT", 1, 118, 18);
    Return("01", "01", 2, "R", "FT", 1, 999, 0);
    Return("01", "01", 4, "P", "FT", 3, 10, 0);
    Return("01", "01", 5, "A", "FC", 2, 59, 9);
    Return("02", "04", 3, "A", "FT", 4, 50, 0);
    // Credit notes: V01's of CL2, a customer of another group; a pending
    // one never counts; V02's larger than its sales.
    Note("01", "01", 1, "V01", "CL2", 200, "A");
    Note("01", "01", 2, "V01", "CL1", 777, "P");
    Note("01", "02", 3, "V02", "CL1", 1000, "A");
    // The user works at company 02's location as well: a chosen company
    // offers the places the user has in it.
    Exec(conn(),
         "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '04')");
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01','02','03')";
    m().gslocsusr = "('01','02','04')";
    m().gsFormat = "#,0.00";
  }

  void Sale(const char* cia, const char* loc, const char* tdo, long long n, const char* ven,
            const char* estado, double neto, double impuesto) {
    history::WriteSale(conn(), {.cia = cia,
                                .loc = loc,
                                .tdo = tdo,
                                .numero = n,
                                .fecha = kDia,
                                .ven = ven,
                                .estado = estado,
                                .neto = neto,
                                .impuesto = impuesto});
  }
  void Return(const char* cia, const char* loc, long long n, const char* estado, const char* tdoFactura,
              long long factura, double neto, double impuesto) {
    history::WriteSaleReturn(conn(), {.cia = cia,
                                      .loc = loc,
                                      .numero = n,
                                      .fecha = kDia,
                                      .estado = estado,
                                      .tdoFactura = tdoFactura,
                                      .factura = factura,
                                      .neto = neto,
                                      .impuesto = impuesto});
  }
  void Note(const char* cia, const char* loc, long long n, const char* ven, const char* clt, double monto,
            const char* estado) {
    history::WriteOpenItem(conn(), {.cia = cia,
                                    .loc = loc,
                                    .tdo = "NC",
                                    .numero = n,
                                    .fecha = kDia,
                                    .clt = clt,
                                    .original = monto,
                                    .balance = monto,
                                    .estado = estado});
    Exec(conn(), std::string("update transacciones_cxc set ven_codigo = '") + ven +
                     "' where tdo_codigo = 'NC'" + " and cxc_codigo = " + std::to_string(n));
  }

  // The 10th of March, every customer, company cia (blank: all the user's)
  // and every division.
  void Period(Tfframefiltrofac& f, const std::string& cia = "01") {
    d_.Type(f.dtpinicio, "10/03/2026");
    d_.Type(f.dtpfin, "10/03/2026");
    d_.Run([&] { f.cbtipo.SetItemIndex(Tfframefiltrofac::TodosLosClientes); });
    d_.ChooseKey(*f.lugares.compania, cia);
    d_.ChooseKey(f.lugares.division, "");
  }
  // The commission report of every company the user has, page by page
  // (none when it failed).
  std::vector<Lines> CommissionsOfAllCompanies() {
    auto& f = d_.Open<Tfr_comisionporventas>();
    Period(f.frafiltro, "");
    d_.Click(f.frafiltro.UniButton1);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    return d_.Messages().empty() ? Printed() : std::vector<Lines>{};
  }
  // The pages of the last print, each as its printed lines.
  std::vector<Lines> Printed() {
    const std::string url = m().gsReportname;
    std::vector<Lines> out;
    if (url.empty()) return out;
    for (const auto& page : testkit::PdfPages(testkit::PreviewFile(d_.CachePath(), url)))
      out.push_back(testkit::PdfLines(page));
    return out;
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Whether a printed line holds the text.
  static bool Shows(const Lines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  static std::string All(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  // The printed line that starts with `start`; empty when none.
  static std::string LineOf(const Lines& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return "";
  }

  UiDriver d_;
};

// --- sales by salesperson --------------------------------------------------

TEST_F(SalesReportsTest, EachStatusListsItsInvoicesAndDeductsItsReturnsPerSalesperson) {
  struct Case {
    int estado;
    const char *ventas, *devoluciones, *neto;
  } cases[] = {
      // "Todas": annulled and void invoices and returns left out alike.
      {Tfframefiltrofac::Todas, "7,360.00", "187.00", "7,173.00"},
      {Tfframefiltrofac::Pendientes, "5,000.00", "10.00", "4,990.00"},
      {Tfframefiltrofac::Autorizadas, "2,360.00", "177.00", "2,183.00"},
      {Tfframefiltrofac::Nulas, "300.00", "999.00", "-699.00"},
  };
  auto& f = d_.Open<Tfr_ventasporvendedores>();
  auto& fr = f.fframefiltrofac1;
  Period(fr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.estado);
    d_.Run([&] { fr.cbStatus.SetItemIndex(c.estado); });
    m().gsReportname.clear();
    d_.Click(fr.UniButton1);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    const auto pages = Printed();
    ASSERT_FALSE(pages.empty());
    const Lines& p = pages[0];
    EXPECT_TRUE(Has(p, "VENDEDOR: V01 Ana Vendedora")) << All(p);
    EXPECT_EQ(LineOf(p, "TOTAL VENTAS Ana Vendedora"),
              std::string("TOTAL VENTAS Ana Vendedora ") +
                  (c.estado == Tfframefiltrofac::Todas         ? "3"
                   : c.estado == Tfframefiltrofac::Autorizadas ? "2"
                                                               : "1") +
                  " FACTURAS " + c.ventas)
        << All(p);
    EXPECT_TRUE(Has(p, std::string("TOTAL DEVOLUCIONES ") + c.devoluciones)) << All(p);
    EXPECT_TRUE(Has(p, std::string("TOTAL NETO VENDEDOR ") + c.neto)) << All(p);
  }
}

TEST_F(SalesReportsTest, ASalespersonCodeOfTwoCompaniesIsDeductedOnceInEach) {
  auto& f = d_.Open<Tfr_ventasporvendedores>();
  auto& fr = f.fframefiltrofac1;
  Period(fr, "");
  d_.Run([&] { fr.cbStatus.SetItemIndex(Tfframefiltrofac::Autorizadas); });
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  Lines all;
  for (const auto& p : Printed()) all.insert(all.end(), p.begin(), p.end());
  // 01/V01 returns 118 + 59, 02/V01 50; V02 has none.
  const std::vector<std::string> expected = {"TOTAL DEVOLUCIONES 177.00", "TOTAL NETO VENDEDOR 2,183.00",
                                             "TOTAL DEVOLUCIONES 0.00",   "TOTAL NETO VENDEDOR 100.00",
                                             "TOTAL DEVOLUCIONES 50.00",  "TOTAL NETO VENDEDOR 450.00"};
  std::vector<std::string> footers;
  for (const auto& l : all)
    if (l.rfind("TOTAL DEVOLUCIONES", 0) == 0 || l.rfind("TOTAL NETO VENDEDOR", 0) == 0) footers.push_back(l);
  EXPECT_EQ(footers, expected) << All(all);
  EXPECT_TRUE(Has(all, "TOTAL VENTA NETA 4 FACTURAS 2,960.00")) << All(all);
}

// A chosen company keeps to the divisions and locations the user has in it,
// not to the session company's: a sale at a location of company 02 the user
// was never given stays out, though the session company has a division and
// a location of the same codes.
TEST_F(SalesReportsTest, AChosenCompanyListsOnlyThePlacesTheUserHasInIt) {
  Exec(conn(),
       "insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Division Ajena')");
  Exec(conn(),
       "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values "
       "('02', '01', '01', 'Localidad Ajena')");
  Sale("02", "01", "FT", 7, "V01", "A", 900, 0);
  auto& f = d_.Open<Tfr_ventas>();
  auto& fr = f.fframefiltrofac1;
  Period(fr, "02");
  d_.Run([&] { fr.cbStatus.SetItemIndex(Tfframefiltrofac::Autorizadas); });
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  Lines all;
  for (const auto& p : Printed()) all.insert(all.end(), p.begin(), p.end());
  EXPECT_TRUE(LineOf(all, "Total Ventas").ends_with(" 500.00")) << All(all);
  EXPECT_FALSE(Shows(all, "Localidad Ajena")) << All(all);
}

// --- sales and returns -------------------------------------------------------

TEST_F(SalesReportsTest, TheSalesListingNetsTheReturnsOfTheSameChoice) {
  struct Case {
    int estado;
    const char* tdo;
    const char *ventas, *devoluciones, *neto;
  } cases[] = {
      {Tfframefiltrofac::Autorizadas, "", "2,460.00", "177.00", "2,283.00"},
      // Returns leave out the annulled ones under "Todas" as invoices do.
      {Tfframefiltrofac::Todas, "", "7,460.00", "187.00", "7,273.00"},
      // The type chosen: returns by the type of the invoice they return.
      {Tfframefiltrofac::Autorizadas, "FC", "1,280.00", "59.00", "1,221.00"},
      {Tfframefiltrofac::Nulas, "", "300.00", "999.00", "-699.00"},
  };
  auto& f = d_.Open<Tfr_ventas>();
  auto& fr = f.fframefiltrofac1;
  Period(fr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.estado) + c.tdo);
    d_.ChooseKey(fr.dbltipodocmto, c.tdo);
    d_.Run([&] { fr.cbStatus.SetItemIndex(c.estado); });
    d_.Click(fr.UniButton1);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    Lines all;
    for (const auto& p : Printed()) all.insert(all.end(), p.begin(), p.end());
    const std::string ventas = LineOf(all, "Total Ventas"), devoluciones = LineOf(all, "Total Devoluciones"),
                      neto = LineOf(all, "Total General Ventas Menos Devoluciones");
    EXPECT_TRUE(ventas.ends_with(std::string(" ") + c.ventas)) << All(all);
    EXPECT_TRUE(devoluciones.ends_with(std::string(" ") + c.devoluciones)) << All(all);
    EXPECT_TRUE(neto.ends_with(std::string(" ") + c.neto)) << All(all);
  }
}

// The returns' date and the invoice they apply to stood on each other; every
// column of both lists now keeps its values, however wide, in its own box.
TEST_F(SalesReportsTest, TheSalesListingKeepsEachValueInItsColumn) {
  auto& f = d_.Open<Tfr_ventas>();
  auto& fr = f.fframefiltrofac1;
  Period(fr);
  d_.Run([&] { fr.cbStatus.SetItemIndex(Tfframefiltrofac::Todas); });
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_TRUE(f.reporteDocumento);
  EXPECT_EQ(testkit::LayoutProblems(*f.reporteDocumento, false), Lines{});
}

TEST_F(SalesReportsTest, TheMemoNamesTheChoicesOnceAndReturnsAloneMakeNoReport) {
  auto& f = d_.Open<Tfr_ventas>();
  auto& fr = f.fframefiltrofac1;
  Period(fr);
  d_.Type(fr.vendedor.code, "V01");
  d_.Leave();
  d_.ChooseKey(fr.dblgrupo, "GEN");
  d_.Run([&] { fr.cbtipo.SetItemIndex(Tfframefiltrofac::NoRelacionados); });
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  const auto pages = Printed();
  ASSERT_FALSE(pages.empty());
  const Lines& p = pages[0];
  EXPECT_TRUE(Has(p, "VENDEDOR: Ana Vendedora")) << All(p);
  EXPECT_TRUE(Has(p, "GRUPO: [GEN] General")) << All(p);
  EXPECT_TRUE(Has(p, "Clientes no relacionados")) << All(p);
  EXPECT_TRUE(Has(p, "Desde el 10/03/2026 hasta el 10/03/2026")) << All(p);

  // Only a return on the 11th: no invoice, no report.
  Return("01", "01", 9, "A", "FT", 1, 40, 0);
  Exec(conn(), "update devoluciones_ventas set dev_fecha = '2026-03-11' where dev_codigo = 9");
  d_.Type(fr.dtpinicio, "11/03/2026");
  d_.Type(fr.dtpfin, "11/03/2026");
  const std::string before = m().gsReportname;
  d_.Click(fr.UniButton1);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_EQ(m().gsReportname, before);
}

// --- commissions ---------------------------------------------------------------

TEST_F(SalesReportsTest, CommissionsByDocumentTypeAndBaseWithTheFourFooterLines) {
  // What the pages of 01/V01 and 01/V02 show: the invoices' base and
  // commission (1,000.00 before tax: 30.00 on the credit type FT, 20.00 on
  // the cash type FC), then the four footer lines.
  struct Case {
    bool itbis;
    const char* grupo;
    Lines v01, v02;
  } cases[] = {
      {false,
       "",
       {"1,000.00 30.00", "1,000.00 20.00", "TOTAL Ana Vendedora VENTA 2,000.00 50.00",
        "DEVOLUCIONES 150.00 4.00", "NOTAS DE CREDITOS 200.00 6.00", "TOTAL 1,650.00 40.00"},
       {"VENTA 100.00 2.00", "DEVOLUCIONES 0.00 0.00", "NOTAS DE CREDITOS 1,000.00 30.00",
        "TOTAL -900.00 -28.00"}},
      // Tax included: the invoices' and returns' net; credit notes as recorded.
      {true,
       "",
       {"1,180.00 35.40", "1,180.00 23.60", "TOTAL Ana Vendedora VENTA 2,360.00 59.00",
        "DEVOLUCIONES 177.00 4.72", "NOTAS DE CREDITOS 200.00 6.00", "TOTAL 1,983.00 48.28",
        "ITBIS Incluido"},
       {"NOTAS DE CREDITOS 1,000.00 30.00", "TOTAL -900.00 -28.00"}},
      // Credit notes of a customer outside the chosen group still count.
      {false,
       "GEN",
       {"[GEN] General", "TOTAL Ana Vendedora VENTA 2,000.00 50.00", "NOTAS DE CREDITOS 200.00 6.00",
        "TOTAL 1,650.00 40.00"},
       {"TOTAL -900.00 -28.00"}},
  };
  auto& f = d_.Open<Tfr_comisionporventas>();
  auto& fr = f.frafiltro;
  EXPECT_TRUE(fr.cbItbis.Visible());
  Period(fr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.itbis ? "con ITBIS " : "sin ITBIS ") + c.grupo);
    d_.Check(fr.cbItbis, c.itbis);
    d_.ChooseKey(fr.dblgrupo, c.grupo);
    d_.Click(fr.UniButton1);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    const auto pages = Printed();
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& l : c.v01) EXPECT_TRUE(Shows(pages[0], l)) << l << "\n" << All(pages[0]);
    for (const auto& l : c.v02) EXPECT_TRUE(Shows(pages[1], l)) << l << "\n" << All(pages[1]);
    EXPECT_EQ(Shows(pages[0], "ITBIS Incluido"), c.itbis);
    // The period heading whole beside the group and the tax note, every column apart.
    EXPECT_EQ(testkit::LayoutProblems(*f.reporteDocumento, false), Lines{});
  }
}

// Every authorised note of the credit-note class is deducted, the one that
// reclassifies an invoice into a payment agreement too. Without tax a note
// leaves out the tax of what it applies to invoices, in each invoice's
// proportion: the reclassification of February's FT 8 (10,400.00 and 18 %
// tax) counts 10,400.00 of its 12,272.00; a note of 300.00 applying 236.00
// to FT 1 (180.00 tax in 1,180.00) and 64.00 to a debit note counts 264.00.
// With tax included both count as recorded. V01 has its note of 200.00.
TEST_F(SalesReportsTest, ACreditNoteIsDeductedOnTheSameBaseAsTheSalesItReduces) {
  namespace rk = testkit::receivables;
  history::WriteSale(conn(), {.cia = "01",
                              .loc = "01",
                              .tdo = "FT",
                              .numero = 8,
                              .fecha = "2026-02-10",
                              .ven = "V01",
                              .estado = "A",
                              .neto = 12272,
                              .impuesto = 1872});
  const rk::ReceivableDoc reclasificacion{.cxc = 4,
                                          .fecha = kDia,
                                          .estado = "A",
                                          .concepto = "AC-1 para el documento: FT-8",
                                          .lines = {{.tdo = "FT", .cxc = 8, .monto = 12272}}};
  const rk::ReceivableDoc parcial{
      .cxc = 5,
      .fecha = kDia,
      .estado = "A",
      .lines = {{.tdo = "FT", .cxc = 1, .monto = 236}, {.tdo = "ND", .monto = 64}}};
  struct Case {
    const rk::ReceivableDoc* nota;
    bool itbis;
    Lines v01;
  } cases[] = {
      {&reclasificacion, false, {"NOTAS DE CREDITOS 10,600.00 318.00", "TOTAL -8,750.00 -272.00"}},
      {&reclasificacion, true, {"NOTAS DE CREDITOS 12,472.00 374.16"}},
      {&parcial, false, {"NOTAS DE CREDITOS 464.00 13.92", "TOTAL 1,386.00 32.08"}},
      {&parcial, true, {"NOTAS DE CREDITOS 500.00 15.00"}},
  };
  auto& f = d_.Open<Tfr_comisionporventas>();
  Period(f.frafiltro);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nota->cxc) + (c.itbis ? " con ITBIS" : " sin ITBIS"));
    Exec(conn(), "delete from transacciones_cxc_detalle where tdo_codigo = 'NC' and cxc_codigo in (4, 5)");
    Exec(conn(), "delete from transacciones_cxc where tdo_codigo = 'NC' and cxc_codigo in (4, 5)");
    rk::WriteNote(conn(), *c.nota);
    d_.Check(f.frafiltro.cbItbis, c.itbis);
    d_.Click(f.frafiltro.UniButton1);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    const auto pages = Printed();
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& l : c.v01) EXPECT_TRUE(Has(pages[0], l)) << l << "\n" << All(pages[0]);
  }
}

TEST_F(SalesReportsTest, EachCompanysSalespersonGetsItsOwnPageAndDeductions) {
  const auto pages = CommissionsOfAllCompanies();
  ASSERT_EQ(pages.size(), 3u);
  // 01/V01, 01/V02, then 02/V01 with only its own company's return.
  EXPECT_TRUE(Has(pages[0], "DEVOLUCIONES 150.00 4.00")) << All(pages[0]);
  EXPECT_TRUE(Has(pages[1], "VENDEDOR: V02 Luis Vendedor")) << All(pages[1]);
  EXPECT_TRUE(Shows(pages[2], "Compañía Norte, S.R.L.")) << All(pages[2]);
  EXPECT_TRUE(Has(pages[2], "TOTAL Ana Vendedora VENTA 500.00 15.00")) << All(pages[2]);
  EXPECT_TRUE(Has(pages[2], "DEVOLUCIONES 50.00 1.50")) << All(pages[2]);
  EXPECT_TRUE(Has(pages[2], "NOTAS DE CREDITOS 0.00 0.00")) << All(pages[2]);
  EXPECT_TRUE(Has(pages[2], "TOTAL 450.00 13.50")) << All(pages[2]);
}

TEST_F(SalesReportsTest, EachFooterFindsItsOwnDeductionsWhateverTheCaseOfTheirCodes) {
  // Company 01's returns and credit notes recorded under lower-case codes,
  // V02 with a return of its own; company 02's V01 keeps its capitals.
  Return("01", "02", 6, "A", "FC", 5, 40, 0);
  Exec(conn(),
       "update devoluciones_ventas set ven_codigo = case when dev_codigo = 6 then 'v02' else 'v01' end"
       " where cia_codigo = '01'");
  Exec(conn(),
       "update transacciones_cxc set ven_codigo = case when ven_codigo = 'V02' then 'v02' else 'v01' end"
       " where cia_codigo = '01'");
  const auto pages = CommissionsOfAllCompanies();
  ASSERT_EQ(pages.size(), 3u);
  const Lines expected[] = {
      {"VENDEDOR: V01 Ana Vendedora", "DEVOLUCIONES 150.00 4.00", "NOTAS DE CREDITOS 200.00 6.00",
       "TOTAL 1,650.00 40.00"},
      // The return of a cash sale at the cash rate.
      {"VENDEDOR: V02 Luis Vendedor", "DEVOLUCIONES 40.00 0.80", "NOTAS DE CREDITOS 1,000.00 30.00",
       "TOTAL -940.00 -28.80"},
      {"VENDEDOR: V01 Ana Vendedora", "DEVOLUCIONES 50.00 1.50", "NOTAS DE CREDITOS 0.00 0.00",
       "TOTAL 450.00 13.50"}};
  for (size_t p = 0; p < pages.size(); ++p)
    for (const auto& l : expected[p]) EXPECT_TRUE(Has(pages[p], l)) << "page " << p + 1 << ": " << l << "\n"
                                                                    << All(pages[p]);
}

TEST_F(SalesReportsTest, TwoSessionsPrintingAtOnceEachGetTheirOwnFooterFigures) {
  // Session 0 prints company 01, session 1 company 02, five times each, at once.
  struct Session {
    const char* cia;
    const char* devoluciones;
    std::vector<std::string> pages;
    std::vector<std::string> failures;
  } sessions[] = {{"01", "DEVOLUCIONES 150.00 4.00", {}, {}}, {"02", "DEVOLUCIONES 50.00 1.50", {}, {}}};
  testkit::AtOnce<bool>(2, [&](int i, const std::function<void()>& start) {
    Session& s = sessions[i];
    auto module = coretest::SignedInModule(db_);
    core::MainModuleScope scope(*module);
    module->gsciasusr = "('01','02')";
    module->gsdivsusr = "('01','02','03')";
    module->gslocsusr = "('01','02','04')";
    UiDriver d;
    auto& f = d.Open<Tfr_comisionporventas>();
    auto& fr = f.frafiltro;
    d.Type(fr.dtpinicio, "10/03/2026");
    d.Type(fr.dtpfin, "10/03/2026");
    d.Run([&] { fr.cbtipo.SetItemIndex(Tfframefiltrofac::TodosLosClientes); });
    d.ChooseKey(*fr.lugares.compania, s.cia);
    d.ChooseKey(fr.lugares.division, "");
    start();
    for (int n = 0; n < 5; ++n) {
      d.Click(fr.UniButton1);
      if (!d.Messages().empty()) s.failures.push_back(d.LastMessage());
      const std::string url = module->gsReportname;
      const auto pages = testkit::PdfPages(testkit::PreviewFile(d.CachePath(), url));
      s.pages.push_back(pages.empty() ? "" : pages[0]);
    }
    return true;
  });
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.cia);
    EXPECT_TRUE(s.failures.empty()) << s.failures.front();
    ASSERT_EQ(s.pages.size(), 5u);
    for (const auto& page : s.pages) EXPECT_TRUE(Has(testkit::PdfLines(page), s.devoluciones)) << page;
  }
}

TEST_F(SalesReportsTest, AnEmptyCommissionReportPrintsWithoutLines) {
  auto& f = d_.Open<Tfr_comisionporventas>();
  auto& fr = f.frafiltro;
  Period(fr);
  // A quoted code matches literally: nobody.
  d_.Type(fr.vendedor.code, "V0'1");
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  const auto pages = Printed();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Shows(pages[0], "DESDE EL 10/03/2026 HASTA EL 10/03/2026")) << All(pages[0]);
  EXPECT_EQ(LineOf(pages[0], "VENDEDOR:"), "");
}

TEST_F(SalesReportsTest, ATypedNumberWithLettersIsRefusedAndAQuoteMatchesLiterally) {
  Exec(conn(), "insert into clientes (cia_codigo, clt_codigo, clt_nombres) values ('01', 'O''NE', 'Mario')");
  Sale("01", "01", "FT", 12, "V01", "A", 10, 0);
  Exec(conn(), "update facturas set clt_codigo = 'O''NE' where fac_codigo = 12");
  auto& f = d_.Open<Tfr_ventas>();
  auto& fr = f.fframefiltrofac1;
  Period(fr);
  d_.Run([&] { fr.editnumero.SetText("12a"); });
  d_.Click(fr.UniButton1);
  EXPECT_EQ(d_.LastMessage(), "El número de factura solo admite dígitos");
  EXPECT_TRUE(m().gsReportname.empty());

  d_.ClearMessages();
  d_.Run([&] { fr.editnumero.SetText("12"); });
  d_.Type(fr.cliente.code, "O'NE");
  d_.Click(fr.UniButton1);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  Lines all;
  for (const auto& p : Printed()) all.insert(all.end(), p.begin(), p.end());
  EXPECT_TRUE(LineOf(all, "Total Ventas").ends_with(" 10.00")) << All(all);
}

TEST_F(SalesReportsTest, TheMenuItemsOpenTheReports) {
  reports::RegisterReportForms();
  const std::pair<const char*, const char*> items[] = {
      {"Ventas2", "Reporte de ventas"},
      {"Ventasporvendedores1", "Reporte de ventas por vendedores"},
      {"Ventasporproductos1", "Reporte de ventas por productos"},
      {"Comisinporventas1", "Reporte de comisión por ventas"}};
  for (const auto& [name, caption] : items) {
    SCOPED_TRACE(name);
    const auto* cmd = core::FindMenuCommand(name);
    ASSERT_NE(cmd, nullptr);
    auto open = core::FindMenuTarget(cmd->target);
    ASSERT_TRUE(open);
    ui::Form* form = nullptr;
    d_.Run([&] { form = &open(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), caption);
  }
}

}  // namespace
}  // namespace balemo::reportstest
