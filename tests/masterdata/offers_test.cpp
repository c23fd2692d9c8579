// Sales price offers: the article's offers grid, generation over price, cost
// and minimum margin with its checks, regeneration of an offer of the same
// period, a failed run writing nothing, and the offers report.
#include <cstdio>
#include <filesystem>

#include "../core/core_fixture.h"
#include "core/menucommands.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/uofertas.h"
#include "platform/report/query_rows.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Runs pdftotext and collects its standard output, so the report tests compare words instead of
// PDF bytes. If the pipe cannot be opened the result is empty, and the searches for expected words
// then fail.
std::string PdfText(const std::string& path) {
  std::string out;
  FILE* p = popen(("pdftotext -enc UTF-8 -layout '" + path + "' -").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  // Columns are spaced out by the layout; one blank between words is enough to compare.
  std::string squashed;
  // Only blanks are squeezed, so "Linea:   L1" becomes "Linea: L1". Line breaks stay as they are,
  // which keeps the order of the report's rows.
  for (char c : out)
    if (c != ' ' || squashed.empty() || squashed.back() != ' ') squashed.push_back(c);
  return squashed;
}

// Every test starts from the same three articles, whose figures differ enough to show where a
// result came from: A has price 200, markup 25, minimum margin 20, last cost 100 and average cost
// 90. C has no stock row, so choosing warehouse 01 leaves it out. Generated offers are compared as
// text through Offers, straight from the table.
class OffersTest : public CoreTest {
 protected:
  OffersTest() {
    Exec(
        conn(),
        "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Ferreteria'), "
        "('01', 'L2', 'Pintura');"
        "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values "
        "('01', 'L1', 'S1', 'Clavos'), ('01', 'L2', 'S2', 'Brochas');"
        "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Acme'), "
        "('01', 'M2', 'Otra');"
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo, "
        "mar_codigo, art_precio, art_markup_costo, art_margen_minimo_venta) values "
        "('01', '01', 'A', 'Clavo de acero', 'L1', 'S1', 'M1', 200, 25, 20),"
        "('01', '01', 'B', 'Clavo 50% galvanizado', 'L1', 'S1', 'M2', 50, 10, 8),"
        "('01', '01', 'C', 'Brocha ancha', 'L2', 'S2', 'M1', 80, 0, 0);"
        "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_ultimo_costo, "
        "ara_costo_promedio) values ('01', '01', '01', 'A', 100, 90), ('01', '01', '01', 'B', 40, 44);");
    // The cost type is shared state in the main module, not a field of the form. U makes a cost
    // offer start from the last cost and P from the average cost; tests that need another value
    // set it before generating.
    m().gs_tipo_costo = "U";
  }

  // A fixed period keeps the expected rows independent of the day the tests run. Dates are typed
  // day first, while Offers returns them in ISO form.
  Tfofertas& Open() {
    auto& f = d_.Open<Tfofertas>();
    d_.Type(f.editfechainicio, "01/03/2024");
    d_.Type(f.editfechafin, "31/03/2024");
    return f;
  }
  // Generating takes two clicks: btngenerar asks for confirmation and btnAceptar performs the
  // checks and the run. Old messages are dropped first, so whatever is read afterwards belongs to
  // this run.
  void Generate(Tfofertas& f) {
    d_.ClearMessages();
    d_.Click(f.btngenerar);
    d_.Click(f.frameaceptarcancelar.btnAceptar);
  }
  // The stored offers, one text per row: article, period, discount, price,
  // minimum margin, quantity, additional quantity and state.
  std::vector<std::string> Offers() {
    // The rows are read with a query of their own rather than the form's grid, which lists a
    // single article. The fixed ordering lets the tests compare the whole vector at once.
    db::Query q(&conn());
    q.SQL.SetText(R"sql(
      select art_codigo, fecha_inicio, fecha_fin, porciento_descuento, precio, margen_minimo_venta,
             cantidad_vendida, cantidad_adicional, estado
        from oferta_articulo order by art_codigo, fecha_inicio, fecha_fin)sql");
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) {
      char nums[160];
      // Two fixed decimals make the floating-point values comparable as text, for example 137.5 as
      // 137.50.
      std::snprintf(
          nums, sizeof nums, "%.2f|%.2f|%.2f|%.2f|%.2f", q.FieldByName("porciento_descuento").AsFloat(),
          q.FieldByName("precio").AsFloat(), q.FieldByName("margen_minimo_venta").AsFloat(),
          q.FieldByName("cantidad_vendida").AsFloat(), q.FieldByName("cantidad_adicional").AsFloat());
      out.push_back(q.FieldByName("art_codigo").AsString() + "|" +
                    q.FieldByName("fecha_inicio").AsDateTime().ToIsoDate() + "|" +
                    q.FieldByName("fecha_fin").AsDateTime().ToIsoDate() + "|" + nums + "|" +
                    q.FieldByName("estado").AsString());
    }
    return out;
  }
  UiDriver d_;
};

TEST_F(OffersTest, StartUpValuesOfferEveryArticleAtItsPriceWithTheFullDiscount) {
  auto& f = d_.Open<Tfofertas>();
  EXPECT_EQ("Creación de ofertas", f.Caption());
  // Both radio groups start on their first option, so accepting the form untouched makes a price
  // offer that leaves the price alone.
  EXPECT_EQ("99.99|0.00|1|0|0", f.editdescuento.Text() + "|" + f.editmargen.Text() + "|" +
                                    f.editcantidad.Text() + "|" + std::to_string(f.rgsobre.ItemIndex()) +
                                    "|" + std::to_string(f.rgefecto.ItemIndex()));
  // Both dates start at the database server's date.
  const std::string hoy = m().GetFechaActual();
  EXPECT_EQ(hoy, f.editfechainicio.Text());
  EXPECT_EQ(hoy, f.editfechafin.Text());
  EXPECT_FALSE(f.framenavegador.btnnuevo.Visible());
  d_.Type(f.editfechainicio, "01/03/2024");
  d_.Type(f.editfechafin, "31/03/2024");
  Generate(f);
  EXPECT_EQ(std::vector<std::string>{"proceso terminado"}, d_.MessageTexts());
  EXPECT_FALSE(f.frameaceptarcancelar.Visible());
  // No filter is set, so even C is offered although it has no stock row. The 99.99 is stored
  // beside the price and not taken off it: A keeps 200.00.
  EXPECT_EQ((std::vector<std::string>{
                "A|2024-03-01|2024-03-31|99.99|200.00|0.00|1.00|0.00|A",
                "B|2024-03-01|2024-03-31|99.99|50.00|0.00|1.00|0.00|A",
                "C|2024-03-01|2024-03-31|99.99|80.00|0.00|1.00|0.00|A",
            }),
            Offers());
}

TEST_F(OffersTest, WorkedCasesOverPriceCostAndMinimumMargin) {
  struct Case {
    int sobre, efecto;
    const char *descuento, *margen, *tipoCosto;
    const char* offer;  // discount|price|minimum margin of article A
  };
  // Effect 1 adds the margin and 2 subtracts it. On price it is a percentage: 200 becomes 220 or
  // 180, and effect 0 leaves 200. On cost the article's markup comes first: 100 x 1.25 x 1.10 =
  // 137.50, or 90 x 1.25 x 1.10 = 123.75 with average cost. On minimum margin it counts in points:
  // 20 + 5 = 25, 20 - 5 = 15, and effect 0 replaces the 20 with 5.
  const Case cases[] = {
      {Tfofertas::Precio, 1, "0", "10", "U", "0.00|220.00|0.00"},
      {Tfofertas::Precio, 2, "0", "10", "U", "0.00|180.00|0.00"},
      {Tfofertas::Precio, 0, "0", "10", "U", "0.00|200.00|0.00"},
      {Tfofertas::Costo, 0, "0", "10", "U", "0.00|137.50|0.00"},
      {Tfofertas::Costo, 0, "0", "10", "P", "0.00|123.75|0.00"},
      // A discount typed with a cost offer is dropped: its price carries the condition.
      {Tfofertas::Costo, 0, "15", "0", "U", "0.00|125.00|0.00"},
      {Tfofertas::MargenMinimo, 1, "0", "5", "U", "0.00|0.00|25.00"},
      {Tfofertas::MargenMinimo, 2, "0", "5", "U", "0.00|0.00|15.00"},
      {Tfofertas::MargenMinimo, 0, "0", "5", "U", "0.00|0.00|5.00"},
  };
  auto& f = Open();
  d_.Type(f.editart_codigo, "A");
  d_.Leave();
  // The cost cases need a warehouse, because the cost is kept per warehouse and article.
  d_.ChooseKey(f.dblalmacen, "01");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sobre) + "/" + std::to_string(c.efecto) + " " + c.offer);
    // The period is the same in every case, so the table is emptied to make sure that the row
    // compared was written by this one.
    Exec(conn(), "delete from oferta_articulo");
    m().gs_tipo_costo = c.tipoCosto;
    d_.Choose(f.rgsobre, c.sobre);
    d_.Choose(f.rgefecto, c.efecto);
    // Typed again for each case because a cost offer resets the box to 0.00, as checked below.
    d_.Type(f.editdescuento, c.descuento);
    d_.Type(f.editmargen, c.margen);
    d_.Type(f.editcantidad, "3");
    Generate(f);
    EXPECT_EQ("proceso terminado", d_.LastMessage());
    EXPECT_EQ(std::vector<std::string>{"A|2024-03-01|2024-03-31|" + std::string(c.offer) + "|3.00|0.00|A"},
              Offers());
    if (c.sobre == Tfofertas::Costo) {
      EXPECT_EQ("0.00", f.editdescuento.Text());
    }
    // The grid shows the article's offer just written.
    EXPECT_EQ(1, f.qryofertas.RecordCount());
  }
}

TEST_F(OffersTest, RegeneratingAPeriodRewritesItsOfferAndOtherPeriodsStay) {
  auto& f = Open();
  d_.Type(f.editart_codigo, "A");
  d_.Leave();
  Generate(f);
  // Only the end date changes, yet this is a new offer: start and end together identify the
  // period.
  d_.Type(f.editfechafin, "15/04/2024");
  Generate(f);
  // A margin offer over the price offer of the same period: its price goes to 0.
  d_.Type(f.editfechafin, "31/03/2024");
  d_.Choose(f.rgsobre, Tfofertas::MargenMinimo);
  d_.Choose(f.rgefecto, 1);
  d_.Type(f.editdescuento, "0");
  d_.Type(f.editmargen, "5");
  d_.Type(f.editcantidad, "2");
  Generate(f);
  EXPECT_EQ("proceso terminado", d_.LastMessage());
  // The first period now holds the margin offer, 20 + 5 = 25, with the discount and price of the
  // earlier run gone. The April row is untouched, and no third row appears.
  EXPECT_EQ((std::vector<std::string>{
                "A|2024-03-01|2024-03-31|0.00|0.00|25.00|2.00|0.00|A",
                "A|2024-03-01|2024-04-15|99.99|200.00|0.00|1.00|0.00|A",
            }),
            Offers());
  EXPECT_EQ(2, f.qryofertas.RecordCount());
}

TEST_F(OffersTest, ChecksStopInOrderBeforeAnythingIsWritten) {
  struct Case {
    int sobre;
    const char *almacen, *descuento, *margen, *cantidad, *tipoCosto, *linea;
    const char* message;
    bool focusCantidad;
  };
  // Most cases break several rules at once, so the message proves which check comes first. The
  // first one lacks a quantity, has no offer type and gives both a discount and a margin, and only
  // the quantity is reported. The order is quantity, offer type, warehouse for a cost offer, then
  // discount against margin, which may not both be given.
  const Case cases[] = {
      {-1, "", "10", "5", "0", "U", "", "digite una cantidad", true},
      {-1, "", "10", "5", "", "U", "", "digite una cantidad", true},
      {-1, "", "10", "5", "1", "U", "", "tipo no valido", false},
      {Tfofertas::Costo, "", "10", "5", "1", "U", "", "digite un almacen", false},
      {Tfofertas::Precio, "", "10", "5", "1", "U", "", "descuento o margen no valido", false},
      {Tfofertas::Precio, "", "diez", "0", "1", "U", "", "valor no valido para Descto (%): diez", false},
      {Tfofertas::Costo, "01", "0", "5", "1", "E", "", "tipo de costo no valido para ofertas sobre costo: E",
       false},
      // Line L2 holds only C, which has no stock row in the warehouse.
      {Tfofertas::Precio, "01", "0", "5", "1", "U", "L2", "no hay registros", false},
  };
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    m().gs_tipo_costo = c.tipoCosto;
    // An index of -1 means that no type is chosen. The form is shared by all cases, so each one
    // sets every field it depends on, empty keys included.
    d_.Run([&] { f.rgsobre.SetItemIndex(c.sobre); });
    d_.Run([&] { f.dblalmacen.SetKeyValue(c.almacen); });
    d_.Run([&] { f.dbllinea.SetKeyValue(c.linea); });
    d_.Type(f.editdescuento, c.descuento);
    d_.Type(f.editmargen, c.margen);
    d_.Type(f.editcantidad, c.cantidad);
    Generate(f);
    // Comparing the whole list also proves that the checks stop at the first failure and do not
    // report a second one.
    EXPECT_EQ(std::vector<std::string>{c.message}, d_.MessageTexts());
    EXPECT_EQ(c.focusCantidad, d_.Focused() == &f.editcantidad);
    // A failed check leaves the confirmation open, so the user can correct the value and accept
    // again. A run that has started closes it, whether it ends well or not.
    EXPECT_TRUE(f.frameaceptarcancelar.Visible());
  }
  EXPECT_EQ("0", Q("select count(*) from oferta_articulo"));
}

// One article of the run without a cost row in the warehouse (its stock row
// belongs to another inventory type) cancels the whole run.
TEST_F(OffersTest, ARunThatFailsOnOneArticleWritesNoOffer) {
  // D joins the selection through its stock row in warehouse 01, while A and B have costs and
  // could be priced. The offer of A at 7 is there to show whether a cancelled run changed
  // anything.
  Exec(conn(),
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_precio) values "
       "('01', '02', 'D', 'Servicio', 10);"
       "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo) values ('01', '01', "
       "'02', "
       "'D');"
       "insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin, precio) values "
       "('01', 'A', '2024-03-01', '2024-03-31', 7);");
  auto& f = Open();
  d_.ChooseKey(f.dblalmacen, "01");
  d_.Choose(f.rgsobre, Tfofertas::Costo);
  d_.Type(f.editdescuento, "0");
  Generate(f);
  EXPECT_EQ(
      std::vector<std::string>{"proceso cancelado por el sigiente mensaje: el articulo D no tiene costo en "
                               "el almacen 01"},
      d_.MessageTexts());
  EXPECT_FALSE(f.frameaceptarcancelar.Visible());
  // A completed run would have rewritten this offer at 100 x 1.25 = 125 and added one for B. The
  // price of 7.00 and the lack of other rows show that the work done before the failure was
  // undone.
  EXPECT_EQ(std::vector<std::string>{"A|2024-03-01|2024-03-31|0.00|7.00|0.00|0.00|0.00|A"}, Offers());
  // An open transaction would carry over into the next work on this connection.
  EXPECT_FALSE(conn().InTransaction());
}

TEST_F(OffersTest, SelectionByWarehouseClassificationAndDescriptionPattern) {
  struct Case {
    const char *almacen, *linea, *marca, *descripcion;
    const char* selected;  // articles offered, in code order
  };
  // Filters add up: L1 alone gives A and B, and together with M2 only B. The description is a
  // pattern that ignores case and must match in full, so "Clavo%" finds both nails, while "Clavo"
  // without the percent sign finds none. A quote is ordinary text in the pattern and matches
  // nothing here.
  const Case cases[] = {
      {"01", "", "", "", "AB"},
      {"", "L1", "", "", "AB"},
      {"", "", "M1", "", "AC"},
      {"", "L1", "M2", "", "B"},
      {"", "", "", "Clavo%", "AB"},
      {"", "", "", "%50%", "B"},
      {"", "", "", "clavo de acero", "A"},
      {"", "", "", "Clavo", ""},
      {"", "", "", "x' or '1'='1", ""},
  };
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " " + c.descripcion);
    Exec(conn(), "delete from oferta_articulo");
    // All filters are set for each case, since empty ones must clear what the previous case left
    // behind.
    d_.Run([&] {
      f.dblalmacen.SetKeyValue(c.almacen);
      f.dbllinea.SetKeyValue(c.linea);
      f.dblmarca.SetKeyValue(c.marca);
      // The description box takes what the article search copied into it.
      f.editart_descripcion.SetText(c.descripcion);
    });
    Generate(f);
    std::string offered;
    // Article codes are one letter here, so the first character of each row is enough, and Offers
    // already sorts by code.
    for (const std::string& o : Offers()) offered += o.substr(0, 1);
    EXPECT_EQ(c.selected, offered);
    EXPECT_EQ(*c.selected ? "proceso terminado" : "no hay registros", d_.LastMessage());
  }
}

TEST_F(OffersTest, LeavingTheCodeShowsTheArticleAndItsOffers) {
  Exec(conn(),
       "insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin, precio) values "
       "('01', 'B', '2024-01-01', '2024-01-31', 45), ('01', 'B', '2024-02-01', '2024-02-28', 40),"
       "('01', 'A', '2024-01-01', '2024-01-31', 190);");
  auto& f = Open();
  d_.Type(f.editart_codigo, "B");
  d_.Leave();
  EXPECT_EQ("Clavo 50% galvanizado", f.editart_descripcion.Text());
  // Only B's two offers are listed; the one seeded for A must not show.
  EXPECT_EQ(2, f.qryofertas.RecordCount());
  d_.Type(f.editart_codigo, "Z");
  d_.Leave();
  EXPECT_EQ("codigo no encontrado", d_.LastMessage());
  // After an unknown code the list is closed, so the offers of B do not stay on screen under the
  // code Z.
  EXPECT_FALSE(f.qryofertas.Active());
  // An empty code is not an error: it clears the description and closes the list.
  d_.Type(f.editart_codigo, "");
  d_.Leave();
  EXPECT_EQ("", f.editart_descripcion.Text());
  EXPECT_FALSE(f.qryofertas.Active());

  // Edited in the grid, written at once.
  d_.Type(f.editart_codigo, "B");
  d_.Leave();
  // Row 1 is the February offer, the later of B's two, and column 4 of the grid holds the price.
  d_.ChooseRow(f.grdofertas, 1);
  d_.Click(f.framenavegador.btneditar);
  d_.TypeCell(f.grdofertas, 1, 4, "39.50");
  d_.Click(f.framenavegador.btnguardar);
  EXPECT_EQ("39.5",
            Q("select cast(precio as float) from oferta_articulo where art_codigo = 'B' and fecha_inicio "
              "= '2024-02-01'"));
}

// The code's exit never reached the server (dropped behind a message box):
// "Aceptar" looks the code up and writes nothing until the user has seen it.
TEST_F(OffersTest, AnOfferIsWrittenOnlyForTheArticleTheFormShows) {
  auto& f = Open();
  d_.Type(f.editcantidad, "5");
  d_.Type(f.editart_codigo, "A");
  d_.Leave();
  ASSERT_EQ("Clavo de acero", f.editart_descripcion.Text());
  // The batch is built by hand to send a new code and the click without an exit event in between.
  // The form therefore still shows the description of A while the code box already says B.
  ui::Batch b;
  b.values.emplace_back(f.Id(), f.editart_codigo.Path(), ui::ClientValue::Of(std::string("B")));
  b.events.emplace_back(f.Id(), f.btngenerar.Path(), ui::EventKind::Click);
  ASSERT_EQ(d_.Send(std::move(b)), "");
  d_.ClearMessages();
  d_.Click(f.frameaceptarcancelar.btnAceptar);
  EXPECT_EQ("Clavo 50% galvanizado", f.editart_descripcion.Text());
  // The first acceptance only brings the form up to date with B. The second one writes, because
  // code and description now belong to the same article.
  EXPECT_EQ(Offers(), std::vector<std::string>{});
  d_.Click(f.frameaceptarcancelar.btnAceptar);
  ASSERT_EQ(Offers().size(), 1u) << d_.LastMessage();
  EXPECT_EQ(Offers()[0].substr(0, 2), "B|");
}

TEST_F(OffersTest, TheArticleSearchFillsTheCodeAndOpensItsOffers) {
  Exec(conn(),
       "insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin) values "
       "('01', 'C', '2024-01-01', '2024-01-31');");
  auto& f = Open();
  // The search frame takes the place of the offers grid, so exactly one of the two is visible at a
  // time.
  d_.Click(f.btnbuscar);
  EXPECT_TRUE(f.framearticulos.Visible());
  EXPECT_FALSE(f.grdofertas.Visible());
  d_.Type(f.framearticulos.editbuscar, "Brocha");
  d_.Leave();
  d_.Click(f.framearticulos.UniButton2);
  EXPECT_FALSE(f.framearticulos.Visible());
  EXPECT_TRUE(f.grdofertas.Visible());
  // Choosing an article has the same effect as typing its code and leaving the box: the
  // description is filled and its offers are opened.
  EXPECT_EQ("C|Brocha ancha", f.editart_codigo.Text() + "|" + f.editart_descripcion.Text());
  EXPECT_EQ(1, f.qryofertas.RecordCount());
}

TEST_F(OffersTest, ChangingTheLineListsItsSubLines) {
  auto& f = Open();
  // The choice is passed on through gs_lin_codigo in the main module, whose sub-line query then
  // lists only S2, the one belonging to L2.
  d_.ChooseKey(f.dbllinea, "L2");
  EXPECT_EQ("L2", m().gs_lin_codigo);
  ASSERT_EQ(1, m().qrysublineas.RecordCount());
  EXPECT_EQ("S2", m().qrysublineas.FieldByName("sbl_codigo").AsString());
}

TEST_F(OffersTest, TheReportListsThePeriodsOffersByLineAndSubLine) {
  // A and C have exactly the period typed in the form. B ends on the same day but starts in
  // February, so it shows that overlapping the period is not enough to be listed.
  Exec(conn(),
       "insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin, precio, "
       "porciento_descuento) values "
       "('01', 'A', '2024-03-01', '2024-03-31', 180, 10), ('01', 'C', '2024-03-01', '2024-03-31', 75, 0),"
       "('01', 'B', '2024-02-01', '2024-03-31', 45, 0);");
  auto& f = Open();
  d_.Click(f.btnimprimir);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  const std::string url = m().gsReportname;
  // gsReportname holds a URL; its last segment is the name of the file in the cache folder, where
  // the PDF can be read directly.
  const std::string file = d_.CachePath() + url.substr(url.rfind('/') + 1);
  const std::string text = PdfText(file);
  for (const char* s : {"Compañía Demo, S.R.L.", "Reporte de Articulos en Oferta", "Descripcion del artculo",
                        "Precio de oferta", "Linea: L1", "Ferreteria", "SubLinea: S1", "Clavos", "Linea: L2",
                        "Clavo de acero", "200.00", "180.00", "10.00", "01/03/2024", "31/03/2024"})
    EXPECT_NE(std::string::npos, text.find(s)) << s << "\n" << text;
  // Lines must come out in code order, so L1 and its articles are printed before L2.
  EXPECT_LT(text.find("Linea: L1"), text.find("Linea: L2"));
  {
    // Every title over its column and every value in its box, with the widest rows too.
    report::QueryRows rows(f.qryimprimir);
    report::Report r;
    masterdata::LayoutOffers(r);
    r.SetData(&rows);
    EXPECT_EQ(testkit::LayoutProblems(r, false), std::vector<std::string>{});
  }
  // B's offer is of another period.
  EXPECT_EQ(std::string::npos, text.find("galvanizado"));

  // Choosing a line narrows the same report: C of L2 remains and A of L1 disappears.
  d_.ChooseKey(f.dbllinea, "L2");
  d_.Click(f.btnimprimir);
  const std::string url2 = m().gsReportname;
  const std::string onlyL2 = PdfText(d_.CachePath() + url2.substr(url2.rfind('/') + 1));
  EXPECT_EQ(std::string::npos, onlyL2.find("Clavo de acero"));
  EXPECT_NE(std::string::npos, onlyL2.find("Brocha ancha"));

  // One day less and no offer fits the period any more. The user gets a message and no new file is
  // made, so gsReportname still names the previous report.
  d_.Type(f.editfechafin, "30/03/2024");
  d_.Click(f.btnimprimir);
  EXPECT_EQ("no hay registros ", d_.LastMessage());
  EXPECT_EQ(url2, m().gsReportname);
}

TEST_F(OffersTest, TheMenuCommandOpensTheOffersForm) {
  RegisterMasterDataForms();
  // The target is looked up by name and must be registered first. It is a callable that returns
  // the form, so the test stops on an empty one before calling it.
  auto open = core::FindMenuTarget("fofertas");
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  // Comparing addresses proves that the menu opens the very instance the driver knows, not a
  // second copy of the form.
  EXPECT_EQ(&d_.Form<Tfofertas>(), form);
}

}  // namespace
}  // namespace balemo::coretest
