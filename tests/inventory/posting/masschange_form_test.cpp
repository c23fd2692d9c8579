// The cost and price change screens driven as a user would: the warehouse
// list and its pick list, the refusals before anything runs, the
// confirmation, a request approved through the monitor, and the price
// change's blinking one-shot confirmation.
#include "inventory/posting/masschange_fixture.h"
#include "inventory/posting/uajustedecosto.h"
#include "inventory/posting/uajustedeprecios.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"
#include "testkit/uidriver.h"

namespace balemo::postingtest {
namespace {

using inventory::Tfajustedecosto;
using inventory::Tfajustedeprecios;
using inventory::Tfautorizaciontransaccionesinventario;
using testkit::UiDriver;

// Adds a driven user session to the seeded data, with helpers that work on the controls both
// change screens share.
class MassChangeFormTest : public MassChangeTest {
 protected:
  // Picks the warehouse from the docked list into the grid.
  template <class F>
  void AddWarehouse(F& f, const std::string& code) {
    // The search moves the query's own cursor, and RecNo counts from 1 while grid rows count from
    // 0, hence the minus one. A code that is not listed records a failure but does not stop the
    // test.
    db::Query& q = f.framealmacen.qryConsulta;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("codigo").AsString() == code) {
        d.ChooseRow(f.framealmacen.UniDBGrid1, q.RecNo() - 1);
        d.Click(f.framealmacen.unibutton2);
        return;
      }
    ADD_FAILURE() << "warehouse not listed: " << code;
  }
  // Leaves the query past its last record. Each code is followed by a blank, so the expected text
  // ends in one too.
  static std::string Listed(db::Query& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("codigo").AsString() + " ";
    return out;
  }
  // Cells are addressed column first, then row: column 0 is the code and column 1 the name. The
  // empty slot comes out as ":|", which makes its presence visible in the comparison.
  static std::string Grid(const ui::StringGrid& g) {
    std::string out;
    for (int r = 0; r < g.RowCount(); ++r) out += g.Cell(0, r) + ":" + g.Cell(1, r) + "|";
    return out;
  }
  UiDriver d;
};

TEST_F(MassChangeFormTest, TheWarehouseListKeepsTheUsersWarehousesAndTheGridItsEmptySlot) {
  auto& f = d.Open<Tfajustedecosto>();
  EXPECT_EQ(f.Caption(), "Cambio de costos");
  EXPECT_TRUE(f.framealmacen.Visible());
  EXPECT_FALSE(f.framealmacen.unibutton1.Visible());
  EXPECT_EQ(Listed(f.framealmacen.qryConsulta), "01 02 03 ");
  AddWarehouse(f, "02");
  // The same warehouse may be chosen twice, and both rows stay. The cost run likewise writes one
  // document per listed row.
  AddWarehouse(f, "02");
  AddWarehouse(f, "01");
  EXPECT_TRUE(f.framealmacen.Visible());
  EXPECT_EQ(Grid(f.sgAlmacen), "02:Norte|02:Norte|01:Almacén Principal|:|");
  // A search after a choice still lists only the user's warehouses.
  d.Type(f.framealmacen.editbuscar, "0");
  d.PressKey(f.framealmacen.editbuscar, ui::VK_RETURN);
  EXPECT_EQ(Listed(f.framealmacen.qryConsulta), "01 02 03 ");
  // The delete icon removes the selected row; on the empty slot it does nothing.
  d.SelectCell(f.sgAlmacen, 0, 1);
  d.Click(f.UniButton1);
  EXPECT_EQ(Grid(f.sgAlmacen), "02:Norte|01:Almacén Principal|:|");
  // After the removal the grid has two warehouses, so row 2 is now the empty slot.
  d.SelectCell(f.sgAlmacen, 0, 2);
  d.Click(f.UniButton1);
  EXPECT_EQ(Grid(f.sgAlmacen), "02:Norte|01:Almacén Principal|:|");
}

TEST_F(MassChangeFormTest, BadInputIsRefusedBeforeAnythingRuns) {
  const std::string pegado(100000, 'x');  // quoted back by its first characters only
  // Each case has one fault, with the other fields acceptable. A percentage of -5 is refused even
  // beside a positive amount of 3, so the amount does not excuse it. "7 or 1=1" starts with a
  // digit, yet the whole text has to be a number. The long text is held in pegado, which must
  // outlive the table because the table keeps just its pointer.
  struct Case {
    const char *porciento, *monto, *tdo, *numero;
    bool almacen;
    const char* message;
  } cases[] = {
      {"0.00", "0.00", "", "", true, "monto o porciento incorrecto"},
      {"-5", "3", "", "", true, "monto o porciento incorrecto"},
      {"10", "0", "", "", false, "almacen no valido"},
      {"diez", "0", "", "", true, "valor no valido: diez"},
      {"10", "1,2,x", "", "", true, "valor no valido para Nuevo costo: 1,2,x"},
      {"10", pegado.c_str(), "", "", true,
       "valor no valido para Nuevo costo: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…"},
      {"10", "0", "CO", "7 or 1=1", true, "numero de compra no valido: 7 or 1=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new driver per case gives each one a fresh screen, so no warehouse or text is left from
    // the case before.
    UiDriver u;
    auto& f = u.Open<Tfajustedecosto>();
    if (c.almacen) {
      u.ChooseRow(f.framealmacen.UniDBGrid1, 0);
      u.Click(f.framealmacen.unibutton2);
    }
    u.Type(f.editporciento, c.porciento);
    u.Type(f.editmonto, c.monto);
    u.Type(f.edittdo_codigo, c.tdo);
    u.Type(f.editnumero, c.numero);
    // Typing may raise messages of its own. Clearing here ties the last message to the click on
    // the button.
    u.ClearMessages();
    u.Click(f.btnimprimir);
    EXPECT_EQ(u.LastMessage(), c.message);
    // A refusal at this stage leaves the panel usable, so the user can correct the field. A
    // failure after accepting keeps it disabled instead.
    EXPECT_FALSE(f.frameokcancel.Visible());
    EXPECT_TRUE(f.pnl.Enabled());
  }
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
}

TEST_F(MassChangeFormTest, ARequestFromTheScreenIsApprovedThroughTheMonitor) {
  auto& f = d.Open<Tfajustedecosto>();
  AddWarehouse(f, "01");
  d.Type(f.editporciento, "10");
  // Leaving the field is what triggers its formatting and lookups, so the checks on the shown text
  // come after it.
  d.Leave();
  EXPECT_EQ(f.editporciento.Text(), "10.00");
  d.Type(f.articulo.codigo, "zz");
  d.Leave();
  EXPECT_EQ(d.LastMessage(), "codigo no encontrado");
  // The lowercase code finds A, and the name must be that of type 01: the article A of type 02 is
  // called "Tornillo de activo".
  d.Type(f.articulo.codigo, "a");
  d.Leave();
  EXPECT_EQ(f.articulo.nombre.Text(), "Tornillo");

  // Without a concept account nothing is written and the panel stays disabled.
  d.Click(f.btnimprimir);
  EXPECT_TRUE(f.frameokcancel.Visible());
  EXPECT_FALSE(f.pnl.Enabled());
  EXPECT_EQ(f.frameokcancel.UniLabel1.Caption(),
            "Desea generar una solicitud según el criterio selecciondo?");
  d.Click(f.frameokcancel.btnAceptar);
  EXPECT_EQ(d.LastMessage(), "cuenta no valida");
  EXPECT_FALSE(f.pnl.Enabled());
  // After the failed accept, asking again and cancelling is what makes the panel usable.
  d.Click(f.btnimprimir);
  d.Click(f.frameokcancel.btnCancelar);
  EXPECT_TRUE(f.pnl.Enabled());

  // SC exists but has no account, so its name is shown while the hint stays empty. The hint shows
  // the concept's account, and 5-1-01 appears again in the accounting rows below.
  d.Type(f.editcdc_codigo, "SC");
  d.Leave();
  EXPECT_EQ(f.editconceptodc.Text(), "Sin cuenta");
  EXPECT_EQ(f.editcdc_codigo.Hint(), "");
  d.Type(f.editcdc_codigo, "aj");
  d.Leave();
  EXPECT_EQ(f.editconceptodc.Text(), "Ajuste de inventario");
  EXPECT_EQ(f.editcdc_codigo.Hint(), "5-1-01");
  d.ClearMessages();
  d.Click(f.btnimprimir);
  d.Click(f.frameokcancel.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"proceso terminado satisfactoriamente"});
  EXPECT_TRUE(f.pnl.Enabled());
  // The average cost of 9 plus 10 % is 9.9. With 10 units in stock the value rises by 10 x 0.9 =
  // 9, debited to the inventory account and credited to the concept's account. State P marks the
  // request as still pending.
  EXPECT_EQ(Documents(),
            "01/CC/1 alm 01 P S: Aumentar de Costos en un 10.00 %\n"
            "  A 9.9 < 9\n"
            "  1-1-03 D9 C0\n"
            "  5-1-01 D0 C9\n");

  // The request waits in the monitor's cost-change mode until approved.
  UiDriver s;
  Tfautorizaciontransaccionesinventario* monitor = nullptr;
  // The monitor is obtained, set to its kind and shown inside the second driver's session. The
  // kind is set before showing, and the pointer is used once Run has returned.
  s.Run([&] {
    monitor = &inventory::fautorizaciontransaccionesinventario();
    monitor->SetKind("ajustecosto");
    monitor->Show();
  });
  auto& mon = *monitor;
  const std::string hoy = m().GetFechaActual();
  // Both ends of the range are today, which is enough to list the request just written.
  s.Type(mon.dtpinicio, hoy);
  s.Type(mon.dtpfin, hoy);
  s.Click(mon.UniSpeedButton1);
  // Stops the test here if the request is not the one row listed, since approving makes no sense
  // without it.
  ASSERT_EQ(mon.qrytransaccion.RecordCount(), 1);
  s.Choose(mon.UniPageControl1, 2);
  s.Click(mon.btnaprobar);
  s.Click(mon.frameproceso.btnAceptar);
  EXPECT_EQ(s.MessageTexts().front(), "Proceso terminado");
  // Approval is what carries the requested 9.9 into the stock row, and the document's state goes
  // from P to A.
  EXPECT_DOUBLE_EQ(
      N("select ara_costo_promedio from articulos_almacen where alm_codigo = '01' and tpi_codigo = "
        "'01' and art_codigo = 'A'"),
      9.9);
  EXPECT_EQ(Q("select tri_estado from transacciones_inv"), "A");
}

TEST_F(MassChangeFormTest, ARunThatFindsNothingIsCancelledWithItsReason) {
  auto& f = d.Open<Tfajustedecosto>();
  AddWarehouse(f, "01");
  // Warehouse 01 holds A and could be served, but 03 holds just B. One warehouse with nothing
  // selected cancels the whole run, including what was done for 01.
  AddWarehouse(f, "03");
  d.Type(f.articulo.codigo, "A");
  d.Type(f.editcdc_codigo, "AJ");
  d.Type(f.editporciento, "10");
  d.Leave();
  d.ClearMessages();
  d.Click(f.btnimprimir);
  d.Click(f.frameokcancel.btnAceptar);
  EXPECT_EQ(d.MessageTexts(),
            (std::vector<std::string>{"no hay registros", "proceso cancelado: no hay registros"}));
  EXPECT_FALSE(f.pnl.Enabled());
  EXPECT_EQ(Documents(), "");
  // The number used for warehouse 01 is given back along with its document.
  EXPECT_EQ(Traces(), "0/0");
}

TEST_F(MassChangeFormTest, ThePriceChangeConfirmsOnceWithABlinkingWarning) {
  auto& f = d.Open<Tfajustedeprecios>();
  EXPECT_EQ(f.Caption(), "Cambio de precios");
  EXPECT_EQ(f.btnimprimir.Caption(), "Cambiar precio de venta");
  EXPECT_FALSE(f.memAdvertencia.Visible());
  // Index 0 prices over the cost, 1 changes the sale price and 2 the margin. The warning belongs
  // to index 0 alone, so it must disappear again when another choice is made.
  d.Choose(f.rgDestino, 0);
  EXPECT_EQ(f.btnimprimir.Caption(), "Cambiar precio sobre el costo");
  EXPECT_TRUE(f.memAdvertencia.Visible());
  d.Choose(f.rgDestino, 2);
  EXPECT_EQ(f.btnimprimir.Caption(), "Cambiar margen de venta");
  EXPECT_FALSE(f.memAdvertencia.Visible());
  d.Choose(f.rgDestino, 1);

  AddWarehouse(f, "01");
  AddWarehouse(f, "02");
  d.Type(f.articulo.codigo, "A");
  d.Type(f.editporciento, "10");
  d.Leave();
  d.Click(f.btnimprimir);
  EXPECT_TRUE(f.frameokcancel.Visible());
  EXPECT_FALSE(f.pnl.Enabled());
  EXPECT_EQ(f.lblconfirmar.Caption(), "Desea cambiar precio de venta según el criterio seleccionado?");
  EXPECT_TRUE(f.uTimer.Enabled());
  // Each tick flips the label, so two ticks bring it back. Driving the timer by hand keeps the
  // test independent of real time.
  d.Tick(f.uTimer);
  EXPECT_FALSE(f.UniLabel6.Visible());
  d.Tick(f.uTimer);
  EXPECT_TRUE(f.UniLabel6.Visible());
  // Cancelling must also stop the timer, and the price is still the seeded 100.
  d.Click(f.btnCancelar);
  EXPECT_FALSE(f.uTimer.Enabled());
  EXPECT_TRUE(f.pnl.Enabled());
  EXPECT_DOUBLE_EQ(Price("01", "A"), 100);

  d.ClearMessages();
  d.Click(f.btnimprimir);
  // Tag 0 means accepting will run the change. After a failed run it is 1, and accepting then
  // merely closes the confirmation.
  EXPECT_EQ(f.btnAceptar.Tag, 0);
  d.Click(f.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"proceso terminado satisfactoriamente"});
  EXPECT_FALSE(f.frameokcancel.Visible());
  // Two warehouses give two documents, but the article has one price, raised once: 110, not 121.
  EXPECT_NEAR(Price("01", "A"), 110, 1e-9);
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tdo_codigo = 'CP' and tri_estado = 'A'"), "2");
}

TEST_F(MassChangeFormTest, AFailedPriceRunLeavesTheConfirmationOnlyToClose) {
  auto& f = d.Open<Tfajustedeprecios>();
  d.Choose(f.rgDestino, 0);
  AddWarehouse(f, "01");
  AddWarehouse(f, "03");
  d.Type(f.articulo.codigo, "A");
  // The percentage is left untouched, so this run goes through the zero that the cost screen
  // refuses.
  d.Leave();
  // Over the cost a zero percentage is allowed; warehouse 03 holds no A.
  d.Click(f.btnimprimir);
  d.ClearMessages();
  d.Click(f.btnAceptar);
  EXPECT_EQ(d.MessageTexts(),
            (std::vector<std::string>{"no hay registros", "proceso cancelado: no hay registros"}));
  EXPECT_TRUE(f.frameokcancel.Visible());
  EXPECT_EQ(f.btnAceptar.Tag, 1);
  d.ClearMessages();
  // The second click must not run the change again: no message appears and the confirmation
  // closes, while the panel stays disabled.
  d.Click(f.btnAceptar);
  EXPECT_TRUE(d.MessageTexts().empty());
  EXPECT_FALSE(f.frameokcancel.Visible());
  EXPECT_FALSE(f.pnl.Enabled());
  // Warehouse 01 does hold A, so an unchanged price shows its part was undone too.
  EXPECT_DOUBLE_EQ(Price("01", "A"), 100);
  EXPECT_EQ(Traces(), "0/0");
}

TEST_F(MassChangeFormTest, APriceChangeLeavingNoPriceIsRefusedWhole) {
  // Lowering 100 by 150 % gives -50 and by 100 % gives 0, and both are refused because a price
  // must be above zero. The limit of 100,000 is itself out of range. A cost request, by contrast,
  // does accept a negative result.
  struct Case {
    int destino;
    const char *porciento, *message;
  } cases[] = {
      {1, "150",
       "proceso cancelado: el articulo A quedaria con precio -50.00: El valor debe ser mayor que cero"},
      {1, "100",
       "proceso cancelado: el articulo A quedaria con precio 0.00: El valor debe ser mayor que cero"},
      {1, "1e308", "valor no valido: 1e308"},
      {1, "100,000", "Valor fuera de rango: debe ser menor que 100,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.porciento);
    UiDriver u;
    auto& f = u.Open<Tfajustedeprecios>();
    u.Choose(f.rgDestino, c.destino);
    u.Choose(f.cbtipo, 1);  // "Disminuir"
    u.ChooseRow(f.framealmacen.UniDBGrid1, 0);
    u.Click(f.framealmacen.unibutton2);
    u.Type(f.articulo.codigo, "A");
    u.Type(f.editporciento, c.porciento);
    u.ClearMessages();
    u.Click(f.btnimprimir);
    // A refusal can come from the first button, before the confirmation opens, or from the run
    // itself. Accept is clicked just when there is something to accept.
    if (f.frameokcancel.Visible()) u.Click(f.btnAceptar);
    EXPECT_EQ(u.LastMessage(), c.message);
    EXPECT_DOUBLE_EQ(Price("01", "A"), 100);
    EXPECT_EQ(Q("select count(*) from transacciones_inv where tdo_codigo = 'CP'"), "0");
  }
}

}  // namespace
}  // namespace balemo::postingtest
