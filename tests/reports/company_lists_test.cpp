// The statistics, comparative and accounting forms list the user's companies
// in a list of their own: choosing another company on one of them leaves the
// session's lists of divisions, locations, warehouses, lines and brands, which
// other forms read, on the session company.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/core_fixture.h"
#include "reports/accounting/ureportescontables.h"
#include "reports/statistics/ucomparativoventas.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"
#include "reports/statistics/uestadisticasdeinventario.h"
#include "testkit/historykit.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using testkit::UiDriver;

struct Member {
  const char* name;
  // Opens the form and hands back its company box.
  std::function<ui::DBLookupComboBox&(UiDriver&)> open;
};

const Member kMembers[] = {
    {"estadisticas_de_ventas",
     [](UiDriver& d) -> ui::DBLookupComboBox& {
       auto& f = d.Open<reports::Tfconsultaestadisticasdeventas>().fframeestadisticasventas1;
       d.Click(f.UniButton4);  // "Mas" shows the company box
       return f.dblcompania;
     }},
    {"comparativo_de_ventas",
     [](UiDriver& d) -> ui::DBLookupComboBox& { return d.Open<reports::Tfcomparativoventas>().dblcompania; }},
    {"reportes_contables",
     [](UiDriver& d) -> ui::DBLookupComboBox& {
       return d.Open<reports::accounting::Tfreportescontables>().dblcompania;
     }},
    {"estadisticas_de_inventario",
     [](UiDriver& d) -> ui::DBLookupComboBox& { return d.Open<reports::Tfestadisticasdeinventario>().dblcompania; }},
};

class CompanyListsTest : public coretest::CoreTest, public ::testing::WithParamInterface<Member> {
 protected:
  CompanyListsTest() {
    testkit::history::WriteTwoCompanies(conn());
    // The user works in a location of the second company too.
    coretest::Exec(conn(), R"sql(
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '04');
insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'AC', 'Acme'), ('02', 'NO', 'Norte');
)sql");
    m().gsciasusr = "('01','02')";
  }

  // The companies of the rows of one of the session's lists.
  static std::set<std::string> CompaniesIn(db::Query& q) {
    std::set<std::string> out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.insert(q.FieldByName("cia_codigo").AsString());
    return out;
  }
};

TEST_P(CompanyListsTest, ChoosingACompanyLeavesTheSessionsListsAlone) {
  // The session's lists as the sign-in and the session company's forms leave them.
  const std::initializer_list<db::Query*> user{&m().qrydivisionesusuario, &m().qrylocalidadesusuario};
  const std::initializer_list<db::Query*> company{&m().qryalmacenes, &m().qrylineas, &m().qrymarcas};
  for (db::Query* q : user) {
    q->Close();
    q->ParamByName("usr_codigo").SetAsString("DEMO");
    q->ParamByName("cia_codigo").SetAsString("01");
    q->Open();
    ASSERT_EQ(CompaniesIn(*q), std::set<std::string>{"01"});
  }
  for (db::Query* q : company) {
    m().Openquery(*q, "", "01");
    ASSERT_FALSE(q->IsEmpty());
  }
  UiDriver d;
  ui::DBLookupComboBox& box = GetParam().open(d);
  d.ChooseKey(box, "02");
  EXPECT_EQ(box.KeyValue(), "02");
  EXPECT_NE(box.Text().find("Compañía Norte, S.R.L."), std::string::npos) << box.Text();
  for (db::Query* q : user)
    EXPECT_EQ(CompaniesIn(*q), std::set<std::string>{"01"}) << "the session's list followed the form's choice";
  for (db::Query* q : company) {
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(CompaniesIn(*q), std::set<std::string>{"01"}) << "the session's list followed the form's choice";
  }
  // A company outside the user's list is not offered.
  EXPECT_THROW(d.ChooseKey(box, "09"), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Forms, CompanyListsTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace balemo::reportstest
