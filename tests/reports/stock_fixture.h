#pragma once
// Two companies' stock for the stock statistics, queries and printed lists.
// Company 01 (the session's) has warehouses 01 and 02, the user's, and 03,
// which is not (nor served by the user's location); company 02 has warehouse 01. A1 is stocked everywhere
// with costs that differ by warehouse, A2 has stock 0 and -2 and no tax rate or salespeople's markup, A3 has
// 0.01, A4 has no line, sub-line or brand.
#include <string>

#include "core/core_fixture.h"

namespace balemo::reportstest {

constexpr const char* kStock = R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra compañía');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion)
  values ('01', '02', 'Almacén Norte'), ('01', '03', 'Almacén Sur'), ('02', '01', 'Otro almacén');
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '01');
insert into lineas (cia_codigo, lin_codigo, lin_descripcion)
  values ('01', 'L1', 'Ferretería'), ('01', 'L2', 'Pinturas'), ('02', 'L1', 'Herramientas');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion)
  values ('01', 'L1', 'S1', 'Clavos y martillos'), ('02', 'L1', 'S1', 'Manuales'), ('02', 'L1', 'S2', 'Eléctricas');
insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Marca Uno');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo,
                       mar_codigo, art_precio, art_porciento_itbis, art_markup_vendedor, art_markup_costo, art_estado)
  values ('01', '01', 'A1', 'Martillo', 'R-1', 'L1', 'S1', 'M1', 150, 18, 20, 10, 'A'),
         ('01', '01', 'A2', 'Brocha', 'O''BR', 'L2', null, null, 80, null, null, 0, 'A'),
         ('01', '01', 'A3', 'Clavo', 'R-3', 'L1', 'S1', 'M1', 5, 0, 0, 10, 'A'),
         ('01', '01', 'A4', 'Destornillador', 'R-4', null, null, null, 10, 18, 0, 0, 'A'),
         ('02', '01', 'A1', 'Martillo grande', 'R-1', null, null, null, 200, 18, 0, 0, 'A');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
                               ara_ultimo_costo)
  values ('01', '01', '01', 'A1', 10, 100, 110),
         ('01', '02', '01', 'A1', 5, 120, 90),
         ('01', '03', '01', 'A1', 7, 300, 300),
         ('01', '01', '01', 'A2', 0, 50, 60),
         ('01', '02', '01', 'A2', -2, 55, 55),
         ('01', '01', '01', 'A3', 0.01, 1, 2),
         ('01', '02', '01', 'A4', 3, 10, 10),
         ('02', '01', '01', 'A1', 4, 200, 210);
)sql";

class StockTest : public coretest::CoreTest {
 protected:
  StockTest() {
    coretest::Exec(conn(), kStock);
    m().gsciasusr = "('01','02')";
    m().gsalmsusr = "('01','02')";
    m().gs_tipo_costo = "P";
    m().gsFormat = "#,0.00";
    m().gsFormatCosto = "#,0.00";
  }
};

}  // namespace balemo::reportstest
