// The purchase return form driven as a buyer drives it: a purchase named by
// number or picked, a line lowered and another removed, the save, the
// reload, the return search, and the print.
#include <gtest/gtest.h>

#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "inventory/documents/documentsave.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/udevoluciondecompra.h"
#include "returnentry_fixture.h"
#include "testkit/reportcheck.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfdevoluciondecompra;
using V = std::vector<std::string>;

class ReturnFormTest : public ReturnEntryTest {
 protected:
  ReturnFormTest() { f_ = &d_.Open<Tfdevoluciondecompra>(); }
  // Typing alone loads nothing the tests could check. It is leaving the box that looks the
  // purchase up and fills the form, or refuses it with a message.
  void Purchase(const std::string& numero) {
    d_.Type(f_->editnumero_compra, numero);
    d_.Leave();
  }
  // Reads the grid as shown, top to bottom. The grid keeps a blank row after the last line, so
  // expected columns end in an empty text: two lines give three cells.
  V Column(int col) {
    V out;
    for (int r = 0; r < f_->sgdetalle.RowCount(); ++r) out.push_back(f_->sgdetalle.Cell(col, r));
    return out;
  }
  // Lowers the quantity of grid row `row` through double-click and "OK".
  void Lower(int row, const std::string& cantidad) {
    // The double-click takes the row's line into the edit boxes, and OK puts it back with the
    // typed quantity. Without the double-click OK has no article to work on and answers "producto
    // no valido".
    d_.SelectCell(f_->sgdetalle, 0, row);
    d_.DblClick(f_->sgdetalle);
    d_.Type(f_->editdti_cantidad, cantidad);
    d_.Click(f_->btnok);
  }
  // Searches a picker from the start of the year and puts it on the row of that location.
  template <class Frame>
  void Pick(Frame& fr, db::Query& q, const std::string& loc, int numero) {
    d_.Type(fr.dtpinicio, "01/01/2026");
    d_.Type(fr.dtpfin, Ddmmyyyy(hoy_));
    // The search button is btnbuscar where the frame has a member of that name and UniButton1
    // otherwise. The test depends on the template parameter, so the branch not taken is discarded
    // and need not compile for that frame.
    if constexpr (requires { fr.btnbuscar; })
      d_.Click(fr.btnbuscar);
    else
      d_.Click(fr.UniButton1);
    // Returning from inside the loop leaves the query on the matching row, which is the row the
    // frame's UniButton2 then takes. The location is compared as well because two locations hold
    // documents under the same number.
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("loc_codigo").AsString() == loc && q.FieldByName("tri_codigo").AsInteger() == numero)
        return;
    // FAIL() returns from this helper alone. The calling test goes on, already marked as failed,
    // with the query at its end.
    FAIL() << loc << "/" << numero << " is not listed";
  }
  Tfdevoluciondecompra* f_ = nullptr;
};

// The menu target must hand back the very form the fixture opened, not a second one, which is why
// addresses are compared. Registration comes first so that the command can be found.
TEST_F(ReturnFormTest, TheMenuOpensTheFormWithTheTypesOfTheParameters) {
  purchasing::RegisterPurchasingForms();
  const core::MenuCommand* cmd = core::FindMenuCommand("Devolucionesdecompras1");
  ASSERT_NE(cmd, nullptr);
  // An assertion and not an expectation, since the target is called on the next line and an empty
  // one could not be.
  ASSERT_TRUE(core::FindMenuTarget(cmd->target));
  d_.Run([&] { EXPECT_EQ(&core::FindMenuTarget(cmd->target)(), static_cast<ui::Form*>(f_)); });
  EXPECT_EQ(f_->Caption(), "Devolución de Compra");
  EXPECT_EQ(f_->ReturnType(), "DC");
  EXPECT_EQ(f_->PurchaseType(), "CO");
  EXPECT_TRUE(f_->aCxp);
  EXPECT_TRUE(f_->aEd);
  EXPECT_EQ(f_->UniButton9.Caption(), "Nueva Devolución");
}

TEST_F(ReturnFormTest, APurchaseLoadsWithItsLinesAndOnlyAPostedOneCanBeReturned) {
  Purchase("7");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCodigo), (V{"A", "B", ""}));
  // The two totals add up to the 1,180.00 expected in the total box: 1,062.00 + 118.00.
  EXPECT_EQ(Column(Tfdevoluciondecompra::kTotal), (V{"1,062.00", "118.00", ""}));
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCosto), (V{"118.00", "59.00", ""}));
  EXPECT_EQ(f_->editsuplidor.Text(), "Ferretería Ochoa");
  EXPECT_EQ(f_->edittri_referencia.Text(), "F-017");
  EXPECT_EQ(f_->editncfafectado.Text(), "B01000000100000007");
  EXPECT_EQ(f_->editalm_codigo.Text(), "01");
  EXPECT_EQ(f_->edittotal.Text(), "1,180.00");
  EXPECT_EQ(f_->dtptri_Fecha_recepcion.Text(), "02/03/2026");
  EXPECT_TRUE(f_->btngrabar.Enabled());

  // The status is changed behind the open form, so the form is cleared and the purchase typed
  // again to have it read anew.
  Exec(conn(), "update transacciones_inv set tri_estado = 'P' where loc_codigo = '01'");
  d_.Click(f_->UniButton9);
  Purchase("7");
  EXPECT_EQ(d_.MessageTexts(), V{"status no valido"});
  // ReturnLines leaves out the grid's blank last row: two lines here, where a grid column has
  // three cells.
  EXPECT_EQ(f_->ReturnLines().size(), 2u) << "the purchase is shown";
  EXPECT_FALSE(f_->btngrabar.Enabled());
  // A refused purchase leaves saving disabled. Starting a new return has to enable it again, or
  // the form would stay unusable until reopened.
  d_.Click(f_->UniButton9);
  EXPECT_TRUE(f_->btngrabar.Enabled());
  EXPECT_TRUE(f_->ReturnLines().empty());

  // Both must leave an empty form and a single message. "7x" begins with a number that exists, so
  // a reading that stopped at the first letter would show purchase 7 and fail the check on the
  // lines.
  for (const char* typed : {"8", "7x"}) {
    SCOPED_TRACE(typed);
    d_.ClearMessages();
    Purchase(typed);
    EXPECT_EQ(d_.Messages().size(), 1u);
    EXPECT_EQ(f_->editnumero_compra.Text(), "");
    EXPECT_TRUE(f_->ReturnLines().empty());
  }
}

TEST_F(ReturnFormTest, ThePickedPurchaseIsTheOneLoadedAndOneOfAnotherLocationIsRefused) {
  d_.Click(f_->UniButton1);
  EXPECT_TRUE(f_->frametrs.Visible());
  // Both locations have a purchase 7. Choosing the one of location 02 must not end in loading the
  // form's own number 7.
  Pick(f_->frametrs, f_->frametrs.qrytransacciones, "02", 7);
  // Messages pile up until cleared, so whatever opening and searching said is dropped to check the
  // choice alone.
  d_.ClearMessages();
  d_.Click(f_->frametrs.UniButton2);
  EXPECT_EQ(d_.MessageTexts(), V{"la compra elegida es de otra localidad"});
  EXPECT_TRUE(f_->ReturnLines().empty()) << "location 01's purchase 7 is not taken in its place";
  EXPECT_EQ(f_->editnumero_compra.Text(), "");

  d_.Click(f_->UniButton1);
  Pick(f_->frametrs, f_->frametrs.qrytransacciones, "01", 7);
  d_.ClearMessages();
  d_.Click(f_->frametrs.UniButton2);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_FALSE(f_->frametrs.Visible());
  EXPECT_EQ(f_->editnumero_compra.Text(), "7");
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCodigo), (V{"A", "B", ""}));
}

TEST_F(ReturnFormTest, ALoweredLineAndARemovedOneAreSavedAndReloaded) {
  Purchase("7");
  Lower(0, "3");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCantidad), (V{"3.00", "2.00", ""}));
  // Lowering recomputes the line: 3 units come to 318.60, that is 106.20 a unit and not the 118.00
  // of the cost column. The form's total follows, 318.60 + 118.00 = 436.60.
  EXPECT_EQ(Column(Tfdevoluciondecompra::kTotal), (V{"318.60", "118.00", ""}));
  EXPECT_EQ(f_->edittotal.Text(), "436.60");
  // The button removes the line of the selected row, here index 1, article B.
  d_.SelectCell(f_->sgdetalle, 0, 1);
  d_.Click(f_->UniButton11);
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCodigo), (V{"A", ""}));
  EXPECT_EQ(f_->edittotal.Text(), "318.60");
  d_.Type(f_->editncf, "B0200000005");
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  // The eleven typed characters are stored with eight zeros in front, nineteen in all. The amount
  // is turned into text by the database, which drops the last zero of 318.60.
  EXPECT_EQ(Text("select tri_costo_neto || '/' || tri_ncf from devolucion_compra"),
            "318.6/00000000B0200000005");

  // The saved return's purchase is not changed by typing another number.
  Purchase("9");
  EXPECT_EQ(f_->ReturnLines().size(), 1u);

  // The form is emptied before the return is loaded, so the values checked below come from the
  // database and not from what was still on screen.
  d_.Click(f_->UniButton9);
  EXPECT_TRUE(f_->ReturnLines().empty());
  d_.Type(f_->edittri_codigo, "1");
  d_.Leave();
  EXPECT_EQ(f_->editnumero_compra.Text(), "7");
  EXPECT_EQ(f_->editsup_codigo.Text(), "S1");
  EXPECT_EQ(f_->editncf.Text(), "00000000B0200000005");
  // The reload shows the one line that was saved, not the two lines of purchase 7.
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCantidad), (V{"3.00", ""}));
  EXPECT_EQ(f_->edittotal.Text(), "318.60");
  EXPECT_EQ(f_->editestado.Text(), "Pendiente");

  // Once approved it is looked at, not saved.
  Exec(conn(), "update devolucion_compra set tri_estado = 'A'");
  d_.Type(f_->edittri_codigo, "1");
  d_.Leave();
  EXPECT_EQ(f_->editestado.Text(), "Actualizada");
  EXPECT_FALSE(f_->btngrabar.Enabled());
}

TEST_F(ReturnFormTest, OkWithoutALineTakenBackAddsNothing) {
  Purchase("7");
  d_.ClearMessages();
  // A quantity is typed with no line double-clicked first, so there is no article for OK to add
  // and the purchase's two lines stay as they were.
  d_.Type(f_->editdti_cantidad, "5");
  d_.Click(f_->btnok);
  EXPECT_EQ(d_.MessageTexts(), V{"producto no valido"});
  EXPECT_EQ(f_->ReturnLines().size(), 2u);
}

TEST_F(ReturnFormTest, TheSaveTellsWhatStopsIt) {
  // One unit of each is less than the return asks for, as the purchase loads with its full
  // quantities. Both short articles are named in a single message.
  Exec(conn(), "update articulos_almacen set ara_existencia = 1 where art_codigo in ('A', 'B')");
  Purchase("7");
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.LastMessage(), "no hay existencia: , A, B");
  // Twenty digits are one more than the nineteen characters of the stored form, "X" is far too
  // short, and the last begins like an NCF but carries a quote.
  for (const std::string& malformed : {std::string(20, '1'), std::string("X"), std::string("B01' or 1=1")}) {
    SCOPED_TRACE(malformed);
    // Left by the user, the box refuses it and is emptied.
    d_.ClearMessages();
    d_.Type(f_->editncf, malformed);
    d_.Leave();
    EXPECT_EQ(d_.MessageTexts(), V{"NCF no valido"}) << "at the box";
    EXPECT_EQ(f_->editncf.Text(), "");
    // Set as a paste would, the save refuses it and writes nothing.
    d_.Run([&] { f_->editncf.SetText(malformed); });
    // The stock is still short at this point, so the message checked next also shows that the
    // stock refusal does not have the last word when the NCF is malformed.
    d_.Click(f_->btngrabar);
    EXPECT_EQ(d_.LastMessage(), "NCF no valido") << "at the save";
    // An empty number box means that the refused save gave the return no number.
    EXPECT_EQ(f_->edittri_codigo.Text(), "");
    EXPECT_EQ(Count("devolucion_compra"), 0);
  }
}

TEST_F(ReturnFormTest, AReturnWithEveryLineRemovedIsRefused) {
  Purchase("7");
  // Row 0 is taken twice because the second line moves up once the first is removed.
  for (int i = 0; i < 2; ++i) {
    d_.SelectCell(f_->sgdetalle, 0, 0);
    d_.Click(f_->UniButton11);
  }
  ASSERT_TRUE(f_->ReturnLines().empty());
  d_.ClearMessages();
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.MessageTexts(), V{inventory::kNoLinesMessage});
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
  // Counts cannot be negative, so a sum of 0 means that neither a return nor an audit row was
  // written.
  EXPECT_EQ(Count("devolucion_compra") + Count("proceso_ejecutado"), 0);
}

// The purchase's rate of four decimals is the return's, and its breakdown is
// valued at it: its 1,280.00 on each side at 58.4575 is 74,825.60, not
// 74,828.80 at 58.46.
TEST_F(ReturnFormTest, TheReturnTakesThePurchasesRateWithItsDecimalsIntoItsBreakdown) {
  // Set before the purchase is typed, because the form takes the rate over when it loads the
  // purchase.
  Exec(conn(), "update transacciones_inv set mon_codigo = 'USD', mon_tasa = 58.4575 where loc_codigo = '01'");
  Purchase("7");
  EXPECT_EQ(f_->editmon_tasa.Text(), "58.4575");
  d_.Type(f_->editncf, "B0200000005");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select mon_tasa from devolucion_compra"), 58.4575, 1e-9);
  const double neto = Num("select tri_costo_neto from devolucion_compra");
  ASSERT_NEAR(neto, 1180, 1e-9);
  // The tolerance allows a cent of rounding. A rate cut to 58.46 would be 3.20 away and fail.
  EXPECT_NEAR(Num("select sum(tdc_debito) from devolucion_compra_detalle_cont"), 74825.60, 0.011);
  EXPECT_NEAR(Num("select sum(tdc_credito) from devolucion_compra_detalle_cont"), 74825.60, 0.011);
  // Reloaded and saved again, the rate stays.
  d_.Click(f_->UniButton9);
  d_.Type(f_->edittri_codigo, "1");
  d_.Leave();
  EXPECT_EQ(f_->editmon_tasa.Text(), "58.4575");
  // This save stores the rate the form got from the reload, so a box that held fewer decimals than
  // the table would show up here as a changed rate.
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select mon_tasa from devolucion_compra"), 58.4575, 1e-9);
}

TEST_F(ReturnFormTest, TheReturnSearchLoadsTheChosenReturnAndIgnoresTypedQuotes) {
  Purchase("7");
  // Lowered to 1 so that the saved return can be told from the purchase when it is loaded at the
  // end.
  Lower(0, "1");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(f_->edittri_codigo.Text(), "1");
  // A return of location 02 under the same number.
  Exec(
      conn(),
      "insert into devolucion_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, sup_codigo, "
      "tri_estado) select '01', '02', 'DC', 1, tri_fecha, 'S2', 'P' from devolucion_compra");
  d_.Click(f_->UniButton9);
  d_.Click(f_->UniButton4);
  auto& fr = f_->framedevoluciones;
  EXPECT_TRUE(fr.Visible());
  // The search filters by the supplier code in the box's hint. Taken as a plain value this text
  // matches no supplier, whereas pasted into the query it would match all rows.
  d_.Run([&] {
    fr.editsuplidor.SetText("x");
    fr.editsuplidor.SetHint("S1' or '1'='1");
  });
  d_.ClearMessages();
  d_.Click(fr.UniButton1);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});
  // The filter is emptied again, or the picks below would have no rows to choose from.
  d_.Run([&] {
    fr.editsuplidor.SetText("");
    fr.editsuplidor.SetHint("");
  });

  Pick(fr, fr.qrydevoluciones, "02", 1);
  d_.ClearMessages();
  d_.Click(fr.UniButton2);
  EXPECT_EQ(d_.MessageTexts(), V{"la devolucion elegida es de otra localidad"});
  EXPECT_TRUE(f_->ReturnLines().empty());

  d_.Click(f_->UniButton4);
  Pick(fr, fr.qrydevoluciones, "01", 1);
  d_.ClearMessages();
  d_.Click(fr.UniButton2);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  EXPECT_EQ(Column(Tfdevoluciondecompra::kCantidad), (V{"1.00", "2.00", ""}));
}

TEST_F(ReturnFormTest, PrintsTheSavedReturnButNotAnAnnulledOne) {
  Purchase("7");
  Lower(0, "2");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(f_->edittri_codigo.Text(), "1");
  d_.ClearMessages();
  d_.Click(f_->btnimprimir);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_TRUE(f_->ppReport1);
  EXPECT_DOUBLE_EQ(f_->ppReport1->page.height, report::Inches(5.5));
  EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
  // Every text in its box and the rows apart, with values as long as their columns hold too.
  EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), V{});
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'impresion'"), 0) << "printing is not audited";

  // The form stays open between the prints, so the taller page shows that the format is read again
  // at the time of printing.
  Exec(conn(), "update tipos_documentos set tdo_formato_impresion = 'C' where tdo_codigo = 'DC'");
  d_.Click(f_->btnimprimir);
  EXPECT_DOUBLE_EQ(f_->ppReport1->page.height, report::Inches(11));
  // The form still shows the return as it was saved. The refusal therefore depends on the stored
  // status at the click, not on the one loaded earlier.
  Exec(conn(), "update devolucion_compra set tri_estado = 'R'");
  d_.ClearMessages();
  d_.Click(f_->btnimprimir);
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion anulada"});
  EXPECT_EQ(d_.Focused(), &f_->edittri_codigo);
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
}

}  // namespace
}  // namespace balemo::purchasingtest
