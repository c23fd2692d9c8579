// Supervisors deciding documents: the claim that lets one session of many
// post a document, approval racing annulment, documents sharing articles
// posted at once, and failures that leave nothing behind.
#include "inventory/posting/decision.h"

#include "inventory/posting/posting_fixture.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "testkit/race.h"

namespace balemo::postingtest {
namespace {

using inventory::DecideDocument;
using inventory::Decision;

class DecisionTest : public PostingTest {
 protected:
  // Each call runs in its own session, all released at the same moment.
  std::vector<core::Outcome> AtOnce(const std::vector<std::pair<core::DocKey, Decision>>& calls) {
    return testkit::SessionsAtOnce<core::Outcome>(
        db_, static_cast<int>(calls.size()),
        [&](core::TUniMainModule& m, int i) { return DecideDocument(m, calls[i].first, calls[i].second); });
  }
  double StockA() {
    return N("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = 'A'");
  }
};

TEST_F(DecisionTest, OfEightSessionsApprovingOneDocumentOnlyOnePostsIt) {
  Exec(conn(), StockRow("01", "A", 24, 9, 9) +
                   Doc("CO", 1, "tri_costo_neto, tri_cantidad_cuotas, cpa_codigo", "100, 2, 'C30'") +
                   Line("CO", 1, 1, "A", "UND", 5, 20) +
                   Doc("TR", 10, "loc_destino, alm_destino, tdo_codigo_entrada", "'02', '05', 'TE'") +
                   Line("TR", 10, 1, "A", "UND", 3, 9));
  struct Case {
    const char* tdo;
    int tri;
    double stockAfter;
    const char* effects;  // rows the posting must have written once
  } cases[] = {
      {"CO", 1, 29, "select count(*) from transacciones_cxp"},
      {"TR", 10, 26, "select count(*) from transacciones_inv where tdo_codigo = 'TE'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    const auto outcomes = AtOnce(std::vector(8, std::pair{Key(c.tdo, c.tri), Decision::Aprobar}));
    int done = 0;
    for (const auto& o : outcomes) {
      if (o.done) {
        ++done;
        EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
      } else {
        EXPECT_EQ(o.messages, std::vector<std::string>{"revise estado de la trs"});
      }
    }
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(StockA(), c.stockAfter);
    EXPECT_EQ(Q(c.effects), std::string(c.tdo) == "CO" ? "2" : "1");
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'autorizacion' and tdo_codigo = '" +
                std::string(c.tdo) + "'"),
              "1");
  }
}

TEST_F(DecisionTest, ApprovalRacingAnnulmentEndsPostedWithEffectsOrAnnulledWithout) {
  std::string rows = StockRow("01", "A", 100, 9, 9);
  for (int tri = 11; tri <= 16; ++tri)
    rows += Doc("TR", tri, "loc_destino, alm_destino, tdo_codigo_entrada", "'02', '05', 'TE'") +
            Line("TR", tri, 1, "A", "UND", 3, 9);
  Exec(conn(), rows);
  int posted = 0;
  for (int tri = 11; tri <= 16; ++tri) {
    SCOPED_TRACE(tri);
    const auto outcomes = AtOnce({{Key("TR", tri), Decision::Aprobar}, {Key("TR", tri), Decision::Anular}});
    EXPECT_NE(outcomes[0].done, outcomes[1].done);
    const std::string estado =
        Q("select tri_estado from transacciones_inv where tdo_codigo = 'TR' and tri_codigo = " +
          std::to_string(tri));
    const std::string entries =
        Q("select count(*) from transacciones_inv where tdo_codigo = 'TE' and tri_referencia = 'TR-" +
          std::to_string(tri) + "'");
    const std::string lines =
        Q("select dti_estado from transacciones_inv_detalle where tdo_codigo = 'TR' and tri_codigo = " +
          std::to_string(tri));
    EXPECT_EQ(lines, estado);
    if (outcomes[0].done) {
      ++posted;
      EXPECT_EQ(estado, "A");
      EXPECT_EQ(entries, "1");
    } else {
      EXPECT_EQ(estado, "R");
      EXPECT_EQ(entries, "0");
    }
  }
  EXPECT_DOUBLE_EQ(StockA(), 100 - 3 * posted);
}

// Each document names the same articles in another order; without rows
// locked in one order two of them would wait on each other for ever.
TEST_F(DecisionTest, EightDocumentsSharingArticlesInDifferentOrdersAllPost) {
  const char* arts[] = {"A", "B", "P", "Q"};
  std::string rows =
      StockRow("01", "A", 1, 1, 1) + StockRow("01", "B", 1, 1, 1) + StockRow("01", "P", 1, 1, 1);
  std::vector<std::pair<core::DocKey, Decision>> calls;
  double total = 0;
  for (int d = 1; d <= 8; ++d) {
    rows += Doc("AE", d);
    for (int i = 0; i < 4; ++i) {
      const int k = d % 2 ? (i + d) % 4 : 3 - (i + d) % 4;
      rows += Line("AE", d, i + 1, arts[k], "UND", d, 2);
    }
    calls.push_back({Key("AE", d), Decision::Aprobar});
    total += d;
  }
  Exec(conn(), rows);
  for (const auto& o : AtOnce(calls)) EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
  for (const char* art : arts) {
    SCOPED_TRACE(art);
    const double start = std::string(art) == "Q" ? 0 : 1;
    EXPECT_DOUBLE_EQ(
        N(std::string("select ara_existencia from articulos_almacen where art_codigo = '") + art + "'"),
        start + total);
  }
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tri_estado = 'A'"), "8");
}

// Purchases of articles no warehouse holds yet, each naming them in another
// order: the stock rows they create and the sale prices they set are taken
// in one order, so all post, and each purchase's cost counts once.
TEST_F(DecisionTest, SixteenPurchasesOfSharedNewArticlesAllPost) {
  const char* arts[] = {"A", "B", "P", "Q"};
  std::string rows;
  std::vector<std::pair<core::DocKey, Decision>> calls;
  double cantidad = 0, costo = 0;
  for (int d = 1; d <= 16; ++d) {
    rows += Doc("CO", d, "tri_costo_neto, cpa_codigo, tri_margen_venta", "100, 'C30', 25");
    for (int i = 0; i < 4; ++i) {
      const int k = d % 2 ? (i + d) % 4 : 3 - (i + d) % 4;
      rows += Line("CO", d, i + 1, arts[k], "UND", d, 10 + d);
    }
    calls.push_back({Key("CO", d), Decision::Aprobar});
    cantidad += d;
    costo += d * (10.0 + d);
  }
  Exec(conn(), rows);
  for (const auto& o : AtOnce(calls)) EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
  for (const char* art : arts) {
    SCOPED_TRACE(art);
    const std::string row =
        std::string(" from articulos_almacen where alm_codigo = '01' and art_codigo = '") + art + "'";
    EXPECT_EQ(Q("select count(*)" + row), "1");
    EXPECT_DOUBLE_EQ(N("select ara_existencia" + row), cantidad);
    EXPECT_NEAR(N("select ara_costo_promedio" + row), costo / cantidad, 1e-9);
    // The last purchase posted set both the last cost and the price (kept to
    // four decimals) from it.
    const double ultimo = N("select ara_ultimo_costo" + row);
    const std::string articulo = std::string(" from articulos where art_codigo = '") + art + "'";
    const double markup = N("select art_markup" + articulo);
    EXPECT_NEAR(
        N("select art_precio" + articulo),
        ultimo * (1 + N("select art_markup_costo" + articulo) / 100) * (1 + (markup > 0 ? markup : 25) / 100),
        1e-4);
  }
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tri_estado = 'A'"), "16");
  EXPECT_EQ(Q("select count(*) from transacciones_cxp"), "16");
}

// A purchase and a transfer of more lines than one statement carries: every
// line moves its stock once, half into stored rows and half into rows the
// purchase makes, sale prices and the transfer's entry lines are all
// written, and an article on a second line weighs its cost after the first.
TEST_F(DecisionTest, DocumentsOfMoreLinesThanOneSetPostEveryLineOnce) {
  const int n = static_cast<int>(db::RowsPerStatement(3)) + 1;
  auto art = [](int i) { return "K" + std::to_string(1000 + i); };
  std::string rows = Doc("CO", 1, "tri_costo_neto, tri_cantidad_cuotas, cpa_codigo", "100, 1, 'C30'") +
                     Doc("TR", 2, "loc_destino, alm_destino, tdo_codigo_entrada", "'02', '05', 'TE'");
  for (int i = 0; i < n; ++i) {
    rows += "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, art_markup,"
            " art_markup_costo) values ('01', '01', '" + art(i) + "', 'Articulo', 'UND', 10, 0);\n";
    if (i % 2 == 0) rows += StockRow("01", art(i), 4, 5, 5) + StockRow("03", art(i), 7, 1, 1);
    rows += Line("CO", 1, i + 1, art(i), "UND", 2, 10 + i);
  }
  // The first article again, at a higher cost.
  rows += Line("CO", 1, n + 1, art(0), "UND", 3, 40);
  Exec(conn(), rows);
  ASSERT_EQ(AtOnce({{Key("CO", 1), Decision::Aprobar}})[0].messages, std::vector<std::string>{"Proceso terminado"});
  db::Query q(&conn());
  q.SQL.Add(R"sql(select s.art_codigo, s.ara_existencia, s.ara_costo_promedio, s.ara_ultimo_costo, a.art_precio
  from articulos_almacen s join articulos a on a.cia_codigo = s.cia_codigo and a.tpi_codigo = s.tpi_codigo
                                           and a.art_codigo = s.art_codigo
 where s.cia_codigo = '01' and s.alm_codigo = '01' and s.art_codigo like 'K%' order by s.art_codigo)sql");
  q.Open();
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    SCOPED_TRACE(art(i));
    ASSERT_EQ(q.Fields(0).AsString(), art(i));
    const double c = 10 + i;
    double stock = 2, average = c, last = c;
    if (i == 0) {
      stock = 9;  // 4 + 2 + 3: (4 * 5 + 2 * 10) / 6, then with 3 at 40
      average = ((4 * 5 + 2 * 10) / 6.0 * 6 + 3 * 40) / 9;
      last = 40;
    } else if (i % 2 == 0) {
      stock = 6;
      average = (4 * 5 + 2 * c) / 6;
    }
    EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), stock);
    EXPECT_NEAR(q.Fields(2).AsFloat(), average, 1e-9);
    EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), last);
    EXPECT_NEAR(q.Fields(4).AsFloat(), last * 1.1, 1e-4);
  }
  EXPECT_EQ(i, n);

  // The transfer takes one unit of each article out again.
  rows.clear();
  for (int i = 0; i < n; ++i) rows += Line("TR", 2, i + 1, art(i), "UND", 1, 3);
  Exec(conn(), rows);
  ASSERT_EQ(AtOnce({{Key("TR", 2), Decision::Aprobar}})[0].messages, std::vector<std::string>{"Proceso terminado"});
  EXPECT_EQ(Q("select count(*) from articulos_almacen where alm_codigo = '01' and art_codigo like 'K%' and"
              " ara_existencia = case when art_codigo = 'K1000' then 8 when art_codigo in"
              " (select art_codigo from articulos_almacen where alm_codigo = '03') then 5 else 1 end"),
            std::to_string(n));
  EXPECT_EQ(Q("select count(*) from articulos_almacen where alm_codigo = '03' and ara_existencia = 7"),
            std::to_string((n + 1) / 2));
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'TE' and alm_codigo = '05'"
              " and dti_cantidad = 1 and dti_costo_unitario = 3 and dti_estado = 'P'"),
            std::to_string(n));
  EXPECT_EQ(Q("select count(distinct dti_item) from transacciones_inv_detalle where tdo_codigo = 'TE'"),
            std::to_string(n));
}

TEST_F(DecisionTest, AnnulmentMarksDocumentAndLinesAndTouchesNothingElse) {
  Exec(conn(), StockRow("01", "A", 24, 9, 9) + Doc("CO", 1, "tri_costo_neto", "100") +
                   Line("CO", 1, 1, "A", "UND", 5, 20) + Line("CO", 1, 2, "B", "UND", 1, 20));
  const auto o = DecideDocument(m(), Key("CO", 1), Decision::Anular);
  EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
  EXPECT_EQ(Q("select tri_estado || coalesce(tri_ind_autorizada, '-') from transacciones_inv"), "R-");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where dti_estado = 'R'"), "2");
  EXPECT_DOUBLE_EQ(StockA(), 24);
  EXPECT_EQ(Q("select count(*) from transacciones_cxp"), "0");
  EXPECT_EQ(Q("select proceso from proceso_ejecutado"), "anulacion");
  // Annulled, it can no longer be posted, nor a posted one annulled.
  EXPECT_EQ(DecideDocument(m(), Key("CO", 1), Decision::Aprobar).messages,
            std::vector<std::string>{"revise estado de la trs"});
  Exec(conn(), Doc("AE", 2) + Line("AE", 2, 1, "A", "UND", 1, 9));
  EXPECT_TRUE(DecideDocument(m(), Key("AE", 2), Decision::Aprobar).done);
  EXPECT_EQ(DecideDocument(m(), Key("AE", 2), Decision::Anular).messages,
            std::vector<std::string>{"revise estado de la trs"});
  EXPECT_EQ(Q("select tri_estado from transacciones_inv where tdo_codigo = 'AE'"), "A");
}

// A failure half way leaves the database as it was: stock, articles created
// by earlier lines, generated documents and their numbers.
TEST_F(DecisionTest, AFailureMidPostingWritesNothing) {
  std::string rows = StockRow("01", "A", 5000, 9, 9) +
                     Doc("TR", 10, "loc_destino, alm_destino, tdo_codigo_entrada, tri_tipo",
                         "'02', '05', 'TE', 'REEVALUACION'");
  for (int i = 1; i <= 1000; ++i) {
    const std::string destino = i == 1 ? "'N1', 'S'" : i == 500 ? "'B', 'S'" : "'A2', 'N'";
    rows += Line("TR", 10, i, "A", "UND", 1, 9,
                 "dti_costo_unitario_nuevo, art_codigo_destino, dti_crear_articulo, art_precio_sugerido",
                 "10, " + destino + ", 15");
  }
  Exec(conn(), rows);
  auto nothingWritten = [&] {
    EXPECT_DOUBLE_EQ(StockA(), 5000);
    EXPECT_EQ(Q("select count(*) from articulos"), "5");
    EXPECT_EQ(Q("select count(*) from transacciones_inv"), "1");
    EXPECT_EQ(
        Q("select count(*) from secuencia_documentos_loc where tdo_codigo = 'TE' and tdo_secuencia > 0"),
        "0");
    EXPECT_EQ(Q("select tri_estado from transacciones_inv"), "P");
    EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where dti_estado <> 'P'"), "0");
  };

  // Line 500 would create an article whose code exists: refused with the
  // database's own reason, never an empty one.
  auto o = DecideDocument(m(), Key("TR", 10), Decision::Aprobar);
  EXPECT_FALSE(o.done);
  ASSERT_EQ(o.messages.size(), 4u);
  EXPECT_EQ(o.messages[0], "transaccion no autorizada: ");
  EXPECT_GT(o.messages[1].size(), 2u);
  EXPECT_EQ(o.messages[1].substr(0, 2), " |");
  nothingWritten();

  // The same document posts fully once line 500 is mended, then the audit
  // row, written last, fails: still nothing stays.
  Exec(conn(),
       "update transacciones_inv_detalle set art_codigo_destino = 'N500' where dti_item = 500;"
       "alter table proceso_ejecutado rename to proceso_ejecutado_aparte");
  o = DecideDocument(m(), Key("TR", 10), Decision::Aprobar);
  EXPECT_FALSE(o.done);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(o.messages[0], "Proceso cancelado");
  nothingWritten();

  Exec(conn(), "alter table proceso_ejecutado_aparte rename to proceso_ejecutado");
  EXPECT_TRUE(DecideDocument(m(), Key("TR", 10), Decision::Aprobar).done);
  EXPECT_DOUBLE_EQ(StockA(), 4000);
  EXPECT_DOUBLE_EQ(N("select tri_costo_neto from transacciones_inv where tdo_codigo = 'TE'"), 10000);
  EXPECT_EQ(Q("select count(*) from articulos where art_codigo in ('N1', 'N500')"), "2");
}

}  // namespace
}  // namespace balemo::postingtest
