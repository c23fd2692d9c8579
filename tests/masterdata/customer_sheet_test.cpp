// The customer sheet: its heading, the clause with the location's name, the
// home label, each personal reference once whatever the employment rows, and
// customers without references or without a location row.
#include <algorithm>

#include "../platform/report/report_fixture.h"
#include "customer_fixture.h"
#include "masterdata/uclientes.h"
#include "testkit/reportcheck.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Adds two customers to the base catalogues: 7 has nearly everything the sheet can show, 8 almost
// nothing. The base constructor runs first, so the collectors, provinces and sectors named here
// already exist.
class CustomerSheetTest : public CustomerCatalogueTest {
 protected:
  CustomerSheetTest() {
    // Customer 7 has two jobs and two references on purpose: a plain join of both would give 2 x 2
    // = 4 rows and print each reference twice. The home code is a lower-case 'a', and customer 8
    // points at location 'ZZ' to exercise the missing location.
    Exec(conn(),
         "update localidades set loc_descripcion = 'Sucursal Centro' where cia_codigo = '01' and loc_codigo "
         "= '01';"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_telefono, clt_celular, loc_codigo, "
         "cob_codigo, pro_codigo, sec_codigo, clt_casa_propia_alquilada, clt_indicador_datacredito) values "
         "('01', '7', 'Marta', '809-555-0001', '829-555-0002', '01', 'C1', 'DN', 'NAC', 'a', 'S'), "
         "('01', '8', 'Sin local', null, null, 'ZZ', 'C2', 'DN', 'NAC', null, 'N');"
         "insert into clientes_trabajos (cia_codigo, clt_codigo, tra_codigo, tra_descripcion, tra_sueldo) "
         "values "
         "('01', '7', 0, 'Primer empleo', 25000), ('01', '7', 1, 'Segundo empleo', 9000);"
         "insert into referencias_clientes (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre) values "
         "('01', '7', 0, 'Rosa Díaz'), ('01', '7', 1, 'Luis Peña');"
         "insert into clientes_conyuge (cia_codigo, clt_codigo, clc_nombres, clc_tipo) values "
         "('01', '7', 'Juan Esposo', 'Esposa');"
         "insert into fiadores_clientes (cia_codigo, clt_codigo, fcl_nombre, fcl_sueldo) values "
         "('01', '7', 'Pedro Fiador', 1234.5);");
  }
  // Prints the customer's sheet; its texts as laid out on the page.
  std::vector<std::string> Print(const std::string& code) {
    auto& f = d_.Open<Tfclientes>();
    d_.Run([&] { f.framemaestracliente.openCLT("01", code); });
    d_.Click(f.framemaestracliente.btnimprimir);
    // Without a sheet the list is empty, which satisfies any check for zero occurrences. A test
    // built on Print therefore also needs a text that must appear.
    if (!f.framemaestracliente.Hoja()) return {};
    return report::testing::Texts(report::testing::Lay(*f.framemaestracliente.Hoja()));
  }
  // Compares whole texts, not parts: "Juan" would not count "Juan Esposo".
  static int Count(const std::vector<std::string>& texts, const std::string& t) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), t));
  }
  // A search backwards from position 0 can only match at the start, so this is a prefix test; the
  // clause's wording may follow freely.
  static bool HasClause(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.rfind("CLAUSULA", 0) == 0; });
  }
  UiDriver d_;
};

TEST_F(CustomerSheetTest, EachReferencePrintsOnceWithTheFirstEmploymentAndTheClause) {
  const auto texts = Print("7");
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(1, Count(texts, "Sucursal Centro"));
  // One label per reference. Four would mean that the two jobs had multiplied the rows.
  EXPECT_EQ(2, Count(texts, "Referencia:"));
  EXPECT_EQ(1, Count(texts, "Rosa Díaz"));
  EXPECT_EQ(1, Count(texts, "Luis Peña"));
  EXPECT_EQ(1, Count(texts, "Primer empleo"));
  EXPECT_EQ(0, Count(texts, "Segundo empleo"));
  EXPECT_EQ(1, Count(texts, "25,000.00"));
  EXPECT_EQ(1, Count(texts, "809-555-0001 829-555-0002"));
  EXPECT_EQ(1, Count(texts, "Alquilada"));  // stored in lower case
  EXPECT_EQ(1, Count(texts, "(C1) Zoilo"));
  EXPECT_EQ(1, Count(texts, "Usuario: <DEMO>"));
  EXPECT_EQ(1, Count(texts, "Juan Esposo"));
  EXPECT_EQ(1, Count(texts, "Pedro Fiador"));
  EXPECT_EQ(1, Count(texts, "1,234.50"));
  // No commercial references: the page header carries the heading.
  EXPECT_EQ(1, Count(texts, "REFERENCIAS PERSONALES"));
  // Must be an ASSERT: the search below uses the same test and dereferences its result, which
  // would be the end iterator if no clause were there.
  ASSERT_TRUE(HasClause(texts));
  const auto clause = *std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.rfind("CLAUSULA", 0) == 0; });
  // The placeholder must be gone from the text, and the two checks after it look at the words
  // around the name to show that it was replaced in both places.
  EXPECT_EQ(std::string::npos, clause.find("nombre_compania"));
  EXPECT_NE(std::string::npos, clause.find("mediante la cual Sucursal Centro o la persona"));
  EXPECT_NE(std::string::npos, clause.find("incurra Sucursal Centro o su"));
  EXPECT_NE("", m().gsReportname);
}

TEST_F(CustomerSheetTest, CommercialReferencesEndWithTheHeadingAndAnUntickedBureauPrintsNoClause) {
  // Has to run before Print, which opens the customer and prints in one go. Customer 7 loses the
  // bureau tick and its home code changes from 'a' to 'P', so the same row now takes the other
  // branch of both.
  Exec(conn(),
       "insert into referencia_comercial_cliente (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre, "
       "rcl_limite_credito) "
       "values ('01', '7', 0, 'Tienda La Fe', 1500);"
       "update clientes set clt_indicador_datacredito = 'N', clt_casa_propia_alquilada = 'P' where "
       "clt_codigo = '7';");
  const auto texts = Print("7");
  EXPECT_EQ(1, Count(texts, "Tienda La Fe"));
  EXPECT_EQ(1, Count(texts, "1,500.00"));
  // Still once: the heading must not appear both in the page header and after the commercial
  // references.
  EXPECT_EQ(1, Count(texts, "REFERENCIAS PERSONALES"));
  EXPECT_EQ(1, Count(texts, "Propia"));
  EXPECT_FALSE(HasClause(texts));
}

// Customer 8 also has null telephones and a null home code, so neither home label may print. The
// customer's name and collector show that a sheet was really laid out and the zero counts mean
// something.
TEST_F(CustomerSheetTest, ACustomerWithoutLocationOrReferencesStillPrints) {
  const auto texts = Print("8");
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(1, Count(texts, "Sin local"));
  EXPECT_EQ(0, Count(texts, "Referencia:"));
  EXPECT_EQ(0, Count(texts, "Alquilada"));
  EXPECT_EQ(0, Count(texts, "Propia"));
  EXPECT_EQ(1, Count(texts, "(C2) andres"));
  EXPECT_FALSE(HasClause(texts));
}

// With and without commercial references, and with every value the form
// writes into the sheet as wide as forty characters: every text in its box
// and the rows apart.
TEST_F(CustomerSheetTest, EveryTextStaysInItsBoxEvenWithTheWidestValues) {
  // The order matters: the reference inserted in the second pass stays in the table, so the pass
  // without one has to come first.
  for (bool comerciales : {false, true}) {
    SCOPED_TRACE(comerciales);
    if (comerciales)
      Exec(conn(),
           "insert into referencia_comercial_cliente (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre, "
           "rcl_limite_credito) values ('01', '7', 0, 'Tienda La Fe', 1500);");
    auto& f = d_.Open<Tfclientes>();
    d_.Run([&] { f.framemaestracliente.openCLT("01", "7"); });
    d_.Click(f.framemaestracliente.btnimprimir);
    // Fetched again in each pass, after the click, so that it is the sheet just printed.
    report::Report* hoja = f.framemaestracliente.Hoja();
    ASSERT_NE(hoja, nullptr) << d_.LastMessage();
    // Checked first with the real values, so that a failure here is not blamed on the widened
    // ones.
    EXPECT_EQ(testkit::LayoutProblems(*hoja, false), std::vector<std::string>{});
    std::vector<report::Band*> bands = {&hoja->title, &hoja->detail, &hoja->summary};
    for (report::Band* b : bands)
      for (auto& e : b->elements)
        if (e->name.rfind("v_", 0) == 0) e->text = testkit::WideText(testkit::WideRows::kLongest);
    EXPECT_EQ(testkit::LayoutProblems(*hoja, false), std::vector<std::string>{});
  }
}

// The row is deleted between opening and printing, so the form still shows the customer and only a
// fresh read at print time can notice. The user gets one message and no sheet is left behind.
TEST_F(CustomerSheetTest, ACustomerGoneSinceItWasOpenedIsNotFound) {
  auto& f = d_.Open<Tfclientes>();
  d_.Run([&] { f.framemaestracliente.openCLT("01", "8"); });
  Exec(conn(), "delete from clientes where clt_codigo = '8';");
  d_.Click(f.framemaestracliente.btnimprimir);
  EXPECT_EQ(std::vector<std::string>{"cliente no encontrado"}, d_.MessageTexts());
  EXPECT_EQ(nullptr, f.framemaestracliente.Hoja());
}

}  // namespace
}  // namespace balemo::coretest
