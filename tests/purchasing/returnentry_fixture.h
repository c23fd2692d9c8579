/*
 * Sets up the database for the tests of purchase returns and reads back what they wrote. The
 * constructor first adds the document types, accounts, stock and payable, then calls AddPurchase
 * for each purchase. AddPurchase works out every line from a price with tax included, inserts it,
 * and writes the header last from the running sums, so header and lines agree. Text and Breakdown
 * query the same connection and return plain strings that a test can compare in one step.
 */
#pragma once
// A posted purchase to send goods back from: purchase CO-7 of location 01
// from supplier S1 (charges ITBIS, prices include it) with 10 of A at 118.00
// less 10 % (1,062.00) and 2 of B at 59.00 (118.00), its payable of
// 1,180.00, the return type DC (affects payables, writes its breakdown), the
// accounts the breakdown needs, and a purchase of location 02 under the same
// number.
#include <cmath>
#include <string>
#include <vector>

#include "purchasing_fixture.h"

namespace balemo::purchasingtest {

class ReturnEntryTest : public PurchasingTest {
 protected:
  ReturnEntryTest() {
    m().gb_ind_ncf = true;
    // The updates need rows the base fixture already made; an update that matches no row changes
    // nothing and raises no error. The payable of 1180 is typed in by hand and must equal the net
    // total of purchase 7 below.
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_cxp, tdo_ediario_banco, cat_codigo) values
 ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'E', 'TCO'),
 ('01', 'DC', 'Devolucion de compra', 'DC', 'S', 'S', 'S', 'E', 'TDC');
update parametros_inv set tdo_compra = 'CO', tdo_devolucion_compra = 'DC' where cia_codigo = '01';
insert into parametros_con (cia_codigo, cat_inventario, cat_itbis_pagado, cat_descuento_compras)
 values ('01', 'INV', 'ITB', 'DSC');
update suplidores set cat_codigo = 'SUP1', sup_direccion = 'Calle 1', sup_contacto = 'Ana' where sup_codigo = 'S1';
update articulos_almacen set ara_existencia = 20 where art_codigo = 'A';
update articulos_almacen set ara_existencia = 5 where art_codigo = 'B';
insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, sup_codigo,
  cxp_monto_original, cxp_balance, cxp_estado) values ('01', '01', 'CO', 7, 1, 'S1', 1180, 1180, 'A');
)sql");
    AddPurchase("01", 7, "A", {{"A", 10, 118, 10}, {"B", 2, 59, 0}});
    // C bears no tax, so this purchase comes to 4 x 7 = 28. Sharing number 7, it exposes a lookup
    // that forgets the location.
    AddPurchase("02", 7, "A", {{"C", 4, 7, 0}}, "02");
  }

  // The cost is per unit with tax included, and the discount is a percentage.
  struct PurchaseLineRow {
    const char* art;
    double cantidad, costo, descuento;
  };
  // A purchase as a save leaves it, priced for S1 at a fiscal location.
  void AddPurchase(const std::string& loc, int numero, const std::string& estado,
                   const std::vector<PurchaseLineRow>& lines, const std::string& alm = "01") {
    double bruto = 0, descuento = 0, itbis = 0, neto = 0;
    int item = 0;
    for (const auto& l : lines) {
      const double rate = std::string(l.art) == "C" ? 0 : 18;
      // For A: 118 / 1.18 = 100 per unit, 10 x 100 = 1000 gross, and 10 % off is 100.
      const double u0 = l.costo / (1 + rate / 100), gross = l.cantidad * u0, off = gross * l.descuento / 100;
      // The rate is a percentage, so rounding before dividing by 100 rounds the tax to cents: 900
      // x 18 = 16200, giving 162.00 and a total of 1062.00.
      const double tax = std::round((gross - off) * rate) / 100,
                   total = std::round((gross - off) * 100) / 100 + tax;
      db::Query q(&conn());
      q.SQL.SetText(R"sql(
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha,
  alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_bruto, dti_costo_unitario, dti_costo_total,
  dti_descuento, dti_monto_descuento, dti_monto_itbis, dti_costo_neto, dti_estado)
values ('01', :loc, 'CO', :num, :item, '2026-03-02', :alm, '01', :art, 'UND', :q, :c, :u, :g, :d, :off, :tax, :t,
  :estado))sql");
      q.ParamByName("loc").SetAsString(loc);
      q.ParamByName("num").SetAsInteger(numero);
      // Items count from 1, in the order the lines are given.
      q.ParamByName("item").SetAsInteger(++item);
      q.ParamByName("alm").SetAsString(alm);
      q.ParamByName("art").SetAsString(l.art);
      q.ParamByName("q").SetAsFloat(l.cantidad);
      q.ParamByName("c").SetAsFloat(l.costo);
      // The stored unit cost is after discount: 100 - 100 / 10 = 90 for A. The quantity must not
      // be zero.
      q.ParamByName("u").SetAsFloat(u0 - off / l.cantidad);
      q.ParamByName("g").SetAsFloat(gross);
      q.ParamByName("d").SetAsFloat(l.descuento);
      q.ParamByName("off").SetAsFloat(off);
      q.ParamByName("tax").SetAsFloat(tax);
      q.ParamByName("t").SetAsFloat(total);
      q.ParamByName("estado").SetAsString(estado);
      q.ExecSQL();
      bruto += gross;
      descuento += off;
      itbis += tax;
      neto += total;
    }
    db::Query q(&conn());
    q.SQL.SetText(R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia, tri_ncf,
  alm_codigo, sup_codigo, cpa_codigo, mon_codigo, mon_tasa, tri_costo_bruto, tri_total_descuento, tri_total_itbis,
  tri_costo_neto, tri_estado, tri_ind_autorizada)
values ('01', :loc, 'CO', :num, '2026-03-02', :ref, :ncf, :alm, 'S1', 'CON', 'DOP', 1, :b, :d, :i, :n, :estado,
  'S'))sql");
    q.ParamByName("loc").SetAsString(loc);
    q.ParamByName("num").SetAsInteger(numero);
    q.ParamByName("ref").SetAsString("F-" + loc + std::to_string(numero));
    // The location is part of the text, so the two purchases numbered 7 differ here: location 01
    // gets B01000000100000007.
    q.ParamByName("ncf").SetAsString("B0100000" + loc + "0000000" + std::to_string(numero));
    q.ParamByName("alm").SetAsString(alm);
    // For purchase 7 of location 01 the sums are 1100 gross, 100 discount, 180 tax and 1180 net.
    q.ParamByName("b").SetAsFloat(bruto);
    q.ParamByName("d").SetAsFloat(descuento);
    q.ParamByName("i").SetAsFloat(itbis);
    q.ParamByName("n").SetAsFloat(neto);
    q.ParamByName("estado").SetAsString(estado);
    q.ExecSQL();
  }

  std::string Text(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    // Gives the first column of the first row. No row and an empty value look the same to the
    // caller.
    return q.IsEmpty() ? "" : q.Fields(0).AsString();
  }
  // The breakdown of return DC-n, one "account D.. C..;" per row in item order.
  std::string Breakdown(int numero) {
    // The number alone selects the rows, not the location or type. No rows give an empty string.
    db::Query q(&conn());
    q.SQL.SetText(
        "select cat_codigo, tdc_debito, tdc_credito from devolucion_compra_detalle_cont where tri_codigo = "
        ":n "
        "order by tdc_item");
    q.ParamByName("n").SetAsInteger(numero);
    q.Open();
    std::string out;
    char buf[96];
    for (; !q.Eof(); q.Next()) {
      // Amounts are rounded to two places here, and every entry ends in "; ", the last one
      // included, so expected strings need that ending too.
      std::snprintf(buf, sizeof buf, "%s D%.2f C%.2f; ", q.Fields(0).AsString().c_str(),
                    q.Fields(1).AsFloat(), q.Fields(2).AsFloat());
      out += buf;
    }
    return out;
  }
};

}  // namespace balemo::purchasingtest
