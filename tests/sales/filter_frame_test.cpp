// The invoice filter as its hosts use it: the lists of the user's
// companies, divisions and locations, the statuses, the customer relation,
// the order of each listing, the returns of the sales listing, and typed
// text that is bound rather than spliced.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "sales/uframefiltrofac.h"
#include "testkit/uidriver.h"

namespace balemo::salestest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using sales::Tfframefiltrofac;
using testkit::UiDriver;

// A second division with its location, a company the user does not work in,
// a related customer group, two customers and a second salesperson.
const char* kFilterRows = R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Ajena');
insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado) values
 ('01', 'GEN', 'General', 'N'), ('01', 'REL', 'Relacionados', 'S');
insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion) values ('01', 'PER', 'Persona'), ('01', 'EMP', 'Empresa');
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, cgr_codigo, tcl_codigo) values
 ('01', 'C1', 'Ana', 'Diaz', 'GEN', 'PER'), ('01', 'C2', 'Grupo', 'Hermano', 'REL', 'EMP'),
 ('02', 'C1', 'Ajeno', 'Cliente', 'GEN', 'PER');
insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values ('01', 'V1', 'Luis'), ('01', 'V2', 'Rosa');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_estado) values
 ('01', 'FT', 'Factura', 'FT', 'D', 'A'), ('01', 'FX', 'Factura exenta', 'FT', 'D', 'A');
)sql";

// An invoice of customer clt sold by ven, dated 10 March 2026 unless given.
std::string Invoice(const std::string& cia, const std::string& loc, const std::string& tdo, int fac,
                    const std::string& estado, const std::string& clt, const std::string& ven,
                    const std::string& mon = "DOP", const std::string& fecha = "2026-03-10",
                    double neto = 100) {
  // Each call gives one whole statement ending in a semicolon, so several can be joined with + and
  // run as one batch. The values go between the quotes unescaped, so pass plain codes only.
  return "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, "
         "ven_codigo, "
         "mon_codigo, fac_fecha, fac_neto) values ('" +
         cia + "', '" + loc + "', '" + tdo + "', " + std::to_string(fac) + ", '" + estado + "', '" + clt +
         "', '" + ven + "', '" + mon + "', '" + fecha + "', " + std::to_string(neto) + ");\n";
}

class FilterFrameTest : public CoreTest {
 protected:
  FilterFrameTest() {
    Exec(conn(), kFilterRows);
    // The plain invoice is company 01, location 01, FT, pending, C1, V1, DOP, 10 March. The rows
    // depart from it so that a choice can single them out: 1 has V2, 2 is authorised and of the
    // related customer C2, 3 and 4 are R and N, 5 is at location 02, 6 is FX, 7 is dated 27
    // February, 8 is of company 02 and 9 is in USD.
    Exec(conn(),
         Invoice("01", "01", "FT", 1, "P", "C1", "V2") + Invoice("01", "01", "FT", 2, "A", "C2", "V1") +
             Invoice("01", "01", "FT", 3, "R", "C1", "V1") + Invoice("01", "01", "FT", 4, "N", "C1", "V1") +
             Invoice("01", "02", "FT", 5, "P", "C1", "V1") + Invoice("01", "01", "FX", 6, "P", "C1", "V1") +
             Invoice("01", "01", "FT", 7, "P", "C1", "V1", "DOP", "2026-02-27") +
             Invoice("02", "01", "FT", 8, "P", "C1", "V1") +
             Invoice("01", "01", "FT", 9, "P", "C1", "V1", "USD", "2026-03-10", 50));
    m().gsFormat = "#,0.00";
    // The session's lists are SQL text, parentheses and quotes included. Company 02 is left out,
    // so invoice 8 must stay off the list even when no company is chosen.
    m().gsciasusr = "('01')";
    m().gsdivsusr = "('01','02')";
    m().gslocsusr = "('01','02')";
  }

  // A form hosting the frame as the posting form and the reports do.
  class Host : public ui::Form {
   public:
    Tfframefiltrofac framefiltro{this, "framefiltro"};
    Host() : Form("fhostfiltrofac") {
      OnCreate = [this](ui::Control&) { framefiltro.UniFrameCreate(); };
      framefiltro.UniButton1.OnClick = [this](ui::Control&) { framefiltro.buscar(); };
    }
  };

  // Opens the host, widens the period to March and clears the choices that
  // narrow by default (currency, relation), unless the case sets them.
  static Tfframefiltrofac& Open(UiDriver& d) {
    auto& f = d.Open<Host>().framefiltro;
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    // The day comes first in a typed date. The period starts as a single day; from 1 to 31 March
    // it holds the invoices of 10 March and still leaves out number 7 of 27 February.
    d.Type(f.dtpinicio, "01/03/2026");
    d.Type(f.dtpfin, "31/03/2026");
    // With the starting currency DOP, invoice 9 in USD would drop out, and with the starting
    // choice NoRelacionados so would invoice 2, whose customer is in the related group.
    d.ChooseKey(f.cbmoneda, "");
    d.Choose(f.cbtipo, Tfframefiltrofac::TodosLosClientes);
    return f;
  }
  std::string Listed(db::Query& q, const char* number = "fac_codigo") {
    std::string out;
    // Rows are joined in the order the query gives them, each followed by a blank, so the expected
    // texts check order as well as content. No rows give an empty text.
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(number).AsString() + " ";
    return out;
  }
};

TEST_F(FilterFrameTest, StartsOnTheSessionCompanyDivisionAndTodayWithItsLists) {
  UiDriver d_;
  auto& f = d_.Open<Host>().framefiltro;
  EXPECT_EQ(f.lugares.compania->KeyValue(), "01");
  EXPECT_EQ(f.lugares.division.KeyValue(), "01");
  // No location is chosen, so a search covers the whole division.
  EXPECT_EQ(f.lugares.localidad.KeyValue(), "");
  EXPECT_EQ(f.cbmoneda.KeyValue(), "DOP");
  EXPECT_EQ(f.cbtipo.ItemIndex(), Tfframefiltrofac::NoRelacionados);
  EXPECT_EQ(f.cbStatus.ItemIndex(), -1);
  EXPECT_EQ(f.aReporte, "ventas");
  EXPECT_EQ(f.dtpinicio.Text(), f.dtpfin.Text());
  EXPECT_EQ(f.lugares.qryciasusr.RecordCount(), 1);
  EXPECT_EQ(f.lugares.qrydivsusr.RecordCount(), 2);
  EXPECT_EQ(f.lugares.qrylocsusr.RecordCount(), 1);  // the locations of division 01
  EXPECT_EQ(f.qrytiposdocumentos.RecordCount(), 2);
  d_.ChooseKey(f.lugares.division, "02");
  EXPECT_EQ(f.lugares.qrylocsusr.FieldByName("loc_codigo").AsString(), "02");
}

// Each case opens a fresh form, makes its choice and searches once. The numbers come out by
// location, then type, then date and number: 1, 2 and 9 are FT, 6 is FX and 5 is at location 02,
// so 5 comes last once the division is cleared.
TEST_F(FilterFrameTest, EachChoiceNarrowsTheInvoiceList) {
  struct Case {
    const char* name;
    std::function<void(UiDriver&, Tfframefiltrofac&)> choose;
    const char* listed;
  } cases[] = {
      {"nothing: annulled and null left out", [](auto&, auto&) {}, "1 2 9 6 "},
      {"Todas", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Todas); }, "1 2 9 6 "},
      {"Pendientes", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Pendientes); },
       "1 9 6 "},
      {"Autorizadas", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Autorizadas); },
       "2 "},
      {"Nulas", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Nulas); }, "3 4 "},
      {"no division: every location of the user",
       [](UiDriver& d, auto& f) { d.ChooseKey(f.lugares.division, ""); }, "1 2 9 6 5 "},
      {"no company: the user's companies only",
       [](UiDriver& d, auto& f) {
         // The division is cleared after the company, so the case ends with both empty whatever
         // the company change does to the division. Invoice 8 still stays out, by the session's
         // company list.
         d.ChooseKey(*f.lugares.compania, "");
         d.ChooseKey(f.lugares.division, "");
       },
       "1 2 9 6 5 "},
      {"not related", [](UiDriver& d, auto& f) { d.Choose(f.cbtipo, Tfframefiltrofac::NoRelacionados); },
       "1 9 6 "},
      {"related", [](UiDriver& d, auto& f) { d.Choose(f.cbtipo, Tfframefiltrofac::Relacionados); }, "2 "},
      {"currency", [](UiDriver& d, auto& f) { d.ChooseKey(f.cbmoneda, "USD"); }, "9 "},
      {"type", [](UiDriver& d, auto& f) { d.ChooseKey(f.dbltipodocmto, "FX"); }, "6 "},
      {"customer", [](UiDriver& d, auto& f) { d.Type(f.cliente.code, "C2"); }, "2 "},
      {"salesperson", [](UiDriver& d, auto& f) { d.Type(f.vendedor.code, "V2"); }, "1 "},
      {"customer type", [](UiDriver& d, auto& f) { d.ChooseKey(f.dbltipo, "EMP"); }, "2 "},
      {"customer group", [](UiDriver& d, auto& f) { d.ChooseKey(f.dblgrupo, "GEN"); }, "1 9 6 "},
      {"number with blanks around", [](UiDriver& d, auto& f) { d.Type(f.editnumero, " 6 "); }, "6 "},
      {"host pair",
       [](UiDriver&, auto& f) {
         f.aIguales = {{"tdo_codigo", "FX"}};
       },
       "6 "},
      {"host pairs together",
       [](UiDriver&, auto& f) {
         // All pairs must hold at once. Invoice 6 is FX but of C1, and 2 is of C2 but FT, so no
         // invoice is left; joined with or, both would be listed.
         f.aIguales = {{"tdo_codigo", "FX"}, {"clt_codigo", "C2"}};
       },
       ""},
      {"host pair with quotes",
       [](UiDriver&, auto& f) {
         // Pasted between quotes, this value would read tdo_codigo = 'FX' or ''='' and let every
         // row through. Bound, it is one odd code that no invoice has. The customer code in the
         // next case works the same way.
         f.aIguales = {{"tdo_codigo", "FX' or ''='"}};
       },
       ""},
      {"quotes in a customer code", [](UiDriver& d, auto& f) { d.Type(f.cliente.code, "C1' or ''='"); }, ""},
      {"the earlier day in", [](UiDriver& d, auto& f) { d.Type(f.dtpinicio, "27/02/2026"); }, "7 1 2 9 6 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiDriver d;
    auto& f = Open(d);
    c.choose(d, f);
    d.Click(f.UniButton1);
    // A search that finds nothing gives no message here: several cases list no rows and still
    // expect silence.
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    EXPECT_EQ(Listed(f.qryfacturas), c.listed);
  }
}

TEST_F(FilterFrameTest, ANumberThatIsNotDigitsOrTooLargeIsRefusedAndTheListStays) {
  UiDriver d_;
  auto& f = Open(d_);
  d_.Click(f.UniButton1);
  ASSERT_EQ(Listed(f.qryfacturas), "1 2 9 6 ");
  const std::string digits = "El número de factura solo admite dígitos",
                    tooLarge = "No hay facturas con un número tan grande";
  // 6 or 1=1, -6 and 6.0 each hold a 6, so a loose reading would find invoice 6. 2147483648 is one
  // more than the largest signed 32-bit integer. 4294967302 is 2 to the 32nd plus 6, which cut to
  // 32 bits would also become 6. The last one does not fit 64 bits either.
  const std::pair<const char*, std::string> cases[] = {{"6 or 1=1", digits},
                                                       {"-6", digits},
                                                       {"6.0", digits},
                                                       {"seis", digits},
                                                       {"2147483648", tooLarge},
                                                       {"4294967302", tooLarge},
                                                       {"99999999999999999999", tooLarge}};
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    d_.ClearMessages();
    d_.Type(f.editnumero, typed);
    d_.Click(f.UniButton1);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{message});
    EXPECT_EQ(Listed(f.qryfacturas), "1 2 9 6 ");
  }
}

TEST_F(FilterFrameTest, EachListingHasItsOrder) {
  struct Case {
    const char *reporte, *listed;
  } cases[] = {
      {"ventas", "9 1 2 6 5 "},          // by location before type
      {"por vendedores", "9 2 5 6 1 "},  // by salesperson
      {"otro", "9 1 2 5 6 "},            // by type, then date and number
  };
  // Invoice 9 moves a day ahead of the rest so that the date shows in the order: with equal dates
  // its number would put it after 1 and 2.
  Exec(conn(), "update facturas set fac_fecha = '2026-03-09' where fac_codigo = 9");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reporte);
    UiDriver d;
    auto& f = Open(d);
    // Without a division invoice 5 of location 02 comes in. It tells the orders apart: last when
    // location counts first, but ahead of 6 when type does.
    d.ChooseKey(f.lugares.division, "");
    f.aReporte = c.reporte;
    d.Click(f.UniButton1);
    EXPECT_EQ(Listed(f.qryfacturas), c.listed);
  }
}

// Returns come with the sales listing only, against the invoice type and
// number chosen; annulled returns stay in unless a status is chosen.
TEST_F(FilterFrameTest, TheSalesListingAlsoListsTheReturnsOfTheChoice) {
  // Return 11 is against FT 1, 12 is annulled and against FT 2, 13 is against FX 6, and 14 falls
  // on 1 April, outside the period Open sets. All four carry their own type DV, so a chosen type
  // has to be compared with that of the invoice referred to.
  Exec(conn(), R"sql(
insert into devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_fecha, clt_codigo, ven_codigo,
  mon_codigo, tdo_codigo_referencia, fac_codigo_referencia, dev_estado) values
 ('01', '01', 'DV', 11, '2026-03-11', 'C1', 'V1', 'DOP', 'FT', 1, 'P'),
 ('01', '01', 'DV', 12, '2026-03-11', 'C1', 'V1', 'DOP', 'FT', 2, 'R'),
 ('01', '01', 'DV', 13, '2026-03-11', 'C1', 'V1', 'DOP', 'FX', 6, 'A'),
 ('01', '01', 'DV', 14, '2026-04-01', 'C1', 'V1', 'DOP', 'FT', 1, 'P');
)sql");
  struct Case {
    const char* name;
    std::function<void(UiDriver&, Tfframefiltrofac&)> choose;
    const char* returns;
  } cases[] = {
      {"nothing: annulled ones too", [](auto&, auto&) {}, "11 12 13 "},
      {"Nulas", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Nulas); }, "12 "},
      {"Pendientes", [](UiDriver& d, auto& f) { d.Choose(f.cbStatus, Tfframefiltrofac::Pendientes); }, "11 "},
      {"invoice type", [](UiDriver& d, auto& f) { d.ChooseKey(f.dbltipodocmto, "FX"); }, "13 "},
      {"invoice number", [](UiDriver& d, auto& f) { d.Type(f.editnumero, "1"); }, "11 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiDriver d;
    auto& f = Open(d);
    c.choose(d, f);
    d.Click(f.UniButton1);
    EXPECT_EQ(Listed(f.qrydevoluciones, "dev_codigo"), c.returns);
  }
  // A fresh form, so that no earlier search has opened the returns query; a listing other than the
  // sales one must leave it closed.
  UiDriver d;
  auto& f = Open(d);
  f.aReporte = "por vendedores";
  d.Click(f.UniButton1);
  EXPECT_FALSE(f.qrydevoluciones.Active());
}

TEST_F(FilterFrameTest, ChangingTheCompanyClearsCustomerAndSalesperson) {
  UiDriver d_;
  auto& f = Open(d_);
  d_.Type(f.cliente.code, "C1");
  d_.Type(f.vendedor.code, "V1");
  // Leave ends the edit of the last field, after which both names must be filled in. The
  // customer's is the first and last name joined by a blank.
  d_.Leave();
  EXPECT_EQ(f.cliente.name.Text(), "Ana Diaz");
  EXPECT_EQ(f.vendedor.name.Text(), "Luis");
  d_.ChooseKey(*f.lugares.compania, "");
  // Joining the four texts checks them at once: any one not cleared would make the result
  // non-empty.
  EXPECT_EQ(f.cliente.code.Text() + f.cliente.name.Text() + f.vendedor.code.Text() + f.vendedor.name.Text(),
            "");
  EXPECT_FALSE(f.lugares.qrylocsusr.Active());
}

}  // namespace
}  // namespace balemo::salestest
