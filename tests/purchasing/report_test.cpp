// The purchase order report: which orders each filter keeps, typed codes that
// cannot break the statement, and both layouts grouped by location with one
// "TOTAL" each, also when another location's orders fall between its dates.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "platform/report/report_fixture.h"
#include "purchasing/ureporteordenesdecompras.h"
#include "purchasing_fixture.h"
#include "testkit/reportcheck.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfreporteordenesdecompras;
using V = std::vector<std::string>;

// Each test starts with the same five orders and an open report form, because GoogleTest builds a
// fresh fixture per test. Period sets the date range, a click prints, and Printed reads back the
// rows, so the expected lists in the tests depend on the orders made here.
class OrderReportTest : public PurchasingTest {
 protected:
  OrderReportTest() {
    // Location 01 on days -2 and 0, location 02 on day -1 between them.
    AddOrder({.loc = "01", .numero = 1, .dias = -2, .lines = {{"A", 2, 10}, {"B", 1, 5}}});
    AddOrder({.loc = "02", .numero = 1, .dias = -1, .sup = "S2", .alm = "02", .lines = {{"B", 3, 4}}});
    // The only order given status A, so it is the single row expected from the "updated" filter.
    AddOrder({.loc = "01", .numero = 2, .dias = 0, .estado = "A", .autorizada = "S", .lines = {{"C", 1, 7}}});
    AddOrder({.loc = "01", .numero = 3, .dias = 0, .autorizada = "D", .lines = {{"A", 1, 100, 1}}});
    // Thirty days back, this order lies outside the -7 to 0 range used by the tests. If it shows
    // up in a result, the date range was lost.
    AddOrder({.loc = "01", .numero = 4, .dias = -30});
    f_ = &d_.Open<Tfreporteordenesdecompras>(
        [](auto& f) { f.SetDocTypes(core::FindMenuCommand("Requisiciones2")->argument.tiposDocumentos); });
  }
  // Both arguments are day offsets from hoy_. The end day counts too: Period(-7, 0) is expected to
  // include the orders of today.
  void Period(int desde, int hasta) {
    d_.Type(f_->framefiltro.dtpinicio, Ddmmyyyy(hoy_.AddDays(desde)));
    d_.Type(f_->framefiltro.dtpfin, Ddmmyyyy(hoy_.AddDays(hasta)));
  }
  // What the last print listed: location/number (and article on the detail).
  V Printed() {
    V out;
    auto& q = f_->qrytransacciones;
    // A print that found nothing may leave the query closed, which counts as an empty list rather
    // than an error.
    if (!q.Active()) return out;
    // The layout is recognised by its columns: only the detail query has art_codigo. Order 1 of
    // location 01 therefore reads "01/1" in the summary, and "01/1/A" and "01/1/B" in the detail.
    const bool detalle = q.FindField("art_codigo");
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + "/" + q.FieldByName("tri_codigo").AsString() +
                    (detalle ? "/" + q.FieldByName("art_codigo").AsString() : ""));
    return out;
  }
  Tfreporteordenesdecompras* f_ = nullptr;
};

TEST_F(OrderReportTest, DefaultsToTodaysOrdersOfEveryStatusInSummary) {
  EXPECT_EQ(f_->framefiltro.dtpinicio.Text(), Ddmmyyyy(hoy_));
  EXPECT_EQ(f_->framefiltro.cbFormato.ItemIndex(), 0);
  EXPECT_EQ(f_->framefiltro.cbestado.ItemIndex(), 0);
  std::vector<std::string> tipos;
  for (auto& q = f_->framefiltro.qrytiposdocumentos; !q.Eof(); q.Next())
    tipos.push_back(q.FieldByName("tdo_codigo").AsString());
  EXPECT_EQ(tipos, V{"OC"}) << "the menu limits the types to purchase orders";
  d_.Click(f_->UniButton1);
  // The default range is today alone, so the orders of days -2, -1 and -30 stay out.
  EXPECT_EQ(Printed(), (V{"01/2", "01/3"}));
  EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
}

TEST_F(OrderReportTest, EachFilterKeepsItsOrders) {
  auto& fr = f_->framefiltro;
  // The set step runs after the filters are reset and the week is chosen, so a case names only
  // what differs from "the whole week". The printed list is compared in order: location first,
  // then number, not date.
  struct Case {
    const char* name;
    std::function<void()> set;
    V printed;
  } cases[] = {
      {"the whole week", [] {}, V{"01/1", "01/2", "01/3", "02/1"}},
      {"pending includes the declined order", [&] { d_.Choose(fr.cbestado, 1); }, V{"01/1", "01/3", "02/1"}},
      {"updated", [&] { d_.Choose(fr.cbestado, 2); }, V{"01/2"}},
      {"no order is ever annulled", [&] { d_.Choose(fr.cbestado, 3); }, V{}},
      {"location", [&] { d_.Run([&] { fr.dbllocalidad.SetKeyValue("02"); }); }, V{"02/1"}},
      {"division", [&] { d_.ChooseKey(fr.dbldivision, "01"); }, V{"01/1", "01/2", "01/3"}},
      {"supplier",
       [&] {
         // The hint carries the code to filter by and the text carries the name, so both have to
         // be set.
         d_.Run([&] {
           fr.editsuplidor.SetText("Cementos del Cibao");
           fr.editsuplidor.SetHint("S2");
         });
       },
       V{"02/1"}},
      {"summary with an article: whole orders holding it",
       [&] {
         // B is on order 1 of both locations. The summary still lists each order once, although
         // 01/1 also holds A.
         d_.Run([&] {
           fr.editproducto.SetText("Tuerca T-2");
           fr.editproducto.SetHint("B");
         });
       },
       V{"01/1", "02/1"}},
      {"detail with an article: only its lines",
       [&] {
         d_.Choose(fr.cbFormato, 1);
         d_.Run([&] {
           fr.editproducto.SetText("Tuerca T-2");
           fr.editproducto.SetHint("B");
         });
       },
       V{"01/1/B", "02/1/B"}},
      {"detail of every line", [&] { d_.Choose(fr.cbFormato, 1); },
       V{"01/1/A", "01/1/B", "01/2/C", "01/3/A", "02/1/B"}},
      {"type", [&] { d_.ChooseKey(fr.dbltipodocmto, "OC"); }, V{"01/1", "01/2", "01/3", "02/1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one form, so what the previous case chose must be cleared first.
    d_.Run([&] {
      fr.cbFormato.SetItemIndex(0);
      fr.cbestado.SetItemIndex(0);
      for (auto* l : {&fr.dbllocalidad, &fr.dbldivision, &fr.dbltipodocmto, &fr.dblalmacen})
        l->SetKeyValue("");
      // Only the text is cleared; the hint keeps its old code. After the supplier case it still
      // holds S2, yet the next case expects 01/1 from another supplier, so an empty text has to
      // switch the filter off.
      fr.editsuplidor.SetText("");
      fr.editproducto.SetText("");
    });
    Period(-7, 0);
    c.set();
    d_.ClearMessages();
    // Without closing the query, a case that prints nothing could read the rows of the case before
    // it.
    f_->qrytransacciones.Close();
    d_.Click(f_->UniButton1);
    EXPECT_EQ(Printed(), c.printed);
    if (c.printed.empty()) {
      EXPECT_EQ(d_.LastMessage(), "no hay registros");
    }
  }
}

TEST_F(OrderReportTest, AWarehouseRestrictsAndTheRangeStillHolds) {
  // This order matches the division, location and warehouse chosen below; only its date, twenty
  // days back, keeps it out.
  AddOrder({.loc = "02", .numero = 2, .dias = -20, .alm = "02"});
  d_.ChooseKey(f_->framefiltro.dbldivision, "02");
  d_.ChooseKey(f_->framefiltro.dbllocalidad, "02");
  d_.ChooseKey(f_->framefiltro.dblalmacen, "02");
  Period(-7, 0);
  d_.Click(f_->UniButton1);
  EXPECT_EQ(Printed(), V{"02/1"});
}

TEST_F(OrderReportTest, QuotesAndSqlTypedIntoTheFiltersFindNothing) {
  auto& fr = f_->framefiltro;
  Period(-7, 0);
  for (const char* typed : {"x'", "' or '1'='1", "'); delete from orden_compra; --"}) {
    SCOPED_TRACE(typed);
    for (int formato : {0, 1}) {
      d_.Run([&] {
        fr.cbFormato.SetItemIndex(formato);
        fr.editsuplidor.SetText("x");
        // The typed text goes where the code is read from, in both filters at once and for both
        // layouts, since each layout has its own query columns.
        fr.editsuplidor.SetHint(typed);
        fr.editproducto.SetText("y");
        fr.editproducto.SetHint(typed);
      });
      d_.ClearMessages();
      d_.Click(f_->UniButton1);
      EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});
    }
  }
  // The five orders of the fixture are still there, so the typed delete did not run.
  EXPECT_EQ(Count("orden_compra"), 5);
}

TEST_F(OrderReportTest, BothLayoutsPrintOneGroupAndOneTotalPerLocation) {
  for (int formato : {0, 1}) {
    SCOPED_TRACE(formato);
    d_.Choose(f_->framefiltro.cbFormato, formato);
    Period(-7, 0);
    d_.Click(f_->UniButton1);
    ASSERT_TRUE(f_->ppReport);
    const auto texts = report::testing::Texts(report::testing::Lay(*f_->ppReport));
    // True only when the text begins with "TOTAL ", since rfind from position 0 can match nowhere
    // else.
    const auto total = [](const std::string& t) { return t.rfind("TOTAL ", 0) == 0; };
    // In date order the locations run 01, 02, 01, which would give three groups. Two totals mean
    // the rows were sorted by location first.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), total), 2);
    // Location 01: 25 + 7 + 100 = 132; location 02: 12.
    const auto at = std::find(texts.begin(), texts.end(), "TOTAL Oficina Principal");
    ASSERT_NE(at, texts.end());
    // The search starts at the total's label, so an equal amount printed earlier does not count.
    EXPECT_NE(std::find(at, texts.end(), "132.00"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "12.00"), texts.end());
    const std::string rango = "Desde el " + Ddmmyyyy(hoy_.AddDays(-7)) + " hasta el " + Ddmmyyyy(hoy_);
    EXPECT_EQ(f_->ppReport->Find(formato == 0 ? "lblFechaResumen" : "lblfecha").text, rango);
    // Column titles apart and every value in its box, with the widest rows too.
    EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport, false), V{});
  }
}

}  // namespace
}  // namespace balemo::purchasingtest
