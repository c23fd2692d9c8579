// The best-selling products and the products without sales: "Top" checked
// before any query, ties by code, the breakdown per grouping beside the
// company's or the warehouse's stock, the user's companies only, the sales
// that count, purchases of any status, the division and description
// filters, hidden costs, and the spreadsheets' headings.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/core_fixture.h"
#include "core/daterange.h"
#include "reports/statistics/uconsultaestadisticalentomovimiento.h"
#include "reports/statistics/uconsultaestadisticasdeinventario.h"
#include "testkit/historykit.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfconsultaestadisticalentomovimiento;
using reports::Tfconsultaestadisticasdeinventario;
using reports::Tfframeestadisticasinventario;
using reports::Tfframeproductossinmovimientos;
using testkit::UiDriver;
namespace history = testkit::history;

// On top of the two companies of the history kit (locations 01/01 div 01,
// 01/02 div 02, 01/03 outside statistics, 02/04 div 03; CL1 in group GEN,
// CL2 in EMP, a related party here), all in March 2026:
//   sold and counted: A1 4 (01/01, warehouse 01), 3 (01/02, warehouse 02),
//   2 (02/04, warehouse 01); A2 6 and A3 6 (01/01), A4 1 (01/01);
//   not counted: a pending invoice, a location outside statistics, a
//   related party, February, and company 03, which is not the user's;
//   stock and average cost (last cost 1 everywhere, tax 18% but A2 and A5):
//   A1 01/01 5 at 100, 01/02 3 at 200, 02/01 7 at 50, 03/01 1000 at 1000;
//   A2 01/01 4 at 10, 02/01 9 at 10; A3 01/01 2 at 20; A5 01/01 3 at 30,
//   01/02 2 at 40, 02/01 6 at 30, 03/01 50; A6 01/01 0; A7 01/01 8 at 5
//   (sold 2 and 2 back: nothing); A8 01/01 1 at 5 (sold 1 in division 02).
//   Purchases of A5: 1 posted and 4 pending at 01/01, 7 at 01/02, an
//   adjustment of 80 and a purchase of February that do not count.
const char* kRows = R"sql(
update clientes_grupos set cgr_indicador_relacionado = 'S' where cgr_codigo = 'EMP';
insert into companias (cia_codigo, cia_descripcion) values ('03', 'Compañía Ajena');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_indicador_estadisticas)
 values ('03', '01', '01', 'Ajena', 'S');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Almacén Este'),
 ('02', '01', 'Almacén Norte'), ('03', '01', 'Almacén Ajeno');
update articulos set art_referencia = 'R-' || art_codigo, art_porciento_itbis = 18;
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, lin_codigo,
 sbl_codigo, art_porciento_itbis) values
 ('01', '01', 'A3', 'Estufa 4 hornillas', 'R-A3', 'UND', 'EL', 'EST', 18),
 ('01', '01', 'A4', 'Nevera ''Premium'' 50%', 'R-A4', 'UND', 'EL', 'NEV', 18),
 ('01', '01', 'A5', 'Lámpara de pie', 'R-A5', 'UND', 'MU', 'SAL', 0),
 ('01', '01', 'A6', 'Mesa', 'R-A6', 'UND', 'MU', 'SAL', 18),
 ('01', '01', 'A7', 'Silla', 'R-A7', 'UND', 'MU', 'SAL', 18),
 ('01', '01', 'A8', 'Sofá', 'R-A8', 'UND', 'MU', 'SAL', 18),
 ('02', '01', 'A2', 'Juego de sala', 'R-A2', 'UND', 'MU', 'SAL', 0),
 ('02', '01', 'A5', 'Lámpara de pie', 'R-A5', 'UND', 'MU', 'SAL', 0),
 ('03', '01', 'A1', 'Nevera 10 pies', 'R-A1', 'UND', 'EL', 'NEV', 18),
 ('03', '01', 'A2', 'Juego de sala', 'R-A2', 'UND', 'MU', 'SAL', 0),
 ('03', '01', 'A5', 'Lámpara de pie', 'R-A5', 'UND', 'MU', 'SAL', 0);
update articulos set art_porciento_itbis = 0 where art_codigo = 'A2';
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
 ara_ultimo_costo) values
 ('01', '01', '01', 'A1', 5, 100, 1), ('01', '02', '01', 'A1', 3, 200, 1), ('02', '01', '01', 'A1', 7, 50, 1),
 ('03', '01', '01', 'A1', 1000, 1000, 1), ('01', '01', '01', 'A2', 4, 10, 1), ('02', '01', '01', 'A2', 9, 10, 1),
 ('01', '01', '01', 'A3', 2, 20, 1), ('01', '01', '01', 'A5', 3, 30, 1), ('01', '02', '01', 'A5', 2, 40, 1),
 ('02', '01', '01', 'A5', 6, 30, 1), ('03', '01', '01', 'A5', 50, 30, 1), ('01', '01', '01', 'A6', 0, 30, 1),
 ('01', '01', '01', 'A7', 8, 5, 1), ('01', '01', '01', 'A8', 1, 5, 1);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FT', 1, 'A', '2026-03-10', 'CL1'), ('01', '02', 'FT', 2, 'A', '2026-03-10', 'CL1'),
 ('02', '04', 'FT', 3, 'A', '2026-03-10', 'CL1'), ('01', '01', 'FT', 4, 'P', '2026-03-10', 'CL1'),
 ('01', '03', 'FT', 5, 'A', '2026-03-10', 'CL1'), ('01', '01', 'FT', 6, 'A', '2026-03-10', 'CL2'),
 ('01', '01', 'FT', 7, 'A', '2026-02-28', 'CL1'), ('03', '01', 'FT', 8, 'A', '2026-03-10', 'CL1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'FT', 1, 1, '01', '01', 'A1', 4), ('01', '01', 'FT', 1, 2, '01', '01', 'A3', 6),
 ('01', '01', 'FT', 1, 3, '01', '01', 'A2', 6), ('01', '01', 'FT', 1, 4, '01', '01', 'A4', 1),
 ('01', '01', 'FT', 1, 5, '01', '01', 'A7', 2), ('01', '01', 'FT', 1, 6, '01', '01', 'A7', -2),
 ('01', '02', 'FT', 2, 1, '02', '01', 'A1', 3), ('01', '02', 'FT', 2, 2, '02', '01', 'A8', 1),
 ('02', '04', 'FT', 3, 1, '01', '01', 'A1', 2),
 ('01', '01', 'FT', 4, 1, '01', '01', 'A3', 100), ('01', '03', 'FT', 5, 1, '01', '01', 'A2', 100),
 ('01', '01', 'FT', 6, 1, '01', '01', 'A3', 100), ('01', '01', 'FT', 7, 1, '01', '01', 'A2', 100),
 ('03', '01', 'FT', 8, 1, '01', '01', 'A2', 100);
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values
 ('01', 'CO', 'Compra', 'CO'), ('01', 'AE', 'Ajuste de entrada', 'AJ');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado) values
 ('01', '01', 'CO', 1, '2026-03-05', '01', 'A'), ('01', '01', 'CO', 2, '2026-03-06', '01', 'P'),
 ('01', '02', 'CO', 3, '2026-03-06', '02', 'A'), ('01', '01', 'AE', 4, '2026-03-07', '01', 'A'),
 ('01', '01', 'CO', 5, '2026-02-27', '01', 'A');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
 tpi_codigo, art_codigo, dti_cantidad) values
 ('01', '01', 'CO', 1, 1, '01', '01', 'A5', 1), ('01', '01', 'CO', 2, 1, '01', '01', 'A5', 4),
 ('01', '02', 'CO', 3, 1, '02', '01', 'A5', 7), ('01', '01', 'AE', 4, 1, '01', '01', 'A5', 80),
 ('01', '01', 'CO', 5, 1, '01', '01', 'A5', 500);
)sql";

// The whole list of March over the user's companies: A7's sales net to zero.
constexpr const char* kLista =
    "A1 9.00 15.00 236.00; A2 6.00 13.00 10.00; A3 6.00 2.00 23.60; A4 1.00  ; A8 1.00 1.00 5.90; "
    "A7 0.00 8.00 5.90; ";

class ProductSalesTest : public coretest::CoreTest {
 protected:
  ProductSalesTest() {
    history::WriteTwoCompanies(conn());
    coretest::Exec(conn(), kRows);
    m().gsciasusr = "('01','02')";
    m().gsFormat = "#,0.00";
    m().gsFormatCosto = "#,0.00";
  }

  // A grid's rows as shown, the given columns after the code.
  static std::string Shown(ui::DBGrid& g, std::initializer_list<const char*> fields) {
    db::Query& q = *g.DataSource();
    if (!q.Active()) return "closed";
    std::string rows;
    const int rec = q.RecNo();
    for (q.First(); !q.Eof(); q.Next()) {
      rows += q.FieldByName(fields.begin()[0]).AsString();
      for (auto it = fields.begin() + 1; it != fields.end(); ++it) {
        auto* column = g.Column(*it);
        const db::Value v = q.FieldByName(*it).AsValue();
        rows += " " + (column && column->Format ? column->Format(v) : q.FieldByName(*it).AsString());
      }
      rows += "; ";
    }
    if (rec > 0) q.SetRecNo(rec);
    return rows;
  }
  static std::string Lista(Tfframeestadisticasinventario& f) {
    return Shown(f.UniDBGrid1, {"art_codigo", "dfa_cantidad", "ara_existencia_articulo", "ara_costo_articulo"});
  }
  static std::string Detalle(Tfframeestadisticasinventario& f) {
    return Shown(f.UniDBGrid2, {"codigo", "dfa_cantidad", "ara_existencia_articulo", "ara_costo_articulo"});
  }
  static std::string SinVentas(Tfframeproductossinmovimientos& f) {
    return Shown(f.UniDBGrid2, {"cia_codigo", "art_codigo", "ara_existencia", "ara_costo", "art_compradas"});
  }

  template <class F>
  static void March(UiDriver& d, F& f) {
    d.Type(f.dtpfecha, "01/03/2026");
    d.Type(f.dtpfechafin, "31/03/2026");
  }
  // Opens the filter panel, lets fill choose, and accepts it.
  template <class F, class Fill>
  static void Filter(UiDriver& d, F& f, Fill fill) {
    d.Click(f.btnmas);
    fill();
    d.Click(f.UniButton6);
  }

  Tfframeestadisticasinventario& OpenBest(UiDriver& d) {
    auto& f = d.Open<Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
    March(d, f);
    // Every company of the user.
    Filter(d, f, [&] { d.ChooseKey(f.dblcompania, ""); });
    return f;
  }
  Tfframeproductossinmovimientos& OpenUnsold(UiDriver& d) {
    auto& f = d.Open<Tfconsultaestadisticalentomovimiento>().fframeproductossinmovimientos1;
    March(d, f);
    Filter(d, f, [&] { d.ChooseKey(f.dblcompania, ""); });
    return f;
  }
};

TEST_F(ProductSalesTest, TopIsAWholeNumberOfAtLeastOneCheckedBeforeAnyQuery) {
  struct Case {
    const char* top;
    const char* rows;  // the list after the refresh
    const char* refused;
  } cases[] = {
      {"", kLista, ""},
      {"5", "A1 9.00 15.00 236.00; A2 6.00 13.00 10.00; A3 6.00 2.00 23.60; A4 1.00  ; A8 1.00 1.00 5.90; ", ""},
      // A2 and A3 sold as many: by code.
      {"2", "A1 9.00 15.00 236.00; A2 6.00 13.00 10.00; ", ""},
      {"x", "closed", "El Top debe ser un número entero mayor que cero"},
      {"0", "closed", "El Top debe ser un número entero mayor que cero"},
      {"-1", "closed", "El Top debe ser un número entero mayor que cero"},
      {"2.5", "closed", "El Top debe ser un número entero mayor que cero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    UiDriver d;
    auto& f = d.Open<Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
    March(d, f);
    d.Click(f.btnmas);
    d.ChooseKey(f.dblcompania, "");
    d.Click(f.UniButton7);
    d.Type(f.edittop, c.top);
    d.Click(f.btnrefresh);
    EXPECT_EQ(Lista(f), c.rows);
    EXPECT_EQ(d.LastMessage(), c.refused);
    if (*c.top == '\0') {
      EXPECT_EQ(f.edittop.Text(), "10");
    }
  }
}

TEST_F(ProductSalesTest, ARefusedTopLeavesTheListAsItWas) {
  UiDriver d;
  auto& f = OpenBest(d);
  d.Type(f.edittop, "1");
  d.Click(f.btnrefresh);
  EXPECT_EQ(Lista(f), "A1 9.00 15.00 236.00; ");
  d.Type(f.edittop, "uno");
  d.Click(f.btnrefresh);
  EXPECT_EQ(Lista(f), "A1 9.00 15.00 236.00; ");
  EXPECT_EQ(f.UniDBGrid1.PageSize(), 1);
}

TEST_F(ProductSalesTest, TheBreakdownShowsTheCompanysStockOrTheWarehousesBySaleGroup) {
  struct Case {
    int grupo;
    const char* cia;
    const char* alm;
    const char* titulo;
    const char* lista;
    const char* detalle;
  } cases[] = {
      {0, "", "", "Compañía", kLista, "01 7.00 8.00 236.00; 02 2.00 7.00 59.00; "},
      // The division shows its company's stock.
      {1, "", "", "División/Sucursal", nullptr, "01 4.00 8.00 236.00; 02 3.00 8.00 236.00; 03 2.00 7.00 59.00; "},
      {2, "", "", "Almacén", nullptr, "01 4.00 5.00 118.00; 02 3.00 3.00 236.00; 01 2.00 7.00 59.00; "},
      // A warehouse narrows the sales and the breakdown's stock, never the list's.
      {0, "01", "01", "Compañía",
       "A2 6.00 13.00 10.00; A3 6.00 2.00 23.60; A1 4.00 15.00 236.00; A4 1.00  ; A7 0.00 8.00 5.90; ",
       "01 6.00 4.00 10.00; "},
      {2, "01", "02", "Almacén", "A1 3.00 15.00 236.00; A8 1.00 1.00 5.90; ", "02 3.00 3.00 236.00; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grupo << " '" << c.cia << "' '" << c.alm << "'");
    UiDriver d;
    auto& f = OpenBest(d);
    Filter(d, f, [&] {
      d.ChooseKey(f.dblcompania, c.cia);
      d.ChooseKey(f.dblalmacen, c.alm);
    });
    d.Choose(f.rgGrupo, c.grupo);
    if (c.lista) {
      EXPECT_EQ(Lista(f), c.lista);
    }
    EXPECT_EQ(Detalle(f), c.detalle);
    EXPECT_EQ(f.UniDBGrid2.Column("descripcion")->Title, c.titulo);
  }
}

std::string Lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A3 sold again at 01/01 from warehouse AX, whose lines spell it "ax" and
// "Ax", one of them of another inventory type with no article row: one
// group per warehouse, company or division all the same, the warehouse's
// name found, the article's description from the line that has one.
TEST_F(ProductSalesTest, TheBreakdownSumsAGroupsLinesOfEveryTypeAndSpelling) {
  coretest::Exec(conn(), R"sql(
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', 'AX', 'Almacén Sur');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
 ara_ultimo_costo) values ('01', 'AX', '01', 'A3', 5, 20, 1);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FT', 10, 'A', '2026-03-12', 'CL1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'FT', 10, 1, 'ax', '01', 'A3', 2), ('01', '01', 'FT', 10, 2, 'Ax', '02', 'a3', 3);
)sql");
  // Each grouping's rows: code and name (lower-cased), sold, stock, cost.
  const std::pair<int, const char*> cases[] = {
      {Tfframeestadisticasinventario::Compania, "01 compañía demo, s.r.l. 11.00 7.00 23.60; "},
      {Tfframeestadisticasinventario::Division, "01 división principal 11.00 7.00 23.60; "},
      {Tfframeestadisticasinventario::Almacen, "01 almacén principal 6.00 2.00 23.60; ax almacén sur 5.00 5.00 23.60; "},
  };
  for (const auto& [grupo, detalle] : cases) {
    SCOPED_TRACE(grupo);
    UiDriver d;
    auto& f = OpenBest(d);
    d.Choose(f.rgGrupo, grupo);
    // A3's 11 lead the list.
    EXPECT_EQ(Lowered(Shown(f.UniDBGrid2, {"codigo", "descripcion", "dfa_cantidad", "ara_existencia_articulo",
                                           "ara_costo_articulo"})),
              detalle);
    EXPECT_EQ(f.qrydetalle.FieldByName("art_descripcion").AsString(), "Estufa 4 hornillas");
  }
}

TEST_F(ProductSalesTest, ClickingAnArticleBreaksItDownAndAnEmptyListBreaksNothingDown) {
  UiDriver d;
  auto& f = OpenBest(d);
  d.ChooseRow(f.UniDBGrid1, 2);
  d.Click(f.UniDBGrid1);
  EXPECT_EQ(Detalle(f), "01 6.00 2.00 23.60; ");
  EXPECT_EQ(f.qrydetalle.FieldByName("art_descripcion").AsString(), "Estufa 4 hornillas");
  d.Choose(f.rgGrupo, 2);
  EXPECT_EQ(Detalle(f), "01 6.00 2.00 23.60; ");

  d.Type(f.dtpfecha, "01/01/2026");
  d.Type(f.dtpfechafin, "31/01/2026");
  d.Click(f.btnrefresh);
  EXPECT_EQ(Lista(f), "");
  EXPECT_EQ(Detalle(f), "");
}

TEST_F(ProductSalesTest, BeforeTheFirstRefreshAGroupingOrAClickDoesNothing) {
  UiDriver d;
  auto& f = d.Open<Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
  d.Choose(f.rgGrupo, 1);
  d.Click(f.UniDBGrid1);
  EXPECT_EQ(Detalle(f), "closed");
  EXPECT_TRUE(d.MessageTexts().empty());
}

TEST_F(ProductSalesTest, TheFiltersNarrowTheSalesWithTypedTextMatchedLiterally) {
  struct Case {
    const char* cia;
    const char* div;
    const char* lin;
    const char* sbl;
    const char* art;
    const char* descripcion;
    const char* lista;
  } cases[] = {
      {"02", "", "", "", "", "", "A1 2.00 15.00 236.00; "},
      {"01", "02", "", "", "", "", "A1 3.00 15.00 236.00; A8 1.00 1.00 5.90; "},
      {"", "", "EL", "", "", "", "A1 9.00 15.00 236.00; A3 6.00 2.00 23.60; A4 1.00  ; "},
      {"", "", "EL", "EST", "", "", "A3 6.00 2.00 23.60; "},
      // A quote, a percent sign: themselves.
      {"", "", "", "", "", "'Premium' 50%", "A4 1.00  ; "},
      {"", "", "", "", "", "5%", ""},
      // A code wins over the description.
      {"", "", "", "", "A2", "Estufa", "A2 6.00 13.00 10.00; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cia << "/" << c.div << "/" << c.lin << "/" << c.sbl << "/" << c.art << "/"
                                    << c.descripcion);
    UiDriver d;
    auto& f = OpenBest(d);
    Filter(d, f, [&] {
      d.ChooseKey(f.dblcompania, c.cia);
      d.ChooseKey(f.dbldivision, c.div);
      f.linea.codigo.SetText(c.lin);
      f.sublinea.codigo.SetText(c.sbl);
      d.Type(f.articulo.codigo, c.art);
      d.Type(f.articulo.nombre, c.descripcion);
    });
    EXPECT_EQ(Lista(f), c.lista);
  }
}

TEST_F(ProductSalesTest, ACompanyChangeClearsTheLineSubLineAndArticleAndTheListsFollowIt) {
  UiDriver d;
  auto& f = OpenBest(d);
  d.Click(f.btnmas);
  EXPECT_FALSE(f.UniDBGrid1.Visible());
  d.ChooseKey(f.dblcompania, "01");
  d.Click(f.linea.boton);
  EXPECT_TRUE(f.framelineas.Visible());
  EXPECT_EQ(f.framelineas.qryConsulta.RecordCount(), 2);
  f.framelineas.qryConsulta.First();
  d.Click(f.framelineas.unibutton2);
  EXPECT_EQ(f.linea.codigo.Text(), "EL");
  EXPECT_EQ(f.linea.nombre.Text(), "Electrodomésticos");
  d.Click(f.sublinea.boton);
  EXPECT_EQ(f.framesublinea.qryConsulta.RecordCount(), 2);
  d.Click(f.framesublinea.unibutton2);
  d.Click(f.articulo.boton);
  EXPECT_EQ(f.framearticulo.qryConsulta.FieldByName("Referencia").AsString().substr(0, 2), "R-");
  d.Click(f.framearticulo.unibutton2);
  d.Type(f.articulo.nombre, "algo");
  EXPECT_FALSE(f.sublinea.codigo.Text().empty());
  EXPECT_FALSE(f.articulo.codigo.Text().empty());

  d.ChooseKey(f.dblcompania, "02");
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&f.linea.codigo, &f.linea.nombre, &f.sublinea.codigo,
                                                      &f.sublinea.nombre, &f.articulo.codigo, &f.articulo.nombre})
    EXPECT_EQ(e->Text(), "") << e->Name();
  EXPECT_EQ(f.qryalmacenes.RecordCount(), 1);
  EXPECT_EQ(f.qrydivisiones.FieldByName("div_codigo").AsString(), "03");
  // A new line empties the sub-line; without a line no sub-line is offered.
  d.Click(f.sublinea.boton);
  EXPECT_EQ(f.framesublinea.qryConsulta.RecordCount(), 0);
  d.Click(f.framesublinea.unibutton1);
  // Only the user's companies are offered.
  EXPECT_EQ(f.dblcompania.qrycompanias().RecordCount(), 2);
  d.Click(f.UniButton7);
  EXPECT_TRUE(f.UniDBGrid1.Visible());
  EXPECT_FALSE(f.pnlmas.Visible());
}

TEST_F(ProductSalesTest, AUserWhoMayNotSeeCostsSeesStarsInBothListsAndFiles) {
  m().gsFormatCosto = "*";
  UiDriver d;
  auto& f = OpenBest(d);
  d.Type(f.edittop, "1");
  d.Click(f.btnrefresh);
  EXPECT_EQ(Lista(f), "A1 9.00 15.00 *; ");
  EXPECT_EQ(Detalle(f), "01 7.00 8.00 *; 02 2.00 7.00 *; ");
  d.Click(f.UniButton2);
  auto& s = OpenUnsold(d);
  EXPECT_EQ(SinVentas(s).substr(0, 22), "01 A5 5.00 * 12.00; 01");
  d.Click(s.UniButton2);
  int stars = 0;
  for (const auto& [cache, name] : d.Downloads()) {
    const auto sheet = testkit::Read(d.CachePath() + cache);
    for (const auto& [n, cells] : sheet.rows) {
      const auto row = sheet.Row(n);
      for (const auto& cell : row) {
        EXPECT_EQ(cell.find("236"), std::string::npos) << name;
        stars += cell == "*";
      }
    }
  }
  // The list's one cost, the breakdown's two, and one per unsold row.
  EXPECT_EQ(stars, 3 + 3);
}

TEST_F(ProductSalesTest, TheSpreadsheetsAreHeadedByTheirTitleOrArticleAndTheChosenFilters) {
  UiDriver d;
  auto& f = OpenBest(d);
  Filter(d, f, [&] {
    d.ChooseKey(f.dblcompania, "01");
    d.ChooseKey(f.dbldivision, "01");
    d.ChooseKey(f.dblalmacen, "01");
  });
  d.Choose(f.rgGrupo, 2);
  d.Click(f.UniButton2);
  auto sent = d.Downloads();
  ASSERT_EQ(sent.size(), 2u);
  std::sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(sent[0].second, "DETALLE DE PRODUCTOS MAS VENDIDOS.xlsx");
  EXPECT_EQ(sent[1].second, "PRODUCTOS MAS VENDIDOS.xlsx");
  const std::vector<std::string> filtros = {"COMPAÑIA: [01] Compañía Demo, S.R.L.",
                                            "DIVISION/SUCURSAL: División Principal", "ALMACEN: Almacén Principal",
                                            "Desde el 01/03/2026 hasta el 31/03/2026"};
  const auto detalle = testkit::Read(d.CachePath() + sent[0].first);
  const auto lista = testkit::Read(d.CachePath() + sent[1].first);
  EXPECT_EQ(lista.Row(1), std::vector<std::string>{"PRODUCTOS MAS VENDIDOS"});
  EXPECT_EQ(detalle.Row(1), std::vector<std::string>{"A2 Juego de sala R-A2"});
  for (size_t i = 0; i < filtros.size(); ++i) {
    EXPECT_EQ(lista.Row(static_cast<int>(i) + 2), std::vector<std::string>{filtros[i]});
    EXPECT_EQ(detalle.Row(static_cast<int>(i) + 2), std::vector<std::string>{filtros[i]});
  }
  EXPECT_EQ(detalle.Row(6), (std::vector<std::string>{"Código", "Almacén", "Vendidas", "Existencia", "Costo Actual"}));
  EXPECT_EQ(detalle.Row(7), (std::vector<std::string>{"01", "Almacén Principal", "6|#,##0.00", "4|#,##0.00",
                                                       "10|#,##0.00"}));

  // Without filters: the title and the dates only.
  UiDriver d2;
  auto& s = OpenUnsold(d2);
  d2.Click(s.UniButton2);
  const auto unsold = d2.Downloads();
  ASSERT_EQ(unsold.size(), 1u);
  EXPECT_EQ(unsold[0].second, "PRODUCTOS SIN VENTAS.xlsx");
  const auto sheet = testkit::Read(d2.CachePath() + unsold[0].first);
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{"PRODUCTOS SIN VENTAS"});
  EXPECT_EQ(sheet.Row(2), std::vector<std::string>{"Desde el 01/03/2026 hasta el 31/03/2026"});
}

TEST_F(ProductSalesTest, OpensOnTheSessionCompanyFromTheFirstOfTheMonthToYesterday) {
  const DateTime hoy = m().ServerToday();
  UiDriver d;
  auto& f = d.Open<Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
  EXPECT_EQ(f.dblcompania.KeyValue(), "01");
  EXPECT_EQ(f.dbldivision.KeyValue(), "01");
  EXPECT_EQ(*f.dtpfecha.AsDateTime(), DateTime::FromYMD(hoy.Year(), hoy.Month(), 1));
  EXPECT_EQ(*f.dtpfechafin.AsDateTime(), hoy.AddDays(-1));
  EXPECT_EQ(f.lFieldCosto, "aa.ara_costo_promedio*(1+(aa.porciento_itbis_articulo/100))");
  EXPECT_FALSE(f.qryinventario.Active());
}

// A customer group whose related-party flag is empty is no ordinary
// customers' group: its sales count in neither list, while a customer without
// a group is an ordinary one. An article without a tax rate has no cost with
// tax in either list.
TEST_F(ProductSalesTest, AnEmptyRelatedFlagCountsNoSaleAndAnArticleWithoutTaxRateNoCost) {
  coretest::Exec(conn(), R"sql(
insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado)
 values ('01', 'VAC', 'Sin marcar', null);
insert into clientes (cia_codigo, clt_codigo, clt_nombres, cgr_codigo) values
 ('01', 'CL3', 'Sin marcar', 'VAC'), ('01', 'CL4', 'Sin grupo', null);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FT', 9, 'A', '2026-03-11', 'CL3'), ('01', '01', 'FT', 10, 'A', '2026-03-11', 'CL4');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'FT', 9, 1, '01', '01', 'A3', 50), ('01', '01', 'FT', 9, 2, '01', '01', 'A5', 50),
 ('01', '01', 'FT', 10, 1, '01', '01', 'A8', 1);
update articulos set art_porciento_itbis = null where art_codigo = 'A2';
)sql");
  {
    UiDriver d;
    auto& f = OpenBest(d);
    EXPECT_EQ(Lista(f),
              "A1 9.00 15.00 236.00; A2 6.00 13.00 ; A3 6.00 2.00 23.60; A8 2.00 1.00 5.90; A4 1.00  ; "
              "A7 0.00 8.00 5.90; ");
  }
  struct Case {
    const char* cia;
    const char* rows;
  } cases[] = {{"", "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 02 A5 6.00 30.00 12.00; "},
               {"02", "02 A2 9.00  0.00; 02 A5 6.00 30.00 0.00; "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cia);
    UiDriver d;
    auto& f = OpenUnsold(d);
    Filter(d, f, [&] { d.ChooseKey(f.dblcompania, c.cia); });
    EXPECT_EQ(SinVentas(f), c.rows);
  }
}

// Whether an invoice's customer is of a related group is decided on codes
// in either case: the invoice's customer code against the customer's, the
// customer's group against the group's, and the flag itself. A group code no
// group has is no related group. Each invoice sells A6 in a power of two, so
// the total says which counted.
TEST_F(ProductSalesTest, ARelatedGroupIsFoundWhateverTheCaseOfItsCodesAndFlag) {
  coretest::Exec(conn(), R"sql(
insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado) values
 ('01', 'MIN', 'Minoristas', 'n'), ('01', 'REL', 'Relacionados', 's');
insert into clientes (cia_codigo, clt_codigo, clt_nombres, cgr_codigo) values
 ('01', 'CL5', 'Grupo en minúsculas', 'emp'), ('01', 'CL6', 'Grupo inexistente', 'ZZZ'),
 ('01', 'CL7', 'Minorista', 'min'), ('01', 'CL8', 'Relacionado', 'REL');
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FT', 11, 'A', '2026-03-10', 'cl2'), ('01', '01', 'FT', 12, 'A', '2026-03-10', 'CL5'),
 ('01', '01', 'FT', 13, 'A', '2026-03-10', 'cl6'), ('01', '01', 'FT', 14, 'A', '2026-03-10', 'Cl7'),
 ('01', '01', 'FT', 15, 'A', '2026-03-10', 'cl8');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'FT', 11, 1, '01', '01', 'A6', 1), ('01', '01', 'FT', 12, 1, '01', '01', 'A6', 2),
 ('01', '01', 'FT', 13, 1, '01', '01', 'A6', 4), ('01', '01', 'FT', 14, 1, '01', '01', 'A6', 8),
 ('01', '01', 'FT', 15, 1, '01', '01', 'A6', 16);
)sql");
  UiDriver d;
  auto& f = OpenBest(d);
  // Only the customer of a group that is no group and the ordinary one count.
  EXPECT_EQ(Lista(f), std::string("A6 12.00 0.00 35.40; ") + kLista);
  // The breakdown by company of the first, A6, counts the same invoices.
  EXPECT_EQ(Detalle(f), "01 12.00 0.00 35.40; ");
}

// Invoice numbers run per location and type, so other invoices numbered 1
// stand beside the counted 01/01 FT 1: one of type FX, counted too; one in
// a location outside statistics, one pending in another location and one
// pending in the other company, none counted. A line of 01/01 FT 1 spells
// its type "ft". A5's one sale is outside statistics: it stays unsold.
TEST_F(ProductSalesTest, AnInvoiceCountsItsOwnLinesAmongOthersOfTheSameNumber) {
  coretest::Exec(conn(), R"sql(
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FX', 1, 'A', '2026-03-10', 'CL1'), ('01', '03', 'FT', 1, 'A', '2026-03-10', 'CL1'),
 ('01', '02', 'FT', 1, 'P', '2026-03-10', 'CL1'), ('02', '04', 'FT', 1, 'P', '2026-03-10', 'CL1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'ft', 1, 7, '01', '01', 'A6', 32), ('01', '01', 'FX', 1, 1, '01', '01', 'A6', 64),
 ('01', '03', 'FT', 1, 1, '01', '01', 'A6', 1), ('01', '03', 'FT', 1, 2, '01', '01', 'A5', 1),
 ('01', '02', 'FT', 1, 1, '02', '01', 'A6', 2), ('02', '04', 'FT', 1, 1, '01', '01', 'A6', 4);
)sql");
  UiDriver d;
  auto& f = OpenBest(d);
  EXPECT_EQ(Lista(f), std::string("A6 96.00 0.00 35.40; ") + kLista);
  EXPECT_EQ(Detalle(f), "01 96.00 0.00 35.40; ");
  auto& u = OpenUnsold(d);
  EXPECT_EQ(SinVentas(u), "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 02 A5 6.00 30.00 12.00; ");
}

// Both lists count the same invoices as sales: an invoice of A5 (otherwise
// unsold) in each status, alone. Authorised, A5 heads the best sellers and
// leaves the unsold list; pending or annulled, it is in neither count, so
// A5 stays unsold and out of the best sellers.
TEST_F(ProductSalesTest, BothListsCountOnlyAuthorisedInvoicesAsSales) {
  constexpr const char* kSinVender = "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 02 A5 6.00 30.00 12.00; ";
  struct Case {
    const char* estado;
    std::string lista, sinVentas;
  } cases[] = {
      {"A", std::string("A5 100.00 11.00 40.00; ") + kLista, "01 A7 8.00 5.90 0.00; "},
      {"P", kLista, kSinVender},
      {"R", kLista, kSinVender},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.estado);
    coretest::Exec(conn(), "delete from facturas_detalle where fac_codigo = 20");
    coretest::Exec(conn(), "delete from facturas where fac_codigo = 20");
    coretest::Exec(conn(),
                   std::string("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, "
                               "fac_estado, fac_fecha, clt_codigo) values ('01', '01', 'FT', 20, '") +
                       c.estado + "', '2026-03-12', 'CL1')");
    coretest::Exec(conn(), R"sql(
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values ('01', '01', 'FT', 20, 1, '01', '01', 'A5', 100)
)sql");
    UiDriver d;
    EXPECT_EQ(Lista(OpenBest(d)), c.lista);
    EXPECT_EQ(SinVentas(OpenUnsold(d)), c.sinVentas);
  }
}

// A period that ends before it starts is refused with the monitors'
// sentence, from the refresh button and from the filter panel's "Aceptar",
// and each list stays as it was.
TEST_F(ProductSalesTest, AReversedPeriodIsRefusedAndLeavesEachListAsItWas) {
  UiDriver d;
  auto& best = OpenBest(d);
  auto& unsold = OpenUnsold(d);
  const auto refused = [&](auto& f) {
    d.Type(f.dtpfecha, "01/04/2026");
    d.ClearMessages();
    d.Click(f.btnrefresh);
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{core::kRangoFechasInvertido});
    d.ClearMessages();
    Filter(d, f, [] {});
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{core::kRangoFechasInvertido});
  };
  refused(best);
  EXPECT_EQ(Lista(best), kLista);
  refused(unsold);
  EXPECT_EQ(SinVentas(unsold), "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 02 A5 6.00 30.00 12.00; ");
}

TEST_F(ProductSalesTest, UnsoldProductsAreTheUsersStockWithoutNetSalesInCompanyAndArticleOrder) {
  struct Case {
    const char* cia;
    const char* div;
    const char* alm;
    const char* art;
    const char* descripcion;
    const char* top;
    const char* rows;
  } cases[] = {
      // A7's sales net to zero; A2 sold in 01 is out of 02 too; company 03 is
      // not the user's; purchases of any status, not the adjustment or February.
      {"", "", "", "", "", "", "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 02 A5 6.00 30.00 12.00; "},
      {"", "", "", "", "", "2", "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; "},
      // A2 sold only in 01 is unsold in 02; purchases are 01's.
      {"02", "", "", "", "", "", "02 A2 9.00 10.00 0.00; 02 A5 6.00 30.00 0.00; "},
      // The division narrows purchases and sales only: A8 sold in division 02.
      {"01", "01", "", "", "", "", "01 A5 5.00 40.00 5.00; 01 A7 8.00 5.90 0.00; 01 A8 1.00 5.90 0.00; "},
      {"01", "02", "", "", "", "",
       "01 A2 4.00 10.00 0.00; 01 A3 2.00 23.60 0.00; 01 A5 5.00 40.00 7.00; 01 A7 8.00 5.90 0.00; "},
      // A warehouse narrows stock rows, purchases and sales; over the division.
      {"01", "02", "02", "", "", "", "01 A5 2.00 40.00 7.00; "},
      {"01", "", "01", "", "", "", "01 A5 3.00 30.00 5.00; 01 A7 8.00 5.90 0.00; 01 A8 1.00 5.90 0.00; "},
      // The description narrows the stock rows only; a code wins over it.
      {"", "", "", "", "Lámpara", "", "01 A5 5.00 40.00 12.00; 02 A5 6.00 30.00 12.00; "},
      {"", "", "", "A7", "Lámpara", "", "01 A7 8.00 5.90 0.00; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cia << "/" << c.div << "/" << c.alm << "/" << c.art << "/" << c.descripcion
                                    << "/" << c.top);
    UiDriver d;
    auto& f = OpenUnsold(d);
    d.Type(f.edittop, c.top);
    Filter(d, f, [&] {
      d.ChooseKey(f.dblcompania, c.cia);
      d.ChooseKey(f.dbldivision, c.div);
      d.ChooseKey(f.dblalmacen, c.alm);
      d.Type(f.articulo.codigo, c.art);
      d.Type(f.articulo.nombre, c.descripcion);
    });
    EXPECT_EQ(SinVentas(f), c.rows);
  }
}

TEST_F(ProductSalesTest, TheUnsoldListsHeadingNamesTheFiltersAndARefusedTopRunsNothing) {
  UiDriver d;
  auto& f = OpenUnsold(d);
  EXPECT_EQ(f.lblencabezado.Caption(), "TODAS LAS COMPANIAS");
  Filter(d, f, [&] {
    d.ChooseKey(f.dblcompania, "01");
    d.ChooseKey(f.dbldivision, "02");
    d.ChooseKey(f.dblalmacen, "02");
  });
  EXPECT_EQ(f.lblencabezado.Caption(), "COMPAÑIA: [01] Compañía Demo, S.R.L. | SUCURSAL: 02 | ALMACEN: 02");
  d.Type(f.edittop, "0");
  d.Click(f.btnrefresh);
  EXPECT_EQ(d.LastMessage(), "El Top debe ser un número entero mayor que cero");
  EXPECT_EQ(SinVentas(f), "01 A5 2.00 40.00 7.00; ");
}

// Codes kept in another case than their master's: the lines of invoice 9
// spell the document type "ft" and "Ft" and sell a20 (master A20) and B30
// and b30 (master b30); the stock rows of a9 and B1 are unsold, and a9 was
// bought as A9.
const char* kMixedCase = R"sql(
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, lin_codigo,
 sbl_codigo, art_porciento_itbis) values
 ('01', '01', 'A20', 'Cuna', 'R-A20', 'UND', 'MU', 'SAL', 18), ('01', '01', 'b30', 'Cama', 'R-b30', 'UND', 'MU', 'SAL', 18),
 ('01', '01', 'a9', 'Banco', 'R-a9', 'UND', 'MU', 'SAL', 18), ('01', '01', 'B1', 'Baúl', 'R-B1', 'UND', 'MU', 'SAL', 18);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
 ara_ultimo_costo) values
 ('01', '01', '01', 'A20', 2, 10, 1), ('01', '01', '01', 'b30', 1, 10, 1), ('01', '01', '01', 'a9', 4, 10, 1),
 ('01', '01', '01', 'B1', 1, 20, 1);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo) values
 ('01', '01', 'FT', 9, 'A', '2026-03-11', 'CL1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo, tpi_codigo,
 art_codigo, dfa_cantidad) values
 ('01', '01', 'ft', 9, 1, '01', '01', 'a20', 9), ('01', '01', 'ft', 9, 2, '01', '01', 'B30', 5),
 ('01', '01', 'Ft', 9, 3, '01', '01', 'b30', 4);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado) values
 ('01', '01', 'CO', 6, '2026-03-08', '01', 'A');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
 tpi_codigo, art_codigo, dti_cantidad) values ('01', '01', 'CO', 6, 1, '01', '01', 'A9', 2);
)sql";

TEST_F(ProductSalesTest, CodesInEitherCaseAreOneArticleAndSortAsTheyCompareWithoutCase) {
  coretest::Exec(conn(), kMixedCase);
  UiDriver d;
  auto& f = OpenBest(d);
  // Ties on 9 sold in the order of the codes without case (a1, a20, b30;
  // in byte order B30 would come first); the list's spelling of a code
  // sold in two spellings is either of them.
  EXPECT_EQ(Lowered(Lista(f)),
            "a1 9.00 15.00 236.00; a20 9.00 2.00 11.80; b30 9.00 1.00 11.80; a2 6.00 13.00 10.00; "
            "a3 6.00 2.00 23.60; a4 1.00  ; a8 1.00 1.00 5.90; a7 0.00 8.00 5.90; ");
  d.ChooseRow(f.UniDBGrid1, 2);
  d.Click(f.UniDBGrid1);
  EXPECT_EQ(Detalle(f), "01 9.00 1.00 11.80; ");

  auto& u = OpenUnsold(d);
  EXPECT_EQ(SinVentas(u),
            "01 A5 5.00 40.00 12.00; 01 A7 8.00 5.90 0.00; 01 a9 4.00 11.80 2.00; 01 B1 1.00 23.60 0.00; "
            "02 A5 6.00 30.00 12.00; ");
}

}  // namespace
}  // namespace balemo::reportstest
