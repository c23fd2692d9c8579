// A buyer looks a purchase up in "Compras" and then goes to "Devolución de
// Compra": numbers the return cannot take are refused with one message each
// and the session goes on, whatever else the program holds.
#include <gtest/gtest.h>

#include "purchasing/ucomprasavanzada.h"
#include "purchasing/udevoluciondecompra.h"
#include "returnentry_fixture.h"

namespace balemo::purchasingtest {
namespace {

using V = std::vector<std::string>;

TEST_F(ReturnEntryTest, TheReturnRefusesWhatItCannotTakeBackAfterTheReceiptShowedThePurchase) {
  auto& compra = d_.Open<purchasing::Tfcomprasavanzada>();
  d_.Type(compra.edittri_codigo, "7");
  d_.Leave();
  ASSERT_EQ(compra.PurchaseLines().size(), 2u) << d_.LastMessage();
  EXPECT_EQ(compra.editsup_codigo.Text(), "S1");

  auto& r = d_.Open<purchasing::Tfdevoluciondecompra>();
  struct Case {
    const char *typed, *estado, *refusal;
  } cases[] = {
      {"50", "A", "transaccion no encontrada"},
      {"7", "P", "status no valido"},
      {"50a", "A", "numero de compra no valido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Exec(conn(), std::string("update transacciones_inv set tri_estado = '") + c.estado + "'");
    d_.Click(r.UniButton9);
    d_.ClearMessages();
    d_.Type(r.editnumero_compra, c.typed);
    d_.Leave();
    EXPECT_EQ(d_.MessageTexts(), V{c.refusal});
  }
  // The session goes on: the posted purchase is taken back.
  Exec(conn(), "update transacciones_inv set tri_estado = 'A'");
  d_.Click(r.UniButton9);
  d_.ClearMessages();
  d_.Type(r.editnumero_compra, "7");
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_EQ(r.ReturnLines().size(), 2u);
  EXPECT_EQ(r.editsup_codigo.Text(), "S1");
  EXPECT_TRUE(r.btngrabar.Enabled());
}

}  // namespace
}  // namespace balemo::purchasingtest
