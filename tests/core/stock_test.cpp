// Stock and cost reads and the stock movement of sales documents.
#include "core/stockledger.h"
#include "core_fixture.h"
#include "platform/db/query.h"

namespace balemo::coretest {
namespace {

// Starts each test from the same small warehouse: 10 of A, 10 of B, and a kit KIT made of 2 A and
// 1 B that has no stock row of its own. The expected numbers in the tests are worked out from
// these rows, so changing a seed changes many results.
class StockTest : public CoreTest {
 protected:
  StockTest() {
    // Only A gets costs, three different ones, so a read from the wrong cost column shows up. KIT
    // is marked by art_ind_ensamblado 'S', separately from its component rows, which lets a test
    // delete the components and still have an article flagged as a kit.
    Exec(conn(),
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values "
         "('01','01','A','Tornillo');"
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values "
         "('01','01','B','Tuerca');"
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_ind_ensamblado)"
         "  values ('01','01','KIT','Juego','S');"
         "insert into articulos_ensamblados (cia_codigo, tpi_codigo, art_codigo, art_codigo_componente, "
         "art_cantidad)"
         "  values ('01','01','KIT','A',2);"
         "insert into articulos_ensamblados (cia_codigo, tpi_codigo, art_codigo, art_codigo_componente, "
         "art_cantidad)"
         "  values ('01','01','KIT','B',1);"
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,"
         "  ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values "
         "('01','01','01','A',10,1.5,1.75,2);"
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)"
         "  values ('01','01','01','B',10);");
  }
  // Deletes the old row before inserting, so a test can call this once per case in a loop and
  // still have a single parameter row in the table.
  void Parametros(const std::string& control, const std::string& backorder) {
    Exec(conn(),
         "delete from parametros_fac; insert into parametros_fac (cia_codigo, par_controlar_existencia_pos,"
         " par_ind_backorder) values ('01','" +
             control + "','" + backorder + "')");
  }
  // Sets the article in every warehouse, as there is no filter on alm_codigo; the seeds use only
  // warehouse 01.
  void SetStock(const std::string& art, double q) {
    Exec(conn(), "update articulos_almacen set ara_existencia = " + std::to_string(q) +
                     " where art_codigo = '" + art + "'");
  }
  // Returns text so that a date column can be compared with the empty string. The column name goes
  // into the SQL as it stands, so pass a literal.
  std::string Stock(const std::string& art, const std::string& col = "ara_existencia") {
    return Q("select " + col + " from articulos_almacen where alm_codigo = '01' and art_codigo = '" + art +
             "'");
  }
  // For numeric columns only: std::stod throws when the text does not begin with a number.
  double StockValue(const std::string& art, const std::string& col = "ara_existencia") {
    return std::stod(Stock(art, col));
  }
};

TEST_F(StockTest, StockCheckCountsAMissingRowAsZero) {
  // The limit is inclusive: 10 of 10 passes and 10.5 does not. For an article without a row,
  // asking for 0 passes and asking for 1 fails.
  EXPECT_TRUE(m().hayExistencia("01", "A", 10));
  EXPECT_FALSE(m().hayExistencia("01", "A", 10.5));
  // The check leaves the row it read in qryarticulo_almacen, so the cost is available without a
  // second query. Read it before checking another article.
  EXPECT_DOUBLE_EQ(m().qryarticulo_almacen.FieldByName("ara_ultimo_costo").AsFloat(), 1.75);
  EXPECT_TRUE(m().hayExistencia("01", "NADA", 0));
  EXPECT_FALSE(m().hayExistencia("01", "NADA", 1));
}

TEST_F(StockTest, CurrentCostReadsTheCompanysCostColumn) {
  const std::pair<const char*, double> cases[] = {
      {"ara_costo_promedio", 1.5}, {"ara_ultimo_costo", 1.75}, {"ara_costo_estandar", 2}};
  for (const auto& [column, cost] : cases) {
    m().gsFieldCosto = column;
    EXPECT_DOUBLE_EQ(m().getcostoactual("01", "A"), cost) << column;
    EXPECT_DOUBLE_EQ(m().getcostoactual("01", "NADA"), 0) << column;
  }
  // The field names a column and not a value, so text that is no column name has to end in a
  // DbError, not in a cost of 0 as for an unknown article.
  m().gsFieldCosto = "ara_existencia; delete from articulos";
  EXPECT_THROW(m().getcostoactual("01", "A"), db::DbError);
}

TEST_F(StockTest, InvoiceOfAKitMovesItsComponents) {
  Parametros("N", "N");
  // Three kits take 3 * 2 = 6 of A and 3 * 1 = 3 of B, leaving 4 and 7.
  m().actualizar_inventario("01", "01", "KIT", "S", 3, true);
  EXPECT_DOUBLE_EQ(StockValue("A"), 4);
  EXPECT_DOUBLE_EQ(StockValue("B"), 7);
  // An exit can create the row of a missing ordinary article, but a kit must not gain one: its
  // stock exists only as components.
  EXPECT_EQ(Q("select count(*) from articulos_almacen where art_codigo = 'KIT'"), "0");
  // The call also loads the parameters into these session fields.
  EXPECT_FALSE(m().gbCEPOS);
  EXPECT_EQ(m().gs_ind_backorder, "N");
}

TEST_F(StockTest, WithoutPointOfSaleControlStockMayGoNegative) {
  Parametros("N", "S");
  // With control off the backorder flag has no effect: 10 - 12 is stored as -2 and nothing is
  // booked as backorder.
  m().actualizar_inventario("01", "01", "A", "S", 12, true);
  EXPECT_DOUBLE_EQ(StockValue("A"), -2);
  EXPECT_DOUBLE_EQ(StockValue("A", "ara_backorder"), 0);
  EXPECT_NE(Stock("A", "ara_fecha_fin_existencia"), "");
}

TEST_F(StockTest, BackorderTakesTheShortfall) {
  Parametros("S", "S");
  SetStock("A", 3);
  Exec(conn(), "update articulos_almacen set ara_backorder = 4 where art_codigo = 'A'");
  // Of the 5 asked for, 3 come from stock, which stops at 0, and the missing 2 are added to the
  // backorder of 4, giving 6. Starting at 4 tells adding apart from overwriting.
  m().actualizar_inventario("01", "01", "A", "S", 5, true);
  EXPECT_DOUBLE_EQ(StockValue("A"), 0);
  EXPECT_DOUBLE_EQ(StockValue("A", "ara_backorder"), 6);
  EXPECT_NE(Stock("A", "ara_fecha_fin_existencia"), "");
  EXPECT_TRUE(m().gbCEPOS);
}

TEST_F(StockTest, RefusalsLeaveTheirTextAndChangeNothing) {
  struct Case {
    const char *control, *backorder, *art, *origen;
    double cantidad;
    bool ado;
    const char* mensaje;
  } cases[] = {
      {"S", "N", "A", "S", 15, true, "cantidad > que existencia: A"},
      {"S", "N", "KIT", "S", 6, true, "cantidad > que existencia: A"},
      {"N", "N", "NUEVO", "E", 1, false, "articulo no encontrado en almacén: NUEVO"},
      {"S", "S", "NUEVO", "S", 1, true, "producto no encontrado en almacén: NUEVO"},
  };
  // Six kits need 12 of A against 10 on hand, so the message names the component and not the kit.
  // NUEVO has no row: a return is refused even without control, and an exit is refused once
  // control is on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mensaje);
    Parametros(c.control, c.backorder);
    // The caller owns the transaction and rolls it back after EAbort, so the stock checks below
    // see the state after that rollback. The message is a member of the session object and
    // survives it.
    m().dbConnection.StartTransaction();
    EXPECT_THROW(m().actualizar_inventario("01", "01", c.art, c.origen, c.cantidad, c.ado), core::EAbort);
    m().dbConnection.Rollback();
    EXPECT_EQ(m().gsMensage, c.mensaje);
    EXPECT_DOUBLE_EQ(StockValue("A"), 10);
    EXPECT_DOUBLE_EQ(StockValue("B"), 10);
    EXPECT_EQ(Q("select count(*) from articulos_almacen"), "2");
  }
}

TEST_F(StockTest, KitWithoutComponentsIsRefused) {
  Parametros("N", "N");
  // KIT keeps its kit flag, so the move looks for components and finds none.
  Exec(conn(), "delete from articulos_ensamblados");
  EXPECT_THROW(m().actualizar_inventario("01", "01", "KIT", "S", 1, true), core::EAbort);
  EXPECT_EQ(m().gsMensage, "producto ensamblado no encontrado: KIT");
}

TEST_F(StockTest, InvoiceCreatesAMissingRowAndAReturnAddsStock) {
  Parametros("N", "N");
  m().actualizar_inventario("01", "01", "DESCONOCIDO", "S", 2, true);
  // A text in gsMensage does not by itself mean a refusal: this exit creates the row at 0 - 2 = -2
  // and goes through without throwing.
  EXPECT_EQ(m().gsMensage, "Producto no encontrado: DESCONOCIDO");
  EXPECT_DOUBLE_EQ(StockValue("DESCONOCIDO"), -2);
  m().actualizar_inventario("01", "01", "A", "E", 2.5, false);
  EXPECT_DOUBLE_EQ(StockValue("A"), 12.5);
  // After the move the dataset shows the new stock, 10 + 2.5, and not the quantity found before
  // it.
  EXPECT_DOUBLE_EQ(m().qryarticulo_almacen.FieldByName("ara_existencia").AsFloat(), 12.5);
}

// A posting's move answers with what it found and writes no session field;
// a refusal moves nothing and throws nothing, the posting decides.
TEST_F(StockTest, APostingsMoveReturnsWhatItFoundAndLeavesTheSessionAlone) {
  // mensaje and refused are separate because the exit of DESCONOCIDO reports a text and still
  // moves; stockA is A's stock after the move, before the rollback.
  struct Case {
    const char *control, *art, *origen;
    double cantidad;
    bool ado;
    const char* mensaje;
    bool refused;
    double stockA;
  } cases[] = {
      {"S", "A", "S", 15, true, "cantidad > que existencia: A", true, 10},
      {"S", "KIT", "S", 6, true, "cantidad > que existencia: A", true, 10},
      {"N", "NUEVO", "E", 1, false, "articulo no encontrado en almacén: NUEVO", true, 10},
      {"N", "DESCONOCIDO", "S", 2, true, "Producto no encontrado: DESCONOCIDO", false, 10},
      {"N", "A", "S", 4, true, "", false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.art + std::string(" ") + c.mensaje);
    Parametros(c.control, "N");
    // A marker text, so that either setting or clearing the field would be noticed.
    m().gsMensage = "sin tocar";
    core::StockPosting posting(m().dbConnection, "01");
    m().dbConnection.StartTransaction();
    const core::StockMoveResult r = m().actualizar_inventario(
        posting.SalesPolicy(c.origen, c.ado), "01", "01", c.art, c.origen, c.cantidad, "", {.posting = &posting});
    EXPECT_EQ(r.mensaje, c.mensaje);
    EXPECT_EQ(r.refused, c.refused);
    // ok() is stricter than not being refused: it is also false for a move that went through with
    // a message.
    EXPECT_EQ(r.ok(), std::string(c.mensaje).empty());
    // Read inside the session's own transaction, where the move stands.
    db::Query stock(&m().dbConnection);
    stock.SQL.Add("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = 'A'");
    stock.Open();
    EXPECT_DOUBLE_EQ(stock.FieldByName("ara_existencia").AsFloat(), c.stockA);
    stock.Close();
    m().dbConnection.Rollback();
    EXPECT_EQ(m().gsMensage, "sin tocar");
  }
  // A kit whose components are gone is refused before anything moves.
  Exec(conn(), "delete from articulos_ensamblados");
  // The last case left control at "N", so the refusal here comes from the missing components and
  // not from a stock limit.
  core::StockPosting posting(m().dbConnection, "01");
  const core::StockMoveResult r = m().actualizar_inventario(posting.SalesPolicy("S", true), "01", "01", "KIT",
                                                            "S", 1, "", {.posting = &posting});
  EXPECT_EQ(r.mensaje, "producto ensamblado no encontrado: KIT");
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(m().gsMensage, "sin tocar");
}

TEST_F(StockTest, AnExitReportsItsBackorderAndTheEntryUndoingItTakesThatBack) {
  Parametros("S", "S");
  SetStock("A", 3);
  Exec(conn(), "update articulos_almacen set ara_backorder = 0");
  core::StockPosting posting(m().dbConnection, "01");
  // Filled with one entry per component moved, not one for the kit, and handed back later to the
  // entry that undoes the exit.
  core::StockMoves movidos;
  // The kit needs 6 A (3 on hand) and 3 B.
  m().actualizar_inventario("01", "01", "KIT", "S", 3, true, "", {.posting = &posting, .movidos = &movidos});
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(movidos.size(), 2u);
  EXPECT_EQ(movidos[0].articulo, "A");
  EXPECT_DOUBLE_EQ(movidos[0].cantidad, 6);
  EXPECT_DOUBLE_EQ(movidos[0].backorder, 3);
  EXPECT_EQ(movidos[1].articulo, "B");
  EXPECT_DOUBLE_EQ(movidos[1].backorder, 0);
  EXPECT_DOUBLE_EQ(StockValue("A"), 0);
  EXPECT_DOUBLE_EQ(StockValue("A", "ara_backorder"), 3);
  EXPECT_DOUBLE_EQ(StockValue("B"), 7);

  // Of the 6 A coming back, 3 cancel the backorder recorded in movidos and the other 3 go to
  // stock. B had no backorder, so all 3 return to stock: 7 + 3 = 10.
  m().actualizar_inventario("01", "01", "KIT", "E", 3, true, "",
                            {.posting = &posting, .backorders = &movidos});
  EXPECT_DOUBLE_EQ(StockValue("A"), 3);
  EXPECT_DOUBLE_EQ(StockValue("A", "ara_backorder"), 0);
  EXPECT_DOUBLE_EQ(StockValue("B"), 10);
  EXPECT_DOUBLE_EQ(StockValue("B", "ara_backorder"), 0);
}

// A posting that shares its parameters and ledger over many moves ends
// exactly where the same moves made one by one end, refusals included.
TEST_F(StockTest, MovesSharingAPostingEndAsSeparateMovesDo) {
  struct Move {
    const char* art;
    const char* origen;
    double cantidad;
    bool ado;
  };
  // Each list makes later moves depend on earlier ones. The second exit of NUEVO must find the row
  // the first created and go from -2 to -3; in the last list A falls to 6, so the exit of 7 is
  // refused.
  const struct {
    const char *control, *backorder;
    std::vector<Move> moves;
  } cases[] = {
      {"N",
       "N",
       {{"KIT", "S", 3, true}, {"A", "E", 2.5, false}, {"NUEVO", "S", 2, true}, {"NUEVO", "S", 1, true}}},
      {"S", "S", {{"A", "S", 12, true}, {"A", "S", 1, true}, {"KIT", "S", 1, true}, {"B", "E", 2, false}}},
      {"S", "N", {{"A", "S", 4, true}, {"B", "S", 4, true}, {"A", "S", 7, true}}},
  };
  // Runs the moves in one transaction, returns the resulting rows as text and rolls back, so that
  // the next run starts from the same stock.
  const auto run = [&](const std::vector<Move>& moves, core::StockPosting* posting) {
    std::string out;
    m().dbConnection.StartTransaction();
    m().gsMensage.clear();
    try {
      for (const auto& mv : moves)
        if (posting)
          m().actualizar_inventario("01", "01", mv.art, mv.origen, mv.cantidad, mv.ado, "",
                                    {.posting = posting});
        else
          m().actualizar_inventario("01", "01", mv.art, mv.origen, mv.cantidad, mv.ado);
    } catch (const core::EAbort&) {
      // A refusal ends the list, and its text joins the result, so both ways must refuse with the
      // same message as well as leave the same rows.
      out += "refused: " + m().gsMensage + "\n";
    }
    // Uses the session's connection and reads before the rollback, while the moves are still there
    // to be seen.
    db::Query q(&m().dbConnection);
    q.SQL.SetText(
        "select art_codigo, ara_existencia, coalesce(ara_backorder,0) from articulos_almacen order by "
        "art_codigo");
    q.Open();
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + std::to_string(q.Fields(1).AsFloat()) + "/" +
             std::to_string(q.Fields(2).AsFloat()) + "\n";
    m().dbConnection.Rollback();
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + c.backorder);
    Parametros(c.control, c.backorder);
    SetStock("A", 10);
    const std::string separados = run(c.moves, nullptr);
    // Built after the parameters are set and the first run is rolled back, and used for one run
    // only, so it carries nothing over from another case.
    core::StockPosting posting(m().dbConnection, "01");
    EXPECT_EQ(run(c.moves, &posting), separados);
    // Guards against two empty results comparing as equal.
    EXPECT_NE(separados.find("A:"), std::string::npos);
  }
}

}  // namespace
}  // namespace balemo::coretest
