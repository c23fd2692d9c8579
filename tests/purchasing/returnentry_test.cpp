// Purchase returns as the entry form saves them: the purchase copied, the
// checks before anything is written, the quantities bought and already
// returned, the breakdown written with the return or not at all, a resave
// only while pending, and the print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/report/query_rows.h"
#include "platform/report/report_fixture.h"
#include "purchasing/purchasereturns.h"
#include "returnentry_fixture.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::PurchaseForReturn;
using purchasing::ReturnDraft;
using purchasing::ReturnLine;

// Adds the steps of a return to the fixture: Purchase loads what is to be copied, Draft turns it
// into a return with chosen quantities, Save hands that to a store, and Left sums up what was
// written. All of them work on the session and connection of the fixture, so SQL run between the
// calls affects the next one.
class ReturnStoreTest : public ReturnEntryTest {
 protected:
  PurchaseForReturn Purchase(const std::string& numero = "7") {
    // The types are read again on each call, so a change to the parameters or to the session's
    // location takes effect at the next load.
    return purchasing::LoadPurchaseForReturn(m(), purchasing::ReadReturnTypes(m()), numero);
  }
  // A return of purchase 7 with these quantities of its lines (0 leaves a line out).
  ReturnDraft Draft(std::vector<double> cantidades) {
    // The purchase is copied at this moment. SQL meant to change what the draft contains must run
    // before Draft is called.
    const PurchaseForReturn p = Purchase();
    ReturnDraft d;
    // Supplier, warehouse, condition and invoice are not set here; a saved return is expected to
    // hold them all the same, taken from the purchase by this number.
    d.compra = "7";
    d.fecha = hoy_;
    d.monCodigo = "DOP";
    // Quantities go by line position: {0, 2} takes two of B only. Quantities beyond the last line
    // are ignored.
    for (size_t i = 0; i < cantidades.size() && i < p.lines.size(); ++i) {
      if (cantidades[i] == 0) continue;
      ReturnLine l = p.lines[i];
      // The copied line still has the amounts of the whole purchase, so it must be priced again. 3
      // of A become 300 gross, 30 off, 48.60 tax and 318.60 in total.
      purchasing::Reprice(l, cantidades[i], p.header.pricing);
      d.lines.push_back(l);
    }
    return d;
  }
  inventory::SaveResult Save(const ReturnDraft& d) {
    purchasing::PurchaseReturnStore store(m());
    return store.SaveReturn(d);
  }
  // Whatever a save leaves behind, counter included.
  std::string Left() {
    // The parts are returns, lines, breakdown rows, process records and the last number used. The
    // maximum of no rows is null, and joining a null would make the whole text null, hence the
    // coalesce. "0/0/0/0/0" means nothing was written.
    return Text(
        "select (select count(*) from devolucion_compra) || '/' || (select count(*) from "
        "devolucion_compra_detalle) || '/' || (select count(*) from devolucion_compra_detalle_cont) || '/' "
        "|| "
        "(select count(*) from proceso_ejecutado where tdo_codigo = 'DC') || '/' || "
        "(select coalesce(max(tdo_secuencia), 0) from secuencia_documentos_loc where tdo_codigo = 'DC')");
  }
};

TEST_F(ReturnStoreTest, APurchaseIsCopiedWithItsOwnAmountsAndRates) {
  const PurchaseForReturn p = Purchase();
  ASSERT_TRUE(p.found) << p.message;
  EXPECT_TRUE(p.posted);
  EXPECT_EQ(p.header.supCodigo, "S1");
  EXPECT_EQ(p.header.referencia, "F-017");
  EXPECT_EQ(p.header.ncfAfectado, "B01000000100000007");
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].artCodigo, "A");
  EXPECT_DOUBLE_EQ(p.lines[0].porciento, 18);
  EXPECT_DOUBLE_EQ(p.lines[0].montos.total, 1062);
  // The unit cost is loaded before discount, 100, although the purchase line stores 90 in its unit
  // cost column.
  EXPECT_DOUBLE_EQ(p.lines[0].montos.costoUnitario, 100);
  EXPECT_DOUBLE_EQ(purchasing::TotalsOf(p.lines).neto, 1180);

  // The article's rate changed after the purchase: the line keeps the one it was bought at.
  Exec(conn(), "update articulos set art_porciento_itbis = 16 where art_codigo = 'A'");
  ReturnLine a = Purchase().lines[0];
  // The purchase line has no column for the rate, only amounts: 162 of tax on 1000 less 100 is 18
  // %. Reading the rate from the article would give 16 here.
  EXPECT_NEAR(a.porciento, 18, 1e-9);
  purchasing::Reprice(a, 5, Purchase().header.pricing);
  // 5 x 100 less 10 % is 450; 18 % of that is 81, and together they make 531.
  EXPECT_DOUBLE_EQ(a.montos.itbis, 81);
  EXPECT_DOUBLE_EQ(a.montos.total, 531);

  // Only the session location's purchase of that number is the purchase; a
  // number of another location, or not a number, is not found.
  m().gs_loc_codigo = "02";
  const PurchaseForReturn other = Purchase();
  ASSERT_TRUE(other.found);
  ASSERT_EQ(other.lines.size(), 1u);
  EXPECT_EQ(other.lines[0].artCodigo, "C");
  // Back to the first location, since the loads below are about its purchase.
  m().gs_loc_codigo = "01";
  // 8 is a valid number without a purchase. The others would get through a check that merely
  // converts to a number or reads the leading digits.
  for (const char* typed : {"8", "7 or 1=1", "7'", "-7", "1e3"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(Purchase(typed).found);
  }
  Exec(conn(), "update transacciones_inv set tri_estado = 'P' where loc_codigo = '01'");
  EXPECT_TRUE(Purchase().found);
  // A pending purchase is still found; the caller has to look at posted as well to know whether it
  // can be returned.
  EXPECT_FALSE(Purchase().posted);
}

TEST_F(ReturnStoreTest, EachEntryCheckRefusesBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char *sql, *undo;  // a change to the fixture and its reversal
    // A plain function pointer takes only lambdas without captures, and null means the draft is
    // left as it is.
    void (*edit)(ReturnDraft&);
    const char* message;
  } cases[] = {
      {"no return type", "update parametros_inv set tdo_devolucion_compra = null",
       "update parametros_inv set tdo_devolucion_compra = 'DC'", nullptr, "tipo de valido"},
      {"no purchase number", "", "", [](ReturnDraft& d) { d.compra = " "; }, "compra no valida"},
      {"purchase number with more than digits", "", "", [](ReturnDraft& d) { d.compra = "7'--"; },
       "numero de compra no valido"},
      {"return number with more than digits", "", "", [](ReturnDraft& d) { d.numero = "1 or 1=1"; },
       "numero de transaccion no valido"},
      {"NCF of 20 characters", "", "", [](ReturnDraft& d) { d.ncf = "B01000000010000000012"; },
       "NCF no valido"},
      {"NCF that is no fiscal receipt number", "", "", [](ReturnDraft& d) { d.ncf = "B01' or 1=1"; },
       "NCF no valido"},
      {"purchase of no such number", "", "", [](ReturnDraft& d) { d.compra = "9"; }, "compra no valida"},
      {"purchase not posted", "update transacciones_inv set tri_estado = 'P'",
       "update transacciones_inv set tri_estado = 'A'", nullptr, "status no valido"},
      {"no warehouse", "update transacciones_inv set alm_codigo = null",
       "update transacciones_inv set alm_codigo = '01'", nullptr, "almacen no valido"},
      {"no supplier", "update transacciones_inv set sup_codigo = ''",
       "update transacciones_inv set sup_codigo = 'S1'", nullptr, "suplidor no valido"},
      {"no condition", "update transacciones_inv set cpa_codigo = null",
       "update transacciones_inv set cpa_codigo = 'CON'", nullptr, "condicion no valida"},
      {"no supplier invoice", "update transacciones_inv set tri_referencia = ''",
       "update transacciones_inv set tri_referencia = 'F-017'", nullptr, "factura no valida"},
      {"a negative quantity", "", "", [](ReturnDraft& d) { purchasing::Reprice(d.lines[0], -1, {}); },
       "cantidad no valida: A"},
      {"more than the payable", "update transacciones_cxp set cxp_balance = 100",
       "update transacciones_cxp set cxp_balance = 1180", nullptr, "monto mayor que el pendiente"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.sql) Exec(conn(), c.sql);
    // The draft is made after the SQL and before the edit, so it is otherwise valid and only one
    // rule is broken. One of A and one of B come to 106.20 + 59.00 = 165.20, which is above the
    // reduced payable of 100.
    ReturnDraft d = Draft({1, 1});
    if (c.edit) c.edit(d);
    const auto r = Save(d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, c.message);
    // The last part is the number sequence, so a refused save must not use up a number either.
    EXPECT_EQ(Left(), "0/0/0/0/0");
    // A change left in place would make the next case fail for the wrong reason.
    if (*c.undo) Exec(conn(), c.undo);
  }
  // With every change undone the same return saves.
  EXPECT_TRUE(Save(Draft({1, 1})).saved);
}

TEST_F(ReturnStoreTest, TheAmountMayReachThePayableButNotPassIt) {
  // 3 of A: 318.60; the payable decides only for a type that affects payables.
  struct Case {
    const char* type;
    double balance;
    bool saved;
  } cases[] = {{"S", 318.60, true}, {"S", 318.59, false}, {"N", 0, true}};
  // 318.60 is 270 after discount plus 48.60 tax. An equal balance is enough, and one cent less is
  // refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + std::to_string(c.balance));
    // Returns saved by an earlier row are removed so that they do not count in this one. A balance
    // of 0 deletes the payable altogether, which a type that does not affect payables must accept.
    Exec(conn(),
         std::string("delete from devolucion_compra; delete from devolucion_compra_detalle;") +
             "update tipos_documentos set tdo_afecta_cxp = '" + c.type + "' where tdo_codigo = 'DC';" +
             (c.balance > 0 ? "update transacciones_cxp set cxp_balance = " + std::to_string(c.balance)
                            : std::string("delete from transacciones_cxp")));
    const auto r = Save(Draft({3}));
    EXPECT_EQ(r.saved, c.saved) << r.message;
    if (!c.saved) {
      EXPECT_EQ(r.message, "monto mayor que el pendiente");
    }
  }
}

TEST_F(ReturnStoreTest, StockIsCheckedPerArticleAndShortLinesAreNamedInGridOrder) {
  Exec(conn(), "update articulos_almacen set ara_existencia = 1 where art_codigo in ('A', 'B')");
  // B goes in first and A is added after it, the reverse of the purchase, to show that the message
  // follows the draft's own order.
  ReturnDraft d = Draft({0, 2});
  const PurchaseForReturn p = Purchase();
  ReturnLine a = p.lines[0];
  purchasing::Reprice(a, 2, p.header.pricing);
  d.lines.push_back(a);
  auto r = Save(d);
  // Each short article is added with a comma in front, so the list itself begins with one.
  EXPECT_EQ(r.message, "no hay existencia: , B, A");
  // Two lines of A that each fit the stock of 5 but together do not.
  Exec(conn(), "update articulos_almacen set ara_existencia = 5 where art_codigo = 'A'");
  d = Draft({3});
  // 3 + 3 = 6 is above the stock of 5 but within the 10 bought, so only the stock check can refuse
  // it.
  d.lines.push_back(d.lines[0]);
  r = Save(d);
  EXPECT_EQ(r.message, "no hay existencia: , A");
  d.lines.pop_back();
  EXPECT_TRUE(Save(d).saved);
}

TEST_F(ReturnStoreTest, NoArticleGoesBackBeyondWhatWasBoughtLessItsOtherReturns) {
  // 10 of A were bought; each step saves a return or is refused, leaving nothing.
  struct Step {
    // The steps build on each other, so their order matters. The running total of A goes 4, 11
    // refused, 10, 11 refused, then 4 + 6 = 10 again once return 2 is annulled. Saving return 1
    // again leaves out its own four: 4 + 6 fits, 5 + 6 does not.
    const char* name;
    const char* sql;
    const char* numero;
    double cantidad;
    bool saved;
  } steps[] = {
      {"four of them", "", "", 4, true},
      {"seven more", "", "", 7, false},
      {"the other six", "", "", 6, true},
      {"one more", "", "", 1, false},
      {"an annulled return gives its six back",
       "update devolucion_compra set tri_estado = 'R' where tri_codigo = 2", "", 6, true},
      {"the first saved again as it was: its own four do not count twice", "", "1", 4, true},
      {"the first saved again with one more", "", "1", 5, false},
  };
  int saved = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    if (*s.sql) Exec(conn(), s.sql);
    ReturnDraft d = Draft({s.cantidad});
    // An empty number asks for a new return, and "1" replaces the first one.
    d.numero = s.numero;
    const auto r = Save(d);
    EXPECT_EQ(r.saved, s.saved) << r.message;
    // Only new returns are counted, because saving one again adds no row and takes no number.
    if (s.saved && !*s.numero) ++saved;
    if (!s.saved) {
      EXPECT_EQ(r.message, "cantidad mayor que la comprada: , A");
    }
    EXPECT_EQ(Count("devolucion_compra"), saved);
    EXPECT_EQ(
        Num("select coalesce(max(tdo_secuencia), 0) from secuencia_documentos_loc where tdo_codigo = 'DC'"),
        saved);
  }
  // The refused attempt to save return 1 with five left its four in place.
  EXPECT_EQ(Num("select dti_cantidad from devolucion_compra_detalle where tri_codigo = 1"), 4);
  // An article the purchase did not bring is never returned against it.
  ReturnDraft other = Draft({});
  ReturnLine line = Purchase().lines[0];
  // C was bought under number 7 in location 02, four units of it. A check that ignores the
  // location would let this half unit through.
  line.artCodigo = "C";
  purchasing::Reprice(line, 0.5, {});
  other.lines.push_back(line);
  // Stock is provided so that the refusal comes from the quantity bought and not from missing
  // stock.
  Exec(conn(), "update articulos_almacen set ara_existencia = 1 where art_codigo = 'C'");
  EXPECT_EQ(Save(other).message, "cantidad mayor que la comprada: , C");
}

TEST_F(ReturnStoreTest, ASavedReturnCarriesThePurchaseAndItsBreakdown) {
  ReturnDraft d = Draft({3, 2});
  d.ncf = "B0200000005";
  d.concepto = "Mercancía dañada";
  const auto r = Save(d);
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.numero, 1);
  EXPECT_EQ(r.message, "transaccion grabada correctamente");
  // The shorter NCF is stored with zeros in front, up to 19 characters. The four letters at the
  // end are pending, authorised, reviewed and no entry generated, in the order of the select.
  EXPECT_EQ(
      Text("select sup_codigo || '|' || alm_codigo || '|' || cpa_codigo || '|' || tri_referencia || '|' || "
           "tdo_codigo_orden || '|' || ord_codigo || '|' || tri_ncf_afectado || '|' || tri_ncf || '|' || "
           "tri_estado || tri_ind_autorizada || tri_ind_revisada || tri_entrada_generada from "
           "devolucion_compra"),
      "S1|01|CON|F-017|CO|7|B01000000100000007|00000000B0200000005|PSSN");
  // 3 of A: 300 gross, 30 off, 48.60 ITBIS, 318.60; 2 of B: 100, 18.00, 118.00.
  EXPECT_NEAR(Num("select tri_costo_bruto from devolucion_compra"), 400, 1e-9);
  EXPECT_NEAR(Num("select tri_total_descuento from devolucion_compra"), 30, 1e-9);
  EXPECT_NEAR(Num("select tri_total_itbis from devolucion_compra"), 66.6, 1e-9);
  EXPECT_NEAR(Num("select tri_costo_neto from devolucion_compra"), 436.6, 1e-9);
  EXPECT_NEAR(Num("select dti_costo_unitario from devolucion_compra_detalle where dti_item = 1"), 100, 1e-9);
  // Both sides agree: 400.00 + 66.60 in credit and 30.00 + 436.60 in debit are each 466.60. The
  // inventory is credited before discount, which is why the discount has a row of its own.
  EXPECT_EQ(Breakdown(1), "INV D0.00 C400.00; ITB D0.00 C66.60; DSC D30.00 C0.00; SUP1 D436.60 C0.00; ");
  EXPECT_EQ(Text("select tdc_referencia from devolucion_compra_detalle_cont where tdc_item = 1"), "DC-1");
  // The argument is a table name followed by a condition, so only the process records of type DC
  // are counted.
  EXPECT_EQ(Count("proceso_ejecutado where tdo_codigo = 'DC'"), 1);
  // In another currency the breakdown is at the rate; the return keeps its own amounts.
  ReturnDraft usd = Draft({3});
  usd.monCodigo = "USD";
  // At a rate of 2 every account amount doubles, 300 to 600 and 318.60 to 637.20, while the return
  // itself stays at 318.60.
  usd.monTasa = 2;
  ASSERT_TRUE(Save(usd).saved);
  EXPECT_EQ(Breakdown(2), "INV D0.00 C600.00; ITB D0.00 C97.20; DSC D60.00 C0.00; SUP1 D637.20 C0.00; ");
  EXPECT_NEAR(Num("select tri_costo_neto from devolucion_compra where tri_codigo = 2"), 318.6, 1e-9);
  // Approval takes the number into the ledger: one taken there is skipped.
  Exec(conn(),
       "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo) "
       "values ('01', '01', 'DC', 3)");
  const auto third = Save(Draft({1}));
  ASSERT_TRUE(third.saved) << third.message;
  // The two returns above took 1 and 2, and 3 is already in the ledger, so the next free number is
  // 4.
  EXPECT_EQ(third.numero, 4);
}

TEST_F(ReturnStoreTest, ABreakdownThatCannotBeBuiltLeavesNothing) {
  struct Case {
    const char *sql, *undo;
    const char* text;
  } cases[] = {
      {"update parametros_con set cat_itbis_pagado = null",
       "update parametros_con set cat_itbis_pagado = 'ITB'", "Cuenta de Itbis no valida."},
      {"update parametros_con set cat_descuento_compras = ''",
       "update parametros_con set cat_descuento_compras = 'DSC'", "Cuenta de Descuento no valida."},
      {"update parametros_con set cat_inventario = null", "update parametros_con set cat_inventario = 'INV'",
       "Cuenta de inventario no valida."},
      {"update suplidores set cat_codigo = null", "update suplidores set cat_codigo = 'SUP1'",
       "Cuenta de Suplidor o Tipo Doc. valida."},
  };
  // Three of A carry both a discount and tax, so all four accounts are needed and a single missing
  // one stops the save.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Exec(conn(), c.sql);
    const auto r = Save(Draft({3}));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, std::string("transaccion no grabada debido al siguiente mensaje: ") + c.text);
    // The breakdown fails, yet neither the return, its lines nor the number remains: everything is
    // saved together or not at all.
    EXPECT_EQ(Left(), "0/0/0/0/0");
    Exec(conn(), c.undo);
  }
  // A type without a breakdown saves without one, under the first number.
  Exec(conn(),
       "update parametros_con set cat_itbis_pagado = null; "
       "update tipos_documentos set tdo_ediario_banco = 'N' where tdo_codigo = 'DC'");
  // The tax account is missing here too, so the save succeeds only because a type with 'N' does
  // not need the accounts. Getting number 1 shows that the four failures used none.
  const auto r = Save(Draft({3}));
  EXPECT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.numero, 1);
  EXPECT_EQ(Count("devolucion_compra_detalle_cont"), 0);
}

TEST_F(ReturnStoreTest, AReturnIsSavedAgainOnlyWhilePending) {
  ASSERT_TRUE(Save(Draft({3, 2})).saved);
  ReturnDraft d = Draft({3});
  d.numero = "1";
  auto r = Save(d);
  ASSERT_TRUE(r.saved) << r.message;
  // The second save replaces the lines instead of adding to them: the line of B is gone and the
  // breakdown is worked out anew from A alone.
  EXPECT_EQ(Count("devolucion_compra_detalle"), 1);
  EXPECT_EQ(Breakdown(1), "INV D0.00 C300.00; ITB D0.00 C48.60; DSC D30.00 C0.00; SUP1 D318.60 C0.00; ");
  for (const char* estado : {"A", "R"}) {
    SCOPED_TRACE(estado);
    Exec(conn(), std::string("update devolucion_compra set tri_estado = '") + estado + "'");
    // Two lines instead of one, so a save that got through in spite of the status would show in
    // the line count and the quantity below.
    d = Draft({1, 1});
    d.numero = "1";
    r = Save(d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, "stop. verifique status trs");
    EXPECT_EQ(Count("devolucion_compra_detalle"), 1);
    EXPECT_EQ(Num("select dti_cantidad from devolucion_compra_detalle"), 3);
  }
}

TEST_F(ReturnStoreTest, TheReloadShowsWhatWasSaved) {
  ReturnDraft d = Draft({3, 2});
  d.ncf = "B0200000005";
  ASSERT_TRUE(Save(d).saved);
  const auto types = purchasing::ReadReturnTypes(m());
  // Leading zeros are accepted: "0001" finds return 1.
  const purchasing::LoadedReturn back = purchasing::LoadReturn(m(), types, "0001");
  ASSERT_TRUE(back.found) << back.message;
  EXPECT_EQ(back.estado, "P");
  EXPECT_EQ(back.header.compra, "7");
  // The reload shows the NCF as stored, with the zeros in front, not as it was typed.
  EXPECT_EQ(back.header.ncf, "00000000B0200000005");
  EXPECT_EQ(back.header.supNombre, "Ferretería Ochoa");
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(back.lines[0].cantidad, 3);
  EXPECT_DOUBLE_EQ(back.lines[0].porciento, 18);
  EXPECT_DOUBLE_EQ(back.lines[0].montos.total, 318.6);
  EXPECT_EQ(back.lines[1].descripcion, "Tuerca T-2");
  // 2 is a valid number without a return; the other two are not plain numbers.
  for (const char* typed : {"2", "x", "1;"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(purchasing::LoadReturn(m(), types, typed).found);
  }
}

TEST_F(ReturnStoreTest, ThePrintListsTheLinesAndTheirSums) {
  ReturnDraft d = Draft({3, 2});
  d.ncf = "B0200000005";
  ASSERT_TRUE(Save(d).saved);
  db::Query q(&conn());
  q.SQL.SetText(purchasing::kReturnPrintQuery);
  q.ParamByName("cia_codigo").SetAsString("01");
  q.ParamByName("loc_codigo").SetAsString("01");
  q.ParamByName("tdo_codigo").SetAsString("DC");
  q.ParamByName("tri_codigo").SetAsInteger(1);
  q.Open();
  // The report is given a pointer to these rows, which in turn read from the query, so both must
  // live until the report has been laid out.
  report::QueryRows rows(q);
  report::Report r;
  purchasing::LayoutReturnPrint(r, "DOP", 5.5, false);
  r.SetData(&rows);
  const auto texts = report::testing::Texts(report::testing::Lay(r));
  // Gives the text that follows a label. A label that is absent or comes last yields a "(missing
  // ...)" text, so the failure names it instead of reading past the end. Labels must match
  // exactly, leading spaces included.
  auto after = [&](const std::string& label) {
    const auto at = std::find(texts.begin(), texts.end(), label);
    return at == texts.end() || at + 1 == texts.end() ? std::string("(missing " + label + ")") : *(at + 1);
  };
  EXPECT_EQ(after("NCF Afectado:"), "B01000000100000007");
  EXPECT_EQ(after("No. Factura:"), "F-017");
  EXPECT_EQ(after("Costo Bruto DOP$"), "400.00");
  EXPECT_EQ(after("  Descuento DOP$"), "30.00");
  EXPECT_EQ(after("      Itbis DOP$"), "66.60");
  EXPECT_EQ(after("Costo  Neto DOP$"), "436.60");
  // One detail per line, in item order, with the unit cost to four places.
  const auto a = std::find(texts.begin(), texts.end(), "A"), b = std::find(texts.begin(), texts.end(), "B");
  // The checks below step forward from this position, so the test has to stop here if the article
  // was not printed.
  ASSERT_NE(a, texts.end());
  ASSERT_NE(b, texts.end());
  EXPECT_LT(a, b);
  EXPECT_EQ(*(a + 1), "Tornillo T-1");
  EXPECT_EQ(*(a + 2), "3");
  // The print shows the unit cost before discount, while the total beside it, 318.60, is after
  // discount and with tax.
  EXPECT_EQ(*(a + 3), "100.0000");
  EXPECT_EQ(*(a + 4), "318.60");
}

}  // namespace
}  // namespace balemo::purchasingtest
