/*
 * Works out a purchase line's amounts from typed values, rounding just the tax and the total, and
 * separately reads a stored line back with its saved amounts instead of recomputing them.
 */
#include "purchasing/purchaseline.h"

#include <cmath>

#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

namespace {

double Cents(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

PurchaseLine ComputePurchaseLine(const PurchaseLineInput& in) {
  const bool aplicaItbis = in.localidadFiscal && in.suplidorItbis;
  PurchaseLine l;
  // A typed cost of 118 at 18 percent with ITBIS included becomes 118 / 1.18 = 100. Where ITBIS
  // does not apply the cost stays 118, even if the supplier's prices include it.
  l.costoUnitario =
      aplicaItbis && in.preciosIncluyenItbis ? in.costo / (in.porciento / 100.0 + 1.0) : in.costo;
  l.costoTotal = in.cantidad * l.costoUnitario;
  l.montoDescuento = l.costoTotal * in.descuento / 100.0;
  l.subtotal = l.costoTotal - l.montoDescuento;
  const double itbis = aplicaItbis ? l.subtotal * in.porciento / 100.0 : 0.0;
  l.itbis = Cents(itbis);
  // Adds the unrounded tax and rounds once, so total can differ by a cent from the subtotal plus
  // l.itbis.
  l.total = Cents(l.subtotal + itbis);
  return l;
}

PurchaseEntryLine ReadStoredPurchaseLine(db::Query& q, const char* descripcion, const char* costoDigitado) {
  auto num = [&](const char* c) { return q.FieldByName(c).AsFloat(); };
  PurchaseEntryLine l;
  l.artCodigo = util::Trim(q.FieldByName("art_codigo").AsString());
  l.descripcion = q.FieldByName(descripcion).AsString();
  l.unmCodigo = util::Trim(q.FieldByName("unm_codigo").AsString());
  l.cantidad = num("dti_cantidad");
  l.costoDigitado = num(costoDigitado);
  l.descuento = num("dti_descuento");
  PurchaseLine& a = l.montos;
  a.costoUnitario = num("dti_costo_unitario");
  a.costoTotal = num("dti_costo_total");
  a.montoDescuento = num("dti_monto_descuento");
  a.itbis = num("dti_monto_itbis");
  a.total = num("dti_costo_neto");
  l.gravado = a.itbis > 0;
  return l;
}

}  // namespace balemo::purchasing
