#pragma once
// The amounts of one purchase line (orders, receipts and returns alike) from
// what was typed: unit cost, the article's ITBIS rate, quantity and discount,
// and whether ITBIS applies and is already inside the typed cost.
#include <string>

namespace balemo::db {
class Query;
}

namespace balemo::purchasing {

struct PurchaseLineInput {
  double costo = 0;                   // unit cost as typed
  double porciento = 0;               // the article's ITBIS rate, in percent
  double cantidad = 0;                // kept as typed, zero or negative included
  double descuento = 0;               // discount, in percent
  bool localidadFiscal = false;       // the location issues fiscal receipts
  bool suplidorItbis = false;         // the supplier charges ITBIS
  bool preciosIncluyenItbis = false;  // the supplier's prices include ITBIS
};

struct PurchaseLine {
  double costoUnitario = 0;   // unit cost before ITBIS, full precision
  double costoTotal = 0;      // cantidad x costoUnitario
  double montoDescuento = 0;  // costoTotal x descuento / 100
  double subtotal = 0;        // costoTotal less the discount
  double itbis = 0;           // ITBIS of the line, in cents
  double total = 0;           // subtotal plus ITBIS, in cents
};

// ITBIS applies only where the location issues fiscal receipts and the
// supplier charges it; a cost that includes it is brought back to the base.
PurchaseLine ComputePurchaseLine(const PurchaseLineInput& in);

// What one received unit costs: after the discount, before ITBIS, unrounded.
inline double NetUnitCost(const PurchaseLine& l, double cantidad) {
  return cantidad == 0 ? l.costoUnitario : l.subtotal / cantidad;
}

// One line as a purchase form keeps it: what was typed, the amounts computed
// from it, and the values only some documents carry (zero elsewhere).
struct PurchaseEntryLine {
  std::string artCodigo, descripcion, unmCodigo;
  double cantidad = 0, costoDigitado = 0, descuento = 0;
  bool gravado = false;  // the article's taxable flag, carried only
  PurchaseLine montos;
  double porciento = 0;  // the ITBIS rate the line was computed with
  double bonificadas = 0, margen = 0, precioActual = 0, precioSugerido = 0;
};

// A stored order or purchase line from the current row of `q`: its article,
// unit, quantity, discount and amounts, and the description and typed cost
// from the columns named. The subtotal is the caller's to work out, as each
// document kept it.
PurchaseEntryLine ReadStoredPurchaseLine(db::Query& q, const char* descripcion, const char* costoDigitado);

}  // namespace balemo::purchasing
