#include "app/setup/taxpayers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/ui/session.h"
#include "testkit/dbkit.h"

using namespace balemo;

namespace {

std::string Rows(db::Connection& c) {
  db::Query q(&c);
  q.SQL.Add(
      "select identificacion || '=' || coalesce(descripcion, '<null>') || '/' || coalesce(nombre_comercial, "
      "'<null>') from identificacion order by identificacion");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + ";";
  return out;
}

int64_t Load(db::Connection& c, const std::string& text) {
  std::istringstream in(text);
  return app::LoadTaxpayers(c, in);
}

TEST(TaxpayerFileTest, TheFileReplacesTheRegisterInEitherEncoding) {
  testkit::TestDatabase reg("dgii");
  reg.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('999999999', 'DE ANTES')");
  const std::string file =
      "\xEF\xBB\xBF"
      "1-01-00000-1|FERRETER\xCD"
      "A PE\xD1"
      "A SRL|LA PE\xD1"
      "A|CATEGORIA|||ACTIVO\r\n"                 // Latin-1, dashes, Windows line end
      "00100000009|JOS\xC3\x89 MU\xC3\x91OZ|\n"  // UTF-8, empty trade name
      "\n"                                       // a blank line is passed over
      "101000002|PRIMERA\n"
      "101000002|  SEGUNDA  |\n";  // the last line of a number holds
  EXPECT_EQ(Load(reg.conn(), file), 3);
  EXPECT_EQ(Rows(reg.conn()),
            "00100000009=JOSÉ MUÑOZ/<null>;101000001=FERRETERÍA PEÑA SRL/LA PEÑA;101000002=SEGUNDA/<null>;");
}

TEST(TaxpayerFileTest, AFileThatCannotBeReadIsRefusedAtItsLineAndTheRegisterStays) {
  testkit::TestDatabase reg("dgii");
  Load(reg.conn(), "101000001|UNO\n");
  const std::string good = "101000003|TRES\n";
  struct Case {
    std::string bad;
    std::string says;
  } cases[] = {
      {"101000004 SIN SEPARADOR\n", "línea 2: no tiene el número y el nombre"},
      {"|SIN NUMERO\n", "línea 2: no tiene número"},
      {"10100A004|LETRAS\n", "línea 2: el número \"10100A004\" no es un RNC ni una cédula"},
      {"123456789012345678901|LARGO\n", "línea 2: el número tiene más de 20 dígitos"},
      {"101000004|" + std::string(201, 'N') + "\n", "línea 2: el nombre tiene más de 200 caracteres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      Load(reg.conn(), good + c.bad + "101000005|CINCO\n");
      ADD_FAILURE() << "the file was taken";
    } catch (const app::TaxpayerFileRefused& e) {
      EXPECT_EQ(e.line(), 2);
      EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
    }
    EXPECT_EQ(Rows(reg.conn()), "101000001=UNO/<null>;");
  }
}

// A register that cannot be read answers the look-up with one Spanish
// sentence, not with the engine's words.
TEST(TaxpayerLookupTest, AnUnreachableRegisterIsToldInASentence) {
  testkit::TestDatabase company("company");
  core::TUniMainModule m;
  core::MainModuleScope scope(m);
  company.Configure(m.dbConnection);
  company.Configure(m.DBConnectionDGII);
  // The company database has no taxpayer table; on the server the register
  // is a database that is not there.
  if (testkit::OnPostgres()) m.DBConnectionDGII.Database = "sin_registro_de_contribuyentes";
  try {
    m.GetRNCDGII("101000001");
    ADD_FAILURE() << "the look-up answered";
  } catch (const ui::ERefusal& e) {
    EXPECT_EQ(e.text,
              "No se pudo consultar el registro de contribuyentes de la DGII; intente más tarde o avise al "
              "administrador.");
  }
  EXPECT_FALSE(m.DBConnectionDGII.Connected());
}

}  // namespace
