// Orders saved, reloaded and saved again as stored; lines matched by item
// and article so that received goods are never lost; refusals that write
// nothing; and supervisors deciding orders, alone and eight at once.
#include "purchasing/orders.h"

#include <gtest/gtest.h>

#include "platform/util/format.h"
#include "purchasing_fixture.h"
#include "testkit/race.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::ComputePurchaseLine;
using purchasing::DecideOrder;
using purchasing::LoadOrder;
using purchasing::OrderDecision;
using purchasing::OrderDraft;
using purchasing::OrderLine;
using purchasing::SaveOrder;

OrderLine Line(const char* art, double cantidad, double costo, double descuento = 0) {
  OrderLine l;
  l.artCodigo = art;
  l.descripcion = std::string("Art ") + art;
  l.unmCodigo = "UND";
  l.cantidad = cantidad;
  l.costoDigitado = costo;
  l.descuento = descuento;
  l.montos = ComputePurchaseLine({.costo = costo,
                                  .porciento = 18,
                                  .cantidad = cantidad,
                                  .descuento = descuento,
                                  .localidadFiscal = true,
                                  .suplidorItbis = true,
                                  .preciosIncluyenItbis = true});
  return l;
}

class OrdersTest : public PurchasingTest {
 protected:
  // An empty numero asks SaveOrder for a new order, while "1" saves over order 1. The supplier,
  // warehouse and payment condition used here are rows the fixture inserts, so a test that wants a
  // refusal has to spoil a field itself.
  OrderDraft Draft(std::vector<OrderLine> lines, const std::string& numero = "") {
    OrderDraft d;
    d.tdoCodigo = "OC";
    d.numero = numero;
    d.fecha = hoy_;
    d.almCodigo = "01";
    d.supCodigo = "S1";
    d.cpaCodigo = "CON";
    d.monCodigo = "DOP";
    d.lines = std::move(lines);
    return d;
  }
  // The stored lines as "item:article:received:cancelled:pending:status;".
  std::string Stored(int numero = 1) {
    // Filters by order number alone, so a test must not store two orders with the same number at
    // different locations. Sorting by item keeps the text stable for whole-string comparison.
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_item, art_codigo, dti_cantidad_recibida, dti_cantidad_cancelada, dti_cantidad_pendiente,"
        " dti_estado from orden_compra_detalle where tri_codigo = :n order by dti_item");
    q.ParamByName("n").SetAsInteger(numero);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) {
      s += q.FieldByName("dti_item").AsString() + ":" + q.FieldByName("art_codigo").AsString();
      // The "0.##" mask drops trailing zeros, so a quantity of 3 reads "3" and the expected
      // strings stay short.
      for (const char* c : {"dti_cantidad_recibida", "dti_cantidad_cancelada", "dti_cantidad_pendiente"})
        s += ":" + util::FormatFloat("0.##", q.FieldByName(c).AsFloat());
      s += ":" + q.FieldByName("dti_estado").AsString() + ";";
    }
    return s;
  }
  // Flattens the header and line amounts of the stored orders into one text with ten decimals, so
  // that two saves can be compared in a single check. The join repeats the header's four amounts
  // on each line's row.
  std::string Amounts() {
    db::Query q(&conn());
    q.SQL.SetText(
        "select h.tri_costo_bruto, h.tri_total_descuento, h.tri_total_itbis, h.tri_costo_neto, d.dti_item,"
        " d.dti_costo_unitario, d.dti_costo_total, d.dti_descuento, d.dti_monto_descuento, d.dti_monto_itbis,"
        " d.dti_costo_neto, d.dti_costo_digitado from orden_compra h join orden_compra_detalle d"
        " on d.tri_codigo = h.tri_codigo order by d.dti_item");
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i)
        s += util::FormatFloat("0.##########", q.Fields(i).AsFloat()) + " ";
      s += ";";
    }
    return s;
  }
};

TEST_F(OrdersTest, ASavedOrderReloadsAndSavesUnchangedToTheSameValues) {
  const auto r = SaveOrder(m(), Draft({Line("A", 3, 10, 10), Line("B", 2, 118)}));
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.message, "transaccion grabada correctamente");
  EXPECT_EQ(r.numero, 1);
  EXPECT_EQ(Stored(), "1:A:0:0:3:P;2:B:0:0:2:P;");
  // 10 / 1.18 is kept whole, not as the 8.47 the grid shows.
  EXPECT_NEAR(Num("select dti_costo_unitario from orden_compra_detalle where dti_item = 1"), 10 / 1.18,
              1e-12);
  // A new order starts with tri_estado 'P' and with both the reviewed and the authorised flag at
  // 'N'.
  EXPECT_EQ(Q("select tri_estado || tri_ind_revisada || tri_ind_autorizada from orden_compra"), "PNN");
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'insertando' and tdo_codigo = 'OC' and numero = 1"), 1);
  // Taken before the reload, because the second save rewrites the same order and would leave
  // nothing to compare with.
  const std::string before = Amounts();

  const auto o = LoadOrder(m(), "OC", "1");
  ASSERT_TRUE(o.found);
  ASSERT_EQ(o.draft.lines.size(), 2u);
  // The subtotal shown on reload is the one shown at entry: after the discount.
  const auto t = purchasing::TotalsOf(Draft({Line("A", 3, 10, 10), Line("B", 2, 118)}).lines);
  EXPECT_NEAR(o.totals.subtotal, t.subtotal, 1e-9);
  EXPECT_NEAR(o.totals.neto, t.neto, 1e-9);
  // The loaded draft goes back untouched. It carries its own number, so this save is audited as
  // 'modificando' instead of taking a new number.
  const auto again = SaveOrder(m(), o.draft);
  ASSERT_TRUE(again.saved) << again.message;
  EXPECT_EQ(Amounts(), before);
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'modificando'"), 1);
}

// Dropping B moves C from item 3 to item 2, so neither stored pair (2, B) nor (3, C) is in the new
// draft. Goods received on either pair refuse the save, while goods received on (1, A) stay with
// their line.
TEST_F(OrdersTest, DroppingTheMiddleLineKeepsReceivedGoodsOrRefuses) {
  struct Case {
    const char* name;
    int receivedItem;  // 0: none
    bool saved;
    // The expected text of Stored(). The pending column holds the full ordered quantity even when
    // goods have come in, which is why the second case ends with 1 received and still 1 pending.
    const char* after;
  } cases[] = {
      {"nothing received: the third article becomes a new second line", 0, true, "1:A:0:0:1:P;2:C:0:0:3:P;"},
      {"the first line received: kept as it is", 1, true, "1:A:1:0:1:P;2:C:0:0:3:P;"},
      {"the dropped line received: refused", 2, false, "1:A:0:0:1:P;2:B:1:0:2:P;3:C:0:0:3:P;"},
      {"the moved line received: refused", 3, false, "1:A:0:0:1:P;2:B:0:0:2:P;3:C:1:0:3:P;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(conn(), "delete from orden_compra; delete from orden_compra_detalle;");
    ASSERT_TRUE(SaveOrder(m(), Draft({Line("A", 1, 10), Line("B", 2, 10), Line("C", 3, 10)}, "")).saved);
    // The number drawn is read back instead of assumed, because earlier cases have already saved
    // orders. Header and lines are then renumbered to 1, which the second draft and Stored() both
    // rely on.
    const std::string n = Q("select max(tri_codigo) from orden_compra");
    Exec(conn(), "update orden_compra_detalle set tri_codigo = 1 where tri_codigo = " + n +
                     "; update orden_compra set tri_codigo = 1 where tri_codigo = " + n + ";");
    // Marks one unit as received straight in the table, which is enough for the save to see goods
    // on that line.
    if (c.receivedItem)
      Exec(conn(), "update orden_compra_detalle set dti_cantidad_recibida = 1 where dti_item = " +
                       std::to_string(c.receivedItem));
    const auto r = SaveOrder(m(), Draft({Line("A", 1, 10), Line("C", 3, 10)}, "1"));
    EXPECT_EQ(r.saved, c.saved) << r.message;
    if (!c.saved) {
      EXPECT_NE(r.message.find("tiene cantidad recibida"), std::string::npos) << r.message;
    }
    EXPECT_EQ(Stored(), c.after);
    // Three lines at 10 with ITBIS inside come to 10 + 20 + 30 = 60, and without B to 10 + 30 =
    // 40. A refused save must leave the header at 60 as well as the lines.
    EXPECT_NEAR(Num("select tri_costo_neto from orden_compra"), c.saved ? 40 : 60, 1e-9);
  }
}

// A failure of the engine after the header is written takes back the
// header, the number and the audit row, and the user reads why.
TEST_F(OrdersTest, AFailureWritingTheLinesLeavesNothing) {
  // Renaming takes the table out of the save's reach but keeps its definition, so it can be put
  // back below and the same draft tried again.
  Exec(conn(), "alter table orden_compra_detalle rename to orden_compra_detalle_aparte");
  const auto r = SaveOrder(m(), Draft({Line("A", 1, 10)}));
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.numero, 0);
  // rfind with position 0 matches at the start of the text only, so this checks the prefix and
  // leaves the engine's own wording after it open.
  EXPECT_EQ(r.message.rfind("transaccion no grabada debido al siguiente mensaje: ", 0), 0u) << r.message;
  EXPECT_EQ(Count("orden_compra"), 0);
  EXPECT_EQ(Count("proceso_ejecutado where tdo_codigo = 'OC'"), 0);
  Exec(conn(), "alter table orden_compra_detalle_aparte rename to orden_compra_detalle");
  const auto again = SaveOrder(m(), Draft({Line("A", 1, 10)}));
  ASSERT_TRUE(again.saved) << again.message;
  // Number 1 shows that the failed attempt did not use one up.
  EXPECT_EQ(again.numero, 1);
}

// The draft is loaded while the order is still open and saved after a decision has reached the
// table, as happens when a buyer keeps a form open. The save has to judge the stored status and
// not what the draft was loaded with.
TEST_F(OrdersTest, AnOrderDecidedMeanwhileIsNotSavedOver) {
  ASSERT_TRUE(SaveOrder(m(), Draft({Line("A", 1, 10)})).saved);
  const auto loaded = LoadOrder(m(), "OC", "1");
  struct Case {
    // The columns a decision changes. An approval moves tri_estado to 'A', but a decline leaves it
    // at 'P' and sets just the authorised flag to 'D', so a check of tri_estado alone would miss
    // the second case.
    const char* decided;
  } cases[] = {{"tri_estado = 'A', tri_ind_autorizada = 'S'"}, {"tri_ind_autorizada = 'D'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decided);
    Exec(conn(), std::string("update orden_compra set ") + c.decided);
    // A fresh copy for each case, because the line added next would otherwise pile up in the
    // loaded draft.
    OrderDraft d = loaded.draft;
    d.lines.push_back(Line("B", 5, 10));
    const auto r = SaveOrder(m(), d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, "stop. verifique status trs");
    EXPECT_EQ(Stored(), "1:A:0:0:1:P;");
    // Reopens the order so that the next case is refused for its own decision and not for this
    // one.
    Exec(conn(), "update orden_compra set tri_estado = 'P', tri_ind_autorizada = 'N'");
  }
}

TEST_F(OrdersTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    // Spoils one field of an otherwise valid draft, so the message can come from that field alone.
    // A type of one blank counts as empty, 31/02/2026 has the right form but is no day, and 77 is
    // a proper number that no order has.
    std::function<void(OrderDraft&)> change;
    const char* message;
  } cases[] = {
      {"type", [](OrderDraft& d) { d.tdoCodigo = " "; }, "tipo de orden no valido"},
      {"warehouse", [](OrderDraft& d) { d.almCodigo = ""; }, "almacen no valido"},
      {"supplier", [](OrderDraft& d) { d.supCodigo = ""; }, "suplidor no valido"},
      {"condition", [](OrderDraft& d) { d.cpaCodigo = ""; }, "condicion no valida"},
      {"number with letters", [](OrderDraft& d) { d.numero = "1'; delete from orden_compra; --"; },
       "numero de orden no valido"},
      {"delivery that is no date", [](OrderDraft& d) { d.entrega = "31/02/2026"; },
       "fecha estimada de entrega no valida"},
      {"a number nobody saved", [](OrderDraft& d) { d.numero = "77"; }, "stop. verifique status trs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderDraft d = Draft({Line("A", 1, 10)});
    c.change(d);
    const auto r = SaveOrder(m(), d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Count("orden_compra"), 0);
    EXPECT_EQ(Count("orden_compra_detalle"), 0);
  }
  // The counterpart of the refused date: a real day is accepted and comes back in the same
  // dd/mm/yyyy text.
  OrderDraft d = Draft({Line("A", 1, 10)});
  d.entrega = "15/03/2026";
  ASSERT_TRUE(SaveOrder(m(), d).saved);
  EXPECT_EQ(LoadOrder(m(), "OC", "1").draft.entrega, "15/03/2026");
}

TEST_F(OrdersTest, ADeclineCancelsWhatWasNotReceivedAndApprovalLeavesTheLines) {
  AddOrder({.loc = "01", .numero = 1, .dias = 0, .lines = {{"A", 10, 5, 3}, {"B", 4, 5}}});
  AddOrder({.loc = "01", .numero = 2, .dias = 0, .lines = {{"A", 10, 5, 3}}});
  // The key is company, location, document type and number, matching what AddOrder stored.
  auto out = DecideOrder(m(), {"01", "01", "OC", 1}, OrderDecision::Declinar);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(out.messages, std::vector<std::string>{"proceso terminado"});
  EXPECT_EQ(Q("select tri_estado || tri_ind_autorizada from orden_compra where tri_codigo = 1"), "PD");
  // The decline cancels ordered less received: 10 - 3 = 7 for A and 4 - 0 = 4 for B. The pending
  // column keeps the ordered quantity and the line status becomes 'R', so what is still open has
  // to be read from the view, which gives 0.
  EXPECT_EQ(Stored(1), "1:A:3:7:10:R;2:B:0:4:4:R;");
  EXPECT_DOUBLE_EQ(
      Num("select sum(dti_cantidad_pendiente) from vieworden_compra_detalle where tri_codigo = 1"), 0);

  out = DecideOrder(m(), {"01", "01", "OC", 2}, OrderDecision::Aprobar);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(Q("select tri_estado || tri_ind_autorizada || usr_codigo_autoriza from orden_compra where "
              "tri_codigo = 2"),
            "ASDEMO");
  EXPECT_EQ(Stored(2), "1:A:3:0:10:P;");
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'declinacion' and numero = 1"), 1);
  EXPECT_EQ(Count("proceso_ejecutado where proceso = 'autorizacion' and numero = 2"), 1);

  // Both decisions are tried on both orders, since a decided order must refuse a change of mind as
  // well as a repeat. The checks after the loop show that nothing was cancelled twice and no
  // further audit row was written.
  for (int n : {1, 2})
    for (auto decision : {OrderDecision::Aprobar, OrderDecision::Declinar}) {
      out = DecideOrder(m(), {"01", "01", "OC", n}, decision);
      EXPECT_FALSE(out.done);
      EXPECT_EQ(out.messages, std::vector<std::string>{"revise estado de la trs"});
    }
  EXPECT_EQ(Stored(1), "1:A:3:7:10:R;2:B:0:4:4:R;");
  EXPECT_EQ(Count("proceso_ejecutado where proceso in ('autorizacion', 'declinacion')"), 2);
}

TEST_F(OrdersTest, OfEightSessionsDecidingOneOrderExactlyOneLands) {
  AddOrder({.loc = "01", .numero = 1, .dias = 0, .lines = {{"A", 10, 5, 3}}});
  const auto out = testkit::SessionsAtOnce<core::Outcome>(db_, 8, [](core::TUniMainModule& session, int i) {
    // Odd sessions approve and even ones decline, four of each, so the race is between opposite
    // decisions and not just repeats of one.
    return DecideOrder(session, {"01", "01", "OC", 1},
                       i % 2 ? OrderDecision::Aprobar : OrderDecision::Declinar);
  });
  int done = 0;
  for (const auto& o : out) {
    if (o.done) {
      ++done;
    } else {
      // The seven that lose get the ordinary refusal for a decided order, not an engine error.
      EXPECT_EQ(o.messages, std::vector<std::string>{"revise estado de la trs"});
    }
  }
  EXPECT_EQ(done, 1);
  const std::string state = Q("select tri_estado || tri_ind_autorizada from orden_compra");
  // Which decision wins depends on timing, so both results are accepted, but a mixture such as 'A'
  // with 'D' is not. The cancelled quantity below must agree with the winner: 10 - 3 = 7 after a
  // decline, 0 after an approval.
  ASSERT_TRUE(state == "AS" || state == "PD") << state;
  // Cancelled once, and only by a decline.
  EXPECT_DOUBLE_EQ(Num("select dti_cantidad_cancelada from orden_compra_detalle"), state == "PD" ? 7 : 0);
  EXPECT_EQ(Count("proceso_ejecutado where proceso in ('autorizacion', 'declinacion')"), 1);
}

}  // namespace
}  // namespace balemo::purchasingtest
