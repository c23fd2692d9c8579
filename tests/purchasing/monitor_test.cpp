// The purchase order monitor: its two menu modes, the pending list, the
// lines with what other orders still bring in, and decisions confirmed
// through the process frame, also on orders decided elsewhere meanwhile.
#include <gtest/gtest.h>

#include "core/menucommands.h"
#include "platform/util/format.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/uautorizacionordenesdecompras.h"
#include "purchasing_fixture.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfautorizacionordenesdecompras;
using V = std::vector<std::string>;

// Fixture with five orders behind the monitor. Orders 01/1, 02/1 and 02/5 are pending and
// undecided, 01/2 is already approved and 01/3 declined, so the last two must stay out of the list
// while still being there to test the open quantities.
class OrderMonitorTest : public PurchasingTest {
 protected:
  OrderMonitorTest() {
    // The last number of a line is what was already received: line A has 10 ordered and 3
    // received, so 7 are still open.
    AddOrder({.loc = "01", .numero = 1, .dias = 0, .lines = {{"A", 10, 5, 3}, {"B", 4, 2}}});
    AddOrder({.loc = "02", .numero = 1, .dias = 0, .alm = "02", .lines = {{"A", 4, 5}}});
    AddOrder({.loc = "02", .numero = 5, .dias = 0, .alm = "02", .lines = {{"A", 6, 5, 1}}});
    AddOrder(
        {.loc = "01", .numero = 2, .dias = -1, .estado = "A", .autorizada = "S", .lines = {{"A", 2, 5}}});
    AddOrder({.loc = "01", .numero = 3, .dias = 0, .autorizada = "D", .lines = {{"A", 9, 5}}});
    // A declined order carries its whole quantity as cancelled, here 9 of 9, so nothing of it is
    // open. Number 3 is used once among these orders, which lets the update do without a location.
    Exec(conn(),
         "update orden_compra_detalle set dti_estado = 'R', dti_cantidad_cancelada = 9 where tri_codigo = 3");
    purchasing::RegisterPurchasingForms();
  }
  // Opens the monitor the way the menu does, so the command decides the mode. The forms must be
  // registered first, which the constructor does. The cast gives null if the command leads to
  // another kind of form.
  Tfautorizacionordenesdecompras& Open(const char* command) {
    const core::MenuCommand* c = core::FindMenuCommand(command);
    Tfautorizacionordenesdecompras* f = nullptr;
    d_.Run([&] {
      f = dynamic_cast<Tfautorizacionordenesdecompras*>(&core::FindMenuTarget(*c)());
      f->Show();
    });
    return *f;
  }
  // Every division of the company, the week to today.
  void Search(Tfautorizacionordenesdecompras& f, int desde = -7) {
    // The search boxes are on the first tab, so it is chosen before they are used. Only the start
    // date is typed; the end date stays at the form's own default, today.
    d_.Choose(f.UniPageControl1, 0);
    d_.ChooseKey(f.dbldivision, "");
    d_.Type(f.dtpinicio, Ddmmyyyy(hoy_.AddDays(desde)));
    d_.Click(f.UniSpeedButton1);
  }
  // Gives the listed orders as location/number in the query's order, or nothing when no search is
  // open. It walks the form's own query, so it goes back to the first row before returning.
  V Listed(Tfautorizacionordenesdecompras& f) {
    V out;
    auto& q = f.qryorden;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + "/" + q.FieldByName("tri_codigo").AsString());
    q.First();
    return out;
  }
  // Takes a decision on a row, counted from 0 in the list as it stands now. Messages are cleared
  // just before the click, so a test reads those of this decision alone. A refused order never
  // opens the process frame, hence the check before accepting.
  void Decide(Tfautorizacionordenesdecompras& f, ui::Button& button, int row = 0) {
    d_.Choose(f.UniPageControl1, 1);
    d_.ChooseRow(f.gridtransacciones, row);
    d_.Choose(f.UniPageControl1, 2);
    d_.ClearMessages();
    d_.Click(button);
    if (f.frameproceso.Visible()) d_.Click(f.frameproceso.btnAceptar);
  }
};

// Both entries open the same form class; the caption and the approve button tell the modes apart,
// while declining is offered in both.
TEST_F(OrderMonitorTest, EachMenuEntryOffersItsDecisions) {
  struct Case {
    const char *command, *caption;
    bool aprobar;
  } cases[] = {{"Ordenesdecompras3", "Autorización de ordenes de compras", true},
               {"Ordenesdecompras4", "Anulación de ordenes de compras", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto& f = Open(c.command);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.btnaprobar.Visible(), c.aprobar);
    EXPECT_TRUE(f.btndeclinar.Visible());
    d_.CloseForm(f);
  }
}

TEST_F(OrderMonitorTest, OnlyPendingUndecidedOrdersAreListedWithWhatOthersBringIn) {
  auto& f = Open("Ordenesdecompras3");
  EXPECT_EQ(f.dblcompania.KeyValue(), "01");
  EXPECT_EQ(f.dtpfin.Text(), Ddmmyyyy(hoy_));
  Search(f);
  EXPECT_EQ(Listed(f), (V{"01/1", "02/1", "02/5"}));
  d_.ChooseRow(f.gridtransacciones, 0);
  d_.Choose(f.UniPageControl1, 2);
  auto& l = f.qrydetalle;
  ASSERT_TRUE(l.Active());
  ASSERT_EQ(l.RecordCount(), 2);
  // A: 5 open at location 02 and 2 on the approved order; neither the
  // declined order nor any order numbered 1 (this one, and 02's) counts.
  EXPECT_DOUBLE_EQ(l.FieldByName("cantidad_ordenada").AsFloat(), 7);
  EXPECT_DOUBLE_EQ(l.FieldByName("ara_existencia").AsFloat(), 5);

  d_.Click(f.UniSpeedButton3);
  EXPECT_TRUE(f.pnlpendientes.Visible());
  V pendientes;
  // The query is read from where the form left it, on its first row. The rows split the 7 of the
  // line above by warehouse: 2 in 01 from the approved order, and 5 in 02 from 6 ordered less 1
  // received.
  for (auto& q = f.qryordenespendientes; !q.Eof(); q.Next())
    pendientes.push_back(q.FieldByName("alm_codigo").AsString() + ":" +
                         util::FormatFloat("0.##", q.FieldByName("dti_cantidad_pendiente").AsFloat()));
  EXPECT_EQ(pendientes, (V{"01:2", "02:5"}));
  d_.Click(f.btncerrar);
  EXPECT_FALSE(f.pnlpendientes.Visible());

  d_.Choose(f.UniPageControl1, 0);
  // The quotes and the condition must count as part of a supplier code. No order has such a
  // supplier, so the search ends with the message and no rows.
  d_.Type(f.editsup_codigo, "S1' or '1'='1");
  d_.ClearMessages();
  d_.Click(f.UniSpeedButton1);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});
}

TEST_F(OrderMonitorTest, ADeclineCancelsTheOpenQuantityAndTheListEmpties) {
  auto& f = Open("Ordenesdecompras4");
  Search(f);
  Decide(f, f.btndeclinar, 0);
  EXPECT_EQ(d_.MessageTexts(), V{"proceso terminado"});
  // State and authorisation are read as one text. A decline sets the flag to D and leaves the
  // state at P, so a pending state alone does not mean that an order is undecided.
  EXPECT_EQ(Q("select tri_estado || tri_ind_autorizada from orden_compra where loc_codigo = '01' and "
              "tri_codigo = 1"),
            "PD");
  EXPECT_DOUBLE_EQ(Num("select dti_cantidad_cancelada from orden_compra_detalle where loc_codigo = '01' and"
                       " tri_codigo = 1 and dti_item = 1"),
                   7);
  EXPECT_EQ(Q("select dti_estado from orden_compra_detalle where loc_codigo = '01' and tri_codigo = 1 and"
              " dti_item = 1"),
            "R");
  // No new search was made: the form refreshes its list after a decision. The next order therefore
  // moves up to row 0, which is why the following calls use the same row.
  EXPECT_EQ(Listed(f), (V{"02/1", "02/5"}));
  Decide(f, f.btndeclinar, 0);
  Decide(f, f.btndeclinar, 0);
  EXPECT_EQ(d_.MessageTexts(), (V{"proceso terminado"}));
}

// Checks the two moments at which another user's decision can come in between: before the button
// is pressed, and while the confirmation is open. The form must read the order's state again at
// both.
TEST_F(OrderMonitorTest, AnOrderDecidedElsewhereIsToldAndLeftAlone) {
  auto& f = Open("Ordenesdecompras3");
  Search(f);
  Exec(conn(),
       "update orden_compra set tri_estado = 'A', tri_ind_autorizada = 'S' where loc_codigo = '01' and"
       " tri_codigo = 1");
  Decide(f, f.btnaprobar, 0);
  EXPECT_EQ(d_.MessageTexts(), V{"revise estado de la trs"});
  EXPECT_FALSE(f.frameproceso.Visible());

  // Decided between the confirmation opening and its acceptance.
  d_.Choose(f.UniPageControl1, 1);
  // The refusal did not refresh the list, so row 0 is still 01/1 and row 1 is 02/1, the order
  // changed below.
  d_.ChooseRow(f.gridtransacciones, 1);
  d_.Choose(f.UniPageControl1, 2);
  d_.Click(f.btnaprobar);
  ASSERT_TRUE(f.frameproceso.Visible());
  Exec(conn(), "update orden_compra set tri_ind_autorizada = 'D' where loc_codigo = '02' and tri_codigo = 1");
  d_.ClearMessages();
  d_.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d_.MessageTexts(), V{"revise estado de la trs"});
  EXPECT_EQ(Q("select tri_estado || tri_ind_autorizada from orden_compra where loc_codigo = '02' and "
              "tri_codigo = 1"),
            "PD");
  // Neither refused attempt may leave an entry in the process log.
  EXPECT_EQ(Count("proceso_ejecutado where proceso in ('autorizacion', 'declinacion')"), 0);
}

}  // namespace
}  // namespace balemo::purchasingtest
