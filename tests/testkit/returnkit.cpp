/*
 * Inserts the return types, returns and invoice instalments a test starts from, using the Insert
 * and Date of saleskit.h. A return refers to its invoice by type and number, and nothing here
 * looks up whether that invoice, the customer or the articles exist, so the test writes them
 * itself where the code it runs reads them. A return's totals are worked out in memory before its
 * header is inserted.
 */
#include "testkit/returnkit.h"

#include <stdexcept>

#include "platform/db/query.h"
#include "testkit/saleskit.h"

namespace balemo::testkit::sales {

using db::ColumnValue;
using db::Value;

void WriteReturnTypes(db::Connection& c, const std::string& cia) {
  const struct {
    const char *tdo, *descripcion, *existencia;
  } tipos[] = {{"DV", "Devolucion de venta", "S"}, {"DX", "Devolucion de servicios", "N"}};
  // Both types carry class 'DV' and 'E'; apart from code and description, tdo_afecta_existencia is
  // what tells them apart.
  for (const auto& t : tipos)
    Insert(c, "tipos_documentos",
           {{"cia_codigo", cia},
            {"tdo_codigo", t.tdo},
            {"tdo_descripcion", t.descripcion},
            {"tdo_tipo", "DV"},
            {"tdo_debito_credito", "C"},
            {"tdo_entrada_salida", "E"},
            {"tdo_afecta_existencia", t.existencia},
            {"tdo_estado", "A"}});
}

void WriteReturn(db::Connection& c, const SalesReturn& r) {
  double neto = 0, costo = 0;
  for (const auto& l : r.lines) {
    neto += l.cantidad * l.precio;
    costo += l.cantidad * l.costoUnitario;
  }
  // Replaces the header's net alone: lines of 2 x 50 and 1 x 30 sum to 130, and with neto = 100
  // the header says 100 while the lines still add up to 130. The cost has no override.
  if (r.neto >= 0) neto = r.neto;
  const ReturnKey& k = r.key;
  Insert(c, "devoluciones_ventas",
         {{"cia_codigo", k.cia},
          {"loc_codigo", k.loc},
          {"tdo_codigo", k.tdo},
          {"dev_codigo", k.dev},
          {"dev_fecha", Date(r.fecha)},
          {"clt_codigo", r.clt},
          {"ven_codigo", r.ven},
          {"mon_codigo", r.mon},
          {"cpa_codigo", r.cpa},
          {"alm_codigo", r.alm},
          {"dev_estado", r.estado},
          {"tdo_codigo_referencia", r.tdoReferencia},
          {"fac_codigo_referencia", r.facReferencia},
          {"dev_subtotal", neto},
          {"dev_neto", neto},
          {"dev_costo", costo}});
  int item = 0;
  // Lines take the header's status and date but their own warehouse.
  for (const auto& l : r.lines)
    Insert(c, "devoluciones_ventas_detalle",
           {{"cia_codigo", k.cia},
            {"loc_codigo", k.loc},
            {"tdo_codigo", k.tdo},
            {"dev_codigo", k.dev},
            {"dde_item", ++item},
            {"dde_fecha", Date(r.fecha)},
            {"alm_codigo", l.alm},
            {"tpi_codigo", l.tpi},
            {"art_codigo", l.art},
            {"unm_codigo", l.unm.empty() ? Value() : Value(l.unm)},
            {"dde_cantidad", l.cantidad},
            {"dde_costo_unitario", l.costoUnitario},
            {"dde_costo_total", l.cantidad * l.costoUnitario},
            {"dde_precio_itbis", l.precio},
            {"dde_neto", l.cantidad * l.precio},
            {"dde_estado", r.estado}});
}

void WriteInstalment(db::Connection& c, const Instalment& i) {
  // The customer is fixed to CL1, which WriteSalesSetup creates. original and balance are
  // independent, so 100 and 40 describe a part-paid instalment.
  Insert(c, "transacciones_cxc",
         {{"cia_codigo", i.cia},
          {"loc_codigo", i.loc},
          {"tdo_codigo", i.tdo},
          {"cxc_codigo", i.fac},
          {"cxc_item", i.item},
          {"pag_codigo", i.pag.empty() ? Value() : Value(i.pag)},
          {"clt_codigo", "CL1"},
          {"cxc_fecha", Date(i.fecha)},
          {"cxc_fecha_vence", Date(i.fecha)},
          {"cxc_monto_original", i.original},
          {"cxc_balance", i.balance},
          {"cxc_estado", "A"}});
}

}  // namespace balemo::testkit::sales
