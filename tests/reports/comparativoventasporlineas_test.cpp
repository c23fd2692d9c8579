// The sales by line comparative: amounts and quantities of both years and
// their differences, the line and sub-line lists and filters, and lines of
// an article missing from its view left out.
#include "reports/statistics/ucomparativoventasporlineas.h"

#include "comparative_fixture.h"

namespace balemo::reportstest {
namespace {

using reports::Tfcomparativoventasporlineas;
using testkit::UiDriver;
using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;

class LinesComparativeTest : public ComparativeTest {
 protected:
  LinesComparativeTest() {
    // Lines A and B, each with a sub-line coded "1"; article X in A-1, Y in B-1.
    for (const auto& [lin, desc] : {std::pair{"A", "Aceites"}, {"B", "Bebidas"}}) {
      sales::Insert(conn(), "lineas", {{"cia_codigo", "01"}, {"lin_codigo", lin}, {"lin_descripcion", desc}});
      sales::Insert(conn(), "sublineas", {{"cia_codigo", "01"}, {"lin_codigo", lin}, {"sbl_codigo", "1"},
                                          {"sbl_descripcion", std::string("Sub ") + lin}});
    }
    for (const auto& [art, lin] : {std::pair{"X", "A"}, {"Y", "B"}}) {
      sales::WriteArticle(conn(), {.art = art});
      coretest::Exec(conn(), std::string("update articulos set lin_codigo = '") + lin +
                                 "', sbl_codigo = '1' where art_codigo = '" + art + "'");
    }
  }
  // An authorised invoice of one line: quantity and price of an article.
  void Line(long long numero, const std::string& fecha, const std::string& art, double cantidad, double precio) {
    sales::Invoice f;
    f.key.fac = numero;
    f.fecha = fecha;
    f.estado = "A";
    f.lines = {{.art = art, .cantidad = cantidad, .precio = precio}};
    sales::WriteInvoice(conn(), f);
  }
  void Run(Tfcomparativoventasporlineas& f, bool anterior) {
    d_.Type(f.dtpinicio, "01/03/2024");
    d_.Type(f.dtpfin, "31/03/2024");
    if (f.cbanoanterior.Checked() != anterior) d_.Check(f.cbanoanterior, anterior);
    d_.Click(f.UniButton1);
    ASSERT_EQ(d_.MessageTexts(), Strings{});
  }
  UiDriver d_;
};

TEST_F(LinesComparativeTest, AmountsAndQuantitiesOfBothYearsAndTheirDifferences) {
  Line(1, "2024-03-10", "X", 2, 50);   // 100, 2 this year
  Line(2, "2023-03-10", "X", 3, 20);   // 60, 3 last year
  Line(3, "2024-03-11", "Z", 9, 999);  // an article without a row: left out
  auto& f = d_.Open<Tfcomparativoventasporlineas>();
  EXPECT_EQ(f.aTable(), "tbl_ventas_lineas_DEMO");

  Run(f, false);
  EXPECT_EQ(Header(f.Grid("ptLIN"), true), (Strings{"TOTAL 2024", "CANT. 2024"}));
  EXPECT_EQ(Header(f.Grid("ptLOC"), true), (Strings{"2024", "CANT. 2024"}));
  EXPECT_EQ(Values(f.Grid("ptLIN"), "Aceites"), (Numbers{100, 2}));

  Run(f, true);
  const Numbers both{100, 2, 60, 3, 40, -1};
  EXPECT_EQ(Header(f.Grid("ptsbl"), true),
            (Strings{"TOTAL 2024", "CANT. 2024", "TOTAL 2023", "CANT. 2023", "DIF. MONTO", "DIF. CANT."}));
  EXPECT_EQ(Header(f.Grid("ptVEN"), true),
            (Strings{"2024", "CANT. 2024", "TOTAL 2023", "CANT. 2023", "DIF. MONTO", "DIF. CANT."}));
  EXPECT_EQ(Values(f.Grid("ptLIN"), "Aceites"), both) << Dump(f.Grid("ptLIN"));
  EXPECT_EQ(Values(f.Grid("ptsbl"), "Aceites - Sub A"), both);
  EXPECT_EQ(Values(f.Grid("ptVEN"), "Ana"), both);
  EXPECT_EQ(Values(f.Grid("ptLOC"), "División Principal"), both);
  EXPECT_EQ(Values(f.Grid("ptLIN"), "Bebidas"), Numbers{});
  for (const auto& fd : f.Grid("ptLIN").DataFields()) EXPECT_EQ(fd.format, "0,0") << fd.field;
}

// Lines whose salesperson and article codes are written in another case
// than their own rows' still meet them, and lines of one article spelt two
// ways add up under it.
TEST_F(LinesComparativeTest, CodesWrittenInAnotherCaseMeetTheirDimensions) {
  sales::Invoice lower;
  lower.key.fac = 1;
  lower.fecha = "2024-03-10";
  lower.estado = "A";
  lower.ven = "v01";
  lower.lines = {{.art = "x", .cantidad = 2, .precio = 50}};
  sales::WriteInvoice(conn(), lower);
  Line(2, "2024-03-11", "X", 1, 10);
  Line(3, "2023-03-10", "x", 3, 20);
  auto& f = d_.Open<Tfcomparativoventasporlineas>();
  Run(f, true);
  const Numbers both{110, 3, 60, 3, 50, 0};
  EXPECT_EQ(Values(f.Grid("ptLIN"), "Aceites"), both) << Dump(f.Grid("ptLIN"));
  EXPECT_EQ(Values(f.Grid("ptsbl"), "Aceites - Sub A"), both);
  EXPECT_EQ(Values(f.Grid("ptVEN"), "Ana"), both);
  EXPECT_EQ(Values(f.Grid("ptLOC"), "Divisi\xc3\xb3n Principal"), both);
}

TEST_F(LinesComparativeTest, ALineNarrowsTheSubLinesAndASubLineCodeAloneTakesBothLines) {
  Line(1, "2024-03-10", "X", 1, 10);
  Line(2, "2024-03-11", "Y", 1, 5);
  auto& f = d_.Open<Tfcomparativoventasporlineas>();
  EXPECT_EQ(f.qrylineas.RecordCount(), 2);
  EXPECT_EQ(f.qrysublineas.RecordCount(), 2);
  d_.ChooseKey(f.dbllinea, "B");
  EXPECT_EQ(f.qrysublineas.RecordCount(), 1);
  EXPECT_EQ(f.qrysublineas.FieldByName("descripcion_linea_sublinea").AsString(), "Bebidas - Sub B");
  Run(f, false);
  EXPECT_EQ(Values(f.Grid("ptVEN"), ""), (Numbers{5, 1}));

  d_.ChooseKey(f.dbllinea, "");
  d_.ChooseKey(f.dblsublinea, "1");
  Run(f, false);
  EXPECT_EQ(Values(f.Grid("ptVEN"), ""), (Numbers{15, 2}));

  // A company change clears the line and sub-line choices.
  d_.ChooseKey(f.dbllinea, "A");
  d_.ChooseKey(f.dblcompania, "");
  EXPECT_EQ(f.dbllinea.KeyValue(), "");
  EXPECT_EQ(f.dblsublinea.KeyValue(), "");
  EXPECT_EQ(f.dblvendedor.KeyValue(), "");
  EXPECT_EQ(f.dbldivision.KeyValue(), "");
}

}  // namespace
}  // namespace balemo::reportstest
