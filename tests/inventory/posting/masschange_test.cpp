// The cost-change requests and the price change as runs: what each writes
// per warehouse, where it is numbered, the value arithmetic, the failures
// that leave nothing, and price changes of several sessions at once.

#include "inventory/posting/masschange_fixture.h"
#include "testkit/race.h"

namespace balemo::postingtest {
namespace {

using inventory::CambiarPrecios;
using inventory::ChangeCriteria;
using inventory::Destino;
using inventory::GenerarSolicitudesCosto;

// An amount of 0 leaves the percentage in charge, while a nonzero one replaces the result. The
// percentage is also kept as text with two decimals, which is how it appears in the document's
// concept: 10 becomes "10.00".
ChangeCriteria Criteria(std::vector<std::string> almacenes, bool aumentar, double p, double monto = 0) {
  ChangeCriteria c;
  c.almacenes = std::move(almacenes);
  c.aumentar = aumentar;
  c.porciento = p;
  c.monto = monto;
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", p);
  c.porcientoTexto = b;
  return c;
}

TEST_F(MassChangeTest, CostRequestsPerWarehouse) {
  // A purchase of the session location with B in warehouse 01, and one of location 02 with A.
  Exec(conn(),
       Doc("CO", 7) + Line("CO", 7, 1, "B", "UND", 1, 4) +
           "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, "
           "dti_item, alm_codigo, tpi_codigo, art_codigo) values ('01', '02', 'CO', 8, 1, '01', '01', "
           "'A');");
  struct Case {
    const char* name;
    ChangeCriteria c;
    const char* documents;
  };
  // Takes the criteria by value, so each case gets its own copy. An empty article leaves the
  // purchase as the restriction.
  auto withPurchase = [](ChangeCriteria c, long long tri, const char* art = "") {
    c.tdoCompra = "CO";
    c.triCompra = tri;
    c.articulo = art;
    return c;
  };
  // The debit or credit is the stock times the change in cost. Warehouse 02 has 5 units going from
  // 20 to 22, so 10. Lowering 9 by 150 % gives 9 - 13.5 = -4.5, and 10 units make -135, so the
  // inventory account is credited. B has no stock in warehouse 01, so it adds a line but no value.
  // With a new cost of 12 the sum is 10 x 3 = 30, though the concept still says "Disminuir".
  const Case cases[] = {
      {"two warehouses, each numbered in its first location or the session's",
       Criteria({"02", "03"}, true, 10),
       "01/CC/1 alm 03 P S: Aumentar de Costos en un 10.00 %\n"
       "  B 5.5 < 5\n"
       "  1-1-03 D1 C0\n"
       "  5-1-01 D0 C1\n"
       "02/CC/1 alm 02 P S: Aumentar de Costos en un 10.00 %\n"
       "  A 22 < 20\n"
       "  1-1-03 D10 C0\n"
       "  5-1-01 D0 C10\n"},
      {"a warehouse listed twice, lowered by 150 %, zero stock still a line",
       Criteria({"01", "01"}, false, 150),
       "01/CC/1 alm 01 P S: Disminuir Costos en un 150.00 %\n"
       "  A -4.5 < 9\n"
       "  B -2 < 4\n"
       "  1-1-03 D0 C135\n"
       "  5-1-01 D135 C0\n"
       "01/CC/2 alm 01 P S: Disminuir Costos en un 150.00 %\n"
       "  A -4.5 < 9\n"
       "  B -2 < 4\n"
       "  1-1-03 D0 C135\n"
       "  5-1-01 D135 C0\n"},
      {"a new cost wins over the percentage and the direction", Criteria({"01"}, false, 10, 12),
       "01/CC/1 alm 01 P S: Disminuir Costos en un 10.00 %\n"
       "  A 12 < 9\n"
       "  B 12 < 4\n"
       "  1-1-03 D30 C0\n"
       "  5-1-01 D0 C30\n"},
      {"no change in value: both rows zero", withPurchase(Criteria({"01"}, true, 10), 7),
       "01/CC/1 alm 01 P S: Aumentar de Costos en un 10.00 %  CO No.: 7\n"
       "  B 4.4 < 4\n"
       "  1-1-03 D0 C0\n"
       "  5-1-01 D0 C0\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Needed before each case, since the expected texts count document numbers from 1.
    Reset();
    // Declared outside the assertion because its statement has a scope of its own and the keys are
    // used below.
    std::vector<core::DocKey> keys;
    ASSERT_NO_THROW(keys = GenerarSolicitudesCosto(m(), k.c, "5-1-01"));
    EXPECT_EQ(Documents(), k.documents);
    // One key per listed warehouse, so a warehouse named twice counts twice.
    EXPECT_EQ(keys.size(), k.c.almacenes.size());
    EXPECT_EQ(
        Q("select count(*) from proceso_ejecutado where proceso = 'solicitudcambiocosto' and tdo_codigo "
          "= 'CC'"),
        std::to_string(k.c.almacenes.size()));
    EXPECT_EQ(Q("select count(*) from transacciones_inv where tri_ind_autorizada = 'S'"),
              std::to_string(k.c.almacenes.size()));
  }

  // Nothing selected in one warehouse stops the run: a purchase of another
  // location, an article the purchase does not hold, a warehouse without stock.
  const ChangeCriteria stops[] = {withPurchase(Criteria({"01"}, true, 10), 8),
                                  withPurchase(Criteria({"01"}, true, 10), 7, "A"),
                                  Criteria({"01", "02", "05"}, true, 10)};
  // Purchase 8 names warehouse 01 and article A, which has stock there, but it belongs to location
  // 02 and the session is in 01. In the last case 05 comes after two warehouses that can be
  // served, so their documents must be undone too.
  for (const ChangeCriteria& c : stops) {
    Reset();
    EXPECT_THROW(GenerarSolicitudesCosto(m(), c, "5-1-01"), inventory::NoRecords);
    EXPECT_EQ(Documents(), "");
    EXPECT_EQ(Traces(), "0/0");
  }
}

TEST_F(MassChangeTest, ARequestPostedByTheEngineMovesTheCostColumn) {
  const auto keys = GenerarSolicitudesCosto(m(), Criteria({"01"}, true, 10), "5-1-01");
  ASSERT_EQ(keys.size(), 1u);
  // The key returned by the request is all that the decision needs to find the document.
  const auto outcome = inventory::DecideDocument(m(), keys[0], inventory::Decision::Aprobar);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Proceso terminado"});
  EXPECT_DOUBLE_EQ(N("select ara_costo_promedio from articulos_almacen where alm_codigo = '01' and "
                     "tpi_codigo = '01' and art_codigo = 'A'"),
                   9.9);
  // With the average cost in use, the last cost must stay at 8. The stock of type 02 for the same
  // article also keeps its cost of 1.
  EXPECT_DOUBLE_EQ(N("select ara_ultimo_costo from articulos_almacen where alm_codigo = '01' and "
                     "tpi_codigo = '01' and art_codigo = 'A'"),
                   8);
  EXPECT_DOUBLE_EQ(N("select ara_costo_promedio from articulos_almacen where tpi_codigo = '02'"), 1);
}

TEST_F(MassChangeTest, PriceChanges) {
  struct Case {
    const char* name;
    ChangeCriteria c;
    Destino destino;
    const char* documents;
    double precioA, markupA;
  };
  // Restricts each case to A, the one article whose price the reset restores.
  auto only = [](ChangeCriteria c, const char* art) {
    c.articulo = art;
    return c;
  };
  // The sale price of both warehouses is computed from the 100 before the run, so each document
  // says 110. Over the cost, lowering by 0 gives 9 x 0.82 x 1.20 = 8.856. Raising by 50 % adds the
  // tax and uses the 50 as margin: 9 x 1.18 x 1.5 = 15.93, then 20 x 1.18 x 1.5 = 35.4 with 15.93
  // as the previous value. The margin gains points, 20 + 5 = 25. Warehouse 03 has no stock row for
  // A, yet a sale price change still writes its document.
  const Case cases[] = {
      {"the sale price of two warehouses moves once", only(Criteria({"01", "02"}, true, 10), "A"),
       Destino::PrecioVenta,
       "01/CP/1 alm 01 A N: Aumentar de precio en un 10.00 %\n"
       "  A 110 < 100\n"
       "02/CP/1 alm 02 A N: Aumentar de precio en un 10.00 %\n"
       "  A 110 < 100\n",
       110, 20},
      {"over the cost, lowered: the tax comes off the cost, then the article's margin",
       only(Criteria({"01"}, false, 0), "A"), Destino::PrecioSobreCosto,
       "01/CP/1 alm 01 A N: Disminuir precio en un 0.00 %\n"
       "  A 8.856 < 100\n",
       8.856, 20},
      {"over the cost each warehouse prices from its own cost, the last stays",
       only(Criteria({"01", "02"}, true, 50), "A"), Destino::PrecioSobreCosto,
       "01/CP/1 alm 01 A N: Aumentar de precio en un 50.00 %\n"
       "  A 15.93 < 100\n"
       "02/CP/1 alm 02 A N: Aumentar de precio en un 50.00 %\n"
       "  A 35.4 < 15.93\n",
       35.4, 20},
      {"the margin gains five points", only(Criteria({"01"}, true, 5), "A"), Destino::MargenVenta,
       "01/CP/1 alm 01 A N: Aumentar de precio en un 5.00 %\n"
       "  A 25 < 20\n",
       100, 25},
      {"a new value is set as is", only(Criteria({"03"}, false, 10, 77), "A"), Destino::PrecioVenta,
       "01/CP/1 alm 03 A N: Disminuir precio en un 10.00 %\n"
       "  A 77 < 100\n",
       77, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Also clears the audit rows, so the check after the loop sees just the row of the last case,
    // whose previous price is 100.
    Reset();
    CambiarPrecios(m(), k.c, k.destino);
    EXPECT_EQ(Documents(), k.documents);
    EXPECT_NEAR(Price("01", "A"), k.precioA, 1e-9);
    EXPECT_NEAR(Price("01", "A", "art_markup"), k.markupA, 1e-9);
    EXPECT_DOUBLE_EQ(Price("02", "A"), 50);
    EXPECT_DOUBLE_EQ(Price("02", "A", "art_markup"), 30);
    // Price documents are written already approved, with no net cost and no accounting rows,
    // unlike a cost request, which waits in state P.
    EXPECT_EQ(
        Q("select count(*) from transacciones_inv where tri_estado = 'A' and tri_entrada_generada = 'S' "
          "and tri_costo_neto = 0 and tri_ind_autorizada = 'S'"),
        std::to_string(k.c.almacenes.size()));
    EXPECT_EQ(Q("select count(*) from transacciones_inv_contable"), "0");
  }
  // The audit names the last article of the warehouse's document and its previous value.
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'cambiodeprecio'"),
            "Producto: A Tornillo | art_precio anterior: 100.00");
}

TEST_F(MassChangeTest, TheDescriptionIsMatchedLiterally) {
  ChangeCriteria c = Criteria({"01"}, true, 10);
  // The case differs from the stored "Disco 50% mate" and must still match. As a pattern the final
  // % would also take in Q, "Disco 500 brillo".
  c.descripcion = "disco 50%";
  CambiarPrecios(m(), c, Destino::PrecioVenta);
  EXPECT_EQ(Q("select art_codigo from transacciones_inv_detalle"), "P");
  Reset();
  // As a pattern, "o_" would match the "o " in "Disco 50% mate". No description holds a real
  // underscore, so the run finds nothing.
  c.descripcion = "o_";
  EXPECT_THROW(CambiarPrecios(m(), c, Destino::PrecioVenta), inventory::NoRecords);
}

TEST_F(MassChangeTest, ARunFailingAtItsLastWarehouseLeavesNothing) {
  // 05 has no stock row: over the cost it selects nothing; the other failures are the database's.
  const auto before = Price("01", "A");
  // The failing runs follow each other without a reset, so anything one of them left would show in
  // the checks at the end.
  EXPECT_THROW(CambiarPrecios(m(), Criteria({"01", "02", "05"}, true, 10), Destino::PrecioSobreCosto),
               inventory::NoRecords);
  EXPECT_THROW(GenerarSolicitudesCosto(m(), Criteria({"01", "02", "05"}, true, 10), "5-1-01"),
               inventory::NoRecords);
  // A document number already taken at the last warehouse's location makes its insert fail.
  Exec(conn(), Doc("CP", 1) + "update transacciones_inv set loc_codigo = '02' where tdo_codigo = 'CP';");
  EXPECT_THROW(CambiarPrecios(m(), Criteria({"01", "02"}, true, 10), Destino::PrecioVenta), std::exception);
  // Removed before the checks, because the listing covers all CP documents and would show this
  // planted one.
  Exec(conn(), "delete from transacciones_inv where tdo_codigo = 'CP'");
  EXPECT_EQ(Documents(), "");
  EXPECT_EQ(Traces(), "0/0");
  EXPECT_DOUBLE_EQ(Price("01", "A"), before);
  EXPECT_DOUBLE_EQ(Price("01", "B"), 40);
}

TEST_F(MassChangeTest, EightSessionsRaisingOnePriceAtOnceAllApply) {
  constexpr int kSessions = 8;
  ChangeCriteria c = Criteria({"01"}, true, 10);
  c.articulo = "A";
  // A session that fails fails the test with its message.
  testkit::SessionsAtOnce<bool>(db_, kSessions, [&](core::TUniMainModule& session, int) {
    CambiarPrecios(session, c, Destino::PrecioVenta);
    return true;
  });
  double expected = 100;
  // Eight raises give 100 x 1.1^8 = 214.358881. Rounding to four decimals errs by at most 0.00005
  // a step, which grows to about 0.0006 over eight steps and stays within the tolerance. One lost
  // raise would leave about 194.87.
  for (int i = 0; i < kSessions; ++i) expected *= 1.1;
  // The price column keeps four decimals on the server.
  EXPECT_NEAR(Price("01", "A"), expected, 1e-3);
  // Eight different numbers with 8 as the highest means no number was repeated or skipped.
  EXPECT_EQ(Q("select count(distinct tri_codigo) || '/' || max(tri_codigo) from transacciones_inv"), "8/8");
}

}  // namespace
}  // namespace balemo::postingtest
