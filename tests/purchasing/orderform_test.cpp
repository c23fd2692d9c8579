// The purchase order form driven as a buyer drives it: supplier and
// condition, lines priced with discount and ITBIS, the open-orders question,
// save, reload and save again, a line removed, an order decided meanwhile,
// and the print with its refusals.
#include <gtest/gtest.h>

#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "inventory/documents/documentsave.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/uordenesdecompras.h"
#include "purchasing/ureporteordenesdecompras.h"
#include "purchasing_fixture.h"
#include "testkit/articlepick.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfordenesdecompras;
using V = std::vector<std::string>;

// Fixture with an open order form, driven through its boxes and buttons. The helpers follow a
// buyer's steps, Header first and then AddLine, and the import tests further down build on them.
class OrderFormTest : public PurchasingTest {
 protected:
  OrderFormTest() {
    // Fiscal receipts are switched on for the location before the form opens. Without them no
    // ITBIS is taken out of the prices, as the pricing test shows.
    m().gb_ind_ncf = true;
    f_ = &d_.Open<Tfordenesdecompras>();
  }
  // Leaving the supplier box sets off its lookup. The payment condition's code and name are
  // instead put straight into their boxes.
  void Header(const std::string& sup = "S1") {
    d_.Type(f_->editsup_codigo, sup);
    d_.Leave();
    d_.Run([&] {
      f_->editcpa_codigo.SetText("CON");
      f_->editCondicionPago.SetText("Contado");
    });
  }
  // Fills the item row and adds it to the grid. Moving on from the article box can raise the
  // open-orders question, so a test that expects it must set the answer beforehand. The discount
  // is typed each time because the form keeps the last one.
  void AddLine(const std::string& art, const std::string& cantidad, const std::string& costo,
               const std::string& descuento = "0") {
    d_.Type(f_->editart_codigo, art);
    d_.Type(f_->editdti_cantidad, cantidad);
    d_.Type(f_->editdti_costo, costo);
    d_.Type(f_->editdti_descuento, descuento);
    d_.Click(f_->btnok);
  }
  // The order is read when the number box is left, not while it is typed.
  void Load(const std::string& numero) {
    d_.Type(f_->edittri_codigo, numero);
    d_.Leave();
  }
  // Reads a grid column from top to bottom, including the blank row that follows the lines. That
  // row is the empty text at the end of the expected lists.
  V Column(int col) {
    V out;
    for (int r = 0; r < f_->sgdetalle.RowCount(); ++r) out.push_back(f_->sgdetalle.Cell(col, r));
    return out;
  }
  Tfordenesdecompras* f_ = nullptr;
};

TEST_F(OrderFormTest, TheMenuOpensTheOrderFormAndTheReport) {
  purchasing::RegisterPurchasingForms();
  struct Case {
    const char* command;
    bool (*is)(ui::Form&);
  } cases[] = {
      {"Ordenesdecompras1", [](ui::Form& f) { return dynamic_cast<Tfordenesdecompras*>(&f) != nullptr; }},
      {"Requisiciones2",
       [](ui::Form& f) { return dynamic_cast<purchasing::Tfreporteordenesdecompras*>(&f) != nullptr; }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const core::MenuCommand* cmd = core::FindMenuCommand(c.command);
    ASSERT_NE(cmd, nullptr);
    // The target is checked before the next line calls it, so a command without a registered form
    // fails here with its name in the trace.
    ASSERT_TRUE(core::FindMenuTarget(cmd->target));
    d_.Run([&] { EXPECT_TRUE(c.is(core::FindMenuTarget(cmd->target)())); });
  }
  // The order and requisition types come from the company's parameters and types.
  EXPECT_EQ(f_->OrderType(), "OC");
  EXPECT_EQ(f_->editrequisicion.Hint(), "RM");
  EXPECT_EQ(f_->Caption(), "Ordenes de compras");
}

// The article's ITBIS rate and flag come with a picked code as with a typed one.
TEST_F(OrderFormTest, APickedArticleCompletesTheLineAsTheTypedCodeDoes) {
  // Index 0 holds the typed run and index 1 the picked one. The item row is compared as well as
  // the finished line, so a box that the picker leaves unfilled shows up even when the grid looks
  // right.
  std::map<std::string, std::string> itemRow[2];
  V line[2];
  for (int picked = 0; picked < 2; ++picked) {
    SCOPED_TRACE(picked ? "picked" : "typed");
    d_.Click(f_->UniButton9);
    Header("S1");
    testkit::EnterArticle(d_, f_->editart_codigo, f_->btnarticulo, f_->framearticulo, "A", picked);
    // Taken before quantity and cost are typed, so it holds what the article lookup filled in.
    itemRow[picked] = testkit::EditBoxes(*f_);
    d_.Type(f_->editdti_cantidad, "10");
    d_.Type(f_->editdti_costo, "118");
    d_.Click(f_->btnok);
    ASSERT_EQ(f_->PurchaseLines().size(), 1u);
    for (int c = 0; c < f_->sgdetalle.ColCount(); ++c) line[picked].push_back(f_->sgdetalle.Cell(c, 0));
  }
  EXPECT_EQ(itemRow[1], itemRow[0]);
  EXPECT_EQ(line[1], line[0]);
  // 10 x 118 is 1,180 with the tax inside; at 18 % the net is 1,180 / 1.18 = 1,000, which leaves
  // 180.
  EXPECT_EQ(f_->edititbis.Text(), "180.00") << "ITBIS inside 1,180";
}

TEST_F(OrderFormTest, LinesArePricedByTheSupplierAndTheLocation) {
  struct Case {
    const char* name;
    const char* sup;
    bool fiscal;
    const char* costo;
    const char* descuento;
    V row;  // quantity, cost, discount, total, ITBIS, unit cost before ITBIS
  } cases[] = {
      {"prices with ITBIS inside", "S1", true, "118", "0",
       V{"1.00", "118.00", "0.00", "118.00", "18.00", "100.00"}},
      {"supplier without ITBIS", "S2", true, "118", "0",
       V{"1.00", "118.00", "0.00", "118.00", "0.00", "118.00"}},
      {"location without fiscal receipts", "S1", false, "118", "0",
       V{"1.00", "118.00", "0.00", "118.00", "0.00", "118.00"}},
      {"discount", "S2", true, "50", "10", V{"1.00", "50.00", "10.00", "45.00", "0.00", "50.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is set before the form is cleared, so the new order starts under it. Clearing also
    // drops the line of the case before, which the count of one line relies on.
    m().gb_ind_ncf = c.fiscal;
    d_.Click(f_->UniButton9);
    Header(c.sup);
    AddLine("A", "1", c.costo, c.descuento);
    ASSERT_EQ(f_->OrderLines().size(), 1u);
    using C = Tfordenesdecompras::Column;
    V row;
    for (int col : {C::kCantidad, C::kCosto, C::kDescuento, C::kTotal, C::kItbis, C::kCostoUnitario})
      row.push_back(f_->sgdetalle.Cell(col, 0));
    EXPECT_EQ(row, c.row);
    // The taxable mark stays S even in the cases where no ITBIS is charged, so it must not be read
    // as a sign that the line carries tax.
    EXPECT_EQ(f_->sgdetalle.Cell(C::kGravado, 0), "S") << "carried from the article";
    EXPECT_EQ(f_->edittotal.Text(), c.row[3]);
    EXPECT_EQ(f_->editdti_descuento.Text(), std::string(c.descuento) == "0" ? "0.00" : "10.00")
        << "the discount stays for the next line";
  }
}

TEST_F(OrderFormTest, OpenOrdersOfTheArticleAreAskedAboutOnlyOnANewOrder) {
  // Has 3 of A open, 5 ordered less 2 received. It belongs to another location, and the question
  // must come up all the same.
  AddOrder(
      {.loc = "02", .numero = 9, .dias = -3, .estado = "A", .autorizada = "S", .lines = {{"A", 5, 10, 2}}});
  AddOrder({.loc = "01", .numero = 8, .dias = -3, .autorizada = "D", .lines = {{"B", 5, 10}}});
  Exec(conn(),
       "update orden_compra_detalle set dti_cantidad_cancelada = 5, dti_estado = 'R' where tri_codigo = 8");
  Header();
  // B's only order was declined: nothing open, nothing asked.
  d_.Type(f_->editart_codigo, "B");
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_EQ(f_->editart_descripcion.Text(), "Tuerca T-2");

  // The answer is set before the box is left, since the question comes up during that step. A No
  // keeps the typed code but fills in neither description, unit nor cost, so the row is not ready
  // to be added.
  d_.Answer(ui::mrNo);
  d_.Type(f_->editart_codigo, "A");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), V{"hay ordenes pendientes"});
  EXPECT_EQ(f_->editart_codigo.Text(), "A") << "the code stays";
  EXPECT_EQ(f_->editart_descripcion.Text(), "");
  EXPECT_EQ(f_->editunm_codigo.Text(), "");
  EXPECT_EQ(f_->editdti_costo.Text(), "0.00");

  d_.ClearMessages();
  d_.Answer(ui::mrYes);
  AddLine("A", "2", "10");
  EXPECT_EQ(d_.MessageTexts(), V{"hay ordenes pendientes"});
  ASSERT_EQ(f_->OrderLines().size(), 1u);
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");

  // The saved order is being changed: no question.
  d_.ClearMessages();
  // A still has its 3 open on the other order, so the silence comes from the order being saved
  // already. The same article may also stand on two lines.
  AddLine("A", "1", "10");
  EXPECT_EQ(d_.MessageTexts(), V{});
  EXPECT_EQ(f_->OrderLines().size(), 2u);
}

TEST_F(OrderFormTest, ASavedOrderReloadsAsSavedAndSavesAgainUnchanged) {
  Header();
  d_.Type(f_->edittri_fecha_estimada_entrega, "20/03/2026");
  d_.Type(f_->edittri_concepto, "Reposición");
  AddLine("A", "3", "10", "10");
  AddLine("B", "2", "118");
  const std::string subtotal = f_->editsubtotal.Text(), itbis = f_->edititbis.Text(),
                    total = f_->edittotal.Text();
  EXPECT_EQ(subtotal, "222.88");  // 3 x 8.4746 less 10 % plus 2 x 100
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  // Joins the columns of all stored lines, header amounts included, into one text. Two snapshots
  // are equal only if no value changed, and sorting by item keeps the comparison steady.
  auto snapshot = [&] {
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_item, art_codigo, art_descripcion, unm_codigo, dti_cantidad, dti_costo_digitado,"
        " dti_costo_unitario, dti_costo_total, dti_descuento, dti_monto_descuento, dti_monto_itbis,"
        " dti_costo_neto, tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto,"
        " tri_fecha_estimada_entrega, tri_concepto, sup_codigo, cpa_codigo, alm_codigo"
        " from vieworden_compra_detalle order by dti_item");
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) s += q.Fields(i).AsString() + "|";
    return s;
  };
  const std::string saved = snapshot();
  // Makes sure that the snapshot holds real data, description and unit included. Two empty texts
  // would also compare as equal further down.
  EXPECT_NE(saved.find("Tornillo T-1|UND|"), std::string::npos) << saved;

  // The form is emptied first, so what is checked after loading comes from the database and not
  // from what was left on the screen.
  d_.Click(f_->UniButton9);
  EXPECT_EQ(f_->edittotal.Text(), "0.00");
  Load("1");
  EXPECT_EQ(f_->editsuplidor.Text(), "Ferretería Ochoa");
  EXPECT_EQ(f_->editCondicionPago.Text(), "Contado");
  EXPECT_EQ(f_->edittri_fecha_estimada_entrega.Text(), "20/03/2026");
  EXPECT_EQ(f_->editestado.Text(), "Pendiente");
  EXPECT_TRUE(f_->btngrabar.Enabled());
  EXPECT_EQ(f_->editsubtotal.Text(), subtotal);
  EXPECT_EQ(f_->edititbis.Text(), itbis);
  EXPECT_EQ(f_->edittotal.Text(), total);
  EXPECT_EQ(Column(Tfordenesdecompras::kDescuento), (V{"10.00", "0.00", ""}));
  // Saving a reloaded order works from stored and displayed values. If a rounded one were used in
  // the calculation again, the amounts would drift and the snapshots would differ.
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(snapshot(), saved);

  // Another number of this location and type only.
  d_.ClearMessages();
  Load("2");
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion no encontrada"});
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
}

// Runs once with nothing received and once with goods received on the line to be removed. The grid
// lets the line go in both cases; the check comes when the order is saved.
TEST_F(OrderFormTest, RemovingTheMiddleLineOfThree) {
  for (bool received : {false, true}) {
    SCOPED_TRACE(received);
    // The number sequence is emptied along with the orders, so the second pass gets number 1
    // again, as checked after saving.
    Exec(conn(),
         "delete from orden_compra; delete from orden_compra_detalle; delete from secuencia_documentos_loc;");
    d_.Click(f_->UniButton9);
    Header();
    d_.Answer(ui::mrYes);
    AddLine("A", "1", "10");
    AddLine("B", "2", "20");
    AddLine("C", "3", "30");
    d_.Click(f_->btngrabar);
    ASSERT_EQ(f_->edittri_codigo.Text(), "1");
    // Written straight to the table after the save, so the open form does not know of it. The save
    // must therefore look at the stored quantity.
    if (received)
      Exec(conn(), "update orden_compra_detalle set dti_cantidad_recibida = 2 where dti_item = 2");
    d_.SelectCell(f_->sgdetalle, 0, 1);
    d_.Click(f_->UniButton11);
    EXPECT_EQ(Column(0), (V{"A", "C", ""}));
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
    std::string stored;
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_item, art_codigo, dti_cantidad_recibida from orden_compra_detalle order by dti_item");
    for (q.Open(); !q.Eof(); q.Next())
      stored += (stored.empty() ? "" : ",") + q.Fields(0).AsString() + q.Fields(1).AsString() +
                std::to_string(q.Fields(2).AsInteger());
    if (received) {
      EXPECT_NE(d_.LastMessage().find("tiene cantidad recibida"), std::string::npos) << d_.LastMessage();
      // Each entry is item, article and received quantity. The refused save leaves all three
      // stored lines as they were.
      EXPECT_EQ(stored, "1A0,2B2,3C0");
    } else {
      EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
      // The remaining lines are numbered again without a gap: C moves from item 3 to item 2.
      EXPECT_EQ(stored, "1A0,2C0");
    }
  }
}

TEST_F(OrderFormTest, DecidedOrdersAreNotSavedOver) {
  Header();
  AddLine("A", "1", "10");
  d_.Click(f_->btngrabar);
  // Decided by a supervisor while still open here.
  Exec(conn(), "update orden_compra set tri_estado = 'A', tri_ind_autorizada = 'S'");
  AddLine("B", "1", "10");
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.LastMessage(), "stop. verifique status trs");
  // The added B must not reach the table: one line is stored, the A from before the decision.
  EXPECT_EQ(Count("orden_compra_detalle"), 1);

  // A declined order still shows as Pendiente, because the status text follows the state and not
  // the authorisation. What allows saving is the flag N, and what ticks the box is S.
  struct Case {
    const char *estado, *autorizada, *status;
  } cases[] = {{"A", "S", "Actualizada"}, {"P", "D", "Pendiente"}, {"P", "N", "Pendiente"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autorizada);
    Exec(conn(), std::string("update orden_compra set tri_estado = '") + c.estado +
                     "', tri_ind_autorizada = '" + c.autorizada + "'");
    d_.Click(f_->UniButton9);
    Load("1");
    EXPECT_EQ(f_->editestado.Text(), c.status);
    EXPECT_EQ(f_->btngrabar.Enabled(), std::string(c.autorizada) == "N");
    EXPECT_EQ(f_->cbautorizada.Checked(), std::string(c.autorizada) == "S");
  }
}

TEST_F(OrderFormTest, TypedNumbersAndDatesThatAreNoneAreRefused) {
  Header();
  AddLine("A", "1", "10");
  struct Case {
    ui::Edit* box;
    const char* typed;
    const char* message;
  } cases[] = {
      {&f_->edittri_fecha_estimada_entrega, "mañana", "fecha estimada de entrega no valida"},
      {&f_->edittri_fecha_estimada_entrega, "'; drop table orden_compra; --",
       "fecha estimada de entrega no valida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d_.Type(*c.box, c.typed);
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
    EXPECT_EQ(d_.MessageTexts(), V{c.message});
    // The date is checked before anything is written, so a refused save leaves no header behind.
    EXPECT_EQ(Count("orden_compra"), 0);
  }
  // None of these is a whole number. The form answers as it does for a number that has no order,
  // and the text must not run as part of a query.
  for (const char* typed : {"1'", "x or 1=1", "1; delete from orden_compra"}) {
    SCOPED_TRACE(typed);
    d_.ClearMessages();
    Load(typed);
    EXPECT_EQ(d_.MessageTexts(), V{"transaccion no encontrada"});
  }
}

// An order without lines is refused and takes no number; one whose every
// line was removed keeps the lines it had.
TEST_F(OrderFormTest, AnOrderWithoutLinesIsRefused) {
  Header();
  d_.ClearMessages();
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.MessageTexts(), V{inventory::kNoLinesMessage});
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
  // Counts cannot be negative, so a sum of 0 means that both the orders and the process log are
  // empty.
  EXPECT_EQ(Count("orden_compra") + Count("proceso_ejecutado"), 0);
  AddLine("A", "1", "10");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  d_.SelectCell(f_->sgdetalle, 0, 0);
  d_.Click(f_->UniButton11);
  ASSERT_TRUE(f_->PurchaseLines().empty());
  d_.ClearMessages();
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.MessageTexts(), V{inventory::kNoLinesMessage});
  // The save is refused before the stored lines are replaced, so the line removed on the screen is
  // still in the table.
  EXPECT_EQ(Count("orden_compra_detalle"), 1);
}

// The rate is stored with its decimals and shown back with them.
TEST_F(OrderFormTest, TheExchangeRateKeepsItsDecimalsThroughAReload) {
  Header();
  d_.Type(f_->editmon_codigo, "USD");
  d_.Type(f_->editmon_tasa, "58.4575");
  AddLine("A", "1", "10");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  d_.Click(f_->UniButton9);
  Load("1");
  EXPECT_EQ(f_->editmon_tasa.Text(), "58.4575");
  d_.Click(f_->btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select mon_tasa from orden_compra"), 58.4575, 1e-9);
}

TEST_F(OrderFormTest, PrintsTheSavedOrderAndRefusesAnUnauthorisedOne) {
  Header();
  AddLine("A", "3", "10", "10");
  d_.Click(f_->btngrabar);
  d_.ClearMessages();
  d_.Click(f_->UniButton8);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_TRUE(f_->ppReport1);
  EXPECT_DOUBLE_EQ(f_->ppReport1->page.height, report::Inches(5.5));
  // The unit cost needs four decimals: 10 / 1.18 is 8.4746 before ITBIS.
  EXPECT_EQ(f_->ppReport1->Find("dti_costo_unitario").mask, "###,##0.0000");
  EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
  // Every text in its box and the rows apart, with values as long as their columns hold too.
  EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), V{});

  // Changes the document type, not the order. The order that has just printed is now refused until
  // it is authorised, and format C then gives a page 11 inches high instead of 5.5.
  Exec(conn(),
       "update tipos_documentos set tdo_requiere_autorizacion = 'S', tdo_formato_impresion = 'C'"
       " where tdo_codigo = 'OC'");
  d_.ClearMessages();
  d_.Click(f_->UniButton8);
  EXPECT_EQ(d_.MessageTexts(), V{"transaccion no autorizada"});
  EXPECT_EQ(d_.Focused(), &f_->edittri_codigo);
  Exec(conn(), "update orden_compra set tri_estado = 'A', tri_ind_autorizada = 'S'");
  d_.ClearMessages();
  d_.Click(f_->UniButton8);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_DOUBLE_EQ(f_->ppReport1->page.height, report::Inches(11));
  // The authorisation flag is still S here, so state R alone is enough to stop the print.
  Exec(conn(), "update orden_compra set tri_estado = 'R'");
  d_.Click(f_->UniButton8);
  EXPECT_EQ(d_.LastMessage(), "transaccion anulada");
  EXPECT_EQ(Count("orden_compra"), 1);
}

// However many lines an order has, each page says which of how many it is,
// and the totals never stand on a page without a line above them.
TEST_F(OrderFormTest, AnOrderOfManyPagesNumbersThemAndKeepsALineWithItsTotals) {
  // The long description takes up more room per line, so a few lines are enough to run past one
  // page.
  Exec(conn(),
       "update articulos set art_descripcion = 'Tornillo hexagonal galvanizado de tres octavos por dos "
       "pulgadas "
       "con arandela y tuerca' where art_codigo = 'A'");
  bool spilled = false;
  // Going up one line at a time moves the page break past the totals step by step, so the case
  // where they would just fall onto a new page comes up along the way.
  for (int lines = 1; lines <= 9; ++lines) {
    SCOPED_TRACE(lines);
    // Each order alone: none pending from the count before.
    Exec(conn(), "delete from orden_compra_detalle");
    Exec(conn(), "delete from orden_compra");
    d_.Click(f_->UniButton9);
    Header();
    for (int i = 0; i < lines; ++i) AddLine("A", "1", "10");
    d_.Click(f_->btngrabar);
    ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
    d_.ClearMessages();
    d_.Click(f_->UniButton8);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    std::vector<std::string> pages;
    for (const auto& page : testkit::PdfPages(testkit::PreviewFile(d_.CachePath(), m().gsReportname))) {
      std::string text;
      for (const auto& line : testkit::PdfLines(page)) text += line + "\n";
      pages.push_back(text);
    }
    ASSERT_FALSE(pages.empty());
    spilled |= pages.size() > 1;
    // Pages are counted from 0 here and from 1 in print: with two pages the first must say "Pagina
    // 1 de 2".
    for (size_t p = 0; p < pages.size(); ++p)
      EXPECT_NE(pages[p].find("Pagina " + std::to_string(p + 1) + " de " + std::to_string(pages.size())),
                std::string::npos)
          << pages[p];
    EXPECT_NE(pages.back().find("Costo Neto"), std::string::npos) << pages.back();
    // The word comes from the article's description, so finding it on the last page shows that a
    // line stands there with the totals. A single word is searched because the long text may be
    // broken over several rows.
    EXPECT_NE(pages.back().find("galvanizado"), std::string::npos) << pages.back();
  }
  // Without an order of more than one page the checks above would prove little, so at least one of
  // the nine must have spilled over.
  EXPECT_TRUE(spilled);
}

}  // namespace
}  // namespace balemo::purchasingtest

namespace balemo::purchasingtest {
namespace {

// Adds two requisitions to the order form: number 4 at this location with A, B and C, and number 5
// at another. The order on screen starts with one line of C, which shows whether an import
// replaced the lines or left them.
class RequisitionImportTest : public OrderFormTest {
 protected:
  RequisitionImportTest() {
    Exec(conn(), R"sql(
insert into requisicion_mercancia (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rem_fecha, alm_codigo, rem_estado)
 values ('01', '01', 'RM', 4, '2026-03-01', '01', 'P'), ('01', '02', 'RM', 5, '2026-03-01', '02', 'P');
insert into requisicion_mercancia_detalle (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rmd_item, tpi_codigo,
  art_codigo, rmd_cantidad)
 values ('01', '01', 'RM', 4, 1, '01', 'A', 3), ('01', '01', 'RM', 4, 2, '01', 'B', 4.5),
        ('01', '01', 'RM', 4, 3, '01', 'C', 1), ('01', '02', 'RM', 5, 1, '01', 'C', 9);
)sql");
    // B is still coming on an approved order.
    AddOrder(
        {.loc = "01", .numero = 7, .dias = -1, .estado = "A", .autorizada = "S", .lines = {{"B", 5, 10}}});
    d_.Click(f_->UniButton9);
    Header();
    AddLine("C", "8", "1");  // replaced by the import
  }
  // The import runs when the requisition box is left and may ask about open orders on the way, so
  // a test sets its answer before calling this.
  void Import(const std::string& numero) {
    d_.ClearMessages();
    d_.Type(f_->editrequisicion, numero);
    d_.Leave();
  }
};

TEST_F(RequisitionImportTest, EveryLineComesInWhenAllIsAnswered) {
  d_.Answer(ui::mrYes);
  Import("4");
  // Three articles come in but the question is asked once, since B alone has an open order.
  EXPECT_EQ(d_.MessageTexts(), V{"hay ordenes pendientes"});
  EXPECT_EQ(Column(Tfordenesdecompras::kCodigo), (V{"A", "B", "C", ""}));
  EXPECT_EQ(Column(Tfordenesdecompras::kCantidad), (V{"3.00", "4.50", "1.00", ""}));
  EXPECT_EQ(Column(Tfordenesdecompras::kCosto), (V{"100.00", "50.00", "7.00", ""})) << "each article's cost";
}

TEST_F(RequisitionImportTest, ANoStopsTheImportWithTheLinesAlreadyTaken) {
  d_.Answer(ui::mrNo);
  Import("4");
  EXPECT_EQ(d_.MessageTexts(), V{"hay ordenes pendientes"});
  // Lines are taken in item order: A is in, B is refused and C is never reached. The C that stood
  // there before is gone too, so a stopped import does not bring back the old lines.
  EXPECT_EQ(Column(Tfordenesdecompras::kCodigo), (V{"A", ""}));
  EXPECT_EQ(f_->editart_codigo.Text(), "B") << "the refused article stays in the item row";
  EXPECT_EQ(f_->editart_descripcion.Text(), "");
}

// A requisition of another location is treated like one that does not exist: no message and no
// change. Text that is not a number gets a message. The question never comes up, so no answer is
// set.
TEST_F(RequisitionImportTest, OnlyThisLocationsRequisitionsAndRealNumbers) {
  struct Case {
    const char* typed;
    V messages;
  } cases[] = {
      {"5", V{}}, {"99", V{}}, {"4'; delete from orden_compra; --", V{"numero de requisicion no valido"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Import(c.typed);
    EXPECT_EQ(d_.MessageTexts(), c.messages);
    EXPECT_EQ(Column(Tfordenesdecompras::kCodigo), (V{"C", ""})) << "the order's lines stay";
  }
  // The one order is number 7 from the fixture; the order on the screen was never saved.
  EXPECT_EQ(Count("orden_compra"), 1);
}

}  // namespace
}  // namespace balemo::purchasingtest
