// The unit a document line is counted in, converted to the article's stock
// unit: every posting path refuses a line whose conversion is missing or
// has no positive factor, and leaves nothing of the document behind.
#include <gtest/gtest.h>

#include <iterator>

#include "core/core_fixture.h"
#include "inventory/posting/decision.h"
#include "sales/invoiceposting.h"
#include "sales/returnposting.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
namespace kit = testkit::sales;

// Each poster writes a document and posts it through the real posting call, and kPaths pairs it
// with the refusal and the leftovers to expect. The tests then loop over that table, so a new
// posting path needs a poster and one entry there.
class UnitFactorTest : public coretest::CoreTest {
 protected:
  // TV starts with 10 in warehouse 01, the figure both tests measure against. AE is an entry type
  // that affects stock, so approving such a document raises it. Three units get a conversion row
  // with a null, zero or negative factor; FALTA gets none, which is the missing conversion.
  UnitFactorTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteReturnTypes(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteStock(conn(), "01", "01", "TV", 10, 5);
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp) values
 ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E', 'S', 'S', 'N');
insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) values
 ('NULA', 'UND', null), ('CERO', 'UND', 0), ('NEGATIVA', 'UND', -12);
)sql");
  }
  double Stock() {
    return std::stod(
        Q("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = 'TV'"));
  }
  // Puts each message on a line of its own, so a test can look for the expected refusal wherever
  // it stands among the others.
  static std::string Joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const auto& m : messages) out += m + "\n";
    return out;
  }

  // Each poster writes its document number n, of 2 TV in the stock unit and
  // 1 in `unm`, posts it and answers "posted" or the messages shown.

  std::string InventoryEntry(long long n, const std::string& unm) {
    // The quantity is 2.0 / item: item 1 is 2 UND and item 2 is 1 of the unit under test. The good
    // line comes first, as in the other posters, so a posting that handled lines one by one and
    // stopped at the second would leave the first behind and be caught.
    for (const auto& [item, u] : {std::pair{1, std::string("UND")}, {2, unm}})
      kit::Insert(conn(), "transacciones_inv_detalle",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"tdo_codigo", "AE"},
                   {"tri_codigo", n},
                   {"dti_item", item},
                   {"alm_codigo", "01"},
                   {"tpi_codigo", "01"},
                   {"art_codigo", "TV"},
                   {"unm_codigo", u},
                   {"dti_cantidad", 2.0 / item},
                   {"dti_costo_unitario", 7.0},
                   {"dti_estado", "P"}});
    // The header is in state P, still undecided, and has to exist before DecideDocument is called
    // on its key.
    kit::Insert(conn(), "transacciones_inv",
                {{"cia_codigo", "01"},
                 {"loc_codigo", "01"},
                 {"tdo_codigo", "AE"},
                 {"tri_codigo", n},
                 {"tri_fecha", kit::Date("2026-03-01")},
                 {"alm_codigo", "01"},
                 {"mon_codigo", "DOP"},
                 {"mon_tasa", 1.0},
                 {"tri_estado", "P"}});
    const auto o = inventory::DecideDocument(m(), {"01", "01", "AE", n}, inventory::Decision::Aprobar);
    return o.done ? "posted" : Joined(o.messages);
  }
  std::string Invoice(long long n, const std::string& unm) {
    // Inside the class the plain name Invoice means this method, so the kit's type has to be
    // written with its namespace.
    kit::Invoice f;
    f.key.fac = n;
    f.lines = {{.art = "TV", .cantidad = 2, .precio = 100},
               {.art = "TV", .unm = unm, .cantidad = 1, .precio = 100}};
    kit::WriteInvoice(conn(), f);
    const auto o = sales::PostInvoice(m(), {"01", "01", "FT", n});
    return o.done ? "posted" : Joined(o.messages);
  }
  // Against a posted invoice of 30 TV of the same number.
  std::string Return(long long n, const std::string& unm) {
    // This invoice is written directly in state A and never goes through PostInvoice, so it takes
    // nothing from stock. The stock change seen afterwards comes from the return alone.
    kit::Invoice f;
    f.key.fac = n;
    f.estado = "A";
    f.lines = {{.art = "TV", .cantidad = 30, .precio = 100}};
    kit::WriteInvoice(conn(), f);
    kit::WriteReturn(conn(), {.key = {.dev = n},
                              .facReferencia = n,
                              .lines = {{.art = "TV", .cantidad = 2, .precio = 100},
                                        {.art = "TV", .unm = unm, .cantidad = 1, .precio = 100}}});
    const auto o = sales::PostReturn(m(), {"01", "01", "DV", n});
    return o.done ? "posted" : Joined(o.messages);
  }
  using Poster = std::string (UnitFactorTest::*)(long long, const std::string&);
  // The left query takes the document number as :n and must give one row whose first column can be
  // compared with refused.
  struct Path {
    const char* name;
    Poster post;
    const char* refusal;
    // What the document left behind: its state and what it wrote elsewhere,
    // and what a refused posting leaves there.
    const char* left;
    const char* refused;
  };
  // P/0 means still pending with nothing written elsewhere. The inner counts filter by number
  // only, not by document type, so they hold only while no two documents of a test share a number.
  // The order of the entries matters too: the stock array of the last test is indexed by it.
  static constexpr Path kPaths[] = {
      {"inventory document", &UnitFactorTest::InventoryEntry, "Conversion no definida.",
       "select tri_estado from transacciones_inv where tdo_codigo = 'AE' and tri_codigo = :n", "P"},
      {"invoice", &UnitFactorTest::Invoice, "error en unm",
       "select f.fac_estado || '/' || (select count(*) from transacciones_inv i where i.tri_codigo = :n)"
       "  from facturas f where f.tdo_codigo = 'FT' and f.fac_codigo = :n",
       "P/0"},
      {"sales return", &UnitFactorTest::Return, "Unidad de medida no valida",
       "select d.dev_estado || '/' || (select count(*) from facturas_detalle x"
       "  where x.fac_codigo = :n and coalesce(x.dfa_cantidad_devuelta, 0) <> 0) from devoluciones_ventas d "
       "where d.tdo_codigo = 'DV' and d.dev_codigo = :n",
       "P/0"},
  };
  std::string Left(const Path& p, long long n) {
    db::Query q(&conn());
    q.SQL.SetText(p.left);
    q.ParamByName("n").SetAsInteger(n);
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(UnitFactorTest, EveryPostingPathRefusesALineItCannotMeasureAndWritesNothing) {
  // The counter runs on across paths: entries get 1 to 4, invoices 5 to 8, returns 9 to 12.
  // Restarting it for each path would let the invoices' query count the inventory entries of the
  // same number.
  long long n = 0;
  for (const Path& path : kPaths)
    for (const char* unm : {"FALTA", "NULA", "CERO", "NEGATIVA"}) {
      SCOPED_TRACE(std::string(path.name) + " in " + unm);
      ++n;
      const std::string out = (this->*path.post)(n, unm);
      EXPECT_NE(out.find(path.refusal), std::string::npos) << out;
      // Stock is not reset between rounds, so anything a refused posting moved would show here and
      // in the later rounds as well.
      EXPECT_DOUBLE_EQ(Stock(), 10);
      EXPECT_EQ(Left(path, n), path.refused);
    }
}

// The same documents in a unit that converts post, so the refusals above
// come from the factor alone.
TEST_F(UnitFactorTest, AConvertibleUnitPostsOnEveryPath) {
  Exec(conn(),
       "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) values "
       "('PAR', 'UND', 2)");
  // Each document moves 2 UND and 1 PAR, which is 2 + 1 x 2 = 4. From 10, the inventory entry and
  // the return give 14 and the invoice gives 6, in the order of kPaths.
  const double stock[] = {14, 6, 14};
  long long n = 100;
  for (size_t p = 0; p < std::size(kPaths); ++p) {
    SCOPED_TRACE(kPaths[p].name);
    // Each path starts from 10 again; without this the invoice would start from the entry's 14 and
    // end at 10 instead of 6.
    Exec(conn(), "update articulos_almacen set ara_existencia = 10");
    const std::string out = (this->*kPaths[p].post)(++n, "PAR");
    EXPECT_EQ(out, "posted");
    EXPECT_DOUBLE_EQ(Stock(), stock[p]);
  }
}

}  // namespace
}  // namespace balemo::salestest
