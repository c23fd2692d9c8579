#pragma once
// Rows shared by the physical count tests: the count's exit and entry types
// named in the inventory parameters, articles of two lines, and writers of
// counts, lines and stock rows as SQL text.
#include <string>
#include <vector>

#include "inventory/posting/physicalcount.h"
#include "inventory/posting/posting_fixture.h"
#include "platform/util/format.h"
#include "testkit/race.h"

namespace balemo::counttest {

using coretest::Exec;

inline const char* kCountRows = R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo) values
 ('01', 'EF', 'Entrada por inventario fisico', 'AJ', 'E', 'S', 'S'),
 ('01', 'SF', 'Salida por inventario fisico', 'AJ', 'S', 'S', 'N');
update parametros_inv set par_tdo_entrada_fisico = 'EF', par_tdo_salida_fisico = 'SF' where cia_codigo = '01';
insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'FE', 'Ferreteria'), ('01', 'PI', 'Pinturas');
update articulos set lin_codigo = 'FE' where cia_codigo = '01' and art_codigo in ('A', 'B', 'Q');
update articulos set lin_codigo = 'PI' where cia_codigo = '01' and art_codigo in ('P', 'X');
)sql";

// A pending count of company 01, location 01, warehouse 01.
inline std::string CountRow(int con, const std::string& tipo = "S", const std::string& sumar = "N",
                            const std::string& lin = "") {
  return "insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_fecha, alm_codigo, con_toma, "
         "lin_codigo, sbl_codigo, mar_codigo, con_tipo, con_sumar_existencia, con_estado) values ('01', "
         "'01', " +
         std::to_string(con) + ", '2026-03-01', '01', 1, '" + lin + "', '', '', '" + tipo + "', '" + sumar +
         "', 'P');\n";
}

// A pending line with its three passes; its stored total is that of pass 1.
inline std::string CountLineRow(int con, int item, const std::string& art, double t1, double t2, double t3,
                                double costo) {
  return "insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, dco_fecha, "
         "alm_codigo, tpi_codigo, art_codigo, unm_codigo, dco_toma1, dco_toma2, dco_toma3, dco_estado, "
         "ara_costo, ara_costo_total) values ('01', '01', " +
         std::to_string(con) + ", " + std::to_string(item) + ", '2026-03-01', '01', '01', '" + art +
         "', 'UND', " + std::to_string(t1) + ", " + std::to_string(t2) + ", " + std::to_string(t3) +
         ", 'P', " + std::to_string(costo) + ", " + std::to_string(t1 * costo) + ");\n";
}

// A stock row of warehouse 01 with its three costs.
inline std::string Stock(const std::string& art, double e, double promedio, double ultimo, double estandar) {
  return "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
         "ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values ('01', '01', '01', '" +
         art + "', " + std::to_string(e) + ", " + std::to_string(promedio) + ", " + std::to_string(ultimo) +
         ", " + std::to_string(estandar) + ");\n";
}

inline core::DocKey Key(int con) { return {"01", "01", "", con}; }

class CountTest : public postingtest::PostingTest {
 protected:
  CountTest() {
    Exec(conn(), kCountRows);
    m().gsFormat = "#,0.00";
  }
  // Runs f(session, i) in n sessions of their own, all released at once.
  template <class F>
  void AtOnce(int n, F f) {
    testkit::SessionsAtOnce<bool>(db_, n, [&](core::TUniMainModule& session, int i) {
      session.gsFormat = "#,0.00";
      f(session, i);
      return true;
    });
  }
  DateTime D(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    return q.Fields(0).AsDateTime();
  }
  double Stock01(const std::string& art, const std::string& column = "ara_existencia") {
    return N("select " + column + " from articulos_almacen where alm_codigo = '01' and art_codigo = '" + art +
             "'");
  }
  // Rows written anywhere a posting writes, to show an attempt left nothing.
  std::string Footprint() {
    return Q("select count(*) from transacciones_inv") + "/" +
           Q("select count(*) from transacciones_inv_detalle") + "/" +
           Q("select coalesce(sum(tdo_secuencia), 0) from secuencia_documentos_loc") + "/" +
           Q("select coalesce(sum(ara_existencia), 0) from articulos_almacen") + "/" +
           Q("select count(*) from articulos_almacen") + "/" +
           Q("select min(con_estado) || max(con_estado) from conteo_fisico");
  }
};

}  // namespace balemo::counttest
