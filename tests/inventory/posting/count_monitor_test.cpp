// The count monitor driven as a supervisor drives it: the menu's word fixes
// approval or annulment, the filter lists pending counts of a warehouse, the
// count tab shows the pass to post, and the decision reports what happened.
#include "inventory/posting/count_fixture.h"
#include "inventory/posting/uautorizacioninventariofisico.h"
#include "testkit/uidriver.h"
#include "testkit/monitorkit.h"

namespace balemo::counttest {
namespace {

using inventory::Tfautorizacioninventariofisico;
using testkit::UiDriver;

// Drives the monitor from opening to decision on two pending counts of warehouse 01. Open starts
// the form in the mode named by the menu's word and fills the filters; a test then searches, goes
// to the count tab, presses the decision button and confirms in frameproceso. The decision works
// on the current row of the listed counts, so Listed goes back to the first row after reading
// them. Results are checked in the messages, the stock and the count's stored state.
class CountMonitorTest : public CountTest {
 protected:
  // Count 1 has 7, 9 and 0 in its passes against a stock of 10, so the stock after posting tells
  // which pass was used.
  CountMonitorTest() {
    Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1) + CountLineRow(1, 1, "A", 7, 9, 0, 2) + CountRow(2) +
                     CountLineRow(2, 1, "B", 1, 1, 1, 3) +
                     "update conteo_fisico set con_fecha = '2026-03-02' where con_codigo = 2;");
  }
  // A message shown while opening fails the test at once, so it can't be mistaken for the result
  // of a later step. With almacen false the warehouse is left unchosen.
  Tfautorizacioninventariofisico& Open(UiDriver& d, const std::string& proceso, bool almacen = true) {
    auto& f = testkit::OpenInMode<Tfautorizacioninventariofisico>(d, proceso);
    for (auto& t : d.MessageTexts()) ADD_FAILURE() << t;
    d.ChooseKey(f.dbllocalidad, "01");
    if (almacen) d.ChooseKey(f.dblalmacen, "01");
    d.Type(f.dtpinicio, "01/03/2026");
    d.Type(f.dtpfin, "31/03/2026");
    return f;
  }
  static std::string Listed(db::Query& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("con_codigo").AsString() + " ";
    q.First();
    return out;
  }
};

TEST_F(CountMonitorTest, ApprovalPostsThePassChosenAndSearchesAgain) {
  UiDriver d;
  auto& f = Open(d, "Autorización");
  EXPECT_EQ(f.Caption(), "Autorización de inventario físico");
  EXPECT_TRUE(f.btnaprobar.Visible());
  EXPECT_FALSE(f.btndeclinar.Visible());
  // Index 1 is pass 2, the one with 9 units; the detail, the stock and the reference below all
  // have to agree with it.
  d.Choose(f.cbtoma, 1);
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f.qrytransaccion), "1 2 ");
  d.Choose(f.UniPageControl1, 2);
  EXPECT_EQ(f.qrydetalle.FieldByName("dco_cantidad").AsFloat(), 9);
  d.Click(f.btnaprobar);
  EXPECT_TRUE(f.frameproceso.Visible());
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"Proceso terminado"});
  // The count does not add to existing stock, so 10 becomes 9, not 19.
  EXPECT_DOUBLE_EQ(Stock01("A"), 9);
  EXPECT_EQ(Q("select tri_referencia from transacciones_inv where tdo_codigo = 'EF'"), "Conteo 1 Toma 2");
  // No new search was clicked: the list was refreshed by the decision, and count 1 is no longer
  // pending.
  EXPECT_EQ(Listed(f.qrytransaccion), "2 ");
}

TEST_F(CountMonitorTest, AnnulmentOffersOnlyAnularAndMarksTheCount) {
  UiDriver d;
  auto& f = Open(d, "Anulación");
  EXPECT_EQ(f.Caption(), "Anulación de inventario físico");
  EXPECT_FALSE(f.btnaprobar.Visible());
  EXPECT_TRUE(f.btndeclinar.Visible());
  // The number filter leaves count 2 alone in the list, making it the current row that gets
  // annulled.
  d.Type(f.editcon_codigo, "2");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f.qrytransaccion), "2 ");
  d.Choose(f.UniPageControl1, 2);
  d.Click(f.btndeclinar);
  d.Click(f.frameproceso.btnAceptar);
  // The list is searched again and is empty now.
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Proceso terminado"}));
  EXPECT_EQ(Q("select con_estado from conteo_fisico where con_codigo = 2"), "R");
  // Annulling changes the count's state and posts nothing.
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
}

TEST_F(CountMonitorTest, BadFiltersDecidedCountsAndRefusedPostingsSaySo) {
  UiDriver d;
  auto& f = Open(d, "Autorización", false);
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"almacen no valida"});
  d.ChooseKey(f.dblalmacen, "01");
  d.ClearMessages();
  d.Type(f.editcon_codigo, "1 or 1=1");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"numero de conteo no valido"});
  // The number is refused before the query opens, so none of its text reaches a search.
  EXPECT_FALSE(f.qrytransaccion.Active());
  // A blank number sets no condition, and count 1 becomes the current row again.
  d.Type(f.editcon_codigo, "");
  d.Click(f.UniSpeedButton1);
  d.Choose(f.UniPageControl1, 2);

  // Refused posting: its reason first, the count stays pending.
  Exec(conn(), "update parametros_inv set par_tdo_salida_fisico = ''");
  d.ClearMessages();
  // The count is still pending, so the confirmation opens; the posting is refused only after
  // Aceptar, with all its lines in one message.
  d.Click(f.btnaprobar);
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(
      d.MessageTexts(),
      (std::vector<std::string>{"parametros no definidos\ntransaccion no autorizada\nProceso cancelado"}));
  EXPECT_EQ(Q("select con_estado from conteo_fisico where con_codigo = 1"), "P");

  // Decided by another session meanwhile.
  Exec(conn(), "update conteo_fisico set con_estado = 'R' where con_codigo = 1");
  d.ClearMessages();
  // The list was loaded while count 1 was pending, so this refusal shows that the state is read
  // again on the click, before any confirmation is offered.
  d.Click(f.btnaprobar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"revise estado de la trs"});
  EXPECT_FALSE(f.frameproceso.Visible());
}

}  // namespace
}  // namespace balemo::counttest
