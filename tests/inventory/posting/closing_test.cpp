// The inventory closing: a warehouse's stock rows copied under a closing
// date once, whoever else closes it at the same time.
#include <atomic>

#include "inventory/posting/count_fixture.h"
#include "inventory/posting/inventoryclosing.h"
#include "inventory/posting/ucierredeinventario.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace balemo::counttest {
namespace {

using inventory::CloseInventory;
using inventory::ClosingOutcome;

// Closes warehouse 01 under fixed dates and checks what lands in the history table and the process
// log, first through CloseInventory, then with sessions racing each other, then through the form.
// StockRows writes stock whose totals can be worked out by hand, and Snapshot reads the history of
// one date back as a single text of totals. A test has to write its stock before it closes,
// because a warehouse without rows is refused. Later closings in a test see the earlier ones, so
// the order of the calls matters.
const DateTime kDic = DateTime::FromYMD(2026, 12, 31);
const DateTime kEne = DateTime::FromYMD(2027, 1, 31);

class ClosingTest : public CountTest {
 protected:
  // n stock rows in warehouse 01 of inventory types 01 and 02 alternately,
  // and one row in warehouse 02 that no closing of 01 copies.
  void StockRows(int n) {
    std::string sql;
    // Row i holds i units at an average cost of 2.5, type 02 when i is odd and 01 when even,
    // flagged S when i divides by 3. For n = 5 that gives 15 units, costs adding up to 12.5, two
    // types and one flagged row.
    for (int i = 1; i <= n; ++i)
      sql +=
          "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
          "ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar, ara_existencia_minima, ara_backorder, "
          "ara_ind_toma_fisica) values ('01', '01', '0" +
          std::to_string(1 + i % 2) + "', 'ART" + std::to_string(i) + "', " + std::to_string(i) +
          ", 2.5, 3, 4, 1, " + "0, '" + (i % 3 ? "N" : "S") + "');\n";
    // The 99 units would be noticed in a sum: copied in with the 250-row case they would turn
    // 31375 into 31474.
    sql +=
        "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) "
        "values "
        "('01', '02', '01', 'ART1', 99);\n";
    Exec(conn(), sql);
  }
  // Returns row count, stock, average costs, distinct types and flagged rows, separated by spaces.
  // The history names its flag art_ind_toma_fisica, while the stock row calls it
  // ara_ind_toma_fisica.
  std::string Snapshot(const DateTime& fecha) {
    db::Query q(&conn());
    q.SQL.SetText(
        "select count(*), sum(ara_existencia), sum(ara_costo_promedio), count(distinct tpi_codigo), "
        "sum(case when art_ind_toma_fisica = 'S' then 1 else 0 end) from articulos_almacen_historico "
        "where alm_codigo = '01' and fecha_cierre = :f");
    q.ParamByName("f").SetAsDateTime(fecha);
    q.Open();
    return q.Fields(0).AsString() + " " + util::FloatToText(q.Fields(1).AsFloat()) + " " +
           util::FloatToText(q.Fields(2).AsFloat()) + " " + q.Fields(3).AsString() + " " +
           q.Fields(4).AsString();
  }
};

TEST_F(ClosingTest, CopiesEveryStockRowOfTheWarehouseWithDateTimeAndUser) {
  StockRows(250);
  const ClosingOutcome o = CloseInventory(m(), "01", kDic);
  EXPECT_TRUE(o.done);
  EXPECT_EQ(o.rows, 250);
  EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
  // 250 rows, stock 1..250, both inventory types, every third row flagged.
  EXPECT_EQ(Snapshot(kDic), "250 31375 625 2 83");
  EXPECT_EQ(
      Q("select count(*) from articulos_almacen_historico where usr_codigo = 'DEMO' and alm_codigo = '01'"),
      "250");
  // The day of the run is stored apart from the closing date and without a time; the time goes to
  // hora_proceso as hours and minutes.
  EXPECT_EQ(D("select max(fecha_proceso) from articulos_almacen_historico"), DateTime::Now().DatePart());
  EXPECT_TRUE(testkit::FullMatch(Q("select max(hora_proceso) from articulos_almacen_historico"),
                                 "[0-2][0-9]:[0-5][0-9]"));
  EXPECT_EQ(
      Q("select comentario from proceso_ejecutado where proceso = 'cierreinventario' and tdo_codigo = '01'"),
      "fecha de cierre: 31/12/2026");
  // Stock itself is untouched.
  EXPECT_EQ(Q("select sum(ara_existencia) from articulos_almacen where alm_codigo = '01'"), "31375");
}

// The snapshot holds the stock as stored, every decimal of it, on both engines.
TEST_F(ClosingTest, TheSnapshotKeepsTheStockAsStored) {
  Exec(
      conn(),
      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) values "
      "('01', '01', '01', 'ART1', 2.123456), ('01', '01', '01', 'ART2', -0.00005)");
  // ASSERT, since the comparison below means nothing if no snapshot was written.
  ASSERT_TRUE(CloseInventory(m(), "01", kDic).done);
  db::Query q(&conn());
  // Joined on the full stock key, so each history row meets the one live row it was copied from.
  q.SQL.SetText(
      "select h.ara_existencia, a.ara_existencia from articulos_almacen_historico h inner join "
      "articulos_almacen a on a.cia_codigo = h.cia_codigo and a.alm_codigo = h.alm_codigo and "
      "a.tpi_codigo = h.tpi_codigo and a.art_codigo = h.art_codigo order by h.art_codigo");
  q.Open();
  const double stored[] = {2.123456, -0.00005};
  for (double s : stored) {
    ASSERT_FALSE(q.Eof());
    // Checked against the literal as well as the live row: comparing the two columns alone would
    // also pass if both had been rounded alike, for example -0.00005 to zero.
    EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), s);
    EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), q.Fields(1).AsFloat());
    q.Next();
  }
  EXPECT_TRUE(q.Eof());
}

TEST_F(ClosingTest, ADateClosesOnceAndOtherDatesAddSnapshots) {
  StockRows(5);
  struct Case {
    DateTime fecha;
    bool done;
    const char* message;
  } cases[] = {{kDic, true, "Proceso terminado"},
               {kDic, false, "este almacen ya fue cerrado"},
               {kEne, true, "Proceso terminado"}};
  // The cases build on each other: the second is refused only because the first has closed the
  // same date, and the third shows that the refusal is tied to the date and not to the warehouse.
  for (const auto& c : cases) {
    SCOPED_TRACE(util::FormatDateTime("dd/mm/yyyy", c.fecha));
    const ClosingOutcome o = CloseInventory(m(), "01", c.fecha);
    EXPECT_EQ(o.done, c.done);
    EXPECT_EQ(o.messages, std::vector<std::string>{c.message});
  }
  // Still 5 rows after the refused attempt; a second copy would give 10. The log likewise has two
  // entries for three attempts.
  EXPECT_EQ(Snapshot(kDic), "5 15 12.5 2 1");
  EXPECT_EQ(Snapshot(kEne), "5 15 12.5 2 1");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'cierreinventario'"), "2");
}

TEST_F(ClosingTest, AWarehouseWithoutStockRowsOrAnOddCodeWritesNothing) {
  StockRows(3);
  // Warehouse 01 has stock, so the quoted code would find rows if it were spliced into the SQL. As
  // a plain value it names no warehouse and ends like 03.
  for (const char* alm : {"03", "01' or '1'='1"}) {
    SCOPED_TRACE(alm);
    const ClosingOutcome o = CloseInventory(m(), alm, kDic);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.messages, std::vector<std::string>{"no hay registros"});
  }
  EXPECT_EQ(Q("select count(*) from articulos_almacen_historico"), "0");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'cierreinventario'"), "0");
}

TEST_F(ClosingTest, TwoSessionsClosingOneWarehouseAndDateWriteOneSnapshot) {
  StockRows(40);
  // Atomic because the sessions add to them concurrently.
  std::atomic<int> done{0}, refused{0};
  AtOnce(8, [&](core::TUniMainModule& s, int) {
    const ClosingOutcome o = CloseInventory(s, "01", kDic);
    if (o.done) ++done;
    // Only the ordinary refusal is counted, so 1 done and 7 refused account for all eight
    // sessions. One that failed in another way would be in neither count and leave refused below
    // 7.
    if (!o.done && o.messages == std::vector<std::string>{"este almacen ya fue cerrado"}) ++refused;
  });
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(refused.load(), 7);
  EXPECT_EQ(Snapshot(kDic), "40 820 100 2 13");
}

// The form: a warehouse and a date, "Cerrar" asks for confirmation unless
// that closing exists, "Aceptar" writes it.
TEST_F(ClosingTest, TheFormConfirmsBeforeClosingAndRefusesADateClosedBefore) {
  StockRows(4);
  testkit::UiDriver d;
  auto& f = d.Open<inventory::Tfcierredeinventario>();
  const DateTime hoy = DateTime::Now();
  EXPECT_EQ(f.dtpfecha.Text(), util::FormatDateTime("dd/mm/yyyy", hoy));
  d.Click(f.btncerrar);  // no warehouse: nothing happens
  EXPECT_FALSE(f.frameaceptar.Visible());
  d.ChooseKey(f.dblalmacen, "01");
  d.Type(f.dtpfecha, "31/12/2026");
  // This click only brings up the confirmation; the history is written by Aceptar.
  d.Click(f.btncerrar);
  EXPECT_TRUE(f.frameaceptar.Visible());
  EXPECT_TRUE(d.MessageTexts().empty());
  d.Click(f.frameaceptar.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"Proceso terminado"});
  EXPECT_FALSE(f.frameaceptar.Visible());
  EXPECT_EQ(Snapshot(kDic), "4 10 10 2 1");
  d.ClearMessages();
  // The warehouse and date are still chosen, so the same click now meets the closing just written
  // and reports it without asking for confirmation.
  d.Click(f.btncerrar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"este almacen ya fue cerrado"});
  EXPECT_FALSE(f.frameaceptar.Visible());
}

}  // namespace
}  // namespace balemo::counttest
