/*
 * Exercises app::CreateServerCompany against a live PostgreSQL server: a demo company signed in to
 * through its token, a taxpayer register beside a company, the copy of an embedded SQLite company,
 * and the refusals. The fixture makes a fresh data folder, hands out database names through
 * Name(), turns them into orders with Order(), and checks the outcome over admin_ or a connection
 * of its own. Names have to come from Name(), because TearDown drops just what made_ lists. admin_
 * must be connected before Order() or Open() is called, as both copy its server, port and user.
 */
#include "app/setup/servercompany.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "app/setup/setup.h"
#include "app/setup/taxpayers.h"
#include "core/coreforms.h"
#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "core/umenu.h"
#include "demomonth.h"
#include "demoworkday.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using namespace balemo;
namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset and gives the fallback too.
std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// A company database on the test server beside a fresh data folder (token
// directory and embedded demo company) of its own.
class ServerCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so neither the folder nor a connection exists
    // afterwards. TearDown still runs after a skip, which is why it repeats the check.
    if (!testkit::OnPostgres()) GTEST_SKIP() << "needs the PostgreSQL server of the test run";
    // The process id keeps test runs on one machine apart. Tests of the same process share the
    // path, so whatever an earlier one left is removed first.
    dir_ = fs::temp_directory_path() / ("balemo-pgco-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    folder_ = app::PrepareDataFolder(dir_.string(), testkit::SourceDir() + "/schema");
    app::InstallApplicationFiles(dir_.string(), testkit::SourceDir());
    Admin().Connect();
  }
  void TearDown() override {
    if (!testkit::OnPostgres() || !admin_.Connected()) return;
    // Name() registers databases that a test may never have made, hence IF EXISTS. FORCE ends
    // sessions still open on a database, which would otherwise make the drop fail.
    for (const auto& name : made_) admin_.ExecScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    // Dropped after the databases, since PostgreSQL refuses to drop a role that still owns one.
    admin_.ExecScript("DROP ROLE IF EXISTS " + Role());
    fs::remove_all(dir_);
  }

  // Connects on the first call and returns the same connection afterwards. It sits on the
  // "postgres" database because a session cannot drop the database it is connected to.
  db::Connection& Admin() {
    if (!admin_.Connected()) {
      admin_.SetProviderName("PostgreSQL");
      admin_.Server = Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql");
      admin_.Port = std::atoi(Env("BALEMO_TEST_PG_PORT", "5432").c_str());
      admin_.Username = Env("BALEMO_TEST_PG_USER", "postgres");
      admin_.Database = "postgres";
    }
    return admin_;
  }
  // A database name of this test process, dropped at the end.
  // The company's attachments database beside it is dropped too.
  std::string Name(const std::string& what) {
    // The name goes unquoted into CREATE and DROP, where PostgreSQL folds it to lower case, while
    // DatabaseExists compares it exactly. So what may hold just lower-case letters, digits and
    // underscores. The "co_" in front keeps the name from starting with a digit.
    const std::string name = "co_" + std::to_string(::getpid()) + "_" + what;
    made_.push_back(name + "_documentos");
    made_.push_back(name);
    return name;
  }
  std::string Role() const { return "nocreate_" + std::to_string(::getpid()); }
  // Leaves demo, fromSqlite, registerDatabase and password to the caller. A second company in the
  // same test needs another token than "pgdemo".
  app::ServerCompanyOrder Order(const std::string& database) {
    app::ServerCompanyOrder o;
    o.server = admin_.Server;
    o.port = admin_.Port;
    o.user = admin_.Username;
    o.database = database;
    o.token = "pgdemo";
    o.schemaDir = testkit::SourceDir() + "/schema";
    o.tokenDatabase = folder_.tokenDatabase;
    return o;
  }
  bool DatabaseExists(const std::string& name) {
    return testkit::Scalar(admin_, "select count(*) from pg_database where datname = '" + name + "'") == "1";
  }
  // Gives an empty string when the directory has no row for the id, which is how the refusal tests
  // see that no token was written.
  std::string TokenDatabase(const std::string& id) {
    db::Connection tok;
    tok.Database = folder_.tokenDatabase;
    return testkit::Scalar(tok, "select database_name from token where id = '" + id + "'");
  }
  // The caller owns the connection. In a call such as Scalar(*Open(name), ...) it lives to the end
  // of that statement and is then closed.
  std::unique_ptr<db::Connection> Open(const std::string& name) {
    auto c = std::make_unique<db::Connection>();
    c->SetProviderName("PostgreSQL");
    c->Server = admin_.Server;
    c->Port = admin_.Port;
    c->Username = admin_.Username;
    c->Database = name;
    c->Connect();
    return c;
  }
  // A copy of the embedded demo company to change before copying it.
  std::string EmbeddedCopy(const std::string& sql) {
    // Each call writes the same source.db, so a later call replaces the file an earlier path
    // points to. A copy has to be used before the next one is made.
    const fs::path file = dir_ / "source.db";
    fs::copy_file(folder_.companyDatabase, file, fs::copy_options::overwrite_existing);
    db::Connection c;
    c.Database = file.string();
    c.Connect();
    c.ExecScript(sql);
    return file.string();
  }

  fs::path dir_;
  app::DataFolder folder_;
  db::Connection admin_;
  // Databases to drop in TearDown, in the order they were named; an entry does not mean the
  // database exists.
  std::vector<std::string> made_;
};

// Follows one company from its order to a working session: first the rows in the token directory,
// then the stored password, then token, user, password and company choice up to the menu, and last
// the contents of the demo.
TEST_F(ServerCompanyTest, TheDemoCompanyOnTheServerIsReachedThroughItsToken) {
  auto order = Order(Name("demo"));
  order.demo = true;
  order.password = "clave del servidor";  // the test server trusts its logins
  const auto result = app::CreateServerCompany(order);
  EXPECT_TRUE(result.createdDatabase);
  EXPECT_EQ(TokenDatabase("PGDEMO"), order.database);
  EXPECT_EQ(TokenDatabase("PGDEMO_DOCUMENTO"), order.database + "_documentos");
  // The embedded demo's row of the same directory still names its file within the data folder.
  EXPECT_EQ(TokenDatabase("DEMO"), "empresa_demo.db");
  {
    // The row keeps the password scrambled, the way the sign-in reads it back.
    db::Connection tok;
    tok.Database = folder_.tokenDatabase;
    const std::string stored = testkit::Scalar(tok, "select password from token where id = 'PGDEMO'");
    EXPECT_NE(stored, order.password);
    db::Connection c;
    // Nothing connects here: ApplyFixedLogin is given the stored text and only the password it
    // leaves on c is compared with the one in the order.
    core::TUniMainModule(dir_.string()).ApplyFixedLogin(c, stored);
    EXPECT_EQ(c.Password, order.password);
  }

  core::RegisterCoreForms();
  testkit::UiDriver d;
  // The session takes ownership of the module, so the reference m below is good for as long as d
  // is.
  d.session().SetMainModule(std::make_unique<core::TUniMainModule>(dir_.string()));
  auto& m = *dynamic_cast<core::TUniMainModule*>(d.session().MainModule());
  d.Run([&] { m.UniGUIMainModuleCreate(); });
  auto& login = d.Open<core::Tflogin>();
  d.Type(login.edittoken, "pgdemo");
  d.Click(login.btntoken);
  // An ASSERT, because the next steps type into this panel; the last message shown to the user
  // explains a failure.
  ASSERT_TRUE(login.pnllogin.Visible()) << (d.Messages().empty() ? "" : d.LastMessage());
  d.Type(login.editusuario, "DEMO");
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  auto& choice = d.Form<core::Tfcambiocompania>();
  ASSERT_TRUE(choice.Showing()) << (d.Messages().empty() ? "" : d.LastMessage());
  d.Click(choice.btnaceptar);
  bool atMenu = false;
  for (ui::Form* f : d.session().Forms())
    if (auto* menu = dynamic_cast<core::Tfmenu*>(f); menu && menu->Showing()) atMenu = true;
  EXPECT_TRUE(atMenu);
  EXPECT_EQ(m.gs_cia_codigo + "/" + m.gs_loc_codigo, "01/01");
  // Documents take attachments: their database answers the session.
  EXPECT_TRUE(m.gbAdjunto);
  EXPECT_EQ(testkit::Scalar(m.dbDocumentos, "select count(*) from documento_adjunto"), "0");
  for (const auto& s : d.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  // The same working day as on the embedded demo, dates and all.
  testkit::ExpectDemoWorkdayReady(m.dbConnection);
  testkit::ExpectDemoMonthReady(m.dbConnection);
}

// The server gets its taxpayer register beside the company, which a session
// reads with the company's login once the published file is loaded; a
// second company on the same server keeps what was loaded.
TEST_F(ServerCompanyTest, TheTaxpayerRegisterIsMadeBesideTheCompanyAndAnswersItsSessions) {
  // The register is just a name in the order; CreateServerCompany makes the database itself, as
  // the check after it shows.
  const std::string registerDb = Name("dgii");
  auto order = Order(Name("reg"));
  order.registerDatabase = registerDb;
  app::CreateServerCompany(order);
  ASSERT_TRUE(DatabaseExists(registerDb));
  {
    // The block closes the register's connection before the second company is ordered.
    std::istringstream file("101000001|FERRETERIA EL CLAVO SRL|EL CLAVO|\n");
    auto reg = Open(registerDb);
    EXPECT_EQ(app::LoadTaxpayers(*reg, file).taxpayers, 1);
  }
  auto second = Order(Name("reg2"));
  second.registerDatabase = registerDb;
  second.token = "pgdos";
  app::CreateServerCompany(second);
  // Still one row: the second order met an existing register and neither emptied it nor failed on
  // it.
  EXPECT_EQ(testkit::Scalar(*Open(registerDb), "select count(*) from identificacion"), "1");

  // A session on the company finds the taxpayer, the register named by
  // the installation's configuration and no login of its own.
  {
    // Opened to append, so the installed settings stay. The block closes the file, and so writes
    // it out, before the main module below is created.
    std::ofstream ini(dir_ / "files" / "configuration.ini", std::ios::app);
    ini << "\n[DGII]\nDatabase=" << registerDb << "\n";
  }
  core::TUniMainModule m(dir_.string());
  core::MainModuleScope scope(m);
  m.UniGUIMainModuleCreate();
  m.dbConnection.SetProviderName("PostgreSQL");
  m.dbConnection.Server = admin_.Server;
  m.dbConnection.Port = admin_.Port;
  m.dbConnection.Username = admin_.Username;
  m.dbConnection.Database = order.database;
  // Asked with dashes, stored without: "1-01-00000-1" has to find the row loaded as 101000001.
  EXPECT_TRUE(m.GetRNCDGII("1-01-00000-1"));
  EXPECT_EQ(m.qryrncdgii.FieldByName("descripcion").AsString(), "FERRETERIA EL CLAVO SRL");
}

// Every value of a row, compared as the server column's kind reads it:
// REAL and NUMERIC amounts as numbers, dates as dates.
std::vector<std::string> Rows(db::Connection& c, const std::string& table,
                              const std::vector<db::ValueKind>& kinds) {
  // Each row becomes one text such as "a=1|b=<null>|" and the texts are sorted, as neither engine
  // promises an order without ORDER BY. Equal rows stay separate entries, so a lost duplicate
  // still shows. kinds is indexed by column position and must cover the columns of the table.
  db::Query q(&c);
  q.SQL.Add("select * from " + table);
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next()) {
    std::string row;
    for (int i = 0; i < q.FieldCount(); ++i) {
      const db::Field f = q.Fields(i);
      std::string v;
      // A mark of its own keeps NULL from comparing equal to an empty text.
      if (f.IsNull())
        v = "<null>";
      else if (kinds[i] == db::ValueKind::Integer || kinds[i] == db::ValueKind::Float)
        v = db::FloatToStr(f.AsValue().AsFloat());
      else if (kinds[i] == db::ValueKind::Date)
        v = db::Value(f.AsValue().AsDateTime()).AsString();
      else
        v = f.AsString();
      row += f.FieldName() + "=" + v + "|";
    }
    out.push_back(row);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ServerCompanyTest, AnEmbeddedCompanyIsCopiedWithEveryRowAndItsCountersGoOn) {
  // A document counter at 41, and a user added then removed: the next user
  // number is past the removed one.
  const std::string source = EmbeddedCopy(
      "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) "
      "values ('01', '01', 'FAC', 41);"
      "insert into usuarios (usr_codigo, usr_nombre) values ('IDO', 'Ido Ya');"
      "delete from usuarios where usr_codigo = 'IDO';");
  db::Connection lite;
  lite.Database = source;
  // SQLite keeps the highest number it ever gave in sqlite_sequence, even after the row is
  // deleted. If IDO got number N, lastUser is N while the highest number left in the table is
  // lower.
  const std::string lastUser =
      testkit::Scalar(lite, "select seq from sqlite_sequence where name = 'usuarios'");

  // An empty database made beforehand by the server's administrator is filled.
  const std::string name = Name("copy");
  Admin().ExecScript("CREATE DATABASE " + name);
  auto order = Order(name);
  order.fromSqlite = source;
  const auto result = app::CreateServerCompany(order);
  EXPECT_FALSE(result.createdDatabase);

  auto pg = Open(name);
  std::map<std::string, int64_t> reported;
  // A table missing from result.copied reads as 0 through reported[t] below, which agrees with the
  // source only when that table is empty.
  for (const auto& t : result.copied) reported[t.table] = t.rows;
  // Only the embedded engine's article search index stays behind.
  const std::vector<std::string> carried = app::CompanyTablesOf(lite);
  db::Query all(&lite);
  // Lists the tables from SQLite itself rather than from CompanyTablesOf, so that a table that
  // function forgets is noticed. SQLite's own tables, such as sqlite_sequence, are left out.
  all.SQL.Add("select lower(name) from sqlite_master where type = 'table' and name not like 'sqlite%'");
  all.Open();
  for (; !all.Eof(); all.Next()) {
    const std::string t = all.Fields(0).AsString();
    if (std::find(carried.begin(), carried.end(), t) == carried.end()) {
      // rfind with position 0 tests for a prefix, which also covers tables whose names extend
      // articulos_busqueda.
      EXPECT_EQ(0u, t.rfind("articulos_busqueda", 0)) << t << " was not carried";
    }
  }
  EXPECT_NE(std::find(carried.begin(), carried.end(), "articulos"), carried.end());
  int nonEmpty = 0;
  for (const std::string& t : carried) {
    const std::string count = testkit::Scalar(lite, "select count(*) from " + t);
    EXPECT_EQ(std::to_string(reported[t]), count) << t;
    db::Query shape(pg.get());
    // The false condition brings no rows but still describes the columns. The server's kinds are
    // then used to read both sides, so that 5 in one engine and 5.0 in the other compare equal.
    shape.SQL.Add("select * from " + t + " where 1 = 0");
    shape.Open();
    std::vector<db::ValueKind> kinds;
    for (int i = 0; i < shape.FieldCount(); ++i) kinds.push_back(shape.DataType(i));
    EXPECT_EQ(Rows(lite, t, kinds), Rows(*pg, t, kinds)) << t;
    if (count != "0") ++nonEmpty;
  }
  // Keeps the comparison from passing on a company whose tables are nearly all empty.
  EXPECT_GT(nonEmpty, 10);
  EXPECT_EQ(
      testkit::Scalar(*pg, "select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'FAC'"),
      "41");
  // The next number is N + 1. A counter set from the rows that are left would give the removed
  // user's number N again.
  EXPECT_EQ(testkit::Scalar(*pg, "insert into usuarios (usr_codigo) values ('NUEVO') returning usuarioid"),
            std::to_string(std::stoll(lastUser) + 1));
}

// The refusal's text; empty when the company was made.
std::string RefusalOf(const app::ServerCompanyOrder& order) {
  // Only CompanyRefused is turned into text; another exception goes on to the test and fails it.
  // An empty result contains none of the expected phrases, so a company made by mistake fails the
  // test too.
  try {
    app::CreateServerCompany(order);
  } catch (const app::CompanyRefused& e) {
    return e.what();
  }
  return {};
}

// One expected refusal. In the first test below, what names the case and ends up in the database
// name; in the second it is the SQL that spoils the source. says is a piece of the message to look
// for.
struct Refusal {
  const char* what;
  const char* says;
};

TEST_F(ServerCompanyTest, RefusalsSayWhyAndLeaveNothingBehind) {
  const Refusal cases[] = {
      {"busy", "ya existe y no está vacía"},
      {"unreachable", "No se pudo conectar al servidor PostgreSQL"},
      {"nocreate", "no tiene permiso para crear bases de datos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto order = Order(Name(c.what));
    order.demo = true;
    if (std::string(c.what) == "busy") {
      Admin().ExecScript("CREATE DATABASE " + order.database);
      // A table and a row of somebody else's, read again below to prove that the refused order
      // left them alone.
      Open(order.database)->ExecScript("create table ajena (x integer); insert into ajena values (7);");
    } else if (std::string(c.what) == "unreachable") {
      // Only the order gets the bad port. The checks below still go through admin_, which stays
      // connected to the real server.
      order.port = 1;
    } else {
      Admin().ExecScript("CREATE ROLE " + Role() + " LOGIN NOCREATEDB");
      order.user = Role();
    }
    const std::string message = RefusalOf(order);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(TokenDatabase("PGDEMO"), "");
    EXPECT_EQ(TokenDatabase("PGDEMO_DOCUMENTO"), "");
    EXPECT_FALSE(DatabaseExists(order.database + "_documentos"));
    if (std::string(c.what) == "busy")
      EXPECT_EQ(testkit::Scalar(*Open(order.database), "select x from ajena"), "7");
    else
      EXPECT_FALSE(DatabaseExists(order.database));
  }
}

TEST_F(ServerCompanyTest, ACopyStopsAtTheFirstValueItCannotCarryAndLeavesNothingBehind) {
  // The first script switches off SQLite's CHECK constraints for its connection and stores a text
  // of 101 x's. The second relies on SQLite keeping a text in a number column when it cannot
  // convert it. Both spoil the first row, so the message must name row 1.
  const Refusal cases[] = {
      {"PRAGMA ignore_check_constraints = ON; update usuarios set usr_nombre = printf('%.101c', 'x');",
       "Tabla usuarios, fila 1 (rowid 1), columna usr_nombre: el texto \"xxxx"},
      {"update secuencia_documentos_loc set tdo_secuencia = 'diez' where rowid = 1;",
       "Tabla secuencia_documentos_loc, fila 1 (rowid 1), columna tdo_secuencia: \"diez\" no es un número "
       "entero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The position in the array makes the names, "bad0" and "bad1". This works because c is a
    // reference into cases; a copy would have an address elsewhere.
    auto order = Order(Name("bad" + std::to_string(&c - cases)));
    order.fromSqlite = EmbeddedCopy(c.what);
    const std::string message = RefusalOf(order);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_FALSE(DatabaseExists(order.database));
    EXPECT_EQ(TokenDatabase("PGDEMO"), "");
  }
  // An empty database made by the administrator stays, as empty as it was.
  auto order = Order(Name("premade"));
  Admin().ExecScript("CREATE DATABASE " + order.database);
  order.fromSqlite = EmbeddedCopy(cases[0].what);
  EXPECT_NE(RefusalOf(order).find(cases[0].says), std::string::npos);
  // pg_class lists indexes, sequences and views as well as tables, so a remnant of one of these
  // kinds in the public schema would be counted.
  EXPECT_EQ(testkit::Scalar(*Open(order.database),
                            "select count(*) from pg_class k join pg_namespace n on n.oid = k.relnamespace "
                            "where n.nspname = 'public'"),
            "0");
  EXPECT_EQ(TokenDatabase("PGDEMO"), "");
}

}  // namespace
