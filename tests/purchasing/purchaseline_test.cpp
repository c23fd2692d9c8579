// The purchase line amounts over the cases buyers meet: prices with and
// without ITBIS inside, locations without fiscal receipts, suppliers that
// charge none, discounts, and quantities kept as typed.
#include "purchasing/purchaseline.h"

#include <gtest/gtest.h>

namespace balemo::purchasing {
namespace {

// One input with the amounts expected from it. The subtotal has no field of its own because it is
// checked as costoTotal less montoDescuento.
struct Case {
  const char* name;
  // Flags that a case leaves out are false, and the cases without ITBIS depend on that.
  PurchaseLineInput in;
  double costoUnitario, costoTotal, montoDescuento, itbis, total;
};

// The discount case runs 118 / 1.18 = 100, times 2 is 200, less 10 % is 180, ITBIS 32.40 and total
// 212.40. In the last case 30 / 1.18 = 25.4237 stays whole, its ITBIS of 4.5763 becomes 4.58, and
// the sum of 30.0037 becomes 30.00.
const Case kCases[] = {
    {"prices include ITBIS: 118.00 at 18 % is 100.00 plus 18.00",
     {.costo = 118,
      .porciento = 18,
      .cantidad = 1,
      .localidadFiscal = true,
      .suplidorItbis = true,
      .preciosIncluyenItbis = true},
     100,
     100,
     0,
     18,
     118},
    {"prices without ITBIS: 118.00 at 18 % adds 21.24",
     {.costo = 118, .porciento = 18, .cantidad = 1, .localidadFiscal = true, .suplidorItbis = true},
     118,
     118,
     0,
     21.24,
     139.24},
    {"a location without fiscal receipts charges no ITBIS and keeps the cost",
     {.costo = 118, .porciento = 18, .cantidad = 1, .suplidorItbis = true, .preciosIncluyenItbis = true},
     118,
     118,
     0,
     0,
     118},
    {"a supplier that charges no ITBIS keeps the cost even when prices include it",
     {.costo = 118, .porciento = 18, .cantidad = 1, .localidadFiscal = true, .preciosIncluyenItbis = true},
     118,
     118,
     0,
     0,
     118},
    {"10 % off 2 x 50.00 without ITBIS",
     {.costo = 50,
      .porciento = 0,
      .cantidad = 2,
      .descuento = 10,
      .localidadFiscal = true,
      .suplidorItbis = true},
     50,
     100,
     10,
     0,
     90},
    {"the discount comes off before ITBIS",
     {.costo = 118,
      .porciento = 18,
      .cantidad = 2,
      .descuento = 10,
      .localidadFiscal = true,
      .suplidorItbis = true,
      .preciosIncluyenItbis = true},
     100,
     200,
     20,
     32.4,
     212.4},
    {"a negative quantity is kept as typed",
     {.costo = 50, .porciento = 18, .cantidad = -1, .localidadFiscal = true, .suplidorItbis = true},
     50,
     -50,
     0,
     -9,
     -59},
    {"ITBIS and total are in cents, the unit cost is not",
     {.costo = 10,
      .porciento = 18,
      .cantidad = 3,
      .localidadFiscal = true,
      .suplidorItbis = true,
      .preciosIncluyenItbis = true},
     10 / 1.18,
     30 / 1.18,
     0,
     4.58,
     30},
};

TEST(PurchaseLine, AmountsOfEachCase) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PurchaseLine l = ComputePurchaseLine(c.in);
    // The tolerance is far below a cent on purpose: a unit cost rounded to 8.47 instead of 10 /
    // 1.18 = 8.4746 has to fail here.
    EXPECT_NEAR(l.costoUnitario, c.costoUnitario, 1e-12);
    EXPECT_NEAR(l.costoTotal, c.costoTotal, 1e-9);
    EXPECT_NEAR(l.montoDescuento, c.montoDescuento, 1e-9);
    EXPECT_NEAR(l.subtotal, c.costoTotal - c.montoDescuento, 1e-9);
    EXPECT_NEAR(l.itbis, c.itbis, 1e-9);
    EXPECT_NEAR(l.total, c.total, 1e-9);
  }
}

}  // namespace
}  // namespace balemo::purchasing
