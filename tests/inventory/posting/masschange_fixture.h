/*
 * Loads the shared stock and settings into the test database, then turns what a run wrote back
 * into short text that a test compares whole. The constructor seeds on top of the base fixture's
 * rows, so each test starts from the same costs and prices. A test then runs a change, reads its
 * documents and prices, and checks the traces to see whether a failed run was undone. A test that
 * makes several runs on one database has to reset between them, or document numbers and the price
 * of A carry over.
 */
#pragma once
// Stock and settings for the cost and price changes: warehouses 01 (served by
// location 01), 02 (served by locations 02 and 05, so numbered in 02) and 03
// (served by none, so numbered in the session location), all the user's; 05
// is not his. Article A also exists in inventory type 02, which no change may
// touch.
#include <cstdio>
#include <string>

#include "inventory/posting/costpricechange.h"
#include "inventory/posting/posting_fixture.h"

namespace balemo::postingtest {

// Some rows exist to tell right from nearly right. Location 05 is inserted before 02 for warehouse
// 02, so taking the first inserted row would number its documents in the wrong place. P and Q
// differ so that "50%" read as a pattern matches both, but read literally matches P alone. Concept
// SC has a null account, and B has zero stock in warehouse 01.
inline const char* kMassChangeRows = R"sql(
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '05'), ('01', '02', '02');
insert into usuarios_almacenes (cia_codigo, usr_codigo, alm_codigo) values
 ('01', 'DEMO', '01'), ('01', 'DEMO', '02'), ('01', 'DEMO', '03');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'CP', 'Cambio de precio', 'AJ', 'E');
update parametros_inv set par_tdo_ajuste_costos = 'CC', par_tdo_ajuste_precios = 'CP' where cia_codigo = '01';
insert into parametros_con (cia_codigo, cat_inventario) values ('01', '1-1-03');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo, cdc_estado)
 values ('01', 'AJ', 'Ajuste de inventario', '5-1-01', 'A'), ('01', 'SC', 'Sin cuenta', null, 'A');
insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion) values ('01', '02', 'Activos');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, art_precio, art_markup)
 values ('01', '02', 'A', 'Tornillo de activo', 'UND', 50, 30);
update articulos set art_precio = 100, art_markup = 20, art_porciento_itbis = 18
 where tpi_codigo = '01' and art_codigo = 'A';
update articulos set art_precio = 40, art_markup = 10 where tpi_codigo = '01' and art_codigo = 'B';
update articulos set art_descripcion = 'Disco 50% mate' where art_codigo = 'P';
update articulos set art_descripcion = 'Disco 500 brillo' where art_codigo = 'Q';
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
  ara_ultimo_costo) values
 ('01', '01', '01', 'A', 10, 9, 8), ('01', '01', '01', 'B', 0, 4, 3), ('01', '02', '01', 'A', 5, 20, 19),
 ('01', '03', '01', 'B', 2, 5, 6), ('01', '01', '02', 'A', 100, 1, 1);
)sql";

class MassChangeTest : public PostingTest {
 protected:
  // The settings are made on the session module before any form or run reads them. With "P" the
  // expected figures start from ara_costo_promedio: A in warehouse 01 goes from 9, not from its
  // last cost of 8.
  MassChangeTest() {
    Exec(conn(), kMassChangeRows);
    m().gs_tipo_costo = "P";
    m().gsFormat = "#,0.00";
  }

  // %g keeps six significant digits and drops trailing zeros, so 9.9 prints as "9.9" and 10 as
  // "10" whatever the last binary digits are.
  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }

  // Every cost or price document written, one line per header, line and
  // accounting row, in key order:
  //   "02/CC/1 alm 02 P S: Aumentar de Costos en un 10.00 %"
  //   "  A 22 < 20"           (line: article, new value < previous value)
  //   "  1-1-03 D10 C0"       (accounting row)
  std::string Documents() {
    std::string out;
    // Three queries, because the header cursor stays open while the line and accounting queries
    // are closed and reopened for each header. Sorting by location first means the text need not
    // follow the order in which the warehouses were given.
    db::Query h(&conn()), l(&conn()), a(&conn());
    h.SQL.SetText(
        "select loc_codigo, tdo_codigo, tri_codigo, alm_codigo, tri_estado, tri_ind_cambiocosto, "
        "tri_concepto "
        "from transacciones_inv where tdo_codigo in ('CC', 'CP') order by loc_codigo, tdo_codigo, "
        "tri_codigo");
    h.Open();
    for (; !h.Eof(); h.Next()) {
      const std::string loc = h.Fields(0).AsString(), tdo = h.Fields(1).AsString();
      const long long tri = h.Fields(2).AsInteger();
      out += loc + "/" + tdo + "/" + std::to_string(tri) + " alm " + h.Fields(3).AsString() + " " +
             h.Fields(4).AsString() + " " + h.Fields(5).AsString() + ": " + h.Fields(6).AsString() + "\n";
      const std::string where = " where loc_codigo = '" + loc + "' and tdo_codigo = '" + tdo +
                                "' and tri_codigo = " + std::to_string(tri);
      l.Close();
      l.SQL.SetText(
          "select art_codigo, dti_costo_unitario, dti_costo_unitario_anterior, tpi_codigo, dti_costo_neto "
          "from transacciones_inv_detalle" +
          where + " order by dti_item");
      l.Open();
      for (; !l.Eof(); l.Next()) {
        // These two checks hold for each line listed: the article is of inventory type 01, and the
        // net cost equals the unit cost. They live here because the text shows neither value.
        EXPECT_EQ(l.Fields(3).AsString(), "01");
        EXPECT_DOUBLE_EQ(l.Fields(4).AsFloat(), l.Fields(1).AsFloat());
        out += "  " + l.Fields(0).AsString() + " " + Num(l.Fields(1).AsFloat()) + " < " +
               Num(l.Fields(2).AsFloat()) + "\n";
      }
      a.Close();
      a.SQL.SetText("select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable" + where +
                    " order by tdc_item");
      a.Open();
      for (; !a.Eof(); a.Next())
        out += "  " + a.Fields(0).AsString() + " D" + Num(a.Fields(1).AsFloat()) + " C" +
               Num(a.Fields(2).AsFloat()) + "\n";
    }
    return out;
  }

  double Price(const std::string& tpi, const std::string& art, const char* column = "art_precio") {
    return N(std::string("select ") + column + " from articulos where tpi_codigo = '" + tpi +
             "' and art_codigo = '" + art + "'");
  }

  // What a run leaves besides its documents: counters and audit rows.
  std::string Traces() {
    // Counter rows still at zero are not counted, so "0/0" means no number was used up and no
    // audit row was left.
    return Q("select count(*) from secuencia_documentos_loc where tdo_secuencia > 0") + "/" +
           Q("select count(*) from proceso_ejecutado where proceso in ('solicitudcambiocosto', "
             "'cambiodeprecio')");
  }

  void Reset() {
    // Lines and accounting rows go before their headers. The CC and CP filter keeps purchases a
    // test has added, and clearing the counters makes numbering start again at 1. Of the articles,
    // just A of type 01 gets its price and margin back, so a price case that touches B or another
    // article would leak into the next one.
    Exec(conn(),
         "delete from transacciones_inv_contable; delete from transacciones_inv_detalle where tdo_codigo in "
         "('CC', 'CP'); delete from transacciones_inv where tdo_codigo in ('CC', 'CP'); "
         "delete from secuencia_documentos_loc; delete from proceso_ejecutado;"
         "update articulos set art_precio = 100, art_markup = 20 where tpi_codigo = '01' and art_codigo = "
         "'A';");
  }
};

}  // namespace balemo::postingtest
