/*
 * Feeds small pipe-separated taxpayer texts through app::LoadTaxpayers into a fresh "dgii" test
 * database and reads the table back with plain SQL, so the checks rest on what was stored and not
 * only on what the loader reports. A refusal comes as TaxpayerFileRefused; its line and sentence
 * are compared, and the register is read again to show it did not change. The last tests leave the
 * loader: they cover reading a port number, the sentence for a failed connection, and the look-up
 * that goes through the session's main module.
 */
#include "app/setup/taxpayers.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/ui/session.h"
#include "testkit/dbkit.h"

using namespace balemo;

namespace {

// Gives the register as one string, such as "101000001=UNO/<null>;". The coalesce calls matter
// because joining a null with || makes the whole result null. The order is that of text, so
// "00100000009" comes before "101000001".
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

// Returns only the number of taxpayers; a refusal passes through as an exception, and the tests
// that need the skipped lines call LoadTaxpayers themselves.
int64_t Load(db::Connection& c, const std::string& text, bool replace = false) {
  std::istringstream in(text);
  return app::LoadTaxpayers(c, in, replace).taxpayers;
}

// Lines(1, 2) gives "100000001|N1" and "100000002|N2", one per line. Ranges that do not overlap
// never repeat a number, so the expected counts are plain sums.
std::string Lines(int from, int count) {
  std::string out;
  for (int i = from; i < from + count; ++i)
    out += std::to_string(100000000 + i) + "|N" + std::to_string(i) + "\n";
  return out;
}

std::string Count(db::Connection& c) {
  db::Query q(&c);
  q.SQL.Add("select count(*) from identificacion");
  q.Open();
  return q.Fields(0).AsString();
}

TEST(TaxpayerFileTest, TheFileReplacesTheRegisterInEitherEncoding) {
  testkit::TestDatabase reg("dgii");
  // This number is in no line of the file, so its absence afterwards shows that the load replaces
  // the register and does not merge into it.
  reg.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('999999999', 'DE ANTES')");
  // The literals are cut after some hex escapes because an escape takes in every hex digit that
  // follows: "\xCD" joined to "A" would be read as one longer escape.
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
  // Four lines carry a taxpayer, but two of them share 101000002 and count once.
  EXPECT_EQ(Load(reg.conn(), file), 3);
  EXPECT_EQ(Rows(reg.conn()),
            "00100000009=JOSÉ MUÑOZ/<null>;101000001=FERRETERÍA PEÑA SRL/LA PEÑA;101000002=SEGUNDA/<null>;");
}

TEST(TaxpayerFileTest, AFileThatCannotBeReadIsRefusedAtItsLineAndTheRegisterStays) {
  testkit::TestDatabase reg("dgii");
  Load(reg.conn(), "101000001|UNO\n");
  const std::string good = "101000003|TRES\n";
  // The last three cases have the form of UTF-8 but are not valid: a surrogate (U+D800), a value
  // above U+10FFFF, and a three-byte form of a character that fits in one byte.
  struct Case {
    std::string bad;
    std::string says;
  } cases[] = {
      {"101000004 SIN SEPARADOR\n", "línea 2: no tiene el número y el nombre"},
      {"|SIN NUMERO\n", "línea 2: no tiene número"},
      {"10100A004|LETRAS\n", "línea 2: el número \"10100A004\" no es un RNC ni una cédula"},
      {"123456789012345678901|LARGO\n", "línea 2: el número tiene más de 20 dígitos"},
      {"101000004|" + std::string(201, 'N') + "\n", "línea 2: el nombre tiene más de 200 caracteres"},
      {std::string("101000004|NU\0LO\n", 15), "línea 2: tiene un carácter de control (código 0)"},
      {"101000004|SURROGADO \xED\xA0\x80\n", "línea 2: tiene una secuencia UTF-8 no válida"},
      {"101000004|LARGO \xF4\x90\x80\x80\n", "línea 2: tiene una secuencia UTF-8 no válida"},
      {"101000004|CORTO \xE0\x80\x80\n", "línea 2: tiene una secuencia UTF-8 no válida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      Load(reg.conn(), good + c.bad + "101000005|CINCO\n");
      ADD_FAILURE() << "the file was taken";
    } catch (const app::TaxpayerFileRefused& e) {
      EXPECT_EQ(e.line(), 2);
      // Only the start is compared, since the message goes on with the count of unreadable lines.
      EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
    }
    EXPECT_EQ(Rows(reg.conn()), "101000001=UNO/<null>;");
  }
}

// An empty file, or one with far fewer taxpayers than the register holds,
// would wipe it: refused, the latter unless the user asks for it.
TEST(TaxpayerFileTest, AnEmptyOrMuchSmallerFileDoesNotWipeTheRegister) {
  testkit::TestDatabase reg("dgii");
  Load(reg.conn(), Lines(1, 10));
  // The limit is half of the ten rows held: four are refused, exactly five are taken, and two pass
  // only with replace set. A file of blank lines is refused even with replace.
  struct Case {
    std::string file;
    bool replace;
    std::string says;  // empty: taken
    std::string count;
  } cases[] = {
      {"", false, "el archivo no trae ningún contribuyente", "10"},
      {"\n  \r\n", true, "el archivo no trae ningún contribuyente", "10"},
      {Lines(1, 4), false,
       "el archivo trae 4 contribuyentes y el registro tiene 10; con menos de la mitad no se reemplaza sin "
       "--replace",
       "10"},
      {Lines(1, 5), false, "", "5"},
      {Lines(1, 2), true, "", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      Load(reg.conn(), c.file, c.replace);
      EXPECT_EQ(c.says, "");
    } catch (const app::TaxpayerFileRefused& e) {
      EXPECT_EQ(c.says, e.what());
      EXPECT_EQ(e.line(), 0);
    }
    EXPECT_EQ(Count(reg.conn()), c.count);
    // Puts the ten rows back so that every case starts from the same register.
    Load(reg.conn(), Lines(1, 10), true);
  }
}

// The tax office's file with a few odd lines loads the rest and lists the
// odd ones; past 1 % of the lines or 1000 lines the file is refused whole.
TEST(TaxpayerFileTest, AFewBadLinesArePassedOverAndListed) {
  testkit::TestDatabase reg("dgii");
  Load(reg.conn(), "101000001|UNO\n");
  std::istringstream few(Lines(1, 100) + "SIN NUMERO\n" + Lines(101, 97) + "\n1010X|LETRAS\n" +
                         Lines(198, 1));
  const auto load = app::LoadTaxpayers(reg.conn(), few);
  EXPECT_EQ(load.taxpayers, 198);
  ASSERT_EQ(load.skipped.size(), 2u);
  EXPECT_EQ(load.skipped[0].line, 101);
  EXPECT_EQ(load.skipped[0].why, "no tiene el número y el nombre separados por \"|\"");
  EXPECT_EQ(load.skipped[1].line, 200);
  EXPECT_EQ(load.skipped[1].why, "el número \"1010X\" no es un RNC ni una cédula");
  EXPECT_EQ(Count(reg.conn()), "198");

  const std::string bad = "|SIN NUMERO\n";
  // Each case breaks one limit alone. Three of 200 lines is over 1 %, while 1001 of 101100 is
  // under 1 % (1011) but over 1000. Both messages name the first bad line.
  struct Case {
    std::string file;
    std::string says;
  } cases[] = {
      {Lines(1, 197) + bad + bad + bad,
       "línea 198: no tiene número de contribuyente; 3 de 200 líneas no se pueden leer, y se pasan por alto "
       "a "
       "lo sumo el 1 % de las líneas y no más de 1000"},
      {bad + Lines(1, 100099) +
           [&] {
             std::string more;
             for (int i = 0; i < 1000; ++i) more += bad;
             return more;
           }(),
       "línea 1: no tiene número de contribuyente; 1001 de 101100 líneas no se pueden leer, y se pasan por "
       "alto "
       "a lo sumo el 1 % de las líneas y no más de 1000"},
  };
  for (const auto& c : cases) {
    try {
      Load(reg.conn(), c.file);
      ADD_FAILURE() << "the file was taken";
    } catch (const app::TaxpayerFileRefused& e) {
      EXPECT_EQ(c.says, e.what());
    }
    EXPECT_EQ(Count(reg.conn()), "198");
  }
}

// The status (tenth field) is kept as the file writes it, also in a register
// made before it had the column.
TEST(TaxpayerFileTest, TheStatusIsKept) {
  testkit::TestDatabase reg("dgii");
  // Rebuilds the table without estado, so the load has to add the column before it can store a
  // status.
  reg.conn().ExecScript(
      "drop table identificacion; create table identificacion (identificacion varchar(20) not null primary "
      "key, descripcion varchar(200), nombre_comercial varchar(200))");
  Load(reg.conn(),
       "101000001|UNO SRL|UNO|COMERCIO|||||01/02/1990|SUSPENDIDO|NORMAL\n"
       "101000002|DOS SRL||SERVICIOS|||||03/04/2001| ACTIVO |NORMAL\n"
       "101000003|TRES\n");
  db::Query q(&reg.conn());
  q.SQL.Add("select identificacion || '=' || coalesce(estado, '<null>') from identificacion order by 1");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + ";";
  EXPECT_EQ(out, "101000001=SUSPENDIDO;101000002=ACTIVO;101000003=<null>;");
}

TEST(TaxpayerFileTest, APortIsAWholeNumberUpTo65535) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"5432", 5432},          {"1", 1},
      {"65535", 65535},        {"abc", std::nullopt},
      {"", std::nullopt},      {"0", std::nullopt},
      {"65536", std::nullopt}, {"54x", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& [text, port] : cases) EXPECT_EQ(app::PortNumber(text), port) << text;
}

TEST(TaxpayerFileTest, AnUnreachableServerIsToldInSpanish) {
  db::Connection c;
  c.SetProviderName("PostgreSQL");
  c.Server = "127.0.0.1";
  // A local port where normally nothing listens, so the connection fails without needing a server.
  c.Port = 1;
  c.Username = "nadie";
  c.Database = "dgii";
  try {
    app::ConnectTaxpayerRegister(c);
    ADD_FAILURE() << "connected";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "no se pudo abrir el registro de contribuyentes en 127.0.0.1:1/dgii; revise el servidor, el puerto, "
        "la base de datos, el usuario y la contraseña");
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
  // The connection must end closed whether the failure came on connecting or on the query.
  EXPECT_FALSE(m.DBConnectionDGII.Connected());
}

}  // namespace
