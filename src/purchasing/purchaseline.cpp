#include "purchasing/purchaseline.h"

#include <cmath>

namespace balemo::purchasing {

namespace {

double Cents(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

PurchaseLine ComputePurchaseLine(const PurchaseLineInput& in) {
  const bool aplicaItbis = in.localidadFiscal && in.suplidorItbis;
  PurchaseLine l;
  l.costoUnitario =
      aplicaItbis && in.preciosIncluyenItbis ? in.costo / (in.porciento / 100.0 + 1.0) : in.costo;
  l.costoTotal = in.cantidad * l.costoUnitario;
  l.montoDescuento = l.costoTotal * in.descuento / 100.0;
  l.subtotal = l.costoTotal - l.montoDescuento;
  const double itbis = aplicaItbis ? l.subtotal * in.porciento / 100.0 : 0.0;
  l.itbis = Cents(itbis);
  l.total = Cents(l.subtotal + itbis);
  return l;
}

}  // namespace balemo::purchasing
