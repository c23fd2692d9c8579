// The purchase order search as the order form hosts it: the default week with
// both ends in, the company chosen over the user's companies, the row order,
// the supplier filter, typed quotes, and a row of another location or type
// refused by the form rather than loaded under the same number.
#include <gtest/gtest.h>

#include "purchasing/uordenesdecompras.h"
#include "purchasing_fixture.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfordenesdecompras;
using V = std::vector<std::string>;

class OrderSearchTest : public PurchasingTest {
 protected:
  OrderSearchTest() {
    // The days are counted from today and sit around the edges of the default week: -8 and 1 fall
    // just outside, -7 and 0 just inside. Number 2 exists in both locations, so a lookup by number
    // alone would confuse them.
    AddOrder({.loc = "01", .numero = 1, .dias = -8});
    AddOrder({.loc = "01", .numero = 2, .dias = -7, .lines = {{"A", 2, 10}, {"B", 1, 3}}});
    AddOrder({.loc = "02", .numero = 2, .dias = -7, .sup = "S2", .alm = "02"});
    AddOrder({.loc = "01", .numero = 3, .dias = 0, .estado = "A", .autorizada = "S", .sup = "S2"});
    AddOrder({.loc = "01", .numero = 4, .dias = 1});
    // Company 02 of the same user, with an order of its own today.
    Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)
 select '02', '01', 'OC', 9, tri_fecha, 'P' from orden_compra where tri_codigo = 3;
)sql");
    m().gb_ind_ncf = true;
    f_ = &d_.Open<Tfordenesdecompras>();
    fr_ = &f_->frameordenes;
  }
  // Gives the rows as company/location/number in the order shown, or nothing while the query is
  // closed. The walk leaves the query at its end, so Choose has to start again from the first row.
  V Listed() {
    V out;
    auto& q = fr_->qryordenes;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("cia_codigo").AsString() + "/" + q.FieldByName("loc_codigo").AsString() +
                    "/" + q.FieldByName("tri_codigo").AsString());
    return out;
  }
  // Stops with the query on the wanted row, which is the one UniButton2 hands to the form.
  void Choose(const std::string& key) {
    auto& q = fr_->qryordenes;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("cia_codigo").AsString() + "/" + q.FieldByName("loc_codigo").AsString() + "/" +
              q.FieldByName("tri_codigo").AsString() ==
          key)
        return;
    FAIL() << key << " is not listed";
  }
  Tfordenesdecompras* f_ = nullptr;
  purchasing::Tfframeordenescompras* fr_ = nullptr;
};

TEST_F(OrderSearchTest, AWeekToTodayNewestFirstOfEveryStatusAndCompany) {
  // Opening the frame already runs the search with the default week, as the rows are checked below
  // without pressing the search button.
  d_.Click(f_->UniButton4);
  EXPECT_TRUE(fr_->Visible());
  EXPECT_EQ(fr_->dtpfin.Text(), Ddmmyyyy(hoy_));
  EXPECT_EQ(fr_->dtpinicio.Text(), Ddmmyyyy(hoy_.AddDays(-7)));
  // Today's two orders come first, then the two of seven days ago. Within a day the lower company
  // comes first, then the lower location.
  EXPECT_EQ(Listed(), (V{"01/01/3", "02/01/9", "01/01/2", "01/02/2"}));

  d_.ChooseKey(fr_->dblcompania, "02");
  d_.Click(fr_->UniButton1);
  EXPECT_EQ(Listed(), V{"02/01/9"}) << "a chosen company overrides the user's list";

  d_.ChooseKey(fr_->dblcompania, "");
  // The box shows the supplier's name while the hint holds the code that filters. Order 9 of
  // company 02 was inserted without a supplier, so it drops out.
  d_.Run([&] {
    fr_->editsuplidor.SetText("Cementos del Cibao");
    fr_->editsuplidor.SetHint("S2");
  });
  d_.Click(fr_->UniButton1);
  EXPECT_EQ(Listed(), (V{"01/01/3", "01/02/2"}));

  d_.Run([&] { fr_->editsuplidor.SetHint("S2' or '1'='1"); });
  d_.ClearMessages();
  d_.Click(fr_->UniButton1);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});

  // Both dates are valid by themselves, but the start is tomorrow and the end today.
  d_.Run([&] { fr_->editsuplidor.SetText(""); });
  d_.Type(fr_->dtpinicio, Ddmmyyyy(hoy_.AddDays(1)));
  d_.Type(fr_->dtpfin, Ddmmyyyy(hoy_));
  d_.ClearMessages();
  d_.Click(fr_->UniButton1);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"}) << "a start after the end finds nothing";
}

TEST_F(OrderSearchTest, TheFormLoadsTheChosenOrderOrRefusesOneOfAnotherLocation) {
  d_.Click(f_->UniButton4);
  Choose("01/01/2");
  d_.Click(fr_->UniButton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->edittri_codigo.Text(), "2");
  // An assertion, because the next line reads the second element.
  ASSERT_EQ(f_->OrderLines().size(), 2u);
  EXPECT_EQ(f_->OrderLines()[1].artCodigo, "B");

  // The first has the number already on screen, so loading location 01's own order 2 instead would
  // look the same. The message is what tells a refusal from that. The second belongs to another
  // company.
  struct Case {
    const char* key;
  } cases[] = {{"01/02/2"}, {"02/01/9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    d_.Click(f_->UniButton4);
    Choose(c.key);
    d_.ClearMessages();
    d_.Click(fr_->UniButton2);
    EXPECT_EQ(d_.MessageTexts(), V{"transaccion no encontrada"});
    EXPECT_EQ(f_->edittri_codigo.Text(), "2") << "the order on screen stays";
    EXPECT_EQ(f_->OrderLines().size(), 2u);
  }
}

}  // namespace
}  // namespace balemo::purchasingtest
