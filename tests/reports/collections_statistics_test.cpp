// The collections statistics: late charges set apart from what was received,
// the session company or every company of the user, the cash-count condition
// of the grouping by company only, and the cash invoices listed under every
// grouping but the collector's.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "reports/reportsforms.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"
#include "reports/statistics/uconsultaestadisticasdecobros.h"
#include "testkit/historykit.h"
#include "testkit/receivableskit.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::Tfconsultaestadisticasdecobros;
using reports::Tfframeestadisticascobros;
using testkit::UiDriver;
namespace history = testkit::history;
namespace cxc = testkit::receivables;

class CollectionsStatisticsTest : public coretest::CoreTest {
 protected:
  CollectionsStatisticsTest() {
    history::WriteTwoCompanies(conn());
    // Receipts enter the cash count; advances (AN, also of kind RI) do not.
    Exec(conn(), "update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RI'");
    Exec(conn(), "update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'FC'");
    const std::string dia = "2026-03-10";
    // 110 received at 01/01 by C01, 10 of it late charge.
    cxc::WriteReceipt(conn(), {.cia = "01", .loc = "01", .tdo = "RI", .cxc = 1, .fecha = dia, .cob = "C01",
                               .estado = "A", .monto = 110, .lines = {{.cxc = 1, .monto = 100, .cargo = 10}}});
    // An advance at 01/02 by C02.
    cxc::WriteReceipt(conn(), {.cia = "01", .loc = "02", .tdo = "AN", .cxc = 2, .fecha = dia, .cob = "C02",
                               .estado = "A", .monto = 50});
    // A receipt of the other company, one still pending, one of another day.
    cxc::WriteReceipt(conn(), {.cia = "02", .loc = "04", .tdo = "RI", .cxc = 3, .fecha = dia, .cob = "C01",
                               .estado = "A", .monto = 40});
    cxc::WriteReceipt(conn(), {.cia = "01", .loc = "01", .tdo = "RI", .cxc = 4, .fecha = dia, .estado = "P",
                               .monto = 900});
    cxc::WriteReceipt(conn(), {.cia = "01", .loc = "01", .tdo = "RI", .cxc = 5, .fecha = "2026-03-11",
                               .estado = "A", .monto = 900});
    // A cash sale at 01/01.
    history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FC", .numero = 6, .fecha = dia, .neto = 70});
    m().gsFormat = "#,0.00";
  }

  // The grid's rows as shown: group, type, subtotal, late charge, total.
  static std::string Shown(Tfframeestadisticascobros& f) {
    auto& q = f.qrycobros;
    if (!q.Active()) return "closed";
    std::string rows;
    const auto cell = [&](const char* field) {
      return f.gridcobros.Column(field)->Format(q.FieldByName(field).AsValue());
    };
    for (q.First(); !q.Eof(); q.Next())
      rows += q.FieldByName("cia_codigo").AsString() + "/" + q.FieldByName("codigo").AsString() + " " +
              q.FieldByName("tdo_codigo").AsString() + " " + cell("cxc_subtotal") + " " + cell("cxc_mora") + " " +
              cell("cxc_total") + "; ";
    return rows;
  }
};

TEST_F(CollectionsStatisticsTest, SumsEachGroupingWithTheLateChargesApart) {
  struct Case {
    int grupo;
    bool todas;
    const char* rows;
  } cases[] = {
      // By company only types entering the cash count: the advance is left out.
      {0, false, "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; "},
      {0, true, "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; 02/02 RI 40.00 0.00 40.00; "},
      {1, false, "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; 01/02 AN 50.00 0.00 50.00; "},
      {2, false, "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; 01/02 AN 50.00 0.00 50.00; "},
      {2, true,
       "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; 01/02 AN 50.00 0.00 50.00; "
       "02/04 RI 40.00 0.00 40.00; "},
      // No cash invoices under the collector.
      {3, false, "01/C01 RI 100.00 10.00 110.00; 01/C02 AN 50.00 0.00 50.00; "},
  };
  UiDriver d;
  auto& fr = d.Open<Tfconsultaestadisticasdecobros>().fframeestadisticascobros1;
  d.Type(fr.dtpinicio, "10/03/2026");
  d.Type(fr.dtpfecha, "10/03/2026");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grupo << " " << c.todas);
    d.Choose(fr.rgGrupo, c.grupo);
    d.Check(fr.chkcompania, c.todas);
    d.Click(fr.UniButton2);
    EXPECT_EQ(Shown(fr), c.rows);
  }
}

TEST_F(CollectionsStatisticsTest, TodasLasCiasIsTheUsersCompaniesWhateverTheSession) {
  // A company the user is not linked to: never shown.
  Exec(conn(), "delete from usuario_compania where usr_codigo = 'DEMO' and cia_codigo = '02'");
  m().gs_cia_codigo = "02";
  UiDriver d;
  auto& fr = d.Open<Tfconsultaestadisticasdecobros>().fframeestadisticascobros1;
  d.Type(fr.dtpinicio, "10/03/2026");
  d.Type(fr.dtpfecha, "10/03/2026");
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "02/02 RI 40.00 0.00 40.00; ");
  d.Check(fr.chkcompania, true);
  // A filter change keeps the last result until the next run.
  EXPECT_EQ(Shown(fr), "02/02 RI 40.00 0.00 40.00; ");
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; ");
}

TEST_F(CollectionsStatisticsTest, OpensOnTodayAndCloses) {
  const std::string hoy = Q("select current_date").substr(0, 10);
  history::WriteSale(conn(), {.cia = "01", .loc = "01", .tdo = "FC", .numero = 7, .fecha = hoy, .neto = 25});
  history::WriteSale(conn(), {.cia = "02", .loc = "04", .tdo = "FC", .numero = 8, .fecha = hoy, .neto = 35});
  UiDriver d;
  auto& f = d.Open<Tfconsultaestadisticasdecobros>();
  EXPECT_EQ(Shown(f.fframeestadisticascobros1), "01/01 FC 25.00 0.00 25.00; ");
  d.Click(f.fframeestadisticascobros1.UniButton1);
  for (ui::Form* form : d.session().Forms())
    EXPECT_EQ(dynamic_cast<Tfconsultaestadisticasdecobros*>(form), nullptr);
}

TEST_F(CollectionsStatisticsTest, LateChargesOfEveryLocationCountWhileTheTotalCountsStatisticsLocations) {
  // 30 received at 01/03, not a statistics location, 5 of it late charge.
  cxc::WriteReceipt(conn(), {.cia = "01", .loc = "03", .tdo = "RI", .cxc = 9, .fecha = "2026-03-10", .estado = "A",
                             .monto = 30, .lines = {{.cxc = 1, .monto = 25, .cargo = 5}}});
  UiDriver d;
  auto& fr = d.Open<Tfconsultaestadisticasdecobros>().fframeestadisticascobros1;
  d.Type(fr.dtpinicio, "10/03/2026");
  d.Type(fr.dtpfecha, "10/03/2026");
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "01/01 FC 70.00 0.00 70.00; 01/01 RI 95.00 15.00 110.00; ");
  d.Choose(fr.rgGrupo, 2);
  d.Click(fr.UniButton2);
  EXPECT_EQ(Shown(fr), "01/01 FC 70.00 0.00 70.00; 01/01 RI 100.00 10.00 110.00; 01/02 AN 50.00 0.00 50.00; ");
}

TEST_F(CollectionsStatisticsTest, TheMenuItemsVentasAndCobrosOpenTheStatistics) {
  reports::RegisterReportForms();
  UiDriver d;
  for (const char* item : {"Ventas1", "Cobros1"}) {
    SCOPED_TRACE(item);
    const core::MenuCommand* command = core::FindMenuCommand(item);
    ASSERT_NE(command, nullptr);
    ui::Form* form = nullptr;
    d.Run([&] { form = &core::FindMenuTarget(command->target)(); });
    if (std::string(item) == "Ventas1")
      EXPECT_NE(dynamic_cast<reports::Tfconsultaestadisticasdeventas*>(form), nullptr);
    else
      EXPECT_NE(dynamic_cast<Tfconsultaestadisticasdecobros*>(form), nullptr);
  }
}

}  // namespace
}  // namespace balemo::reportstest
