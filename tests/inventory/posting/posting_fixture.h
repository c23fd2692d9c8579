/*
 * Seeds the database with the master rows a posting test needs and builds further rows as SQL
 * text. The fixture's constructor runs the base rows on the connection inherited from CoreTest, so
 * they exist before a derived fixture's constructor or a test body starts. The writers only return
 * text: nothing is stored until a test passes it to Exec, and since each statement ends in a
 * semicolon and a newline, several can be joined and run together. Key then names a document so
 * written, in the same company and location.
 */
#pragma once
// Rows shared by the posting tests: warehouses, document types of every kind
// the engine posts, articles, a unit conversion and a payment condition, and
// small writers of documents and stock rows as SQL text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "inventory/posting/decision.h"

namespace balemo::postingtest {

using coretest::Exec;

// Some types work in pairs through tdo_codigo_entrada: TR, an exit, names the entry TE, while DP,
// an entry, names the exit SD. CN differs from CO only in its tdo_afecta_cxp, and OC has N in all
// three of the effect flags. One CAJA is 12 UND, so 2 CAJA are 24 UND. Warehouse 01, which the
// writers below use, is not among these rows.
inline const char* kBaseRows = R"sql(
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Norte');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '03', 'Sur');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '05', 'Destino');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, alm_default)
 values ('01', '02', '01', 'Santiago', '05');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_codigo_entrada) values
 ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'S', null),
 ('01', 'CN', 'Compra sin cxp', 'CO', 'E', 'S', 'S', 'N', null),
 ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E', 'S', 'S', 'N', null),
 ('01', 'AS', 'Salida por ajuste', 'AJ', 'S', 'S', 'N', 'N', null),
 ('01', 'CC', 'Cambio de costo', 'AJ', 'E', 'S', 'S', 'N', null),
 ('01', 'TR', 'Transferencia', 'TR', 'S', 'S', 'N', 'N', 'TE'),
 ('01', 'TE', 'Entrada por transferencia', 'TR', 'E', 'S', 'S', 'N', null),
 ('01', 'DP', 'Division de producto', 'TR', 'E', 'S', 'S', 'N', 'SD'),
 ('01', 'SD', 'Salida por division', 'TR', 'S', 'S', 'N', 'N', null),
 ('01', 'OC', 'Orden de compra', 'OC', 'E', 'N', 'N', 'N', null);
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, art_markup,
  art_markup_costo) values
 ('01', '01', 'A', 'Tornillo', 'UND', 0, 0),
 ('01', '01', 'B', 'Tuerca', 'UND', 0, 0),
 ('01', '01', 'P', 'Pintura', 'UND', 20, 10),
 ('01', '01', 'Q', 'Brocha', 'UND', 0, 10),
 ('01', '01', 'X', 'Mueble', 'UND', 0, 0);
insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) values ('CAJA', 'UND', 12);
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C30', '30 dias', 30);
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C0', 'Contado', 0);
)sql";

// A pending header of company 01, location 01, warehouse 01, dated 1 March,
// with more columns and values when given ("col1, col2", "v1, v2").
inline std::string Doc(const std::string& tdo, int tri, const std::string& cols = "",
                       const std::string& vals = "") {
  // The extra text is spliced in as it stands, so cols and vals must list the same number of items
  // in the same order, and string values bring their own quotes. A column of the fixed list, such
  // as sup_codigo, cannot be given again.
  return "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
         "alm_codigo, mon_codigo, mon_tasa, tri_estado, sup_codigo" +
         (cols.empty() ? "" : ", " + cols) + ") values ('01', '01', '" + tdo + "', " + std::to_string(tri) +
         ", '2026-03-01', '01', 'DOP', 1, 'P', 'S1'" + (vals.empty() ? "" : ", " + vals) + ");\n";
}

// A pending line in warehouse 01, inventory type 01.
inline std::string Line(const std::string& tdo, int tri, int item, const std::string& art,
                        const std::string& unm, double qty, double cost, const std::string& cols = "",
                        const std::string& vals = "") {
  // Total and net cost are both quantity times unit cost. std::to_string writes six decimals:
  // quantity 2 at 10.5 gives 2.000000, 10.500000 and then 21.000000 twice.
  return "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
         "alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, "
         "dti_costo_neto, dti_estado" +
         (cols.empty() ? "" : ", " + cols) + ") values ('01', '01', '" + tdo + "', " + std::to_string(tri) +
         ", " + std::to_string(item) + ", '01', '01', '" + art + "', '" + unm + "', " + std::to_string(qty) +
         ", " + std::to_string(cost) + ", " + std::to_string(qty * cost) + ", " + std::to_string(qty * cost) +
         ", 'P'" + (vals.empty() ? "" : ", " + vals) + ");\n";
}

// The standard cost takes the value of last, so the two columns start equal.
inline std::string StockRow(const std::string& alm, const std::string& art, double e, double avg,
                            double last) {
  return "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
         "ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values ('01', '" +
         alm + "', '01', '" + art + "', " + std::to_string(e) + ", " + std::to_string(avg) + ", " +
         std::to_string(last) + ", " + std::to_string(last) + ");\n";
}

inline core::DocKey Key(const std::string& tdo, int tri) { return {"01", "01", tdo, tri}; }

class PostingTest : public coretest::CoreTest {
 protected:
  PostingTest() { Exec(conn(), kBaseRows); }
  // std::stod throws on text that does not begin with a number, so a query that yields empty text
  // fails the test instead of reading as zero.
  double N(const std::string& sql) { return std::stod(Q(sql)); }
};

}  // namespace balemo::postingtest
