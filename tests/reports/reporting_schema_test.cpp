// The calendar and the reporting views the statistics join: one calendar row
// per day with texts that repeat every year, one dimension row per code so
// that a join on the code alone counts each fact once, returns negated in the
// sales and portfolio facts, annulled and unstated cash lines kept as they
// are, and a document key on each fact row so that a union of two years
// keeps equal documents apart.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/query.h"
#include "testkit/dbkit.h"
#include "testkit/historykit.h"
#include "testkit/receivableskit.h"
#include "testkit/saleskit.h"

namespace balemo::reportstest {
namespace {

namespace history = testkit::history;
namespace receivables = testkit::receivables;
using Rows = std::vector<std::string>;

// A cell as text: numbers without trailing zeros, dates as ISO, null as "null".
std::string Cell(const db::Value& v) {
  // Expected rows are written as plain text, so each kind needs one fixed spelling. Null, Integer,
  // Float and Date return from inside the switch; Text leaves it and is returned unchanged at the
  // end.
  switch (v.Kind()) {
    case db::ValueKind::Null:
      // Spelled out so that a null cell differs from an empty text; the cash facts test relies on
      // it for the unstated line.
      return "null";
    case db::ValueKind::Integer:
      return std::to_string(v.AsInteger());
    case db::ValueKind::Float: {
      std::ostringstream o;
      // Twelve significant digits in the stream's default format: 100.0 gives "100" and 0.5 gives
      // "0.5", and the tiny errors of a floating sum are rounded away. From 1e12 upwards the same
      // format switches to exponents, so expected amounts have to stay below that.
      o << std::setprecision(12) << v.AsFloat();
      return o.str();
    }
    case db::ValueKind::Date:
      return v.AsDateTime().ToIsoDate();
    case db::ValueKind::Text:
      break;
  }
  return v.AsString();
}

class ReportingSchemaTest : public ::testing::Test {
 protected:
  db::Connection& conn() { return db_.conn(); }
  // For statements with a single result; it comes back as text, so counts are compared with
  // strings such as "0".
  std::string Q(const std::string& sql) { return testkit::Scalar(conn(), sql); }
  // Every row of a statement, its cells joined by "|".
  Rows Read(const std::string& sql) {
    // The order of the rows is the statement's own, so a test that expects several rows needs an
    // "order by". A statement without rows gives an empty vector, which is not equal to a vector
    // holding one empty text.
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    Rows out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      // The bar goes before each cell except the first, so a row of one column has no bar at all
      // and can be compared with the bare value.
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + Cell(q.Fields(i).AsValue());
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> Columns(const std::string& view) {
    db::Query q(&conn());
    // No row is needed: an open query knows its field names even when the result is empty, so this
    // works on views without any data.
    q.SQL.SetText("select * from " + view + " where 1 = 0");
    q.Open();
    std::vector<std::string> out;
    for (int i = 0; i < q.FieldCount(); ++i) out.push_back(q.FieldName(i));
    return out;
  }
  // GoogleTest builds a new fixture object for each test, and with it this member. It belongs to
  // the base class, so it is ready when the constructor of HistoryTest writes through conn().
  testkit::TestDatabase db_;
};

TEST_F(ReportingSchemaTest, CalendarHasOneRowForEveryDayFrom2000To2060) {
  // 61 years of 365 days are 22265, and the 16 leap years add one day each: 22281. Equal total and
  // distinct counts rule out a repeated date, and since that is also the number of days between
  // the first and last date, there is no gap either.
  EXPECT_EQ(Read("select count(*), count(distinct fecha), min(fecha), max(fecha) from calendario"),
            Rows{"22281|22281|2000-01-01|2060-12-31"});
  // Leap years have their 29 February (2000 included), the others none.
  EXPECT_EQ(Read("select ano, count(*) from calendario where ano in (2000, 2023, 2024, 2060) group by ano "
                 "order by ano"),
            (Rows{"2000|366", "2023|365", "2024|366", "2060|366"}));
  // One for each leap year from 2000 to 2060: (2060 - 2000) / 4 + 1 = 16.
  EXPECT_EQ(Q("select count(*) from calendario where mes = 2 and dia = 29"), "16");
}

TEST_F(ReportingSchemaTest, CalendarColumnsOfKnownDays) {
  // The weeks fit blocks of seven days counted from 1 January, not ISO weeks. 1 July 2025 is day
  // 182, and (182 - 1) / 7 + 1 gives 26, where ISO would say 27. 31 December 2060 is day 366, and
  // 365 / 7 + 1 gives 53. Weekdays run from 1 for Monday to 7 for Sunday. 29 February and 1 March
  // 2024 share week 9 although the month changes.
  const Rows expected = {"2023-02-28|2023|2|28|9|2|1|1|Febrero|Semana 09|Martes|Trimestre 1|Semestre 1",
                         "2024-02-29|2024|2|29|9|4|1|1|Febrero|Semana 09|Jueves|Trimestre 1|Semestre 1",
                         "2024-03-01|2024|3|1|9|5|1|1|Marzo|Semana 09|Viernes|Trimestre 1|Semestre 1",
                         "2025-07-01|2025|7|1|26|2|3|2|Julio|Semana 26|Martes|Trimestre 3|Semestre 2",
                         "2026-12-13|2026|12|13|50|7|4|2|Diciembre|Semana 50|Domingo|Trimestre 4|Semestre 2",
                         "2060-12-31|2060|12|31|53|5|4|2|Diciembre|Semana 53|Viernes|Trimestre 4|Semestre 2"};
  EXPECT_EQ(Read("select fecha, ano, mes, dia, semana, diadelasemana, trimestre, semestre, mesenletra, "
                 "semanaenletra, diadelasemanaletra, trimestreenletra, semestreenletra from calendario "
                 "where fecha in ('2023-02-28', '2024-02-29', '2024-03-01', '2025-07-01', '2026-12-13', "
                 "'2060-12-31') order by fecha"),
            expected);
}

TEST_F(ReportingSchemaTest, CalendarTextsRepeatEveryYearAndFollowTheirNumbers) {
  // Each number has one text in every year, and each text one number: the
  // same interval of two years falls into one pivot column.
  const struct {
    // The column with the number, the column with its text, and how many different texts the whole
    // calendar may hold. Week has 53 because days 365 and 366 fall after the 52 full blocks of
    // seven.
    const char *number, *text;
    const char* count;
  } pairs[] = {{"mes", "mesenletra", "12"},
               {"semana", "semanaenletra", "53"},
               {"diadelasemana", "diadelasemanaletra", "7"},
               {"trimestre", "trimestreenletra", "4"},
               {"semestre", "semestreenletra", "2"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.text);
    const std::string n = p.number, t = p.text;
    // Counts the numbers that do not have exactly one text. A distinct count skips nulls, so a
    // number whose texts are all null gets 0 and is reported too. A year inside a text, for
    // instance, would give each number many texts and fail here.
    EXPECT_EQ(Q("select count(*) from (select " + n + " from calendario group by " + n +
                " having count(distinct " + t + ") <> 1) x"),
              "0");
    // The same question the other way round: two numbers sharing a text would be added together in
    // one pivot column.
    EXPECT_EQ(Q("select count(*) from (select " + t + " from calendario group by " + t +
                " having count(distinct " + n + ") <> 1) x"),
              "0");
    EXPECT_EQ(Q("select count(distinct " + t + ") from calendario"), p.count);
  }
  // Grouping by number and text brings the days of the year down to twelve rows, and ordering by
  // the number gives calendar order. Ordering by the name would put Abril first, which is why
  // months are left out of the sorting check below.
  EXPECT_EQ(Read("select mesenletra from calendario where ano = 2023 group by mes, mesenletra order by mes"),
            (Rows{"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
                  "Octubre", "Noviembre", "Diciembre"}));
  // 4 March 2024 is a Monday, so these seven days are one whole week. Weekday names do not sort by
  // their number either: Domingo would come first.
  EXPECT_EQ(
      Read("select diadelasemanaletra from calendario where fecha between '2024-03-04' and '2024-03-10' "
           "order by diadelasemana"),
      (Rows{"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"}));
  // Week, quarter and half-year texts sort as their numbers do.
  for (const auto& [n, t] : {std::pair{"semana", "semanaenletra"},
                             {"trimestre", "trimestreenletra"},
                             {"semestre", "semestreenletra"}}) {
    SCOPED_TRACE(t);
    const Rows byText = Read(std::string("select ") + n + " from calendario where ano = 2024 group by " + n +
                             ", " + t + " order by " + t);
    const Rows byNumber = Read(std::string("select ") + n + " from calendario where ano = 2024 group by " +
                               n + " order by " + n);
    EXPECT_EQ(byText, byNumber);
    // Two empty results would also be equal; this makes sure that there was something to sort.
    EXPECT_GT(byNumber.size(), 1u);
  }
}

class HistoryTest : public ReportingSchemaTest {
 protected:
  // Runs before the body of each test derived from this class, so companies 01 and 02 with their
  // codes are already there. Tests only add the documents they need, or the codes that must exist
  // twice.
  HistoryTest() { history::WriteTwoCompanies(conn()); }
};

TEST_F(HistoryTest, DimensionViewsHoldOneRowPerCodeTakenFromTheLowestCompany) {
  // Codes present in two companies; divisions and locations get theirs here.
  testkit::sales::Insert(conn(), "divisiones",
                         {{"cia_codigo", "02"}, {"div_codigo", "02"}, {"descripcion", "Este de la Norte"}});
  // Differs from the location 02 of company 01 in its division, description and statistics flag. A
  // view that took a single column from the wrong company would show up in the expected row.
  testkit::sales::Insert(conn(), "localidades",
                         {{"cia_codigo", "02"},
                          {"loc_codigo", "02"},
                          {"div_codigo", "03"},
                          {"loc_descripcion", "Otra Este"},
                          {"loc_indicador_estadisticas", "N"}});
  // Base table, view over it, the code column, a code found in both companies, and the row the
  // view must give for it. The first cell of that row is the company, 01 in each case, being the
  // lower of the two.
  const struct {
    const char *table, *view, *code, *value, *row;
  } cases[] = {
      {"localidades", "bi_localidades", "loc_codigo", "02", "01|02|Sucursal Este|S"},
      {"divisiones", "bi_divisiones", "div_codigo", "02", "01|División Este"},
      {"vendedores", "bi_vendedores", "ven_codigo", "V01", "01|Ana Vendedora|01"},
      {"tipos_documentos", "bi_tipos_documentos", "tdo_codigo", "FC", "01|Factura al contado"},
      {"clientes", "bi_clientes", "clt_codigo", "CL1", "01|GEN|General|Cobrador Uno"},
      {"cobradores", "bi_cobradores", "cob_codigo", "C01", "01|Cobrador Uno"},
      {"clientes_grupos", "bi_grupos_clientes", "cgr_codigo", "GEN", "01|General"},
      {"formas_pago", "bi_formas_pago", "fpa_codigo", "EF", "01|Efectivo"},
      {"caja", "bi_caja", "caj_codigo", "01", "01|Caja principal|N"},
  };
  // The columns to read from each view, in the order of the expected row. The lookup uses at(), so
  // a view added to the cases without an entry here throws instead of reading nothing.
  const std::map<std::string, std::string> shown = {
      {"bi_localidades", "cia_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas"},
      {"bi_divisiones", "cia_codigo, div_descripcion"},
      {"bi_vendedores", "cia_codigo, ven_nombre, div_codigo"},
      {"bi_tipos_documentos", "cia_codigo, tdo_descripcion"},
      {"bi_clientes", "cia_codigo, cgr_codigo, cgr_descripcion, cob_nombre"},
      {"bi_cobradores", "cia_codigo, cob_nombre"},
      {"bi_grupos_clientes", "cia_codigo, cgr_descripcion"},
      {"bi_formas_pago", "cia_codigo, fpa_descripcion"},
      {"bi_caja", "cia_codigo, caj_descripcion, caj_ind_cajachica"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    const std::string code = c.code;
    const std::string where = " where " + code + " = '" + c.value + "'";
    // Checks the premise first: if the code were in one company only, the view would give a single
    // row without having to choose, and the next check would prove nothing.
    EXPECT_EQ(Q(std::string("select count(distinct cia_codigo) from ") + c.table + where), "2");
    EXPECT_EQ(Read("select " + shown.at(c.view) + " from " + c.view + where), Rows{c.row});
    // Looks at the whole view, not just the code under test: rows minus distinct codes is above
    // zero as soon as a code is repeated or null.
    EXPECT_EQ(Q(std::string("select count(*) - count(distinct ") + code + ") from " + c.view), "0");
  }
  // Articles are per company and code; lines and sub-lines, look-up lists
  // filtered by company, too.
  EXPECT_EQ(
      Read("select cia_codigo, art_codigo, lin_codigo, sbl_codigo, art_descripcion, lin_descripcion, "
           "sbl_descripcion, descripcion_linea_sublinea from bi_articulos order by cia_codigo, art_codigo"),
      (Rows{"01|A1|EL|NEV|Nevera 10 pies|Electrodomésticos|Neveras|Electrodomésticos - Neveras",
            "01|A2|MU|SAL|Juego de sala|Muebles|Juegos de sala|Muebles - Juegos de sala",
            "02|A1|EL|NEV|Nevera 10 pies|Electrodomésticos|Neveras|Electrodomésticos - Neveras"}));
  // Sub-line EST is listed although no article above belongs to it: the look-up list does not
  // depend on the articles.
  EXPECT_EQ(Read("select cia_codigo, lin_codigo, sbl_codigo, descripcion_linea_sublinea from bi_sublineas "
                 "order by cia_codigo, lin_codigo, sbl_codigo"),
            (Rows{"01|EL|EST|Electrodomésticos - Estufas", "01|EL|NEV|Electrodomésticos - Neveras",
                  "01|MU|SAL|Muebles - Juegos de sala", "02|EL|NEV|Electrodomésticos - Neveras"}));
  EXPECT_EQ(
      Read("select cia_codigo, lin_codigo, lin_descripcion from bi_lineas order by cia_codigo, lin_codigo"),
      (Rows{"01|EL|Electrodomésticos", "01|MU|Muebles", "02|EL|Electrodomésticos"}));
}

TEST_F(HistoryTest, FactsJoinedToTheDimensionsOnTheCodeAloneCountOnce) {
  // Salesperson V01, customer CL1, collector C01, payment means EF and box 01
  // exist in both companies; each fact below is one row per statement.
  history::WriteSale(conn(), {.cia = "01", .loc = "01", .numero = 1, .fecha = "2024-02-29", .neto = 100});
  history::WriteSale(conn(), {.cia = "02", .loc = "04", .numero = 1, .fecha = "2024-02-29", .neto = 40});
  // The only sale here written with lines, so the line statement sees one row of 30 with quantity
  // 2. Its header amount is the sum of its lines and enters the 170 as well.
  history::WriteSale(conn(), {.cia = "01",
                              .loc = "01",
                              .numero = 2,
                              .fecha = "2024-02-29",
                              .lines = {{.art = "A1", .cantidad = 2, .neto = 30}}});
  // Both companies use box 01 and payment means EF, so 70 + 20 = 90 in two rows holds only if
  // those views give one row for each code.
  history::WriteCashLine(conn(), {.cia = "01", .loc = "01", .caj = "01", .fecha = "2024-02-29", .monto = 70});
  history::WriteCashLine(conn(), {.cia = "02", .loc = "04", .caj = "01", .fecha = "2024-02-29", .monto = 20});
  // A payment of 60 and a late charge of 5; the fact view carries both and their total, 65.
  receivables::WriteReceipt(conn(), {.cia = "02",
                                     .loc = "04",
                                     .cxc = 1,
                                     .fecha = "2024-02-29",
                                     .estado = "A",
                                     .lines = {{.cxc = 1, .monto = 60, .cargo = 5}}});
  history::WriteOpenItem(conn(),
                         {.cia = "02", .loc = "04", .numero = 1, .fecha = "2024-02-29", .balance = 80});
  // The joins follow one pattern: dimensions are matched on their code without the company, and
  // the division is reached through the location because the facts have no division of their own.
  // Articles are the exception and are matched on company and code. The joins are inner, so a
  // missing code would lose the fact just as a repeated one would double it; the row count catches
  // both.
  const struct {
    const char *name, *sql, *expected;
  } cases[] = {
      {"sales",
       "select count(*), sum(f.fac_neto) from bi_facturas_devoluciones f"
       " inner join calendario c on c.fecha = f.fecha"
       " inner join bi_vendedores v on f.ven_codigo = v.ven_codigo"
       " inner join bi_localidades l on f.loc_codigo = l.loc_codigo"
       " inner join bi_divisiones d on l.div_codigo = d.div_codigo"
       " inner join companias cia on f.cia_codigo = cia.cia_codigo"
       " inner join bi_tipos_documentos tdo on f.tdo_codigo = tdo.tdo_codigo"
       " where f.fecha between '2024-02-01' and '2024-02-29'",
       "3|170"},
      {"sales lines",
       "select count(*), sum(f.dfa_neto), sum(f.dfa_cantidad) from bi_facturas_detalle_devoluciones f"
       " inner join calendario c on c.fecha = f.fecha"
       " inner join bi_vendedores v on f.ven_codigo = v.ven_codigo"
       " inner join bi_localidades l on f.loc_codigo = l.loc_codigo"
       " inner join bi_divisiones d on l.div_codigo = d.div_codigo"
       " inner join bi_articulos art on art.cia_codigo = f.cia_codigo and art.art_codigo = f.art_codigo",
       "1|30|2"},
      {"cash",
       "select count(*), sum(f.trs_monto) from bi_cuadre_caja_detalle f"
       " inner join calendario c on c.fecha = f.fecha"
       " inner join bi_localidades l on f.loc_codigo = l.loc_codigo"
       " inner join bi_divisiones d on l.div_codigo = d.div_codigo"
       " inner join bi_formas_pago fpa on f.fpa_codigo = fpa.fpa_codigo"
       " inner join bi_caja caj on caj.caj_codigo = f.caj_codigo",
       "2|90"},
      {"collections",
       "select count(*), sum(f.dcc_monto), sum(f.dcc_cargo), sum(f.dcc_total)"
       " from bi_transacciones_cxc_detalle f"
       " inner join bi_clientes clt on clt.clt_codigo = f.clt_codigo"
       " inner join calendario c on c.fecha = f.fecha"
       " inner join bi_cobradores v on f.cob_codigo_cxc = v.cob_codigo"
       " inner join bi_localidades l on f.loc_codigo = l.loc_codigo"
       " inner join bi_divisiones d on l.div_codigo = d.div_codigo",
       "1|60|5|65"},
      {"portfolio",
       "select count(*), sum(f.cxc_balance) from bi_cartera f"
       " inner join calendario c on c.fecha = f.fecha"
       " inner join bi_localidades l on f.loc_codigo = l.loc_codigo"
       " inner join bi_divisiones d on l.div_codigo = d.div_codigo"
       " inner join bi_clientes clt on clt.clt_codigo = f.clt_codigo"
       " where f.tdo_codigo = 'FT'",
       "1|80"},
  };
  // The name in the trace tells which statement failed, since all five go through the same check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.sql), Rows{c.expected});
  }
}

TEST_F(HistoryTest, SalesFactsNegateReturnsAndCarryStateAndCondition) {
  // The net amount includes the tax: 1180 - 180 gives the subtotal of 1000 expected below.
  history::WriteSale(
      conn(), {.tdo = "FT", .numero = 1, .fecha = "2024-02-29", .neto = 1180, .impuesto = 180, .costo = 800});
  // State N with no tax given: the row must still appear in the view, with its state and a tax of
  // 0.
  history::WriteSale(
      conn(), {.tdo = "FC", .numero = 2, .fecha = "2024-02-29", .estado = "N", .neto = 500, .costo = 300});
  // A return of a tenth of invoice FT 1. All four amounts change sign: the net of 118 with a tax
  // of 18 becomes -100 subtotal, -18, -118 and a cost of -80. So a plain sum over the view is
  // already net of returns.
  history::WriteSaleReturn(conn(), {.numero = 1,
                                    .fecha = "2024-03-05",
                                    .tdoFactura = "FT",
                                    .factura = 1,
                                    .neto = 118,
                                    .impuesto = 18,
                                    .costo = 80});
  // Its state is P while the invoice it returns has N: the fact carries the state of the return
  // itself. The sale condition, however, matches that of the invoice, CONTADO for FC and CREDITO
  // for FT.
  history::WriteSaleReturn(conn(), {.numero = 2,
                                    .fecha = "2024-03-06",
                                    .estado = "P",
                                    .tdoFactura = "FC",
                                    .factura = 2,
                                    .neto = 50,
                                    .costo = 30});
  // States A, N and P all come out, so the view does not filter by state and a statistic has to do
  // so itself. Each return is dated on its own day, not on that of its invoice.
  EXPECT_EQ(Read("select fecha, cia_codigo, loc_codigo, tdo_codigo, doc_numero, ven_codigo, fac_estado, "
                 "fac_condicion_venta, fac_subtotal, fac_impuesto, fac_neto, fac_costo_tienda "
                 "from bi_facturas_devoluciones order by fecha, tdo_codigo, doc_numero"),
            (Rows{"2024-02-29|01|01|FC|2|V01|N|CONTADO|500|0|500|300",
                  "2024-02-29|01|01|FT|1|V01|A|CREDITO|1000|180|1180|800",
                  "2024-03-05|01|01|DV|1|V01|A|CREDITO|-100|-18|-118|-80",
                  "2024-03-06|01|01|DV|2|V01|P|CONTADO|-50|0|-50|-30"}));
}

TEST_F(HistoryTest, AUnionOfTwoYearsKeepsEqualDocumentsApart) {
  // Two invoices of one day, salesperson and amount this year, one a year
  // earlier; and an invoice with two equal lines.
  for (long long n : {1, 2}) history::WriteSale(conn(), {.numero = n, .fecha = "2024-03-01", .neto = 100});
  history::WriteSale(conn(), {.numero = 3, .fecha = "2023-03-01", .neto = 100});
  // Two lines with the same article and amount; only doc_item tells them apart.
  history::WriteSale(
      conn(),
      {.numero = 4, .fecha = "2024-03-01", .lines = {{.art = "A1", .neto = 25}, {.art = "A1", .neto = 25}}});
  history::WriteSale(conn(), {.numero = 5, .fecha = "2023-03-01", .lines = {{.art = "A1", .neto = 25}}});
  // A pattern with three gaps, filled in this order: the amount columns, the first day and the
  // last day. The filter on 100 leaves out invoices 4 and 5, which serve the line case only.
  const std::string sales =
      "select f.*, c.mesenletra, %s from bi_facturas_devoluciones f inner join calendario c on c.fecha = "
      "f.fecha"
      " where f.fecha between '%s' and '%s' and f.fac_neto = 100";
  // Needs no filter on the amount, because invoices 1 to 3 were written without lines and do not
  // appear in this view.
  const std::string lines =
      "select f.*, c.mesenletra, %s from bi_facturas_detalle_devoluciones f"
      " inner join calendario c on c.fecha = f.fecha where f.fecha between '%s' and '%s'";
  for (const auto& [name, base, amount] :
       {std::tuple{"sales", sales, "fac_neto"}, std::tuple{"lines", lines, "dfa_neto"}}) {
    SCOPED_TRACE(name);
    // Builds the half of the union for one year. The amount goes into that year's column and 0
    // into the other, so both halves have the same columns and each sum outside adds up one year.
    auto part = [&](bool current, const char* from, const char* to) {
      const std::string a = amount;
      const std::string cols =
          current ? "f." + a + " ano_actual, 0 ano_anterior" : "0 ano_actual, f." + a + " ano_anterior";
      std::string s = base;
      // Each replace fills the first gap still left. This works because the texts put in contain
      // no "%s" themselves, and it ties the order of the three calls to the order of the gaps in
      // the pattern.
      s.replace(s.find("%s"), 2, cols);
      s.replace(s.find("%s"), 2, from);
      s.replace(s.find("%s"), 2, to);
      return s;
    };
    // A plain "union" drops equal rows, unlike "union all". That is what makes the document key
    // necessary.
    const std::string both =
        part(true, "2024-03-01", "2024-03-31") + " union " + part(false, "2023-03-01", "2023-03-31");
    // Sales: two of 100 this year and one of 100 before. Lines: two of 25 and one of 25. Without
    // the number or the item in the view, the equal rows would merge and give 2|100|100 and
    // 2|25|25.
    const std::string expected = std::string(name) == "sales" ? "3|200|100|Marzo" : "3|50|25|Marzo";
    EXPECT_EQ(
        Read("select count(*), sum(ano_actual), sum(ano_anterior), max(mesenletra) from (" + both + ") x"),
        Rows{expected});
  }
}

TEST_F(HistoryTest, SalesLineFactsNegateReturnedLines) {
  history::WriteSale(conn(),
                     {.numero = 1,
                      .fecha = "2024-02-29",
                      .lines = {{.art = "A1", .cantidad = 2, .neto = 200}, {.art = "A2", .neto = 300}}});
  // Returns one of the two units of A1, at half the amount of the original line. A2 is not
  // returned and must stay untouched.
  history::WriteSaleReturn(conn(), {.numero = 1,
                                    .fecha = "2024-03-02",
                                    .factura = 1,
                                    .lines = {{.art = "A1", .cantidad = 1, .neto = 100}}});
  // The return has its own type, number and item, with quantity and amount both negative. Its date
  // is its own as well, so it can fall in a later month than the sale.
  EXPECT_EQ(
      Read("select fecha, tdo_codigo, doc_numero, doc_item, art_codigo, fac_estado, fac_condicion_venta, "
           "dfa_cantidad, dfa_neto from bi_facturas_detalle_devoluciones order by fecha, doc_item"),
      (Rows{"2024-02-29|FT|1|1|A1|A|CREDITO|2|200", "2024-02-29|FT|1|2|A2|A|CREDITO|1|300",
            "2024-03-02|DV|1|1|A1|A|CREDITO|-1|-100"}));
  // Line EL nets the sale and the return of A1: 2 - 1 = 1 unit and 200 - 100 = 100. Line MU has
  // only A2, one unit for 300.
  EXPECT_EQ(
      Read("select art.lin_codigo, sum(f.dfa_cantidad), sum(f.dfa_neto) from "
           "bi_facturas_detalle_devoluciones f"
           " inner join bi_articulos art on art.cia_codigo = f.cia_codigo and art.art_codigo = f.art_codigo"
           " group by art.lin_codigo order by art.lin_codigo"),
      (Rows{"EL|1|100", "MU|1|300"}));
}

TEST_F(HistoryTest, CashFactsKeepANullStateNull) {
  // One line for each situation: in force, annulled, without a state, and in force in box 02,
  // which is the petty cash box. The amounts differ so that a wrong sum shows which line slipped
  // in.
  const struct {
    long long numero;
    const char* caj;
    std::optional<std::string> estado;
    double monto;
  } lines[] = {{1, "01", "A", 100}, {2, "01", "R", 40}, {3, "01", std::nullopt, 7}, {4, "02", "A", 15}};
  // Box 02 is written at location 02 and box 01 at location 01. An empty optional state is stored
  // as null.
  for (const auto& l : lines)
    history::WriteCashLine(conn(), {.loc = std::string(l.caj) == "02" ? "02" : "01",
                                    .caj = l.caj,
                                    .numero = l.numero,
                                    .fecha = "2023-02-28",
                                    .monto = l.monto,
                                    .estado = l.estado});
  // The third line must read "null": turning it into an empty text or a default state in the view
  // would change which lines the comparison below keeps.
  EXPECT_EQ(
      Read("select fecha, caj_codigo, doc_numero, fpa_codigo, ccd_estado, trs_monto, tdo_descripcion "
           "from bi_cuadre_caja_detalle order by doc_numero"),
      (Rows{"2023-02-28|01|1|EF|A|100|Factura al contado", "2023-02-28|01|2|EF|R|40|Factura al contado",
            "2023-02-28|01|3|EF|null|7|Factura al contado", "2023-02-28|02|4|EF|A|15|Factura al contado"}));
  // What the income comparative keeps: not annulled, not unstated, and with
  // petty cash only when asked.
  const std::string kept =
      "select sum(f.trs_monto) from bi_cuadre_caja_detalle f inner join bi_caja caj on caj.caj_codigo = "
      "f.caj_codigo"
      " where f.ccd_estado <> 'R'";
  // 100 + 15. The annulled 40 is excluded by the condition itself, and the 7 because null <> 'R'
  // is unknown in SQL, not true. With an empty text in place of the null, the sum would be 122.
  EXPECT_EQ(Read(kept), Rows{"115"});
  // Leaves out box 02 as well, so its 15 goes and 100 remains.
  EXPECT_EQ(Read(kept + " and caj.caj_ind_cajachica = 'N'"), Rows{"100"});
}

TEST_F(HistoryTest, CollectionFactsCarryTheLateChargesAndTheCustomerOfThePaidDocument) {
  // The document being paid belongs to CL2 and has no balance left. Collections must still find
  // its customer, so the fact cannot depend on the document being open.
  history::WriteOpenItem(conn(),
                         {.numero = 7, .fecha = "2023-02-28", .clt = "CL2", .original = 500, .balance = 0});
  // No customer is given here, yet CL2 is expected: it comes from document 7. Both lines pay the
  // same document, and only the first has a late charge.
  receivables::WriteReceipt(conn(),
                            {.cxc = 1,
                             .fecha = "2024-02-29",
                             .cob = "C02",
                             .estado = "A",
                             .lines = {{.cxc = 7, .monto = 100, .cargo = 10}, {.cxc = 7, .monto = 50}}});
  receivables::WriteNote(
      conn(),
      {.tdo = "NC", .cxc = 2, .fecha = "2024-02-29", .estado = "P", .lines = {{.cxc = 7, .monto = 20}}});
  // The total is the amount plus the charge, 100 + 10 = 110 on the first line. Two payments to one
  // document stay two rows, told apart by doc_item. Date, collector and state are those of the
  // receipt or note, not of the document paid; the note shows the collector C01.
  EXPECT_EQ(
      Read(
          "select fecha, tdo_codigo, doc_numero, doc_item, clt_codigo, cob_codigo_cxc, cxc_estado, tdo_tipo, "
          "dcc_total, dcc_cargo, dcc_monto from bi_transacciones_cxc_detalle order by tdo_codigo, doc_item"),
      (Rows{"2024-02-29|NC|2|1|CL2|C01|P|NC|20|0|20", "2024-02-29|RI|1|1|CL2|C02|A|RI|110|10|100",
            "2024-02-29|RI|1|2|CL2|C02|A|RI|50|0|50"}));
  // The name the collections statistics read for the same lines.
  EXPECT_EQ(
      Read("select cia_codigo, div_codigo, loc_codigo, cob_codigo_cxc, tdo_codigo, tdo_tipo, "
           "tdo_debito_credito, cxc_fecha, cxc_estado, sum(dcc_cargo) from viewtransaccion_cxc_detalle "
           "where tdo_codigo = 'RI' group by cia_codigo, div_codigo, loc_codigo, cob_codigo_cxc, tdo_codigo, "
           "tdo_tipo, tdo_debito_credito, cxc_fecha, cxc_estado"),
      Rows{"01|01|01|C02|RI|RI|C|2024-02-29|A|10"});
}

// The portfolio holds what customers owe, each open instalment of a posted
// invoice or agreement once; the balance a return, a note or a receipt keeps
// of its own amount is not owed, having been applied to the instalments.
TEST_F(HistoryTest, PortfolioHoldsEachOpenInstalmentOfDebtOnceAndBandsTheAge) {
  // Agreements need their document type; the AC item is expected with the text "Acuerdo de pago".
  testkit::receivables::WriteAgreementType(conn());
  // Each item changes one condition against the first, so a failure points to the rule that broke.
  // Ages are measured against the current day: a due date in January 2023 is more than 120 days
  // past, and one in 2060 still lies ahead.
  const struct {
    const char* tdo;
    long long numero;
    const char *fecha, *vence, *estado;
    double balance;
  } items[] = {{"FT", 1, "2023-01-10", "2023-01-10", "A", 500},  // long overdue
               {"FT", 2, "2023-01-10", "2060-01-01", "A", 300},  // not due yet
               {"FT", 3, "2023-01-10", "2023-01-10", "A", 0},    // paid
               {"FT", 4, "2023-01-10", "2023-01-10", "P", 900},  // not posted
               {"FT", 5, "2023-01-10", "2023-01-10", "A", 0.5},  // settled
               {"FT", 6, "2060-01-01", "2060-02-01", "A", 70},   // dated after today
               {"AC", 1, "2023-01-10", "2060-01-01", "A", 40},   // an agreement's
               {"DV", 1, "2023-01-10", "2023-01-10", "A", 100},  // a return's own row
               {"NC", 1, "2023-01-10", "2023-01-10", "A", 50},   // a note's own row
               {"RI", 1, "2023-01-10", "2023-01-10", "A", 20}};  // a receipt's own row
  for (const auto& i : items)
    history::WriteOpenItem(conn(), {.tdo = i.tdo,
                                    .numero = i.numero,
                                    .fecha = i.fecha,
                                    .vence = i.vence,
                                    .original = i.balance,
                                    .balance = i.balance,
                                    .estado = i.estado});
  // Three of the ten items remain. The 0.5 is dropped as settled although it is not zero, and the
  // item dated 2060 is dropped although it is posted and open. Both the agreement and the invoice
  // due in 2060 fall in the band of what is not yet due.
  EXPECT_EQ(Read("select fecha, tdo_codigo, doc_numero, doc_item, clt_codigo, cob_codigo, tdo_descripcion, "
                 "cxc_balance, edad from bi_cartera order by tdo_codigo, doc_numero"),
            (Rows{"2023-01-10|AC|1|1|CL1|C01|Acuerdo de pago|40|A. Por vencer",
                  "2023-01-10|FT|1|1|CL1|C01|Factura a plazos|500|F. Más de 120 días",
                  "2023-01-10|FT|2|1|CL1|C01|Factura a plazos|300|A. Por vencer"}));
  // 40 + 500 + 300. The own balances of the return, the note and the receipt would add another 170
  // if they were let in.
  EXPECT_EQ(Q("select sum(cxc_balance) from bi_cartera"), "840");
}

TEST_F(ReportingSchemaTest, FactViewsCarryWhatTheStatisticsReadAndNoNameTheComparativesAdd) {
  // Names the comparatives put beside the fact columns, from the calendar, the dimensions or their
  // own calculations. They select f.* together with these, as the union test does, so a fact view
  // with one of the same names would give two columns called alike, and a query around it could
  // not tell them apart.
  const std::vector<std::string> added = {"div_codigo",
                                          "ano",
                                          "mes",
                                          "dia",
                                          "semana",
                                          "diadelasemana",
                                          "trimestre",
                                          "semestre",
                                          "diadelasemanaletra",
                                          "mesenletra",
                                          "semanaenletra",
                                          "trimestreenletra",
                                          "semestreenletra",
                                          "ano_actual",
                                          "ano_anterior",
                                          "diferencia",
                                          "cantidad_ano_actual",
                                          "cantidad_ano_anterior",
                                          "diferencia_cantidad",
                                          "total_actual",
                                          "cargo_actual",
                                          "cia_descripcion",
                                          "loc_descripcion",
                                          "div_descripcion",
                                          "ven_nombre",
                                          "fpa_descripcion",
                                          "caj_descripcion",
                                          "cob_nombre",
                                          "cgr_codigo",
                                          "cgr_descripcion",
                                          "lin_codigo",
                                          "sbl_codigo",
                                          "mar_codigo",
                                          "art_descripcion",
                                          "art_referencia",
                                          "lin_descripcion",
                                          "sbl_descripcion",
                                          "mar_descripcion",
                                          "descripcion_linea_sublinea"};
  const struct {
    const char* view;
    std::vector<std::string> read;
    // Kept apart from the list above because the answer depends on the view: cash and portfolio
    // carry the document description themselves, while the other three leave it to a join with the
    // document types.
    bool supplies_tdo_descripcion;
  } cases[] = {
      {"bi_facturas_devoluciones",
       {"fecha", "cia_codigo", "loc_codigo", "ven_codigo", "tdo_codigo", "doc_numero", "fac_estado",
        "fac_condicion_venta", "fac_subtotal", "fac_impuesto", "fac_neto", "fac_costo_tienda"},
       false},
      {"bi_facturas_detalle_devoluciones",
       {"fecha", "cia_codigo", "loc_codigo", "ven_codigo", "tdo_codigo", "doc_numero", "doc_item",
        "art_codigo", "fac_estado", "fac_condicion_venta", "dfa_neto", "dfa_cantidad"},
       false},
      {"bi_cuadre_caja_detalle",
       {"fecha", "cia_codigo", "loc_codigo", "fpa_codigo", "caj_codigo", "tdo_codigo", "doc_numero",
        "doc_item", "ccd_estado", "trs_monto", "tdo_descripcion"},
       true},
      {"bi_transacciones_cxc_detalle",
       {"fecha", "cia_codigo", "loc_codigo", "tdo_codigo", "doc_numero", "doc_item", "clt_codigo",
        "cob_codigo_cxc", "cxc_estado", "tdo_tipo", "dcc_total", "dcc_cargo", "dcc_monto"},
       false},
      {"bi_cartera",
       {"fecha", "cia_codigo", "loc_codigo", "tdo_codigo", "doc_numero", "doc_item", "clt_codigo",
        "cob_codigo", "tdo_descripcion", "cxc_balance", "edad"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    const auto columns = Columns(c.view);
    // Compares whole names, so cob_codigo_cxc does not count as cob_codigo.
    auto has = [&](const std::string& name) {
      for (const auto& col : columns)
        if (col == name) return true;
      return false;
    };
    for (const auto& r : c.read) EXPECT_TRUE(has(r)) << r;
    // Checked against all five views, so a column newly added to one of them under a taken name
    // fails here, by name, and not later inside a statistic.
    for (const auto& a : added) EXPECT_FALSE(has(a)) << a;
    // Compared in both directions: the description missing where it is read fails, and so does its
    // appearance in a view whose reader joins it.
    EXPECT_EQ(has("tdo_descripcion"), c.supplies_tdo_descripcion);
  }
}

}  // namespace
}  // namespace balemo::reportstest
