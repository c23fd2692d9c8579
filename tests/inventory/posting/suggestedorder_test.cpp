// The suggested purchase order: its figures per article over a March
// window, the filters, and the screen with its export read back.
#include "inventory/posting/suggestedorder.h"

#include <nlohmann/json.hpp>

#include "inventory/posting/posting_fixture.h"
#include "inventory/posting/upedidosugerido.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::postingtest {
namespace {

using inventory::AbrirPedidoSugerido;
using inventory::PedidoFiltro;
using inventory::Tfpedidosugerido;
using testkit::UiDriver;

// A: stock 30 in 01, sold 60 in March, bought 7 from S1 and 3 from S2, 6
// still open on an order. B: stock 12, nothing sold. X: stock -5. Q: stock
// only in warehouse 02. Company 02 is not the user's.
const char* kRows = R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo)
 values ('02', '01', 'A', 'Tornillo', 'UND');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_ultimo_costo) values
 ('01', '01', '01', 'A', 30, 9), ('01', '01', '01', 'B', 12, 4), ('01', '01', '01', 'X', -5, 1),
 ('01', '02', '01', 'Q', 4, 2), ('02', '01', '01', 'A', 100, 9);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha) values
 ('01', '01', 'FT', 1, 'A', '2026-03-10'), ('01', '02', 'FT', 2, 'A', '2026-03-31'),
 ('01', '01', 'FT', 3, 'P', '2026-03-10'), ('01', '01', 'FT', 4, 'A', '2026-02-28'),
 ('02', '01', 'FT', 1, 'A', '2026-03-10');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
 dfa_cantidad) values
 ('01', '01', 'FT', 1, 1, '01', 'A', 40), ('01', '02', 'FT', 2, 1, '01', 'A', 20),
 ('01', '01', 'FT', 3, 1, '01', 'A', 1000), ('01', '01', 'FT', 4, 1, '01', 'A', 500),
 ('02', '01', 'FT', 1, 1, '01', 'A', 900);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, sup_codigo,
 tri_estado) values
 ('01', '01', 'CO', 1, '2026-03-05', '01', 'S1', 'A'), ('01', '01', 'CO', 2, '2026-03-06', '01', 'S2', 'A'),
 ('01', '01', 'CO', 3, '2026-03-07', '01', 'S1', 'P'), ('01', '01', 'AE', 4, '2026-03-07', '01', 'S1', 'A');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
 tpi_codigo, art_codigo, dti_cantidad) values
 ('01', '01', 'CO', 1, 1, '01', '01', 'A', 7), ('01', '01', 'CO', 2, 1, '01', '01', 'A', 3),
 ('01', '01', 'CO', 3, 1, '01', '01', 'A', 50), ('01', '01', 'AE', 4, 1, '01', '01', 'A', 80);
insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado) values
 ('01', '01', 'OC', 1, '2026-01-05', 'A'), ('01', '01', 'OC', 2, '2026-01-05', 'R');
insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tpi_codigo, art_codigo,
 dti_cantidad, dti_cantidad_recibida) values
 ('01', '01', 'OC', 1, 1, '01', 'A', 10, 4), ('01', '01', 'OC', 2, 1, '01', 'A', 100, 0);
)sql";

class SuggestedOrderTest : public PostingTest {
 protected:
  SuggestedOrderTest() {
    Exec(conn(), kRows);
    // An SQL list with its own quotes and parentheses. Company 02 is not in it, so its 900 sold
    // must not reach the figures of a search that names no company.
    m().gsciasusr = "('01')";
    m().gsFormat = "#,0.00";
  }
  // %g keeps six significant digits and drops trailing zeros: 20 / 30 prints as 0.666667, 100 / 30
  // as 3.33333 and 30.0 as 30. The expected texts depend on this.
  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  // "A 30 o6 c10 v60 r2 d15 s60" per row: stock, ordered, bought, sold, daily sale, coverage, suggestion.
  static std::string Rows(db::Query& q) {
    std::string out;
    // First rewinds, so a query that was already read, or that feeds the grid, still gives its
    // rows from the start.
    for (q.First(); !q.Eof(); q.Next()) {
      out += q.FieldByName("art_codigo").AsString() + " " + Num(q.FieldByName("existencia").AsFloat());
      for (const auto& [prefix, field] : {std::pair{" o", "ordenadas"},
                                          {" c", "compradas"},
                                          {" v", "vendidas"},
                                          {" r", "venta_diaria"},
                                          {" d", "dias_cobertura"},
                                          {" s", "cantidad_sugerida"}})
        out += prefix + Num(q.FieldByName(field).AsFloat());
      out += "\n";
    }
    return out;
  }
};

// The days of history are set beside the dates, as 30, the difference between 1 and 31 March. A
// test that moves the dates sets the days too.
PedidoFiltro March(double deseados) {
  PedidoFiltro f;
  f.inicio = DateTime::FromYMD(2026, 3, 1);
  f.fin = DateTime::FromYMD(2026, 3, 31);
  f.diasHistoria = 30;
  f.diasDeseados = deseados;
  return f;
}

// Sales take invoices in state A within the window, its last day included: 40 and 20 count for A,
// the pending 1000 and the 500 of 28 February do not. Purchases take CO documents in state A, so
// the pending 50 and the adjustment's 80 stay out. Orders follow no window: the January one still
// has 10 - 4 = 6 to come, and the one in state R is left out.
TEST_F(SuggestedOrderTest, FiguresPerArticle) {
  struct Case {
    const char* name;
    PedidoFiltro f;
    const char* rows;
  };
  auto with = [](PedidoFiltro f, auto set) {
    set(f);
    return f;
  };
  // The suggestion is desired days times daily sale less stock, not below zero. For A, 60 sold in
  // 30 days is 2 a day, a stock of 30 covers 15 days, and 45 * 2 - 30 = 60; the 6 on order are
  // shown but not taken off. Without sales, positive stock shows 30 days and negative stock 0, and
  // X gets 5 to come back to zero. Supplier S1 leaves A's sales and orders whole and cuts its
  // purchases to 7.
  const Case cases[] = {
      {"the user's companies, every warehouse", March(45),
       "A 30 o6 c10 v60 r2 d15 s60\n"
       "B 12 o0 c0 v0 r0 d30 s0\n"
       "Q 4 o0 c0 v0 r0 d30 s0\n"
       "X -5 o0 c0 v0 r0 d0 s5\n"},
      {"one warehouse and one location",
       with(March(60),
            [](auto& f) {
              // Location 02 sold 20: 20 / 30 = 0.666667 a day, 30 / 0.666667 = 45 days, and 60 *
              // 0.666667 - 30 = 10. The purchases of location 01 drop out, while its open order
              // still shows 6. Warehouse 01 removes Q.
              f.compania = "01";
              f.almacen = "01";
              f.localidad = "02";
            }),
       "A 30 o6 c0 v20 r0.666667 d45 s10\n"
       "B 12 o0 c0 v0 r0 d30 s0\n"
       "X -5 o0 c0 v0 r0 d0 s5\n"},
      {"a supplier restricts the articles and the purchases only",
       with(March(45), [](auto& f) { f.suplidor = "S1"; }), "A 30 o6 c7 v60 r2 d15 s60\n"},
      {"a chosen company counts only its own rows", with(March(45), [](auto& f) { f.compania = "02"; }),
       "A 100 o0 c0 v900 r30 d3.33333 s1250\n"},
      {"a window of no days counts as one",
       with(March(1),
            [](auto& f) {
              // Only the invoice of 31 March is left. The 0 days divide as 1, giving 20 a day and
              // 30 / 20 = 1.5 days; 1 * 20 - 30 = -10 becomes a suggestion of 0. The lower-case
              // code still finds A.
              f.inicio = f.fin;
              f.diasHistoria = 0;
              f.articulo = "a";
            }),
       "A 30 o6 c0 v20 r20 d1.5 s0\n"},
  };
  // One query serves the cases in turn, so a condition left over from the previous filter would
  // spoil the next figures.
  db::Query q(&conn());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbrirPedidoSugerido(m(), q, c.f);
    EXPECT_EQ(Rows(q), c.rows);
  }
  // Typed codes are values, not SQL.
  PedidoFiltro f = March(45);
  // Pasted between quotes, this text would close the literal and add a condition true for each
  // row; taken as a value, it equals no article code.
  f.articulo = "A' or ''='";
  AbrirPedidoSugerido(m(), q, f);
  EXPECT_TRUE(q.IsEmpty());
}

// Codes of mixed case list in the order users see them, without regard to
// case, and an article's sales and purchases are found whatever case their
// lines were typed in.
TEST_F(SuggestedOrderTest, MixedCaseCodesSortAndMatchWithoutRegardToCase) {
  // The new lines join invoice 1, purchase 1 and order 1, which already count, and three of them
  // spell the code in another case than the article does: c for C, AB for Ab, A2 for a2.
  Exec(conn(), R"sql(
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values
 ('01', '01', 'b1', 'Clavo', 'UND'), ('01', '01', 'a2', 'Clavo', 'UND'), ('01', '01', 'Ab', 'Clavo', 'UND'),
 ('01', '01', 'C', 'Clavo', 'UND'), ('01', '01', 'a10', 'Clavo', 'UND');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_ultimo_costo) values
 ('01', '01', '01', 'b1', 1, 1), ('01', '01', '01', 'a2', 1, 1), ('01', '01', '01', 'Ab', 1, 1),
 ('01', '01', '01', 'C', 1, 1), ('01', '01', '01', 'a10', 1, 1);
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
 dfa_cantidad) values ('01', '01', 'FT', 1, 2, '01', 'c', 30), ('01', '01', 'FT', 1, 3, '01', 'AB', 15);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
 tpi_codigo, art_codigo, dti_cantidad) values ('01', '01', 'CO', 1, 2, '01', '01', 'b1', 4);
insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tpi_codigo, art_codigo,
 dti_cantidad, dti_cantidad_recibida) values ('01', '01', 'OC', 1, 2, '01', 'A2', 8, 0);
)sql");
  db::Query q(&conn());
  AbrirPedidoSugerido(m(), q, March(45));
  // Codes compare character by character, so a10 comes before a2. Ab's 15 sold give 0.5 a day and
  // 45 * 0.5 - 1 = 21.5; C's 30 give 1 a day and 45 - 1 = 44. A match that minded case would show
  // both without sales.
  EXPECT_EQ(Rows(q),
            "A 30 o6 c10 v60 r2 d15 s60\n"
            "a10 1 o0 c0 v0 r0 d30 s0\n"
            "a2 1 o8 c0 v0 r0 d30 s0\n"
            "Ab 1 o0 c0 v15 r0.5 d2 s21.5\n"
            "B 12 o0 c0 v0 r0 d30 s0\n"
            "b1 1 o0 c4 v0 r0 d30 s0\n"
            "C 1 o0 c0 v30 r1 d1 s44\n"
            "Q 4 o0 c0 v0 r0 d30 s0\n"
            "X -5 o0 c0 v0 r0 d0 s5\n");
}

TEST_F(SuggestedOrderTest, TheScreenSearchesAndExportsItsTitleAndNumbers) {
  UiDriver d;
  auto& f = d.Open<Tfpedidosugerido>();
  EXPECT_EQ(f.Caption(), "Pedido sugerido");
  EXPECT_EQ(f.qrycompanias.RecordCount(), 1);
  EXPECT_FALSE(f.btngrabar.Enabled());
  d.Type(f.dtpinicio, "01/03/2026");
  d.Type(f.dtpfin, "31/03/2026");
  d.Type(f.editdiaantiguedad, "99");
  d.Type(f.almacen.codigo, "01");
  // Leaving the field is what looks the code up and fills in the name.
  d.Leave();
  EXPECT_EQ(f.almacen.nombre.Text(), "Almacén Principal");
  d.Type(f.editdiasProyectados, "x5");
  d.Click(f.btnbuscar);
  EXPECT_EQ(d.LastMessage(), "dias no validos: x5");
  EXPECT_FALSE(f.qrysugerido.Active());
  EXPECT_TRUE(f.btnbuscar.Enabled());

  // Empty desired days take the window's length; the typed history is replaced.
  d.Type(f.editdiasProyectados, "");
  d.Click(f.btnbuscar);
  EXPECT_EQ(f.editdiaantiguedad.Text(), "30");
  EXPECT_EQ(f.editdiasProyectados.Text(), "30");
  // With 30 desired days A needs 30 * 2 - 30 = 30. Q has stock only in warehouse 02, so it is
  // absent.
  EXPECT_EQ(Rows(f.qrysugerido),
            "A 30 o6 c10 v60 r2 d15 s30\n"
            "B 12 o0 c0 v0 r0 d30 s0\n"
            "X -5 o0 c0 v0 r0 d0 s5\n");
  EXPECT_TRUE(f.btngrabar.Enabled());
  EXPECT_TRUE(f.btnorden.Enabled());
  EXPECT_TRUE(f.pnlfiltro.Collapsed());
  // Stock in blue, open orders in yellow, coverage green or, when none, red.
  nlohmann::json colors;
  // The update is a list of operations; the loop keeps the colors of the last one that sets them
  // on the grid, one list per row.
  const nlohmann::json update = nlohmann::json::parse(d.LastUpdate());
  for (const auto& op : update["ops"])
    if (op["op"] == "set" && op["c"] == "dbgrid" && op["p"].contains("colors")) colors = op["p"]["colors"];
  ASSERT_EQ(colors.size(), 3u);
  const std::string blue = "#005ab5|#ffffff", green = "#008000|#ffffff", red = "#ff0000|#ffffff";
  // Column 3 is the stock, 5 the open orders and 9 the coverage. Row 2 is X, whose stock of -5 and
  // lack of orders leave the first two plain.
  EXPECT_EQ(colors[0], nlohmann::json({"", "", "", blue, "", "#ffff00|", "", "", "", green, ""}));
  EXPECT_EQ(colors[2], nlohmann::json({"", "", "", "", "", "", "", "", "", red, ""}));

  d.Click(f.btngrabar);
  // A download pairs the file's name in the cache, used to read it back, with the name offered to
  // the user.
  const auto sent = d.Downloads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "pedido sugerido.xlsx");
  const auto sheet = testkit::Read(d.CachePath() + sent[0].first);
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{" Pedido sugerido"});
  EXPECT_EQ(sheet.Row(2), std::vector<std::string>{"Almacén: Almacén Principal"});
  EXPECT_EQ(sheet.Row(3), std::vector<std::string>{"Desde el 01/03/2026 hasta el 31/03/2026"});
  EXPECT_EQ(sheet.Row(4), std::vector<std::string>{"Días de historia: 30. Días deseados: 30"});
  EXPECT_EQ(sheet.Row(5).front(), "Código");
  EXPECT_EQ(sheet.Row(5).back(), "Sugerido");
  // Cells read back as value and number format, which shows that the export wrote numbers and not
  // formatted text.
  const std::string n = "|#,##0.00";
  EXPECT_EQ(sheet.Row(6), (std::vector<std::string>{"A", "Tornillo", "30" + n, "9" + n, "6" + n, "10" + n,
                                                    "60" + n, "2" + n, "15" + n, "30" + n}));
  EXPECT_EQ(sheet.Row(8).front(), "X");

  // Nothing found: only "Buscar" comes back and the panel stays open.
  d.Type(f.articulo.codigo, "NADA");
  d.Leave();
  EXPECT_EQ(d.LastMessage(), "codigo no encontrado");
  // The successful search collapsed the panel, so it is opened here to let the last check show
  // that an empty search leaves it open.
  f.pnlfiltro.SetCollapsed(false);
  d.Click(f.btnbuscar);
  EXPECT_EQ(d.LastMessage(), "no hay registros");
  EXPECT_TRUE(f.btnbuscar.Enabled());
  EXPECT_FALSE(f.btngrabar.Enabled());
  EXPECT_FALSE(f.pnlfiltro.Collapsed());
}

}  // namespace
}  // namespace balemo::postingtest
