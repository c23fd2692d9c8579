// The collector receipts report: which receipts each status lists ("Todos"
// leaves the annulled out), the session company alone, the user's locations
// standing in for an empty location filter while a chosen one is taken as
// chosen, typed codes bound whatever quotes they carry, and the printed
// sections: a page per collector, receipt and collector totals, the grand
// total. The menu item opens the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/report/report_fixture.h"
#include "receivables/receivablesforms.h"
#include "receivables/reports/ur_recibosdecobradores.h"
#include "testkit/receivableskit.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfframefiltrotrscxc;
using receivables::Tfr_recibosdecobradores;
using testkit::receivables::CollectorReceipt;
using testkit::receivables::WriteCollectorReceipt;
using Strings = std::vector<std::string>;

// Location 02 is the user's, 03 is not. Company 02 has a receipt on the
// same codes that never belongs to the report of company 01.
constexpr const char* kCollectors = R"sql(
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion)
  values ('01', '02', '01', 'Sucursal Norte'), ('01', '03', '01', 'Sucursal Sur');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra compañía');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Otra');
insert into cobradores (cia_codigo, cob_codigo, cob_nombre)
  values ('01', 'C01', 'Pedro Cobros'), ('01', 'C02', 'Ana Cobros'), ('02', 'C01', 'Otro cobrador');
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos)
  values ('01', 'CL1', 'Juan', 'Perez'), ('01', 'O''NE', 'Mario', 'O''Neil'), ('02', 'CL1', 'Juan', 'Otro');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo)
  values ('01', 'RC', 'Recibo de cobrador', 'RC'), ('02', 'RC', 'Recibo de cobrador', 'RC');
)sql";

// Fixture for the report tests. Each receipt's amount sits at its own order of magnitude (105, 20,
// 300, 4000 and so on), so a printed total tells which receipts went into it. For example, 4,125
// can only be receipts 1, 2 and 4.
class CollectorReportTest : public coretest::CoreTest {
 protected:
  // The order matters: the catalogues go in before the receipts that name their codes, and hoy_ is
  // read before the first Iso() call. Receipts 1, 2 and 4 are the ones the default filter lists;
  // each of the others breaks one condition.
  CollectorReportTest() {
    receivables::RegisterReceivablesForms();
    Exec(conn(), kCollectors);
    // Both companies are allowed to the user, so if company 02's receipt 7 stays out it is because
    // of the session company and not for lack of permission.
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01','02')";
    // The receipts are dated from the same server date the form's default range is checked
    // against.
    hoy_ = m().ServerToday();
    Receipt({.cre = 1, .cob = "C01", .fecha = Iso(-1), .estado = "P"}, {{"CL1", 100}, {"O'NE", 5}});
    Receipt({.cre = 2, .cob = "C01", .fecha = Iso(0), .estado = "A"}, {{"CL1", 20}});
    Receipt({.cre = 3, .cob = "C02", .fecha = Iso(0), .estado = "R"}, {{"CL1", 300}});
    Receipt({.loc = "02", .cre = 4, .cob = "C02", .fecha = Iso(-2), .estado = "P"}, {{"CL1", 4000}});
    // Location 03 is missing from gslocsusr, so this receipt prints only when 03 is chosen by
    // hand.
    Receipt({.loc = "03", .cre = 5, .cob = "C01", .fecha = Iso(0), .estado = "A"}, {{"CL1", 50000}});
    // Eight days back is one day before the default range, which starts at today minus seven.
    Receipt({.cre = 6, .cob = "C01", .fecha = Iso(-8), .estado = "P"}, {{"CL1", 600000}});
    Receipt({.cia = "02", .cre = 7, .cob = "C01", .fecha = Iso(0), .estado = "P"}, {{"CL1", 7000000}});
    f_ = &d_.Open<Tfr_recibosdecobradores>();
  }
  // Gives the date dias days from today as year-month-day with leading zeros. The ten characters
  // and the terminator fit in the buffer of 16.
  std::string Iso(int dias) const {
    const DateTime d = hoy_.AddDays(dias);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return buf;
  }
  // Takes the receipt by value so that it can fill in the document type and the lines. The callers
  // name just the fields that matter to them and leave the company and location to the struct's
  // defaults.
  void Receipt(CollectorReceipt r, std::vector<std::pair<std::string, double>> lines) {
    r.tdo = "RC";
    for (const auto& [clt, monto] : lines) r.lines.push_back({.clt = clt, .monto = monto});
    WriteCollectorReceipt(conn(), r);
  }
  // Puts the status, place, customer and collector filters back between the cases of a loop, which
  // share one form. The dates are not touched, so the default week stays in force.
  void Reset() {
    auto& fr = f_->frafiltrotrs;
    d_.Run([&] {
      fr.cbStatus.SetItemIndex(Tfframefiltrotrscxc::Todos);
      fr.lugares.division.SetKeyValue("");
      fr.lugares.localidad.SetKeyValue("");
      fr.cliente.code.SetText("");
      fr.cobrador.code.SetText("");
    });
    // With the query closed, a run that fails to open it makes Printed() return nothing instead of
    // the previous case's rows.
    f_->qrytransacciones.Close();
    d_.ClearMessages();
  }
  // The lines the last run printed, as "location/receipt/customer", in order.
  Strings Printed() {
    Strings out;
    auto& q = f_->qrytransacciones;
    // A closed query and an open one without rows both read as an empty list.
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + "/" + q.FieldByName("cre_codigo").AsString() +
                    "/" + q.FieldByName("clt_codigo").AsString());
    return out;
  }

  testkit::UiDriver d_;
  DateTime hoy_;
  Tfr_recibosdecobradores* f_ = nullptr;
};

TEST_F(CollectorReportTest, TheMenuItemOpensTheFormWithAWeekUpToToday) {
  const auto* cmd = core::FindMenuCommand("Recibosdecobradores1");
  ASSERT_NE(cmd, nullptr);
  auto open = core::FindMenuTarget(cmd->target);
  // An empty target would throw when called below, so the test stops here.
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  // The constructor already opened the form, so the menu must come back with that same instance
  // and not a second one.
  EXPECT_EQ(form, f_);
  EXPECT_EQ(form->Caption(), "Reporte recibos de cobradores");
  const auto& fr = f_->frafiltrotrs;
  EXPECT_EQ(fr.dtpfin.AsDateTime()->DatePart(), hoy_.DatePart());
  EXPECT_EQ(fr.dtpinicio.AsDateTime()->DatePart(), hoy_.AddDays(-7).DatePart());
  EXPECT_FALSE(fr.dbltipodocmto.Enabled());
  EXPECT_EQ(fr.cbStatus.Text(), "Todos");
}

// The type list is the company's, of every class, purchases included.
TEST_F(CollectorReportTest, TheTypeListIsTheCompanysWholeList) {
  Exec(conn(),
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values "
       "('01', 'CO', 'Compra', 'CO')");
  // The form was opened before type CO existed, so it is closed and opened again to load the list
  // anew. The test goes on with f, not with f_.
  d_.CloseForm(*f_);
  auto& f = d_.Open<Tfr_recibosdecobradores>();
  auto& q = f.frafiltrotrs.qrytiposdocumentos;
  Strings listed;
  for (q.First(); !q.Eof(); q.Next()) listed.push_back(q.FieldByName("tdo_codigo").AsString());
  // Sorted because the test is about which types are listed and not about their order.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Strings{"CO", "RC"}));
}

TEST_F(CollectorReportTest, EachStatusListsItsReceiptsOfTheSessionCompany) {
  struct Case {
    int status;
    Strings printed;
  } cases[] = {
      {Tfframefiltrotrscxc::Todos, {"01/1/CL1", "01/1/O'NE", "01/2/CL1", "02/4/CL1"}},
      {Tfframefiltrotrscxc::Pendientes, {"01/1/CL1", "01/1/O'NE", "02/4/CL1"}},
      {Tfframefiltrotrscxc::Autorizados, {"01/2/CL1"}},
      {Tfframefiltrotrscxc::Nulos, {"01/3/CL1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Reset();
    d_.Choose(f_->frafiltrotrs.cbStatus, c.status);
    d_.Click(f_->frafiltrotrs.UniButton1);
    // Compares the order too: the lines come by collector, C01 with receipts 1 and 2 and then C02
    // with receipt 4.
    EXPECT_EQ(Printed(), c.printed);
    // The status text must reach both the form's estado and the printed label.
    EXPECT_EQ(f_->estado, f_->frafiltrotrs.cbStatus.Text());
    ASSERT_TRUE(f_->ppReport1);
    EXPECT_EQ(f_->ppReport1->Find("lblestado").text, f_->frafiltrotrs.cbStatus.Text());
  }
}

TEST_F(CollectorReportTest, AnEmptyLocationMeansTheUsersOwnAndAChosenOneIsTaken) {
  struct Case {
    const char* name;
    const char* div;
    const char* loc;
    Strings printed;
  } cases[] = {
      {"nothing chosen: location 03 is not the user's",
       "",
       "",
       {"01/1/CL1", "01/1/O'NE", "01/2/CL1", "02/4/CL1"}},
      {"division chosen, location empty", "01", "", {"01/1/CL1", "01/1/O'NE", "01/2/CL1", "02/4/CL1"}},
      {"location 03 chosen", "", "03", {"03/5/CL1"}},
      {"location 02 chosen", "01", "02", {"02/4/CL1"}},
  };
  // Location 03 belongs to division 01, so the second case shows that choosing the division does
  // not let in receipt 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    d_.Run([&] {
      f_->frafiltrotrs.lugares.division.SetKeyValue(c.div);
      f_->frafiltrotrs.lugares.localidad.SetKeyValue(c.loc);
    });
    d_.Click(f_->frafiltrotrs.UniButton1);
    EXPECT_EQ(Printed(), c.printed);
  }
}

// A condition such as ' or '1'='1 would list all receipts if it were pasted into the statement. As
// a bound value it is just a code that no receipt carries. The spaces around O'NE do not keep it
// from being found.
TEST_F(CollectorReportTest, TypedCodesAreBoundQuotesAndAll) {
  struct Case {
    const char *clt, *cob;
    Strings printed;
  } cases[] = {
      {"O'NE", "", {"01/1/O'NE"}}, {" O'NE ", "C01", {"01/1/O'NE"}}, {"", "C02", {"02/4/CL1"}},
      {"' or '1'='1", "", {}},     {"", "x' or 'a'='a", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clt) + "|" + c.cob);
    Reset();
    d_.Type(f_->frafiltrotrs.cliente.code, c.clt);
    d_.Type(f_->frafiltrotrs.cobrador.code, c.cob);
    d_.Click(f_->frafiltrotrs.UniButton1);
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(d_.MessageTexts(), c.printed.empty() ? Strings{"no hay registros"} : Strings{});
  }
  // Two lines of receipt 1 and one for each of the other six make 8, so the runs left the table as
  // it was.
  EXPECT_EQ(Q("select count(*) from cobrador_recibo_detalle"), "8");
}

// The name box follows the typed code: first and last name joined for a known customer, empty for
// an unknown collector.
TEST_F(CollectorReportTest, TheCustomerNameShowsOnLeavingItsCode) {
  d_.Type(f_->frafiltrotrs.cliente.code, "O'NE");
  d_.Leave();
  EXPECT_EQ(f_->frafiltrotrs.cliente.name.Text(), "Mario O'Neil");
  d_.Type(f_->frafiltrotrs.cobrador.code, "ZZ");
  d_.Leave();
  EXPECT_EQ(f_->frafiltrotrs.cobrador.name.Text(), "");
}

// Collector C01: receipt 1 (105) and 2 (20); C02: receipt 4 (4000).
TEST_F(CollectorReportTest, EachCollectorHasItsPageAndTheTotalsAddUp) {
  d_.Click(f_->frafiltrotrs.UniButton1);
  ASSERT_TRUE(f_->ppReport1);
  EXPECT_FALSE(m().gsReportname.empty());
  const auto drawn = report::testing::Lay(*f_->ppReport1);
  // The label is drawn once on each of two pages, so the second collector starts a new page.
  EXPECT_EQ(report::testing::PagesOf(drawn, "COBRADOR:"), (std::vector<int>{1, 2}));
  EXPECT_EQ(report::testing::PagesOf(drawn, "Pedro Cobros"), (std::vector<int>{1}));
  EXPECT_EQ(report::testing::PagesOf(drawn, "Ana Cobros"), (std::vector<int>{2}));
  const Strings texts = report::testing::Texts(drawn);
  // Collects the text drawn right after each occurrence of a label. This relies on a total's value
  // being laid out next to its label.
  const auto after = [&](const std::string& label) {
    Strings out;
    for (auto it = texts.begin(); it != texts.end(); ++it)
      if (*it == label && it + 1 != texts.end()) out.push_back(*(it + 1));
    return out;
  };
  EXPECT_EQ(after("TOTAL RECIBO:"), (Strings{"105.00", "20.00", "4,000.00"}));
  // The collector total adds up its receipts: 105 + 20 = 125 for C01, and 4,000 for C02.
  EXPECT_EQ(after("TOTAL COBRADOR:"), (Strings{"125.00", "4,000.00"}));
  EXPECT_EQ(after("TOTAL GENERAL:"), (Strings{"4,125.00"}));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Mario O'Neil"), texts.end());
  // Every title over its column and every value in its box, with the widest rows too.
  EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), Strings{});
}

}  // namespace
}  // namespace balemo::receivablestest
