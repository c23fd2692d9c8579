// The return monitor as the menu opens it: the return filter and its list,
// the return shown with its lines, the process button of the mode, and the
// confirmation that stays up when a process fails.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/core_fixture.h"
#include "sales/uautorizaciondevolucionesdefacturas.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"
#include "testkit/monitorkit.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
namespace kit = testkit::sales;
using V = std::vector<std::string>;

// Drives the return monitor by simulated clicks and checks the outcome both on the form and in the
// database. The fixture seeds one posted invoice of 5 TV and four returns dated today. A test
// opens the form in a mode, searches from the filter page, enters the tab with the return's lines,
// then presses the process button and accepts or cancels the confirmation. Entering the tab is
// what picks the return to process, so it has to come before the process button. Session settings
// such as gsFormat and gbUsradm are set before the form opens.
class ReturnMonitorTest : public coretest::CoreTest {
 protected:
  ReturnMonitorTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteReturnTypes(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteStock(conn(), "01", "01", "TV", 10);
    kit::Invoice f;
    f.estado = "A";
    f.lines = {{.art = "TV", .cantidad = 5, .precio = 100}};
    kit::WriteInvoice(conn(), f);
    kit::WriteInstalment(conn(), {.item = 1, .pag = "01", .original = 500, .balance = 500});
    // The filter's period starts and ends on the server's today.
    db::Query ahora(&conn());
    // Taking the day from the database rather than from the test's own clock keeps the returns
    // inside the filter's period when the two clocks differ.
    ahora.SQL.SetText("select getdate() ahora");
    ahora.Open();
    const DateTime d = ahora.FieldByName("ahora").AsDateTime();
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    hoy_ = iso;
    // The states are written directly, with no posting behind them: return 2 counts as posted
    // although stock stays at 10. A search for pending returns must find 1 and 3, one for annulled
    // returns only 4.
    const struct {
      long long dev;
      const char* estado;
    } returns[] = {{1, "P"}, {2, "A"}, {3, "P"}, {4, "R"}};
    for (const auto& r : returns) {
      kit::SalesReturn d;
      d.key.dev = r.dev;
      d.estado = r.estado;
      d.fecha = hoy_;
      d.lines = {{.art = "TV", .cantidad = 1, .precio = 100}};
      kit::WriteReturn(conn(), d);
    }
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
  }
  sales::Tfautorizaciondevolucionesdefacturas& Open(const std::string& proceso) {
    return testkit::OpenInMode<sales::Tfautorizaciondevolucionesdefacturas>(d_, proceso);
  }
  // Reads the codes in list order; a closed query gives an empty list. It leaves the query on its
  // first row, so a row chosen before the call is lost.
  V Listed(sales::Tfautorizaciondevolucionesdefacturas& f) {
    V out;
    auto& q = f.framefiltro.qrydevoluciones;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("dev_codigo").AsString());
    q.First();
    return out;
  }

  std::string hoy_;
  testkit::UiDriver d_;
};

TEST_F(ReturnMonitorTest, PostingAReturnFromTheMonitorTakesItOffThePendingList) {
  // The amount checked further down depends on this format: 1 TV at 100 reads "100.00".
  m().gsFormat = "#,0.00";
  auto& f = Open("Autorización");
  EXPECT_EQ(f.Caption(), "Autorización de devoluciones de facturas");
  EXPECT_EQ(f.btnproceso.Caption(), "Autorizar");
  EXPECT_FALSE(f.framefiltro.cbStatus.Enabled());
  d_.Click(f.framefiltro.UniButton1);
  EXPECT_EQ(Listed(f), (V{"1", "3"}));
  EXPECT_EQ(f.UniPageControl1.ActivePageIndex(), 1);
  d_.Choose(f.UniPageControl1, 2);
  ASSERT_TRUE(f.qrydetalle.Active());
  EXPECT_EQ(f.qrydetalle.FieldByName("art_codigo").AsString(), "TV");
  // Amounts show as money, as on the invoice monitor.
  EXPECT_EQ(static_cast<ui::Edit*>(f.FindControl("dbeditdev_neto"))->Text(), "100.00");
  // This click only raises the confirmation. The return is posted by the accept button on it.
  d_.Click(f.btnproceso);
  EXPECT_TRUE(f.frameproceso.Visible());
  EXPECT_EQ(f.frameproceso.Color(), "#005ab5");
  d_.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "proceso terminado");
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_TRUE(f.btnproceso.Enabled());
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = 1"), "A");
  // The list reflects the posting without a new click on search, and the lines of the return just
  // processed are closed.
  EXPECT_EQ(Listed(f), V{"3"});
  EXPECT_FALSE(f.qrydetalle.Active());
}

TEST_F(ReturnMonitorTest, AFailedPostingKeepsTheConfirmationUntilCancelled) {
  // Without a stock row the TV has nowhere to go back to, so the posting fails after the
  // confirmation was accepted.
  Exec(conn(), "delete from articulos_almacen");
  auto& f = Open("Autorización");
  d_.Click(f.framefiltro.UniButton1);
  d_.Choose(f.UniPageControl1, 2);
  d_.Click(f.btnproceso);
  d_.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "proceso cancelado: articulo no encontrado en almacén: TV");
  EXPECT_TRUE(f.frameproceso.Visible());
  // The process button stays disabled while the confirmation is up; cancelling enables it again.
  EXPECT_FALSE(f.btnproceso.Enabled());
  d_.Click(f.frameproceso.btnCancelar);
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_TRUE(f.btnproceso.Enabled());
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = 1"), "P");
}

TEST_F(ReturnMonitorTest, AnnulModeAnnulsAndOnlyAnAdministratorMayWidenTheDates) {
  // The loop leaves gbUsradm true, so the annulment after it runs as an administrator.
  for (bool admin : {false, true}) {
    m().gbUsradm = admin;
    auto& f = Open("Anulación");
    EXPECT_EQ(f.framefiltro.dtpinicio.Enabled(), admin);
    EXPECT_EQ(f.framefiltro.dtpfin.Enabled(), admin);
    EXPECT_EQ(f.btnproceso.Caption(), "Anular");
    d_.CloseForm(f);
  }
  auto& f = Open("Anulación");
  d_.Click(f.framefiltro.UniButton1);
  d_.Choose(f.UniPageControl1, 2);
  d_.Click(f.btnproceso);
  EXPECT_EQ(f.frameproceso.Color(), "#ff0000");
  d_.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "transaccion anulada");
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = 1"), "R");
  // Annulling a pending return brings no goods back: stock is still the 10 of the fixture, not 11.
  EXPECT_EQ(Q("select ara_existencia from articulos_almacen where art_codigo = 'TV'"), "10");
}

// The return processed is the one whose tab was entered, even when the list
// moved on since (which closes the lines shown).
TEST_F(ReturnMonitorTest, TheReturnProcessedIsTheOneWhoseTabWasEntered) {
  auto& f = Open("Autorización");
  d_.Click(f.framefiltro.UniButton1);
  ASSERT_EQ(Listed(f), (V{"1", "3"}));
  // Rows count from 0, so this chooses return 3, and entering the tab fixes it as the one to
  // process.
  d_.ChooseRow(f.gridtransacciones, 1);
  d_.Choose(f.UniPageControl1, 2);
  ASSERT_EQ(f.qrydetalle.FieldByName("dev_codigo").AsInteger(), 3);
  // Back to return 1 without entering the tab again; the process must still act on 3.
  d_.ChooseRow(f.gridtransacciones, 0);
  d_.Click(f.btnproceso);
  d_.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "proceso terminado");
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = 3"), "A");
  EXPECT_EQ(Q("select dev_estado from devoluciones_ventas where dev_codigo = 1"), "P");
  EXPECT_EQ(Listed(f), V{"1"});
}

TEST_F(ReturnMonitorTest, TheFilterTakesOnlyDigitsForNumbersAndFiltersByThem) {
  auto& f = Open("Autorización");
  auto& fr = f.framefiltro;
  // With every state let through, only the two number fields decide what is listed.
  d_.Run([&] { fr.cbStatus.SetItemIndex(sales::Tfframefiltrodev::Todos); });
  // An empty field does not filter, and blanks around a number are ignored. Invoice 2 has no
  // returns, which gives a message and no rows. Text that is not all digits is refused with the
  // field's name.
  const struct {
    const char *numero, *factura;
    V listed;
    const char* message;
  } cases[] = {
      {"", "", {"1", "2", "3", "4"}, ""},
      {"3", "", {"3"}, ""},
      {" 3 ", "", {"3"}, ""},
      {"", "1", {"1", "2", "3", "4"}, ""},
      {"", "2", {}, "no hay registros"},
      {"1' or '1'='1", "", {}, "\"No. devolución\" debe ser un número de solo dígitos."},
      {"", "1 or 1=1", {}, "\"No. de factura\" debe ser un número de solo dígitos."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.numero) + "|" + c.factura);
    d_.ClearMessages();
    // Closing the query first makes a refused search show as an empty list instead of the rows of
    // the case before.
    d_.Run([&] { fr.qrydevoluciones.Close(); });
    // A search with rows moves to the list: back to the filter.
    d_.Choose(f.UniPageControl1, 0);
    d_.Type(fr.numeros["editnumero"], c.numero);
    d_.Type(fr.numeros["editfactura"], c.factura);
    d_.Click(fr.UniButton1);
    EXPECT_EQ(d_.LastMessage(), c.message);
    EXPECT_EQ(Listed(f), c.listed);
  }
  // "Nulos" lists the annulled one only.
  d_.Type(fr.numeros["editnumero"], "");
  d_.Type(fr.numeros["editfactura"], "");
  d_.Choose(f.UniPageControl1, 0);
  d_.Run([&] { fr.cbStatus.SetItemIndex(sales::Tfframefiltrodev::Nulos); });
  d_.Click(fr.UniButton1);
  EXPECT_EQ(Listed(f), V{"4"});
}

}  // namespace
}  // namespace balemo::salestest
