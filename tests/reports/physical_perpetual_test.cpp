// The physical against perpetual comparison: the completion of the highest
// pending total count of the range at the take (values by cost type, item
// numbers after the range's highest, one line per article whatever its
// inventory types, nothing for other counts), the filters' checks before
// anything is read, the HAVING choices, the sales tax on costs and values
// only, the printed figures, the perpetual side from the stock a line
// recorded or else the stock rows of the count's date, the demo month's
// count, the comparison printed after a failed completion, and sessions
// completing a count at once or racing its approval.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/menucommands.h"
#include "inventory/posting/count_fixture.h"
#include "platform/db/schema.h"
#include "reports/reportsforms.h"
#include "reports/stock/ucomparativofisicoperpetuo.h"
#include "testkit/dbkit.h"
#include "testkit/pdftext.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using counttest::CountLineRow;
using counttest::CountRow;
using counttest::Exec;
using reports::CompletePendingCount;
using reports::CountChoice;
using reports::Tfcomparativofisicoperpetuo;
using Lines = std::vector<std::string>;

// Warehouse 01: A and Q counted in total count 1 (take 1), B negative and X
// positive uncounted, P without stock. The counted lines hold the stock and
// unit cost the count form records at save.
const std::string kRows = counttest::Stock("A", 10, 5, 6, 7) + counttest::Stock("B", -2, 1, 2, 3) +
                          counttest::Stock("P", 0, 1, 1, 1) + counttest::Stock("Q", 3, 4, 4, 4) +
                          counttest::Stock("X", 4, 8, 9, 10) + CountRow(1, "G") +
                          CountLineRow(1, 1, "A", 8, 0, 0, 5) + CountLineRow(1, 2, "Q", 3, 0, 0, 4) +
                          "update conteo_fisico_detalle set ara_existencia = 10, ara_costo_actual = 5 "
                          "where art_codigo = 'A';\n"
                          "update conteo_fisico_detalle set ara_existencia = 3, ara_costo_actual = 4 "
                          "where art_codigo = 'Q';\n"
                          "update articulos set art_porciento_itbis = 18 where art_codigo = 'A';\n";

// Tests built directly on this fixture call CompletePendingCount with no form open. kRows leaves
// count 1 with items 1 and 2 (A and Q), so a full completion adds two lines: B with stock -2 and X
// with stock 4. P has stock zero and gets none. The form fixture below inherits the same rows.
class PhysicalPerpetualTest : public counttest::CountTest {
 protected:
  PhysicalPerpetualTest() {
    Exec(conn(), kRows);
    // With "P" the completion takes the first of the three costs given to Stock in kRows: 1 for B
    // and 8 for X. "U" takes the second and "E" the third, which the cost type test goes through.
    m().gs_tipo_costo = "P";
  }

  // The lines of a count from `item` on: "item art date tpi t1/t2/t3 status stock cost total loc".
  Lines Added(int con, int item = 3) {
    // The default item of 3 skips the two seeded lines, so a plain Added(1) shows just what a
    // completion wrote. The order by dco_item lets a comparison with a list check the numbering as
    // well as the content.
    db::Query q(&conn());
    q.SQL.SetText(
        "select dco_item, art_codigo, dco_fecha, tpi_codigo, dco_toma1, dco_toma2, dco_toma3, dco_estado, "
        "ara_existencia, ara_costo, ara_costo_total, loc_codigo from conteo_fisico_detalle "
        "where con_codigo = :con and dco_item >= :item order by dco_item");
    q.ParamByName("con").SetAsInteger(con);
    q.ParamByName("item").SetAsInteger(item);
    q.Open();
    Lines out;
    // "0.##" drops trailing zeros, so a stock of 4.00 reads "4" and the expected strings do not
    // depend on the scale of the columns.
    const auto n = [&](int i) { return util::FormatFloat("0.##", q.Fields(i).AsFloat()); };
    for (; !q.Eof(); q.Next())
      out.push_back(q.Fields(0).AsString() + " " + q.Fields(1).AsString() + " " +
                    util::FormatDateTime("yyyy-mm-dd", q.Fields(2).AsDateTime()) + " " +
                    q.Fields(3).AsString() + " " + n(4) + "/" + n(5) + "/" + n(6) + " " +
                    q.Fields(7).AsString() + " " + n(8) + " " + n(9) + " " + n(10) + " " +
                    q.Fields(11).AsString());
    return out;
  }
  // Counts every line of count 1, the two seeded ones included: 2 means nothing was added, 4 means
  // B and X were.
  int Lines1() { return std::stoi(Q("select count(*) from conteo_fisico_detalle where con_codigo = 1")); }
};

// Stock, date and quantities stay the same from case to case and just the cost moves with the
// letter: B costs 2 under "U", 1 under "P" and 3 under "E". The total is 0 each time because the
// counted quantity is zero, even for B, whose stock is negative.
TEST_F(PhysicalPerpetualTest, AddsTheUncountedStockAtZeroWithTheCostOfTheCostType) {
  struct Case {
    const char* letra;
    Lines added;
  } cases[] = {
      {"U", {"3 B 2026-03-01 01 0/0/0 P -2 2 0 01", "4 X 2026-03-01 01 0/0/0 P 4 9 0 01"}},
      {"P", {"3 B 2026-03-01 01 0/0/0 P -2 1 0 01", "4 X 2026-03-01 01 0/0/0 P 4 8 0 01"}},
      {"E", {"3 B 2026-03-01 01 0/0/0 P -2 3 0 01", "4 X 2026-03-01 01 0/0/0 P 4 10 0 01"}},
      {"", {"3 B 2026-03-01 01 0/0/0 P -2 3 0 01", "4 X 2026-03-01 01 0/0/0 P 4 10 0 01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letra);
    // Puts the count back to its two seeded lines. Without this the second case would find B and X
    // already in the count and add 0 instead of 2.
    Exec(conn(), "delete from conteo_fisico_detalle where dco_item > 2");
    m().gs_tipo_costo = c.letra;
    EXPECT_EQ(CompletePendingCount(m(), {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}), 2);
    EXPECT_EQ(Added(1), c.added);
    // Its lines now belong to the count: a second run adds nothing.
    EXPECT_EQ(CompletePendingCount(m(), {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}), 0);
    EXPECT_EQ(Lines1(), 4);
    // Completing does not decide the count: it stays pending, so it can still be approved or
    // rejected afterwards.
    EXPECT_EQ(Q("select con_estado from conteo_fisico where con_codigo = 1"), "P");
  }
}

// Each refused case breaks one condition: type, status, take, range or warehouse. The count's take
// and the chosen one must agree, so a count moved to take 2 gets nothing at take 1 and both lines
// at take 2. The range includes its ends: 0 to 5 and 1 to 1 both hold count 1, while 2 to 5 and 0
// to 0 do not.
TEST_F(PhysicalPerpetualTest, OnlyAPendingTotalCountOfTheRangeAtTheTakeIsCompleted) {
  struct Case {
    const char* change;
    CountChoice choice;
    int added;
  } cases[] = {
      {"", {.alm = "01", .desde = 0, .hasta = 5, .toma = 1}, 2},
      {"update conteo_fisico set con_tipo = 'S'", {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}, 0},
      {"update conteo_fisico set con_estado = 'A'", {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}, 0},
      {"update conteo_fisico set con_estado = 'R'", {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}, 0},
      {"update conteo_fisico set con_toma = 2", {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}, 0},
      {"update conteo_fisico set con_toma = 2", {.alm = "01", .desde = 1, .hasta = 1, .toma = 2}, 2},
      {"", {.alm = "01", .desde = 2, .hasta = 5, .toma = 1}, 0},
      {"", {.alm = "01", .desde = 0, .hasta = 0, .toma = 1}, 0},
      {"", {.alm = "02", .desde = 1, .hasta = 1, .toma = 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.change << " " << c.choice.alm << " " << c.choice.desde << "-"
                                    << c.choice.hasta << " " << c.choice.toma);
    // The changes have no where clause and would carry over to the next case, so type, status and
    // take are restored before each one.
    Exec(conn(),
         "delete from conteo_fisico_detalle where dco_item > 2;"
         "update conteo_fisico set con_tipo = 'G', con_estado = 'P', con_toma = 1;");
    if (*c.change) Exec(conn(), c.change);
    EXPECT_EQ(CompletePendingCount(m(), c.choice), c.added);
    // Ties the number returned to the rows really stored, so a wrong return value or a stray
    // insert shows up even where 0 is expected.
    EXPECT_EQ(Lines1(), 2 + c.added);
  }
}

// What is already counted is judged by the highest count alone, but the numbering looks at the
// whole range. Count 2 holds just A, so Q is added to it although count 1 has Q. Its own highest
// item is 1, yet the new lines start at 3 because count 1 reaches item 2.
TEST_F(PhysicalPerpetualTest, LinesGoToTheHighestCountNumberedAfterTheRangesHighestItem) {
  Exec(conn(), CountRow(2, "G") + CountLineRow(2, 1, "A", 1, 0, 0, 5));
  EXPECT_EQ(CompletePendingCount(m(), {.alm = "01", .desde = 1, .hasta = 2, .toma = 1}), 3);
  // Item 1 is asked for so that A's own line is seen unchanged. Its stock reads 0 because the
  // update in kRows that records stock ran before this line was inserted; its total is 1 x 5 = 5.
  EXPECT_EQ(Added(2, 1), (Lines{"1 A 2026-03-01 01 1/0/0 P 0 5 5 01", "3 B 2026-03-01 01 0/0/0 P -2 1 0 01",
                                "4 Q 2026-03-01 01 0/0/0 P 3 4 0 01", "5 X 2026-03-01 01 0/0/0 P 4 8 0 01"}));
  EXPECT_EQ(Lines1(), 2);
}

// Only the article row is doubled; X still has a single stock row. Matching articles to stock by
// code alone would bring X back twice and add three lines instead of two.
TEST_F(PhysicalPerpetualTest, ACodeUnderTwoInventoryTypesIsAddedOnce) {
  Exec(conn(),
       "insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion, tpi_estado) "
       "values ('01', '02', 'Activos', 'A');"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) "
       "values ('01', '02', 'X', 'Mueble de oficina', 'UND');");
  EXPECT_EQ(CompletePendingCount(m(), {.alm = "01", .desde = 1, .hasta = 1, .toma = 1}), 2);
  EXPECT_EQ(Q("select count(*) from conteo_fisico_detalle where art_codigo = 'X'"), "1");
}

// Opens the form over the seeded rows with warehouse 01 and the range 1 to 1 typed in. The take,
// tax and choice boxes stay as the form opens them, so a test that depends on one of them sets it
// itself. The usual order is to set the filters, call Print, then look at the messages, Articles
// or the printed lines.
class PhysicalPerpetualFormTest : public PhysicalPerpetualTest {
 protected:
  PhysicalPerpetualFormTest() {
    f_ = &d_.Open<Tfcomparativofisicoperpetuo>();
    d_.Type(f_->editalm_codigo, "01");
    d_.Type(f_->conteo["editdesde"], "1");
    d_.Type(f_->conteo["edithasta"], "1");
  }
  // Reads the query that the last Print left open, so it must be called after it. The result is
  // empty both when nothing was read and when no article passed the choices.
  Lines Articles() {
    Lines out;
    auto& q = f_->qrybuscar;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("art_codigo").AsString());
    return out;
  }
  // The report name is cleared first so that a run which writes no file returns no lines instead
  // of those of the run before; the filter test relies on that. Messages are cleared for the same
  // reason: whatever is found afterwards belongs to this run.
  Lines Print() {
    m().gsReportname.clear();
    d_.ClearMessages();
    d_.Click(f_->UniButton1);
    return testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
  }
  static std::string All(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  testkit::UiDriver d_;
  Tfcomparativofisicoperpetuo* f_ = nullptr;
};

// Counted against stock, A is 8 to 10, B 0 to -2, X 0 to 4 and Q 3 to 3, so the differences are A,
// B and X. The uncounted choice holds just when it stands alone: together with the counted choice
// or the differences its box ends up cleared, and the result is that of the other choice. Counted
// with differences leaves A, since Q matches its stock.
TEST_F(PhysicalPerpetualFormTest, TheCountedAndUncountedChoicesSelectTheArticlesCompared) {
  struct Case {
    bool contados, noContados, diferencias;
    int orden;
    Lines articles;
    bool noContadosAfter;
  } cases[] = {
      {true, false, false, 0, {"A", "Q"}, false},
      // B's stock is negative: counted at zero but not listed as uncounted.
      {false, true, false, 0, {"X"}, true},
      {true, true, false, 0, {"A", "Q"}, false},
      {false, true, true, 0, {"A", "B", "X"}, false},
      {false, false, true, 0, {"A", "B", "X"}, false},
      {true, false, true, 0, {"A"}, false},
      {false, false, false, 0, {"A", "B", "Q", "X"}, false},
      // By description: Brocha, Mueble, Tornillo, Tuerca.
      {false, false, false, 1, {"Q", "X", "A", "B"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contados << c.noContados << c.diferencias << c.orden);
    d_.Check(f_->chkconteo, c.contados);
    d_.Check(f_->chknoconteo, c.noContados);
    d_.Check(f_->cbdiferencia, c.diferencias);
    d_.Choose(f_->cborden, c.orden);
    Print();
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(Articles(), c.articles);
    EXPECT_EQ(f_->chknoconteo.Checked(), c.noContadosAfter);
  }
  // The form was printed once for each case, yet B and X were added a single time: a later print
  // finds them in the count already.
  EXPECT_EQ(Lines1(), 4);
}

// A carries 18 percent: 5.00 x 1.18 = 5.90, so 8 counted are worth 47.20 and 10 in stock 59.00,
// while the difference stays -2.00. Q has no rate set here and keeps 4.00. The totals go from
// 52.00 and 62.00 to 47.20 + 12.00 = 59.20 and 59.00 + 12.00 = 71.00.
TEST_F(PhysicalPerpetualFormTest, SalesTaxRaisesCostsAndValuesButNotQuantities) {
  struct Case {
    bool itbis;
    Lines printed;
  } cases[] = {
      {true,
       {"ITBIS incluido", "A Tornillo 8.00 5.90 47.20 10.00 5.90 59.00 -2.00",
        "Q Brocha 3.00 4.00 12.00 3.00 4.00 12.00 0.00", "Total de articulos en el conteo: 2 59.20 71.00"}},
      {false,
       {"ITBIS <<NO>> incluido", "A Tornillo 8.00 5.00 40.00 10.00 5.00 50.00 -2.00",
        "Total de articulos en el conteo: 2 52.00 62.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itbis);
    d_.Check(f_->cbitbis, c.itbis);
    const Lines p = Print();
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    for (const auto& line : c.printed) {
      const bool found = std::any_of(p.begin(), p.end(),
                                     [&](const std::string& l) { return l.find(line) != std::string::npos; });
      EXPECT_TRUE(found) << line << "\n" << All(p);
    }
    EXPECT_NE(All(p).find("Comparacion Fisico y Perpetuo"), std::string::npos) << All(p);
    EXPECT_NE(All(p).find("Conteo: 1-1"), std::string::npos) << All(p);
    // The comparison prints on a landscape page.
    EXPECT_GT(f_->ppReport1->page.width, f_->ppReport1->page.height);
    EXPECT_DOUBLE_EQ(f_->lrCostoPerpetuo, c.itbis ? 71 : 62);
  }
}

// With stock and costs at zero on the line, both sides take their cost from the stock row that is
// found. A closing dated like the count wins: 9 at 6 gives 8 x 6 = 48 against 9 x 6 = 54. With no
// closing, or one of another day, the current row of 10 at 5 is used, giving 40 against 50.
TEST_F(PhysicalPerpetualFormTest, ALineWrittenWithoutTheStockTakesTheStockRowsOfTheCountsDate) {
  // A's line as another program writes it: the counted quantity alone.
  Exec(conn(),
       "update conteo_fisico_detalle set ara_existencia = 0, ara_costo_actual = 0, ara_costo = 0, "
       "ara_costo_total = 0 where art_codigo = 'A'");
  d_.Check(f_->cbitbis, false);
  struct Case {
    const char* name;
    const char* closing;  // a closing of warehouse 01: its date, A's stock and average cost
    std::string printed;
    Lines diferencias;
  } cases[] = {
      {"no closing that day: the stock of now",
       "",
       "A Tornillo 8.00 5.00 40.00 10.00 5.00 50.00 -2.00",
       {"A"}},
      {"a closing that day",
       "'2026-03-01', '01', 'A', 9, 6",
       "A Tornillo 8.00 6.00 48.00 9.00 6.00 54.00 -1.00",
       {"A"}},
      {"a closing that day holding what was counted",
       "'2026-03-01', '01', 'A', 8, 6",
       "A Tornillo 8.00 6.00 48.00 8.00 6.00 48.00 0.00",
       {}},
      {"a closing of another day",
       "'2026-02-28', '01', 'A', 9, 6",
       "A Tornillo 8.00 5.00 40.00 10.00 5.00 50.00 -2.00",
       {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves at most one closing per case, so that of the case before cannot supply the figures.
    Exec(conn(), "delete from articulos_almacen_historico");
    if (*c.closing)
      Exec(conn(),
           std::string("insert into articulos_almacen_historico (cia_codigo, alm_codigo, fecha_cierre, "
                       "tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio) values ('01', '01', ") +
               c.closing + ")");
    // The case before ended with this box checked. Left so, the closing that holds exactly the 8
    // counted would drop A from the report and its line could not be found.
    d_.Check(f_->cbdiferencia, false);
    const Lines p = Print();
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const std::string& l) {
      return l.find(c.printed) != std::string::npos;
    })) << All(p);
    // "Solo diferencias" compares with the same stock.
    d_.Check(f_->cbdiferencia, true);
    Print();
    EXPECT_EQ(Articles(), c.diferencias);
  }
}

// Each side has its own cost: the counted 8 are valued at ara_costo, 6, giving 48, and the stock
// of 10 at ara_costo_actual, 5, giving 50. With Q's 12 the perpetual total is 62; using the
// counted cost for both sides would make it 72.
TEST_F(PhysicalPerpetualFormTest, ThePerpetualTotalIsTheStockTimesItsCost) {
  // The stock's cost recorded at save differs from the cost typed in the count.
  Exec(conn(), "update conteo_fisico_detalle set ara_costo = 6, ara_costo_total = 48 where art_codigo = 'A'");
  d_.Check(f_->cbitbis, false);
  const Lines p = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& l) {
    return l.find("A Tornillo 8.00 6.00 48.00 10.00 5.00 50.00 -2.00") != std::string::npos;
  })) << All(p);
  EXPECT_DOUBLE_EQ(f_->lrCostoPerpetuo, 62);
}

TEST_F(PhysicalPerpetualFormTest, TheTakeChosenIsTheQuantityCountedAndCompared) {
  Exec(conn(),
       "update conteo_fisico set con_toma = 2;"
       "update conteo_fisico_detalle set dco_toma2 = 6 where art_codigo = 'A';"
       "update conteo_fisico_detalle set dco_toma2 = 3 where art_codigo = 'Q';");
  // The count now stands at take 2, so asking for take 1 finds no pending count to complete and
  // nothing to compare.
  d_.Type(f_->conteo["edittoma"], "1");
  Print();
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_EQ(Lines1(), 2);
  d_.Type(f_->conteo["edittoma"], "2");
  const Lines p = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The quantity column is bound to the field of the chosen take. A is then valued at its 6 of the
  // second take, 6 x 5.90 = 35.40, and not at the 8 of the first.
  EXPECT_EQ(f_->ppReport1->Find("dbtcantidad").field, "dco_toma2");
  EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& l) {
    return l.find("A Tornillo 6.00 5.90 35.40 10.00 5.90 59.00 -4.00") != std::string::npos;
  })) << All(p);
  EXPECT_EQ(Lines1(), 4);
}

TEST_F(PhysicalPerpetualFormTest, TheFiltersAreCheckedBeforeAnythingIsRead) {
  struct Case {
    const char* alm;
    const char* toma;
    std::string message;
    const char* tomaAfter;
  } cases[] = {
      {"", "1", "digite un almacen", "1"},
      {"01", "4", "numero de toma no valido", "4"},
      {"01", "0", "numero de toma no valido", "0"},
      {"01", "x", "numero de toma no valido", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.alm << "' " << c.toma);
    d_.Type(f_->editalm_codigo, c.alm);
    d_.Type(f_->conteo["edittoma"], c.toma);
    EXPECT_TRUE(Print().empty());
    EXPECT_EQ(d_.LastMessage(), m().mensajesistema(c.message));
    EXPECT_EQ(f_->conteo["edittoma"].Text(), c.tomaAfter);
    // This holds because no print has succeeded yet, so the refused cases have to come before the
    // accepted one further down. The line count after it shows that the completion did not start
    // either.
    EXPECT_FALSE(f_->ppReport1);
    EXPECT_EQ(Lines1(), 2);
  }
  // A blank take is the first; the count is completed at it.
  d_.Type(f_->editalm_codigo, "01");
  d_.Type(f_->conteo["edittoma"], "");
  d_.Check(f_->chkconteo, false);
  Print();
  EXPECT_EQ(f_->conteo["edittoma"].Text(), "1");
  EXPECT_EQ(Articles(), (Lines{"A", "B", "Q", "X"}));
  // The start range finds no count.
  d_.Type(f_->conteo["editdesde"], "0");
  d_.Type(f_->conteo["edithasta"], "0");
  Print();
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
}

// The quote would end a text literal if the code were pasted into a statement. The test takes such
// a code through the description lookup, the completion and the comparison; B, in stock there but
// not counted, must arrive as item 2 with the date of count 5.
TEST_F(PhysicalPerpetualFormTest, AWarehouseCodeWithAQuoteIsReadAndCompletedLiterally) {
  Exec(conn(),
       "insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', 'Q''1', 'Comillas');"
       "insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_fecha, alm_codigo, con_toma, "
       "con_tipo, "
       "con_estado) values ('01', '01', 5, '2026-03-02', 'Q''1', 1, 'G', 'P');"
       "insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, dco_fecha, "
       "alm_codigo, "
       "tpi_codigo, art_codigo, dco_toma1, dco_estado, ara_costo) values ('01', '01', 5, 1, '2026-03-02', "
       "'Q''1', "
       "'01', 'A', 1, 'P', 5);"
       "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
       "ara_costo_promedio) values ('01', 'Q''1', '01', 'A', 2, 5), ('01', 'Q''1', '01', 'B', 1, 1);");
  d_.Type(f_->editalm_codigo, "Q'1");
  d_.Leave();
  EXPECT_EQ(f_->editalmacen.Text(), "Comillas");
  d_.Type(f_->conteo["editdesde"], "5");
  d_.Type(f_->conteo["edithasta"], "5");
  d_.Check(f_->chkconteo, false);
  Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(Articles(), (Lines{"A", "B"}));
  EXPECT_EQ(Added(5, 2), (Lines{"2 B 2026-03-02 01 0/0/0 P 1 1 0 01"}));
}

// A and Q have different totals, so the index accepts them. B and X both come in with the count's
// date and a total of 0, so the second insert fails and the first must be undone with it. The
// comparison then works on the two lines left, which is why A and Q alone are listed with the
// counted choice off.
TEST_F(PhysicalPerpetualFormTest, AFailedCompletionLeavesNoLineAndTheComparisonStillPrints) {
  // Two zero lines of one date and total cannot both be stored: the second fails.
  Exec(conn(),
       "create unique index ux_conteo_cero on conteo_fisico_detalle "
       "(cia_codigo, loc_codigo, con_codigo, dco_fecha, ara_costo_total)");
  d_.Check(f_->chkconteo, false);
  const Lines p = Print();
  ASSERT_FALSE(d_.Messages().empty());
  EXPECT_EQ(d_.Messages().front().text.rfind(m().mensajesistema("proceso cancelado: "), 0), 0u)
      << d_.Messages().front().text;
  // The message must be longer than its fixed opening, so the cause of the failure is shown to the
  // user too.
  EXPECT_GT(d_.Messages().front().text.size(), m().mensajesistema("proceso cancelado: ").size());
  EXPECT_EQ(Lines1(), 2);
  EXPECT_FALSE(conn().InTransaction());
  EXPECT_EQ(Articles(), (Lines{"A", "Q"}));
  EXPECT_TRUE(
      Has(p, "Total de articulos en el conteo: 2 59.20 71.00") ||
      std::any_of(p.begin(), p.end(),
                  [](const std::string& l) { return l.find("conteo: 2 59.20 71.00") != std::string::npos; }))
      << All(p);
}

TEST_F(PhysicalPerpetualFormTest, TheMenuItemOpensTheComparison) {
  reports::RegisterReportForms();
  const auto* cmd = core::FindMenuCommand("Comparativofsicoyperrpetuo1");
  ASSERT_NE(cmd, nullptr);
  auto open = core::FindMenuTarget(cmd->target);
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  // The fixture already opened the form, and the menu target must give back that same instance,
  // not a second one.
  EXPECT_EQ(form, f_);
  EXPECT_EQ(form->Caption(), "Reporte comparativo físico y perpetuo");
}

// The demo company's month, as the first-run set-up loads it.
class DemoCountTest : public coretest::CoreTest {
 protected:
  // Uses the demo month instead of kRows and turns the tax off, so the printed costs are the plain
  // average costs.
  DemoCountTest() {
    testkit::LoadDemoMonth(conn());
    m().gs_tipo_costo = "P";
    m().gsFieldCosto = "ara_costo_promedio";
    f_ = &d_.Open<Tfcomparativofisicoperpetuo>();
    d_.Type(f_->editalm_codigo, "01");
    d_.Type(f_->conteo["editdesde"], "1");
    d_.Type(f_->conteo["edithasta"], "1");
    d_.Check(f_->cbitbis, false);
  }
  Lines Print() {
    m().gsReportname.clear();
    d_.ClearMessages();
    d_.Click(f_->UniButton1);
    return testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
  }

  testkit::UiDriver d_;
  Tfcomparativofisicoperpetuo* f_ = nullptr;
};

// The counted value is quantity times cost and the last figure is counted less stock, so a surplus
// is positive: 252 bulbs against 240 print 12.00, while 7 refrigerators against 8 print -1.00.
TEST_F(DemoCountTest, TheMonthsCountComparesWithTheWarehousesStock) {
  const Lines p = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  std::string all;
  for (const auto& l : p) all += l + "\n";
  for (const char* line :
       {"NEV-14 Nevera de 14 pies F14 7.00 24,000.00 168,000.00 8.00 24,000.00 192,000.00 -1.00",
        "ABA-16 Abanico de pie 16 A16 23.00 1,200.00 27,600.00 25.00 1,200.00 30,000.00 -2.00",
        "BOM-9 Bombillo LED de 9 B9 252.00 90.00 22,680.00 240.00 90.00 21,600.00 12.00",
        "MIC-1 Microondas de 1 pie M1 12.00 3,800.00 45,600.00 12.00 3,800.00 45,600.00 0.00",
        "Total de articulos en el conteo: 4 263,880.00 289,200.00"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  // The articles it did not count hold stock: the comparison adds them at
  // zero and, asked for every article, values their stock too.
  d_.Check(f_->chkconteo, false);
  // The eight articles added count as zero, so the physical total stays at 263,880.00 while their
  // stock raises the perpetual total from 289,200.00 to 1,210,000.00.
  const Lines u = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  all.clear();
  for (const auto& l : u) all += l + "\n";
  for (const char* line :
       {"VAS-6 Juego de 6 vasos V6 0.00 280.00 0.00 60.00 280.00 16,800.00 -60.00",
        "NEV-10 Nevera de 10 pies F10 0.00 18,000.00 0.00 20.00 18,000.00 360,000.00 -20.00",
        "ABA-16 Abanico de pie 16 A16 23.00 1,200.00 27,600.00 25.00 1,200.00 30,000.00 -2.00",
        "Total de articulos en el conteo: 12 263,880.00 1,210,000.00"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

// The sessions may split the work in any way, so the test checks the sum of what they report and
// not who added what. Four lines with four distinct items and four distinct articles mean that no
// two sessions took the same number or inserted the same article.
TEST_F(PhysicalPerpetualTest, EightSessionsCompletingOneCountAddEachArticleOnceWithDistinctItems) {
  constexpr int kSessions = 8;
  // Starts at -1, which is not a valid result, so a session that did not finish its call is
  // noticed. Each session writes its own element and needs no lock.
  std::vector<int> added(kSessions, -1);
  AtOnce(kSessions, [&](core::TUniMainModule& s, int i) {
    s.gs_tipo_costo = "P";
    added[i] = CompletePendingCount(s, {.alm = "01", .desde = 1, .hasta = 1, .toma = 1});
  });
  int total = 0;
  for (int a : added) {
    EXPECT_GE(a, 0);
    total += a;
  }
  EXPECT_EQ(total, 2);
  EXPECT_EQ(Lines1(), 4);
  EXPECT_EQ(Q("select count(distinct dco_item) from conteo_fisico_detalle where con_codigo = 1"), "4");
  EXPECT_EQ(Q("select count(distinct art_codigo) from conteo_fisico_detalle where con_codigo = 1"), "4");
}

// Either order is valid. If the completion goes first, its two lines are approved with the rest;
// if the approval goes first, the count is no longer pending and nothing is added. A result of 1
// would mean that the approval got in between the two inserts. Several rounds give both orders a
// chance.
TEST_F(PhysicalPerpetualTest, ACompletionRacingTheApprovalAddsItsLinesBeforeItOrNone) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    Exec(
        conn(),
        "delete from conteo_fisico_detalle; delete from conteo_fisico; delete from transacciones_inv_detalle;"
        "delete from transacciones_inv; delete from articulos_almacen;" +
            kRows);
    int added = -1;
    core::Outcome decided;
    AtOnce(2, [&](core::TUniMainModule& s, int i) {
      if (i == 0)
        added = CompletePendingCount(s, {.alm = "01", .desde = 1, .hasta = 1, .toma = 1});
      else
        decided = inventory::DecideCount(s, counttest::Key(1), inventory::Decision::Aprobar, 1);
    });
    // The approval must succeed in both orders; losing the race may cost the completion its lines
    // but must not make the approval fail.
    EXPECT_TRUE(decided.done) << (decided.messages.empty() ? "" : decided.messages.back());
    EXPECT_TRUE(added == 0 || added == 2) << added;
    EXPECT_EQ(Lines1(), 2 + added);
    // Every line the count holds was posted with it.
    EXPECT_EQ(Q("select count(*) from conteo_fisico_detalle where con_codigo = 1 and dco_estado <> 'A'"),
              "0");
    EXPECT_EQ(Q("select con_estado from conteo_fisico where con_codigo = 1"), "A");
  }
}

}  // namespace
}  // namespace balemo::reportstest
