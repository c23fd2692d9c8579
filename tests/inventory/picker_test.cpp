// The document picker's search: the session company's headers in a date
// range, narrowed by division, location, supplier, type, the host's type
// condition and the member's kind, any status, newest first.
#include <gtest/gtest.h>

#include "inventory/documents/documentpicker.h"
#include "inventory_fixture.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;

// Seeds one small set of inventory headers and runs the document search over it with different
// filters, comparing the result as one line of text. The constructor writes types, a second
// division and location, and the headers before each test; the tests then fill a PickerFilter and
// pass it to SearchDocuments with the session m(). Since the joined text keeps the order of the
// results, a wrong sort fails just as a wrong filter does.
class PickerTest : public CoreTest {
 protected:
  PickerTest() {
    // The class and side given here are what the f.tipos cases select on: AJ with side E leaves
    // AE, and side S alone leaves AS.
    AddTypes(conn(),
             {{"AE", "Entrada", "AJ", "E"}, {"AS", "Salida", "AJ", "S"}, {"TS", "Transferencia", "TR", "S"}});
    // The company 02 header is dated 2 March, inside the default range, so it would show up in the
    // results if the company condition were lost.
    Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado, sup_codigo)
 values ('01', '01', 'AE', 1, '2026-03-01', 'P', null);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado, sup_codigo)
 values ('01', '01', 'AE', 2, '2026-03-05', 'A', 'S1');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)
 values ('01', '01', 'AS', 1, '2026-03-03', 'R');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado, tri_tipo)
 values ('01', '01', 'TS', 1, '2026-03-04', 'P', 'NORMAL');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)
 values ('01', '01', 'AE', 3, '2026-04-10', 'P');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)
 values ('01', '02', 'AE', 1, '2026-03-02', 'P');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)
 values ('02', '01', 'AE', 9, '2026-03-02', 'P');
)sql");
  }
};

// Unset and blank differ for soloLocCodigo: unset leaves all locations in, blank matches none. The
// TS header of 4 March is in range and on side S, yet it is listed only when triTipo asks for
// NORMAL.
TEST_F(PickerTest, FiltersNarrowTheCompanysDocumentsNewestFirst) {
  struct Case {
    const char* what;
    void (*change)(inventory::PickerFilter&);
    const char* want;  // loc/tdo/number, newest first
  } cases[] = {
      {"whole range", [](inventory::PickerFilter&) {}, "01AE2 01AS1 02AE1 01AE1"},
      {"division", [](inventory::PickerFilter& f) { f.divCodigo = "02"; }, "02AE1"},
      {"location", [](inventory::PickerFilter& f) { f.locCodigo = "01"; }, "01AE2 01AS1 01AE1"},
      {"supplier", [](inventory::PickerFilter& f) { f.supCodigo = "S1"; }, "01AE2"},
      {"type", [](inventory::PickerFilter& f) { f.tdoCodigo = "AS"; }, "01AS1"},
      {"entry types", [](inventory::PickerFilter& f) { f.tipos = {.tipo = "AJ", .entradaSalida = "E"}; },
       "01AE2 02AE1 01AE1"},
      {"exit side", [](inventory::PickerFilter& f) { f.tipos = {.entradaSalida = "S"}; }, "01AS1"},
      {"the host's location", [](inventory::PickerFilter& f) { f.soloLocCodigo = "02"; }, "02AE1"},
      {"the host's location against another chosen",
       [](inventory::PickerFilter& f) {
         f.soloLocCodigo = "02";
         f.locCodigo = "01";
       },
       ""},
      {"the host's blank location", [](inventory::PickerFilter& f) { f.soloLocCodigo = ""; }, ""},
      {"transfer kind", [](inventory::PickerFilter& f) { f.triTipo = "NORMAL"; }, "01TS1"},
      {"later range", [](inventory::PickerFilter& f) { f.hasta = DateTime::FromYMD(2026, 4, 30); },
       "01AE3 01AE2 01AS1 02AE1 01AE1"},
  };
  for (const auto& c : cases) {
    inventory::PickerFilter f;
    f.desde = DateTime::FromYMD(2026, 3, 1);
    f.hasta = DateTime::FromYMD(2026, 3, 31);
    // Applied after the March defaults so that a case can replace them, as the later range does
    // with hasta. The header of 1 March shows that desde itself is included.
    c.change(f);
    std::string got;
    for (const auto& d : inventory::SearchDocuments(m(), f))
      got += (got.empty() ? "" : " ") + d.locCodigo + d.tdoCodigo + std::to_string(d.triCodigo);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST_F(PickerTest, TypedFilterValuesAreBoundNotSpliced) {
  inventory::PickerFilter f;
  f.desde = DateTime::FromYMD(2026, 1, 1);
  f.hasta = DateTime::FromYMD(2026, 12, 31);
  // Spliced into the SQL, this text would close the literal and make the condition true for other
  // rows. Bound, it is a supplier code that no header has, and the whole-year range ensures that
  // the dates are not what empties the result.
  f.supCodigo = "x' or '1'='1";
  EXPECT_TRUE(inventory::SearchDocuments(m(), f).empty());
}

}  // namespace
}  // namespace balemo::inventorytest
