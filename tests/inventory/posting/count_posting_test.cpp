// Approving and annulling physical counts: the exit of the old stock, the
// entry of the counted pass, the stock and cost column set through the
// ledger, refusals that leave nothing behind, and supervisors deciding one
// count at once.
#include <atomic>

#include "inventory/posting/count_fixture.h"

namespace balemo::counttest {
namespace {

using inventory::DecideCount;
using inventory::Decision;

const std::vector<std::string> kDone{"Proceso terminado"};

class CountPostingTest : public CountTest {
 protected:
  std::string Doc(const std::string& tdo, const std::string& column) {
    return Q("select " + column + " from transacciones_inv where tdo_codigo = '" + tdo + "'");
  }
  std::string DocLines(const std::string& tdo) {
    db::Query q(&conn());
    q.SQL.SetText(
        "select dti_item, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_neto, dti_estado "
        "from transacciones_inv_detalle where tdo_codigo = '" +
        tdo + "' order by dti_item");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " " +
             util::FloatToText(q.Fields(2).AsFloat()) + "x" + util::FloatToText(q.Fields(3).AsFloat()) + "=" +
             util::FloatToText(q.Fields(4).AsFloat()) + q.Fields(5).AsString() + ";";
    return out;
  }
  DateTime Today() { return D("select getdate()").DatePart(); }
  // Back to the fixture's rows between cases of one table.
  void Reset(const std::string& metodo = "P") {
    Exec(
        conn(),
        "delete from transacciones_inv; delete from transacciones_inv_detalle; delete from articulos_almacen;"
        "delete from conteo_fisico; delete from conteo_fisico_detalle; delete from secuencia_documentos_loc;"
        "update parametros_inv set par_costo_utilizado = '" +
            metodo + "', par_tdo_entrada_fisico = 'EF', par_tdo_salida_fisico = 'SF';");
  }
};

TEST_F(CountPostingTest, SelectiveCountSetsStockAndTheCostingMethodsColumn) {
  struct Case {
    const char* metodo;
    double stock;        // before the count
    double exitQty;      // what the exit takes out
    double exitCost;     // the method's old cost
    const char* column;  // the column the count's cost goes to
  } cases[] = {
      {"U", 10, 10, 5, "ara_ultimo_costo"},
      {"P", 10, 10, 4, "ara_costo_promedio"},
      {"E", 10, 10, 6, "ara_costo_estandar"},
      {"U", -3, 3, 5, "ara_ultimo_costo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.metodo) + " " + std::to_string(c.stock));
    Reset(c.metodo);
    Exec(conn(), Stock("A", c.stock, 4, 5, 6) + CountRow(1) + CountLineRow(1, 1, "A", 7, 0, 0, 12));
    EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
    const std::string q = util::FloatToText(c.exitQty), k = util::FloatToText(c.exitCost),
                      t = util::FloatToText(c.exitQty * c.exitCost);
    EXPECT_EQ(DocLines("SF"), "1:A " + q + "x" + k + "=" + t + "A;");
    EXPECT_EQ(DocLines("EF"), "1:A 7x12=84A;");
    EXPECT_EQ(D("select dti_fecha from transacciones_inv_detalle where tdo_codigo = 'SF'"),
              Today().AddDays(-1));
    EXPECT_EQ(D("select tri_fecha from transacciones_inv where tdo_codigo = 'EF'"), Today());
    EXPECT_EQ(Doc("SF", "tri_estado") + Doc("EF", "tri_estado"), "AA");
    EXPECT_EQ(Doc("EF", "tri_concepto"), "Entrada de articulos por inventario fisico");
    EXPECT_EQ(Doc("SF", "tri_concepto"), "Salida de articulos por inventario fisico");
    EXPECT_DOUBLE_EQ(N("select tri_costo_neto from transacciones_inv where tdo_codigo = 'SF'"),
                     c.exitQty * c.exitCost);
    EXPECT_DOUBLE_EQ(Stock01("A"), 7);
    EXPECT_DOUBLE_EQ(Stock01("A", c.column), 12);
    // The other two cost columns keep their values.
    EXPECT_DOUBLE_EQ(
        N("select ara_costo_promedio + ara_ultimo_costo + ara_costo_estandar from articulos_almacen"),
        4 + 5 + 6 - c.exitCost + 12);
    EXPECT_EQ(Q("select con_estado from conteo_fisico") + Q("select dco_estado from conteo_fisico_detalle"),
              "AA");
  }
}

TEST_F(CountPostingTest, TotalCountZeroesUncountedArticlesInsideItsLineOnly) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + Stock("B", 5, 3, 3, 3) + Stock("Q", 0, 1, 1, 1) +
                   Stock("P", 8, 4, 4, 4) + CountRow(1, "G", "N", "FE") +
                   CountLineRow(1, 1, "A", 7, 0, 0, 2));
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
  // B leaves although uncounted; Q held nothing; P is of another line.
  EXPECT_EQ(DocLines("SF"), "1:A 10x2=20A;2:B 5x3=15A;");
  EXPECT_DOUBLE_EQ(Stock01("A"), 7);
  EXPECT_DOUBLE_EQ(Stock01("B"), 0);
  EXPECT_DOUBLE_EQ(Stock01("Q"), 0);
  EXPECT_DOUBLE_EQ(Stock01("P"), 8);
}

TEST_F(CountPostingTest, SumarExistenciaAddsTheCountWithoutAnExit) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1, "S", "S") + CountLineRow(1, 1, "A", 7, 0, 0, 2));
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
  EXPECT_EQ(Doc("SF", "count(*)"), "0");
  EXPECT_EQ(DocLines("EF"), "1:A 7x2=14A;");
  EXPECT_DOUBLE_EQ(Stock01("A"), 17);
}

// An article on two lines of a selective count leaves whole at the first
// (the second exit line takes out nothing) and comes in as both lines.
TEST_F(CountPostingTest, AnArticleOnTwoLinesLeavesOnceAndComesInTwice) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1) + CountLineRow(1, 1, "A", 3, 0, 0, 4) +
                   CountLineRow(1, 2, "A", 4, 0, 0, 5));
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
  EXPECT_EQ(DocLines("SF"), "1:A 10x2=20A;2:A 0x2=0A;");
  EXPECT_EQ(DocLines("EF"), "1:A 3x4=12A;2:A 4x5=20A;");
  EXPECT_DOUBLE_EQ(Stock01("A"), 7);
  EXPECT_DOUBLE_EQ(Stock01("A", "ara_costo_promedio"), 5);
}

// A line counted 0 skips its entry item but still gets its stock row and cost;
// every quantity 0 still writes an entry header (a header without lines that
// only the count writes, already posted).
TEST_F(CountPostingTest, ZeroLinesSkipItemsButSetStockRowsAndCosts) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1) + CountLineRow(1, 1, "B", 0, 0, 0, 3) +
                   CountLineRow(1, 2, "A", 7, 0, 0, 2) + CountRow(2) + CountLineRow(2, 1, "Q", 0, 0, 0, 9));
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
  EXPECT_EQ(DocLines("EF"), "2:A 7x2=14A;");
  // B had no stock row: an exit line of nothing, and a row made with the count's cost.
  EXPECT_EQ(DocLines("SF"), "1:A 10x2=20A;2:B 0x0=0A;");
  EXPECT_DOUBLE_EQ(Stock01("B"), 0);
  EXPECT_DOUBLE_EQ(Stock01("B", "ara_costo_promedio"), 3);

  EXPECT_EQ(DecideCount(m(), Key(2), Decision::Aprobar, 1).messages, kDone);
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tdo_codigo = 'EF'"), "2");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'EF' and tri_codigo = 2"),
            "0");
  EXPECT_DOUBLE_EQ(Stock01("Q", "ara_costo_promedio"), 9);
  // Rows the count made start outside any physical count.
  EXPECT_EQ(Q("select ara_ind_toma_fisica from articulos_almacen where art_codigo = 'B'") +
                Q("select ara_ind_toma_fisica from articulos_almacen where art_codigo = 'Q'"),
            "NN");
}

// Pass 2 is posted and valued at its own quantities, whatever total the
// line stored for the pass saved last.
TEST_F(CountPostingTest, PassTwoIsPostedAndValuedAtItsQuantities) {
  Exec(conn(), Stock("A", 1, 2, 2, 2) + CountRow(4) + CountLineRow(4, 1, "A", 7, 9, 11, 2));
  EXPECT_EQ(DecideCount(m(), Key(4), Decision::Aprobar, 2).messages, kDone);
  EXPECT_EQ(Doc("EF", "tri_referencia"), "Conteo 4 Toma 2");
  EXPECT_EQ(DocLines("EF"), "1:A 9x2=18A;");
  EXPECT_DOUBLE_EQ(N("select tri_costo_neto from transacciones_inv where tdo_codigo = 'EF'"), 18);
  EXPECT_DOUBLE_EQ(Stock01("A"), 9);
}

TEST_F(CountPostingTest, RefusedOrFailedApprovalsLeaveNothingAndSayWhy) {
  struct Case {
    const char* name;
    const char* setup;
    std::vector<std::string> messages;  // the last one only checked for being present
  } cases[] = {
      {"sin tipo de salida",
       "update parametros_inv set par_tdo_salida_fisico = ' '",
       {"parametros no definidos", "transaccion no autorizada", "Proceso cancelado"}},
      // A counter reset by hand: the entry's number is taken, so the entry
      // stage fails after the exit was written.
      {"entrada fallida",
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values "
       "('01', '01', 'EF', 4); insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, "
       "tri_codigo, "
       "tri_estado) values ('01', '01', 'EF', 5, 'A')",
       {"transaccion no autorizada", "Proceso cancelado", "?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Exec(conn(), std::string(c.setup) + ";" + Stock("A", 10, 2, 2, 2) + CountRow(1) +
                     CountLineRow(1, 1, "A", 7, 0, 0, 2));
    const std::string before = Footprint();
    const core::Outcome o = DecideCount(m(), Key(1), Decision::Aprobar, 1);
    EXPECT_FALSE(o.done);
    ASSERT_EQ(o.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      if (c.messages[i] != "?") {
        EXPECT_EQ(o.messages[i], c.messages[i]);
      }
    }
    EXPECT_FALSE(o.messages.back().empty());
    EXPECT_EQ(Footprint(), before);
    EXPECT_EQ(Q("select con_estado from conteo_fisico"), "P");
  }
}

TEST_F(CountPostingTest, AnnulmentOnlyMarksTheCount) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1) + CountLineRow(1, 1, "A", 7, 0, 0, 2));
  const std::string stockBefore =
      Q("select ara_existencia || ' ' || ara_costo_promedio from articulos_almacen");
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Anular, 1).messages, kDone);
  EXPECT_EQ(Q("select con_estado from conteo_fisico") + Q("select dco_estado from conteo_fisico_detalle"),
            "RR");
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
  EXPECT_EQ(Q("select ara_existencia || ' ' || ara_costo_promedio from articulos_almacen"), stockBefore);
  EXPECT_EQ(Q("select proceso || tdo_codigo || numero from proceso_ejecutado where proceso = 'anulacion'"),
            "anulacion011");
  // Decided already: a second decision is refused.
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages,
            std::vector<std::string>{"revise estado de la trs"});
}

// The documents of a count of another company take that company's types,
// costing method and counters.
TEST_F(CountPostingTest, CountOfAnotherCompanyUsesItsParametersAndCounters) {
  Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('02', '01', 'Principal');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values ('02', '01', 'A', 'Tornillo', 'UND');
insert into parametros_inv (cia_codigo, par_costo_utilizado, par_tdo_entrada_fisico, par_tdo_salida_fisico)
  values ('02', 'U', 'E2', 'S2');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('02', '01', 'E2', 40);
insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_fecha, alm_codigo, con_tipo, con_sumar_existencia, con_estado)
  values ('02', '01', 1, '2026-03-01', '01', 'S', 'S', 'P');
insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, alm_codigo, tpi_codigo, art_codigo, unm_codigo,
  dco_toma1, dco_estado, ara_costo) values ('02', '01', 1, 1, '01', '01', 'A', 'UND', 3, 'P', 8);
)sql");
  EXPECT_EQ(DecideCount(m(), {"02", "01", "", 1}, Decision::Aprobar, 1).messages, kDone);
  EXPECT_EQ(Q("select tdo_codigo || tri_codigo from transacciones_inv where cia_codigo = '02'"), "E241");
  EXPECT_EQ(Q("select count(*) from transacciones_inv where cia_codigo = '01'"), "0");
  EXPECT_DOUBLE_EQ(N("select ara_ultimo_costo from articulos_almacen where cia_codigo = '02'"), 8);
  EXPECT_EQ(Q("select count(*) from secuencia_documentos_loc where cia_codigo = '01'"), "0");
}

// A count of many hundred lines is written in blocks of rows: every line of
// both documents arrives once, numbered in order, with its own values.
TEST_F(CountPostingTest, ALongCountWritesEveryLineOnceAndInOrder) {
  constexpr int kLines = 613;
  std::string rows = CountRow(1);
  for (int i = 1; i <= kLines; ++i) {
    const std::string art = "L" + std::to_string(i);
    rows +=
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values "
        "('01', '01', '" +
        art + "', 'Articulo', 'UND');\n";
    rows += Stock(art, i, 1, 1, 1);
    // Every seventh line counted 0: its entry item is skipped.
    rows += CountLineRow(1, i, art, i % 7 == 0 ? 0 : 2 * i, 0, 0, 3);
  }
  Exec(conn(), rows);
  EXPECT_EQ(DecideCount(m(), Key(1), Decision::Aprobar, 1).messages, kDone);
  const int zeros = kLines / 7;
  // Items run 1..n without gaps or repeats.
  const std::string lines =
      "select count(*) || ' ' || count(distinct dti_item) || ' ' || min(dti_item) || ' ' || max(dti_item) "
      "from transacciones_inv_detalle where tdo_codigo = ";
  EXPECT_EQ(Q(lines + "'SF'"), "613 613 1 613");
  EXPECT_EQ(Q(lines + "'EF'"), std::to_string(kLines - zeros) + " " + std::to_string(kLines - zeros) + " 1 " +
                                   std::to_string(kLines));
  // The exit runs in stock key order, each article once with its whole stock at cost 1.
  EXPECT_EQ(Q("select count(distinct art_codigo) from transacciones_inv_detalle where tdo_codigo = 'SF'"),
            "613");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'SF' and "
              "(dti_costo_neto <> dti_cantidad or dti_costo_unitario <> 1)"),
            "0");
  EXPECT_DOUBLE_EQ(N("select sum(dti_cantidad) from transacciones_inv_detalle where tdo_codigo = 'SF'"),
                   kLines * (kLines + 1) / 2);
  // The entry follows the count's lines, each with its own figures.
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'EF' and (art_codigo <> 'L' "
              "|| dti_item or dti_cantidad <> 2 * dti_item or dti_costo_neto <> 6 * dti_item)"),
            "0");
  for (const char* tdo : {"SF", "EF"}) {
    SCOPED_TRACE(tdo);
    EXPECT_DOUBLE_EQ(
        N(std::string("select tri_costo_neto from transacciones_inv where tdo_codigo = '") + tdo + "'"),
        N(std::string("select sum(dti_costo_neto) from transacciones_inv_detalle where "
                      "tdo_codigo = '") +
          tdo + "'"));
  }
  EXPECT_DOUBLE_EQ(Stock01("L250"), 500);
  EXPECT_DOUBLE_EQ(Stock01("L251"), 502);
  EXPECT_DOUBLE_EQ(Stock01("L252"), 0);
  EXPECT_DOUBLE_EQ(Stock01("L613"), 1226);
}

TEST_F(CountPostingTest, EightSupervisorsApprovingOneCountPostItOnce) {
  Exec(conn(), Stock("A", 10, 2, 2, 2) + CountRow(1) + CountLineRow(1, 1, "A", 7, 0, 0, 2));
  std::atomic<int> done{0}, refused{0};
  AtOnce(8, [&](core::TUniMainModule& s, int) {
    const core::Outcome o = DecideCount(s, Key(1), Decision::Aprobar, 1);
    if (o.done && o.messages == kDone) ++done;
    if (!o.done && o.messages == std::vector<std::string>{"revise estado de la trs"}) ++refused;
  });
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(refused.load(), 7);
  EXPECT_DOUBLE_EQ(Stock01("A"), 7);
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "2");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'autorizacion'"), "1");
}

}  // namespace
}  // namespace balemo::counttest
