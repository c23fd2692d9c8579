// The session data module: its start values, the configuration file, the
// token directory connection, the password transform and the accessor.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "platform/util/ini.h"

namespace balemo::coretest {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder as the application folder, with the configuration file
// expected at files/configuration.ini beneath it. A test that needs settings calls WriteIni first
// and Create afterwards; without WriteIni the module starts with no file at all.
class ModuleCreateTest : public ::testing::Test {
 protected:
  ModuleCreateTest() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/balemo-module-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // An ofstream does not create missing folders, so WriteIni would silently write nothing
    // without this one.
    fs::create_directories(dir_ + "/files");
    // The sink captures this, which ties it to the lifetime of the fixture.
    core::SetServerLogSink([this](const std::string& s) { log_.push_back(s); });
  }
  ~ModuleCreateTest() override {
    // The sink is removed before log_ is destroyed; a later log line would otherwise write into a
    // dead fixture.
    core::SetServerLogSink(nullptr);
    fs::remove_all(dir_);
  }
  // Replaces the whole file on each call, so a test can write one configuration after another. The
  // stream is a temporary that closes at the end of the statement, so the text is on disk before
  // Create runs. Binary mode keeps byte order marks and line ends exactly as given.
  void WriteIni(const std::string& text) {
    std::ofstream(dir_ + "/files/configuration.ini", std::ios::binary) << text;
  }
  // The [DBCONNECTION] lines that point at a database of the engine under test.
  static std::string DbSection(const testkit::TestDatabase& db) {
    // This connection only carries the settings that Configure fills in; it is not opened here.
    db::Connection c;
    db.Configure(c);
    std::string s = "[DBCONNECTION]\nProviderName=" + c.ProviderName() + "\nDatabase=" + c.Database + "\n";
    // Server, port and user name are written for Postgres only; otherwise provider and database
    // are enough.
    if (testkit::OnPostgres())
      s += "server=" + c.Server + "\nport=" + std::to_string(c.Port) + "\nUsername=" + c.Username + "\n";
    return s;
  }
  // Runs the creation handler by hand after construction, so the caller receives a module that has
  // finished its startup. Each call builds an independent module from the file as it stands at
  // that moment.
  std::unique_ptr<TUniMainModule> Create() {
    auto m = std::make_unique<TUniMainModule>(dir_);
    m->UniGUIMainModuleCreate();
    return m;
  }

  // Held without a trailing slash; the module's gsPathApp is expected to add one.
  std::string dir_;
  // Receives each line sent to the server log while the fixture lives, for comparison with the
  // startup warnings.
  std::vector<std::string> log_;
};

TEST_F(ModuleCreateTest, WithoutConfigurationFileEveryDefaultHolds) {
  auto m = Create();
  EXPECT_EQ(m->giIntervalo, 600000);
  EXPECT_EQ(m->giTimeSCR, 300);
  EXPECT_EQ(m->giTimeRecibos, 300);
  EXPECT_EQ(m->giCountSCR + m->giCountRecibos, 0);
  EXPECT_EQ(m->giDiasGraciaSeguimiento, 15);
  EXPECT_EQ(m->grVersion, 0);
  // The joined text is empty only if all five strings are empty.
  EXPECT_EQ(m->gs_token + m->gs_usrdefault + m->gs_passworddefault + m->gs_ciadefault + m->gs_locdefault, "");
  EXPECT_EQ(m->gsFormat, "#,0.00");
  EXPECT_EQ(m->gsPathApp, dir_ + "/");
  EXPECT_TRUE(m->gbLocalidadFiscal);
  EXPECT_FALSE(m->gbSecuenciaME || m->gbMonitoreoSCR || m->gbMonitoreoRecibos ||
               m->gConnectBMQ);
  EXPECT_FALSE(m->dbToken.Connected());
  // A missing file is not fatal: startup leaves exactly one warning, about the token directory,
  // which has no settings to connect with.
  ASSERT_EQ(m->StartupWarnings().size(), 1u);
  EXPECT_NE(m->StartupWarnings()[0].find("token directory"), std::string::npos);
}

TEST_F(ModuleCreateTest, KeysOfTheFileFillTheirFieldsAndMissingOnesKeepDefaults) {
  // Mixes what hand-edited files contain: a byte order mark before a comment, a lower-case section
  // name, an upper-case key and blanks around values. The entry intervaloscr=0 shows that a
  // written zero is a value and not a gap, so giTimeSCR becomes 0 and not 300.
  WriteIni(
      "\xEF\xBB\xBF; installation of the head office\n"
      "[default]\nTOKEN = "
      "DEMO\nUserDefault=DEMO\nPassworddefault=demo\ncompaniadefault=01\nlocalidaddefault=02\n"
      "intervalo= 30000 \nintervaloscr=0\n"
      "[VERSION]\nversion=2.5\n");
  auto m = Create();
  EXPECT_EQ(m->gs_token, "DEMO");
  EXPECT_EQ(m->gs_usrdefault, "DEMO");
  EXPECT_EQ(m->gs_passworddefault, "demo");
  // The slash keeps the two codes apart, so characters shifted from one field to the other cannot
  // pass.
  EXPECT_EQ(m->gs_ciadefault + "/" + m->gs_locdefault, "01/02");
  EXPECT_EQ(m->giIntervalo, 30000);
  EXPECT_EQ(m->giDiasGraciaSeguimiento, 15);
  EXPECT_EQ(m->giTimeSCR, 0);
  EXPECT_EQ(m->giTimeRecibos, 300);
  EXPECT_DOUBLE_EQ(m->grVersion, 2.5);
}

TEST_F(ModuleCreateTest, BadNumbersKeepTheirDefaultsAndTheRestIsStillRead) {
  // A number must be valid as a whole. "12x" is not read as 12 and "2,5" is not read as 2; both
  // fields keep their defaults, while the valid 20 between the bad entries is still taken.
  WriteIni(
      "[DEFAULT]\nintervalo=diez\ngraciaseguimiento=20\nintervalori=12x\ntoken=ABC\n[VERSION]\nversion=2,"
      "5\n");
  // Declared outside the assertion because the macro runs its statement in an inner block, where a
  // new variable would be lost.
  std::unique_ptr<TUniMainModule> m;
  ASSERT_NO_THROW(m = Create());
  EXPECT_EQ(m->giIntervalo, 600000);
  EXPECT_EQ(m->giDiasGraciaSeguimiento, 20);
  EXPECT_EQ(m->giTimeRecibos, 300);
  EXPECT_EQ(m->grVersion, 0);
  EXPECT_EQ(m->gs_token, "ABC");
  EXPECT_EQ(m->gsFormat, "#,0.00");
  // Joining the warnings lets the searches below ignore their order. Each one must quote the key
  // and the rejected text, so that the entry can be found in the file.
  std::string all;
  for (const auto& w : m->StartupWarnings()) all += w + "\n";
  EXPECT_NE(all.find("intervalo = \"diez\""), std::string::npos) << all;
  EXPECT_NE(all.find("intervalori = \"12x\""), std::string::npos) << all;
  EXPECT_NE(all.find("version = \"2,5\""), std::string::npos) << all;
  // Warnings go to the server log as well, one entry for each.
  EXPECT_EQ(log_.size(), m->StartupWarnings().size());
}

TEST_F(ModuleCreateTest, TokenDirectoryIsSetFromTheFileAndLeftClosedUntilATokenComes) {
  testkit::TestDatabase tokens("token");
  WriteIni(DbSection(tokens));
  auto m = Create();
  EXPECT_TRUE(m->StartupWarnings().empty());
  // A page only opened holds no database.
  EXPECT_FALSE(m->dbToken.Connected());
  // The settings reach the directory once a query needs it.
  m->qryToken.ParamByName("id").SetAsString("DEMO");
  // Opening the query opens its connection on demand. The result is empty because the fresh
  // database has no token with this id.
  m->qryToken.Open();
  EXPECT_TRUE(m->dbToken.Connected());
  EXPECT_TRUE(m->qryToken.IsEmpty());
  // The handler closes the connection while the object still exists, so its state can be checked
  // afterwards.
  m->UniGUIMainModuleDestroy();
  EXPECT_FALSE(m->dbToken.Connected());
}

TEST_F(ModuleCreateTest, UnreachableTokenDirectoryIsReportedAndTheSessionStarts) {
  WriteIni(
      "[DBCONNECTION]\nProviderName=SQLite\nDatabase=no\\such\\folder\\token.db\n[DEFAULT]\ntoken=DEMO\n");
  std::unique_ptr<TUniMainModule> m;
  ASSERT_NO_THROW(m = Create());
  EXPECT_FALSE(m->dbToken.Connected());
  // A relative database path is resolved against the application folder and its backslashes become
  // slashes: no\such\folder\token.db turns into that path below dir_.
  EXPECT_EQ(m->dbToken.Database, dir_ + "/no/such/folder/token.db");
  EXPECT_EQ(m->gs_token, "DEMO");
  EXPECT_EQ(m->gsFormat, "#,0.00");
  ASSERT_EQ(m->StartupWarnings().size(), 1u);
  EXPECT_NE(m->StartupWarnings()[0].find("token directory cannot be reached"), std::string::npos);
}

TEST_F(ModuleCreateTest, LoginCredentialsComeFromTheFileNeverFromTheCode) {
  // The Sa pair replaces the login only when the configured user is sa, in either letter case, and
  // SaUsername is present. Row one therefore takes clave1, row two keeps its own clave2, and row
  // three ignores SaUsername because its user is ventas. A missing password reads as empty.
  struct Case {
    const char* ini;
    const char *user, *password;
  } cases[] = {
      {"Username=SA\nSaUsername=tavo\nSaPassword=clave1\nPassword=clave2\n", "tavo", "clave1"},
      {"Username=sa\nPassword=clave2\n", "sa", "clave2"},
      {"Username=ventas\nSaUsername=tavo\nPassword=clave2\n", "ventas", "clave2"},
      {"Username=ventas\n", "ventas", ""},
  };
  for (const auto& c : cases) {
    // Prints the configuration lines of the failing case, since the checks are shared by all rows.
    SCOPED_TRACE(c.ini);
    WriteIni(std::string("[DBCONNECTION]\nProviderName=SQLite\nDatabase=:memory:\n") + c.ini);
    auto m = Create();
    EXPECT_EQ(m->dbToken.Username, c.user);
    EXPECT_EQ(m->dbToken.Password, c.password);
  }
}

TEST_F(ModuleCreateTest, AStoredPasswordIsUnscrambledAndWins) {
  WriteIni("[DBCONNECTION]\nProviderName=SQLite\nDatabase=:memory:\nSaUsername=tavo\nSaPassword=clave1\n");
  auto m = Create();
  db::Connection c;
  c.Username = "sa";
  // The stored password arrives scrambled and is turned back before use. It wins over SaPassword,
  // and the user name stays sa.
  m->ApplyFixedLogin(c, m->Encrypt("secreta"));
  EXPECT_EQ("sa", c.Username);
  EXPECT_EQ("secreta", c.Password);
  // A password of blanks counts as none stored, so the still unchanged user sa is replaced by the
  // pair from the file.
  m->ApplyFixedLogin(c, "   ");
  EXPECT_EQ("tavo", c.Username);
  EXPECT_EQ("clave1", c.Password);
}

TEST_F(ModuleCreateTest, MakersMessageDatabaseIsOptional) {
  WriteIni("[BALEMO]\nProviderName=SQLite\nDatabase=maker.db\n");
  auto m = Create();
  // The flag records that the database is usable, not that it is open.
  EXPECT_TRUE(m->gConnectBMQ);
  EXPECT_FALSE(m->dbBALEMO.Connected());  // the banner opens it when it reads it
  // The folder does not exist, so the database cannot be opened and only the flag changes;
  // creation itself still succeeds.
  WriteIni("[BALEMO]\nProviderName=SQLite\nDatabase=/no/such/folder/maker.db\n");
  auto m2 = Create();
  EXPECT_FALSE(m2->gConnectBMQ);
}

TEST(EncryptTest, ScramblesEachUtf16UnitAndIsItsOwnInverse) {
  testkit::TestDatabase db;
  TUniMainModule m;
  // The demo user's stored password is "demo" scrambled.
  EXPECT_EQ(m.Encrypt("demo"),
            Scalar(db.conn(), "select usr_password from usuarios where usr_codigo = 'DEMO'"));
  // XOR with the same value twice restores each unit. The emoji is a surrogate pair, D83D DE00,
  // which becomes D898 DEA5: only low bytes change, so it remains a valid pair. The yen sign is
  // U+00A5 and becomes U+0000, so the scrambled text must be handled by length and not end at a
  // zero character.
  for (const std::string s : {"", "Contraseña", "año€", "clave😀", "¥"}) {
    EXPECT_EQ(m.Encrypt(m.Encrypt(s)), s) << s;
  }
  // In UTF-8, U+00E4 takes the two bytes C3 A4, so one input byte gives two output bytes.
  EXPECT_EQ(m.Encrypt("A"), "\xC3\xA4");  // 'A' ^ 0xA5 = U+00E4
}

TEST(AccessorTest, ScopesNestAndSessionsKeepTheirOwnFields) {
  TUniMainModule a, b;
  EXPECT_FALSE(core::HasUniMainModule());
  // Outside any scope the accessor throws instead of handing out a null or leftover module.
  EXPECT_THROW(core::UniMainModule(), std::logic_error);
  {
    core::MainModuleScope sa(a);
    core::UniMainModule().gs_cia_codigo = "01";
    {
      // The inner scope hides module a, and its end must bring a back rather than leave no current
      // module.
      core::MainModuleScope sb(b);
      core::UniMainModule().gs_cia_codigo = "02";
    }
    // Compares addresses, because equal field values would not prove that it is the same session.
    EXPECT_EQ(&core::UniMainModule(), &a);
  }
  EXPECT_FALSE(core::HasUniMainModule());
  EXPECT_EQ(a.gs_cia_codigo, "01");
  EXPECT_EQ(b.gs_cia_codigo, "02");
}

// Every query with fixed SQL runs on the schema of the engine under test.
TEST(SharedQueriesTest, EveryFixedQueryOpens) {
  testkit::TestDatabase company, tokens("token"), helpdesk("helpdesk"), dgii("dgii");
  TUniMainModule m;
  company.Configure(m.dbConnection);
  tokens.Configure(m.dbToken);
  helpdesk.Configure(m.dbhelpdesk);
  dgii.Configure(m.DBConnectionDGII);
  m.gs_cia_codigo = "01";
  std::vector<db::Query*> queries = {&m.qryToken,
                                     &m.qrymensaje_sistema,
                                     &m.qryusuario,
                                     &m.qrycompaniasusuario,
                                     &m.qrylocalidadesusuario,
                                     &m.qrydivisionesusuario,
                                     &m.qryalmacenesusuarios,
                                     &m.qryalmaceneslocalidadesusuario,
                                     &m.qryLocalidadesdivisionesusuario,
                                     &m.qryLocalidades,
                                     &m.qrylocalidad,
                                     &m.qrydivisiones,
                                     &m.qrycompanias,
                                     &m.qryalmacenes,
                                     &m.qryTiposDocumentos,
                                     &m.qrytipos_documentos,
                                     &m.qrycondicionespago,
                                     &m.qryCondiciones_pago,
                                     &m.qryClasesCostosGastos,
                                     &m.qrycobradores,
                                     &m.qryvendedores,
                                     &m.qrygruposclientes,
                                     &m.qrytiposclientes,
                                     &m.qrystatusclientes,
                                     &m.qryvendedoresdivision,
                                     &m.qrystatusnota,
                                     &m.qryacciones,
                                     &m.qrylineas,
                                     &m.qrymarcas,
                                     &m.qrysublineas,
                                     &m.qryTransportes,
                                     &m.qrychoferes,
                                     &m.qryconceptosdesembolsos,
                                     &m.qrycomprobantesfiscales,
                                     &m.qrymonedas,
                                     &m.qryunidades_medidas,
                                     &m.qrytiposinventarios,
                                     &m.qryarticulos,
                                     &m.qryparametros_con,
                                     &m.qrycodigosdiario,
                                     &m.qrycajas_localidad,
                                     &m.qrybancos,
                                     &m.qrycuentas_banco,
                                     &m.qryCuenta,
                                     &m.qrycodigodiario,
                                     &m.qrysecuencia_documentos_loc,
                                     &m.qryarticulo_almacen,
                                     &m.qryArticulo,
                                     &m.qryArticulo_Ensamblado,
                                     &m.qrycliente,
                                     &m.qrytransaccion_inv,
                                     &m.qrytransaccion_inv_detalle,
                                     &m.qrytransaccion_cxc,
                                     &m.qrytransaccion_cxc_detalle,
                                     &m.qryActualizaDevoluciones,
                                     &m.qryunidades_medidas_conversion,
                                     &m.qryactualizacxp,
                                     &m.qryComentariosticketusuarios,
                                     &m.qryrncdgii};
  // Codes are text, since "01" would lose its leading zero as a number; the names in the second
  // list take integers.
  const char* textParams[] = {"id",         "codigo",     "usr_codigo",      "cia_codigo",    "loc_codigo",
                              "div_codigo", "tdo_codigo", "cpa_codigo",      "lin_codigo",    "ban_codigo",
                              "cat_codigo", "cdi_codigo", "tpi_codigo",      "alm_codigo",    "art_codigo",
                              "clt_codigo", "unm_codigo", "unm_codigo_base", "identificacion"};
  const char* numberParams[] = {"tri_codigo", "dti_item",   "cxc_codigo", "cxc_item",
                                "dcc_item",   "dev_codigo", "cxp_codigo"};
  // Sets every listed name on every query, without asking which ones its SQL uses.
  for (db::Query* q : queries) {
    for (const char* p : textParams) q->ParamByName(p).SetAsString("01");
    for (const char* p : numberParams) q->ParamByName(p).SetAsInteger(1);
    // Must follow the text loop, which has just set usr_codigo to "01"; the user queries need the
    // demo user to find rows.
    q->ParamByName("usr_codigo").SetAsString("DEMO");
    // The SQL text is printed on failure because nothing else identifies the query in the loop.
    EXPECT_NO_THROW(q->Open()) << q->SQL.Text();
  }
  EXPECT_EQ(m.qrycompanias.FieldByName("codigo_descripcion").AsString(), "[01] Compañía Demo, S.R.L.");
  EXPECT_EQ(m.qrylocalidadesusuario.FieldByName("loc_descripcion").AsString(), "Oficina Principal");
  EXPECT_EQ(m.qryalmacenesusuarios.FieldByName("alm_descripcion_codigo").AsString(),
            "01 | Almacén Principal");
}

TEST(SharedQueriesTest, BankAccountsFollowTheCurrentBank) {
  testkit::TestDatabase company;
  // One account per bank, with different numbers, so the account shown reveals which bank it was
  // read for.
  company.conn().ExecScript(
      "insert into bancos (cia_codigo, ban_codigo, ban_descripcion) values ('01','B1','Banco Uno');"
      "insert into bancos (cia_codigo, ban_codigo, ban_descripcion) values ('01','B2','Banco Dos');"
      "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_descripcion) values "
      "('01','B1','100','Corriente');"
      "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_descripcion) values "
      "('01','B2','200','Ahorro');");
  TUniMainModule m;
  company.Configure(m.dbConnection);
  m.gs_cia_codigo = "01";
  // Only the bank query is opened here; the account query has to follow by itself.
  m.Openquery(m.qrybancos);
  EXPECT_EQ(m.qrybancos.FieldByName("ban_codigo").AsString(), "B2");  // ordered by description
  // In this query cta_numero is a display text made of number and description, while cta_codigo
  // holds the bare number.
  EXPECT_EQ(m.qrycuentas_banco.FieldByName("cta_numero").AsString(), "[ 200 ]  Ahorro");
  // Moving from B2 to B1 must reload the accounts, giving 100 in place of 200.
  m.qrybancos.Next();
  EXPECT_EQ(m.qrycuentas_banco.FieldByName("cta_codigo").AsString(), "100");
}

TEST(IniFileTest, ReadsAsPeopleWriteIt) {
  // The server key appears twice with different case, and the later db2 wins. A line without an
  // equals sign is skipped and does not stop the reading.
  auto ini = util::IniFile::Parse(
      "\xEF\xBB\xBF[DBConnection]\r\n  Server = db1 \r\n# comment\n; "
      "comment\nDatabase=\"C:\\datos\\token.db\"\n"
      "server=db2\nnot a key line\n[Empty]\n");
  EXPECT_EQ(ini.ReadString("dbconnection", "SERVER"), "db2");
  // Between them, the two calls strip the quotes and turn backslashes into slashes.
  EXPECT_EQ(util::IniPath(ini.ReadString("DBCONNECTION", "database")), "C:/datos/token.db");
  // A section counts as existing even when it holds no keys.
  EXPECT_TRUE(ini.SectionExists("empty"));
  EXPECT_FALSE(ini.ValueExists("DBCONNECTION", "port"));
  EXPECT_EQ(ini.ReadString("DBCONNECTION", "port", "1433"), "1433");
  // A missing file gives an object that reports itself as not loaded, rather than an exception.
  EXPECT_FALSE(util::IniFile::Load("/no/such/file.ini").Loaded());
}

}  // namespace
}  // namespace balemo::coretest
