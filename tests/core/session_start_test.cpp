// A session from its first form: the token step with its databases and the
// upkeep of the company schema, the sign-in, and the company choice with the
// user's access lists.
#include <barrier>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/signinthrottle.h"
#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "core/umenu.h"
#include "core_fixture.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

namespace fs = std::filesystem;
using core::Tfcambiocompania;
using core::Tflogin;

std::string SettingsIni(const db::Connection& c) {
  std::string s = "[DBCONNECTION]\nProviderName=" + c.ProviderName() + "\nDatabase=" + c.Database + "\n";
  if (testkit::OnPostgres())
    s += "server=" + c.Server + "\nport=" + std::to_string(c.Port) + "\nUsername=" + c.Username + "\n";
  return s;
}

class SessionStartTest : public ::testing::Test {
 protected:
  SessionStartTest() {
    char tmpl[] = "/tmp/balemo-session-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ + "/files");
    core::SetServerLogSink([this](const std::string& s) { log_ += s + "\n"; });
    core::SignInThrottle::Shared().Reset([this] { return now_; });
    // The company database of an earlier test of this process had its own
    // schema changes; this one is the fixture's again.
    core::ForgetCheckedSchemas();
    db::Connection c;
    company_.Configure(c);
    AddToken("DEMO", c, "Ferretería La Económica");
  }
  ~SessionStartTest() override {
    core::SignInThrottle::Shared().Reset(std::chrono::steady_clock::now);
    core::SetServerLogSink(nullptr);
    fs::remove_all(dir_);
  }

  // A token row pointing at the database c is configured for.
  void AddToken(const std::string& id, const db::Connection& c, const std::string& cliente = "",
                bool scrambled = false) {
    TUniMainModule scrambler;
    auto v = [&](const std::string& s) { return scrambled ? scrambler.Encrypt(s) : s; };
    db::Query q(&tokens_.conn());
    q.SQL.Add("insert into token (id, cliente, port_number, database_server, provider_name, database_name,");
    q.SQL.Add("  user_name, password) values (:id, :cliente, :port, :server, :provider, :db, :usr, '')");
    q.ParamByName("id").SetAsString(id);
    q.ParamByName("cliente").SetAsString(cliente);
    q.ParamByName("port").SetAsString(v(std::to_string(c.Port)));
    q.ParamByName("server").SetAsString(v(c.Server));
    q.ParamByName("provider").SetAsString(v(c.ProviderName()));
    q.ParamByName("db").SetAsString(v(c.Database));
    q.ParamByName("usr").SetAsString(v(c.Username));
    q.ExecSQL();
  }

  // The help desk: on SQLite a database of its own, on PostgreSQL the schema
  // helpdesk of the company database; both reachable as "helpdesk".
  void AddHelpDesk() {
    db::Connection c;
    if (testkit::OnPostgres()) {
      company_.Configure(c);
      c.Connect();
      c.ExecScript("create schema helpdesk; set search_path to helpdesk, public");
      db::ApplySchemaDir(c, testkit::SourceDir() + "/schema/helpdesk");
      c.Disconnect();
    } else {
      helpdesk_ = std::make_unique<testkit::TestDatabase>("helpdesk");
      helpdesk_->Configure(c);
    }
    TUniMainModule scrambler;
    AddToken(scrambler.Encrypt("helpdesk"), c, "", true);
    AddToken(scrambler.Encrypt("helpdesk_documento"), c, "", true);
  }
  std::unique_ptr<db::Connection> HelpDeskConnection() {
    if (!testkit::OnPostgres()) return helpdesk_->OpenConnection();
    auto c = company_.OpenConnection();
    c->ExecScript("set search_path to helpdesk, public");
    return c;
  }

  // Starts the session as the server does: module, create handler, login form.
  Tflogin& Start(const std::string& defaults = "") {
    db::Connection c;
    tokens_.Configure(c);
    std::ofstream(dir_ + "/files/configuration.ini") << SettingsIni(c) << "[DEFAULT]\n" << defaults;
    d_.session().SetMainModule(std::make_unique<TUniMainModule>(dir_));
    d_.Run([&] { m().UniGUIMainModuleCreate(); });
    return d_.Open<Tflogin>();
  }
  TUniMainModule& m() { return *dynamic_cast<TUniMainModule*>(d_.session().MainModule()); }
  Tflogin& login() { return d_.Form<Tflogin>(); }

  void EnterToken(const std::string& token) {
    d_.Type(login().edittoken, token);
    d_.Click(login().btntoken);
  }
  void SignIn(const std::string& user, const std::string& password) {
    d_.Type(login().editusuario, user);
    d_.Type(login().editpassword, password);
    d_.Click(login().UniButton1);
  }
  Tfcambiocompania* CompanyForm() {
    for (ui::Form* f : d_.session().Forms())
      if (auto* c = dynamic_cast<Tfcambiocompania*>(f); c && c->Showing()) return c;
    return nullptr;
  }
  std::string Q(const std::string& sql) { return Scalar(company_.conn(), sql); }
  void Exec(const std::string& sql) { company_.conn().ExecScript(sql); }
  // A sign-in from the driver's address: the text shown, or "entra".
  std::string Attempt(const std::string& user, const std::string& password) {
    d_.ClearMessages();
    SignIn(user, password);
    const std::string shown = d_.LastMessage();
    if (CompanyForm()) d_.CloseForm(*CompanyForm());
    return shown.empty() ? std::string("entra") : shown;
  }
  void NoErrorBoxes() {
    for (const auto& s : d_.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  }

  std::string dir_, log_;
  std::chrono::steady_clock::time_point now_;  // the sign-in throttle's clock
  testkit::TestDatabase company_;
  testkit::TestDatabase tokens_{"token"};
  std::unique_ptr<testkit::TestDatabase> helpdesk_;
  testkit::UiDriver d_;
};

// ---- Token step ----

TEST_F(SessionStartTest, FormStartsOnTheTokenWithTheConfiguredDefaults) {
  Tflogin& f = Start("token=DEMO\nuserdefault=DEMO\n");
  EXPECT_TRUE(f.pnltoken.Visible());
  EXPECT_FALSE(f.pnllogin.Visible());
  EXPECT_EQ(f.edittoken.Text(), "DEMO");
  EXPECT_EQ(f.editusuario.Text(), "DEMO");
  EXPECT_EQ(f.lblinicio.Caption(), "Inicio de sesión");
  EXPECT_TRUE(d_.Messages().empty());
}

TEST_F(SessionStartTest, BlankTokenDoesNothing) {
  Start();
  EnterToken("   ");
  EXPECT_TRUE(login().pnltoken.Visible());
  EXPECT_FALSE(m().dbConnection.Connected());
  EXPECT_TRUE(d_.Messages().empty());
}

TEST_F(SessionStartTest, TokenWithoutRowSaysSoAndStaysOnTheToken) {
  Start();
  EnterToken("NOEXISTE");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"token no existe"});
  EXPECT_TRUE(login().pnltoken.Visible());
  EXPECT_FALSE(login().pnllogin.Visible());
}

TEST_F(SessionStartTest, LowerCaseTokenFindsItsRowAndOpensTheSignIn) {
  Start();
  EnterToken("demo");
  NoErrorBoxes();
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(login().pnllogin.Visible());
  EXPECT_FALSE(login().pnltoken.Visible());
  EXPECT_EQ(login().lblinicio.Caption(), "Ferretería La Económica");
  EXPECT_TRUE(m().dbConnection.Connected());
  EXPECT_EQ(Scalar(m().dbConnection, "select cia_codigo from companias"), "01");
  EXPECT_FALSE(m().gbAdjunto);
  EXPECT_FALSE(m().gbHelpDesk);
}

TEST_F(SessionStartTest, UnreachableCompanyDatabaseStopsTheTokenStep) {
  db::Connection bad;
  company_.Configure(bad);
  bad.Database = testkit::OnPostgres() ? "no_such_database" : dir_ + "/no_such.db";
  AddToken("PERDIDO", bad);
  Start();
  EnterToken("perdido");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"STOP!!! no hay conexion a ninguga BD"});
  EXPECT_TRUE(login().pnltoken.Visible());
  EXPECT_FALSE(m().dbConnection.Connected());
  EXPECT_FALSE(fs::exists(dir_ + "/no_such.db"));
  EXPECT_NE(log_.find("PERDIDO: the company database cannot be reached"), std::string::npos) << log_;
}

TEST_F(SessionStartTest, OpeningThePageHoldsNoDatabaseAndTheTokenStepOnlyWhatItNeeds) {
  Start("[BALEMO]\nProviderName=SQLite\nDatabase=maker.db\n");
  EXPECT_TRUE(m().gConnectBMQ);
  for (const db::Connection* c : {&m().dbToken, &m().dbBALEMO, &m().dbConnection, &m().dbDocumentos,
                                  &m().dbhelpdesk, &m().dbhelpdesk_documento, &m().DBConnectionDGII})
    EXPECT_FALSE(c->Connected()) << c->Database;
  EnterToken("DEMO");
  ASSERT_TRUE(login().pnllogin.Visible());
  EXPECT_TRUE(m().dbConnection.Connected());
  EXPECT_FALSE(m().dbToken.Connected());
  EXPECT_FALSE(m().dbBALEMO.Connected());
}

TEST_F(SessionStartTest, AFailingTokenLeavesTheSessionAsItWas) {
  // A database of the installation that is no company database.
  testkit::TestDatabase docs("documentos");
  db::Connection c;
  docs.Configure(c);
  AddToken("VACIA", c, "Vacía");
  auto failsAndLeavesTheSession = [&](bool connected) {
    d_.ClearMessages();
    EnterToken("vacia");
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"STOP!!! no hay conexion a ninguga BD"});
    EXPECT_TRUE(login().pnltoken.Visible());
    EXPECT_EQ(m().dbConnection.Connected(), connected);
    if (connected) {
      EXPECT_EQ(Scalar(m().dbConnection, "select cia_codigo from companias"), "01");
    }
    EXPECT_FALSE(db::TableExists(docs.conn(), "mensaje_interno"));
    EXPECT_NE(log_.find("VACIA: the company database cannot be reached: it has no table"), std::string::npos)
        << log_;
    d_.ClearMessages();
    EnterToken("NOEXISTE");
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"token no existe"});
    NoErrorBoxes();
  };
  Start();
  {
    SCOPED_TRACE("first token");
    failsAndLeavesTheSession(false);
  }
  EnterToken("DEMO");
  ASSERT_TRUE(login().pnllogin.Visible());
  d_.Click(login().UniButton2);
  {
    SCOPED_TRACE("after a good token");
    failsAndLeavesTheSession(true);
  }
  // The session goes on with the good token.
  EnterToken("DEMO");
  EXPECT_TRUE(login().pnllogin.Visible());
  EXPECT_EQ(login().lblinicio.Caption(), "Ferretería La Económica");
}

// Every signed-in user holds his links as long as he stays: only the company
// database stays open; the help desk and the attachments open again on use.
TEST_F(SessionStartTest, ASignedInSessionHoldsOnlyItsCompanyDatabase) {
  AddHelpDesk();
  testkit::TestDatabase docs("documentos");
  db::Connection good;
  docs.Configure(good);
  AddToken("DEMO_DOCUMENTO", good);
  auto hd = HelpDeskConnection();
  hd->ExecScript(
      "insert into usuarios (usr_codigo, usr_nombre, identificacion) values ('hd07', 'Ana', '00112345678');"
      "insert into status_ticket (sti_codigo, sti_descripcion) values ('P', 'En proceso');"
      "insert into ticket (cia_codigo, tic_numero, tic_fecha, tic_descripcion, sti_codigo, usr_codigo, "
      "tic_prioridad) values ('01', 77, '2024-03-01', 'No imprime', 'P', 'hd07', 'Alta');"
      "insert into comentario_ticket_usuario (cia_codigo, tic_id, usr_codigo, usr_codigo_envia, comentario, "
      "fecha_envio, indicador_lectura) select '01', tic_id, 'hd07', 'soporte', 'Revisado', "
      "'2024-03-02 10:00:00', 'N' from ticket");
  Exec("update usuarios set identificacion = '00112345678' where usr_codigo = 'DEMO'");
  Start();
  EnterToken("DEMO");
  ASSERT_TRUE(m().gbHelpDesk) << log_;
  ASSERT_TRUE(m().gbAdjunto) << log_;
  SignIn("DEMO", "demo");
  NoErrorBoxes();
  ASSERT_NE(CompanyForm(), nullptr);
  EXPECT_EQ(m().gs_usuario_helpdesk, "hd07");
  EXPECT_TRUE(m().dbConnection.Connected());
  for (const db::Connection* c : {&m().dbToken, &m().dbBALEMO, &m().dbDocumentos, &m().dbhelpdesk,
                                  &m().dbhelpdesk_documento, &m().DBConnectionDGII})
    EXPECT_FALSE(c->Connected()) << c->Database;

  // The mailbox reads the help desk and lets it go again.
  m().gs_cia_codigo = "01";
  {
    core::MainModuleScope scope(m());
    EXPECT_TRUE(m().buzon("hd07")) << log_;
  }
  EXPECT_EQ(m().qryComentariosticketusuarios.FieldByName("comentario").AsString(), "Revisado");
  EXPECT_FALSE(m().dbhelpdesk.Connected());
  // The attachments' link opens on the first read.
  db::Query adjuntos(&m().dbDocumentos);
  adjuntos.SQL.Add("select count(*) from documento_adjunto");
  adjuntos.Open();
  EXPECT_EQ(adjuntos.Fields(0).AsInteger(), 0);
  EXPECT_EQ(m().dbDocumentos.Database, good.Database);
}

// Between its events a session holds no link to its databases; a
// handler that waits for an answer inside its transaction keeps its own, and
// another session sees its work only once it commits.
TEST_F(SessionStartTest, AHandlerWaitingOnAQuestionInsideATransactionKeepsItsLink) {
  AddHelpDesk();
  Start();
  EnterToken("DEMO");
  SignIn("DEMO", "demo");
  ASSERT_NE(CompanyForm(), nullptr);
  ASSERT_TRUE(m().gbHelpDesk) << log_;
  for (const db::Connection* c : {&m().dbConnection, &m().dbToken, &m().dbBALEMO, &m().dbDocumentos,
                                  &m().dbhelpdesk, &m().dbhelpdesk_documento, &m().DBConnectionDGII})
    EXPECT_FALSE(c->HoldsLink()) << c->Database;
  EXPECT_TRUE(m().dbConnection.Connected());

  testkit::UiDriver other;
  other.session().SetMainModule(testkit::SignedInModule(company_));
  auto& theirs = dynamic_cast<TUniMainModule&>(*other.session().MainModule());
  auto saved = [&] {
    std::string n;
    other.Run(
        [&] { n = Scalar(theirs.dbConnection, "select count(*) from mensaje_sistema where codigo = 'x'"); });
    return n;
  };
  std::string tickets;
  d_.Run([&] {
    db::Transaction tx(m().dbConnection);
    m().dbConnection.ExecScript("insert into mensaje_sistema (codigo, descripcion) values ('x', 'Prueba')");
    if (ui::MessageDlg("¿Grabar el mensaje?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // The link lent for the answer's event came with the help desk attached.
    tickets = Scalar(m().dbConnection, "select count(*) from helpdesk.ticket");
    tx.Commit();
  });
  const auto asked = d_.PendingQuestions();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(m().dbConnection.HoldsLink());
  const uint64_t link = m().dbConnection.generation();
  EXPECT_EQ(saved(), "0");
  EXPECT_FALSE(theirs.dbConnection.HoldsLink());

  ui::Batch answer;
  answer.answer = ui::Answer{asked.front().id, ui::mrYes};
  ASSERT_EQ(d_.Send(answer), "");
  NoErrorBoxes();
  EXPECT_EQ(tickets, "0");
  EXPECT_EQ(m().dbConnection.generation(), link);
  EXPECT_FALSE(m().dbConnection.HoldsLink());
  EXPECT_EQ(saved(), "1");
  // A later event reaches the help desk through whatever link it is lent.
  d_.Run([&] { tickets = Scalar(m().dbConnection, "select count(*) from helpdesk.ticket"); });
  EXPECT_EQ(tickets, "0");
}

// Signed-in sessions between their events hold no links: a server keeps
// about as many sessions of its own as events run at once, not one per user,
// so a server that takes far fewer connections than there are users serves
// them all.
TEST_F(SessionStartTest, IdleSignedInSessionsHoldNoLinksOfTheirOwn) {
  Start();
  EnterToken("DEMO");
  SignIn("DEMO", "demo");
  ASSERT_NE(CompanyForm(), nullptr);
  auto links = [&] {
    return std::stoi(
        Q("select count(*) from pg_stat_activity where datname = current_database() and pid <> "
          "pg_backend_pid() "
          "and application_name = 'balemo'"));
  };
  const int before = testkit::OnPostgres() ? links() : 0;
  const std::string users = Q("select count(*) from usuarios");
  auto work = [&](testkit::UiDriver& u) {
    auto& theirs = dynamic_cast<TUniMainModule&>(*u.session().MainModule());
    std::string n;
    u.Run([&] { n = Scalar(theirs.dbConnection, "select count(*) from usuarios"); });
    return n;
  };
  constexpr int kSessions = 150;
  std::vector<std::unique_ptr<testkit::UiDriver>> others;
  for (int i = 0; i < kSessions; ++i) {
    others.push_back(std::make_unique<testkit::UiDriver>());
    others.back()->session().SetMainModule(testkit::SignedInModule(company_));
    EXPECT_EQ(work(*others.back()), users);
  }
  for (auto& u : others) {
    auto& theirs = dynamic_cast<TUniMainModule&>(*u->session().MainModule());
    for (const db::Connection* c :
         {&theirs.dbConnection, &theirs.dbToken, &theirs.dbBALEMO, &theirs.dbDocumentos, &theirs.dbhelpdesk,
          &theirs.dbhelpdesk_documento, &theirs.DBConnectionDGII})
      EXPECT_FALSE(c->HoldsLink());
  }
  if (testkit::OnPostgres()) {
    EXPECT_LE(links(), before + 1) << kSessions << " sessions signed in";
  }
  // Each goes on working on whatever link its next event is lent.
  for (auto& u : others) EXPECT_EQ(work(*u), users);
}

TEST_F(SessionStartTest, UnreachableTokenDirectoryStopsTheTokenStepWithItsMessages) {
  std::ofstream(dir_ + "/files/configuration.ini") << "[DBCONNECTION]\nDatabase=no/such/dir/token.db\n";
  d_.session().SetMainModule(std::make_unique<TUniMainModule>(dir_));
  d_.Run([&] { m().UniGUIMainModuleCreate(); });
  d_.Open<Tflogin>();
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_NE(d_.LastMessage().find("token directory cannot be reached"), std::string::npos);
  d_.ClearMessages();
  EnterToken("DEMO");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"STOP!!! no hay conexion a ninguga BD"});
}

TEST_F(SessionStartTest, AttachmentsFollowTheirOwnRowAndNeverDecideTheTokenStep) {
  testkit::TestDatabase docs("documentos");
  db::Connection good, bad;
  docs.Configure(good);
  docs.Configure(bad);
  bad.Database = testkit::OnPostgres() ? "no_such_database" : dir_ + "/no_such.db";
  AddToken("DEMO_DOCUMENTO", good);
  db::Connection c;
  company_.Configure(c);
  AddToken("OTRA", c, "Otra");
  AddToken("OTRA_DOCUMENTO", bad);
  Start();
  EnterToken("Demo");
  EXPECT_TRUE(m().gbAdjunto);
  EXPECT_TRUE(m().dbDocumentos.Connected());

  d_.Click(login().UniButton2);
  EnterToken("otra");
  NoErrorBoxes();
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(login().pnllogin.Visible());
  EXPECT_EQ(login().lblinicio.Caption(), "Otra");
  EXPECT_FALSE(m().gbAdjunto);
  EXPECT_FALSE(m().dbDocumentos.Connected());
  EXPECT_NE(log_.find("OTRA: attachments are off"), std::string::npos) << log_;
}

TEST_F(SessionStartTest, MissingSchemaObjectsAreCreatedOnceWithTheClassesOfEveryCompany) {
  Exec("insert into companias (cia_codigo, cia_descripcion) values ('02', 'Beta')");
  Exec("insert into companias (cia_codigo, cia_descripcion) values ('03', 'Gama')");
  Exec("drop table clasificacion_cliente");
  Exec("drop table mensaje_interno_detalle");
  Exec("alter table clientes drop column ccl_codigo");
  Start();
  EnterToken("DEMO");
  NoErrorBoxes();
  ASSERT_TRUE(login().pnllogin.Visible());
  EXPECT_EQ(Q("select count(*) from clasificacion_cliente"), "21");
  EXPECT_EQ(Q("select count(*) from clasificacion_cliente where cia_codigo = '02'"), "7");
  EXPECT_EQ(Q("select count(*) from clasificacion_cliente where ccl_ind_default = 'S'"), "3");
  EXPECT_EQ(Q("select ccl_codigo from clasificacion_cliente where ccl_ind_default = 'S' group by ccl_codigo"),
            "N");
  EXPECT_EQ(
      Q("select ccl_descripcion || ':' || ccl_desde_dia || ':' || ccl_hasta_dia from clasificacion_cliente "
        "where cia_codigo = '03' and ccl_codigo = 'A'"),
      "Cliente A:-9999:5");
  EXPECT_TRUE(db::TableExists(company_.conn(), "mensaje_interno_detalle"));
  EXPECT_TRUE(db::ColumnExists(company_.conn(), "clientes", "CCL_CODIGO"));
  // The new column and table take what the forms write.
  Exec("insert into mensaje_interno_detalle (idmensaje, usuarioid) values (1, 1)");
  Exec("update clientes set ccl_codigo = 'N'");

  // Back to the token and on again: nothing more is created or seeded.
  d_.Click(login().UniButton2);
  EnterToken("DEMO");
  NoErrorBoxes();
  EXPECT_EQ(Q("select count(*) from clasificacion_cliente"), "21");
}

TEST_F(SessionStartTest, ADatabaseWithoutTheReceivablesInquiryIndexesGetsThemAtTheTokenStep) {
  const char* indexes[] = {"ix_transacciones_cxc_cliente_fecha", "ix_transacciones_cxc_fecha"};
  for (const char* index : indexes) {
    Exec(std::string("drop index ") + index);
    ASSERT_FALSE(db::IndexExists(company_.conn(), index)) << index;
  }
  Start();
  EnterToken("DEMO");
  NoErrorBoxes();
  ASSERT_TRUE(login().pnllogin.Visible());
  for (const char* index : indexes) EXPECT_TRUE(db::IndexExists(company_.conn(), index)) << index;
  // A database that has them passes the token step untouched.
  d_.Click(login().UniButton2);
  EnterToken("DEMO");
  NoErrorBoxes();
  EXPECT_TRUE(login().pnllogin.Visible());
}

TEST_F(SessionStartTest, ExistingColumnsInAnyCaseAndMissingTablesAddNothing) {
  auto mod = SignedInModule(company_);
  core::MainModuleScope scope(*mod);
  // Present in lower case: asking in capitals adds nothing (adding would fail).
  ASSERT_NO_THROW(mod->FieldExist("CAJA", "CAJ_IND_CAJACHICA", "varchar(1)"));
  // An installation without the purchase returns table: its columns are skipped.
  Exec("drop view viewdevolucion_compra_detalle");
  Exec("drop view viewdevolucion_compra");
  Exec("drop table devolucion_compra");
  ASSERT_NO_THROW(mod->createfields());
  EXPECT_FALSE(db::TableExists(company_.conn(), "devolucion_compra"));
  EXPECT_NE(log_.find("devolucion_compra does not exist"), std::string::npos) << log_;
  EXPECT_THROW(mod->FieldExist("caja; drop table caja", "x", "varchar(1)"), db::DbError);
  EXPECT_TRUE(db::TableExists(company_.conn(), "caja"));
}

// Every sign-in of a busy office passes the token step: the schema of a
// company database is checked by the first one that succeeds, and by no
// later one of this server's run, whichever session it is.
TEST_F(SessionStartTest, TheCompanySchemaIsCheckedUntilOneCheckSucceedsAndThenNoMore) {
  const std::string index = "ix_transacciones_cxc_fecha";
  auto indexThere = [&] { return db::IndexExists(company_.conn(), index); };
  // A check that fails (a view stands where a table gets a column) is tried
  // again by the next token step.
  Exec("drop view viewdevolucion_compra_detalle");
  Exec("drop view viewdevolucion_compra");
  Exec("drop table devolucion_compra");
  Exec("create view devolucion_compra as select 1 as uno");
  Start();
  EnterToken("DEMO");
  ASSERT_TRUE(login().pnltoken.Visible());
  EXPECT_NE(log_.find("the company schema cannot be brought up to date"), std::string::npos) << log_;
  Exec("drop view devolucion_compra");
  Exec("drop index " + index);
  EnterToken("DEMO");
  ASSERT_TRUE(login().pnllogin.Visible());
  EXPECT_TRUE(indexThere());

  // Checked once: neither this session's next token step nor another
  // session's looks again.
  Exec("drop index " + index);
  d_.Click(login().UniButton2);
  EnterToken("DEMO");
  ASSERT_TRUE(login().pnllogin.Visible());
  testkit::UiDriver other;
  other.session().SetMainModule(std::make_unique<TUniMainModule>(dir_));
  other.Run([&] { dynamic_cast<TUniMainModule*>(other.session().MainModule())->UniGUIMainModuleCreate(); });
  auto& second = other.Open<Tflogin>();
  other.Type(second.edittoken, "DEMO");
  other.Click(second.btntoken);
  ASSERT_TRUE(second.pnllogin.Visible());
  EXPECT_FALSE(indexThere());

  // Another company database is checked on its own.
  testkit::TestDatabase otra("company#otra");
  db::Connection o;
  otra.Configure(o);
  AddToken("OTRA", o, "Otra");
  Exec("create index " + index + " on transacciones_cxc (cia_codigo, cxc_fecha)");
  otra.conn().ExecScript("drop index " + index);
  d_.Click(login().UniButton2);
  EnterToken("OTRA");
  ASSERT_TRUE(login().pnllogin.Visible());
  EXPECT_TRUE(db::IndexExists(otra.conn(), index));
}

TEST_F(SessionStartTest, TwoSessionsSettingUpTheSchemaAtOnceBothSucceed) {
  Exec("drop table clasificacion_cliente");
  Exec("drop table mensaje_interno");
  std::vector<std::unique_ptr<TUniMainModule>> modules;
  for (int i = 0; i < 2; ++i) {
    modules.push_back(std::make_unique<TUniMainModule>());
    company_.Configure(modules.back()->dbConnection);
    modules.back()->dbConnection.Connect();
  }
  std::barrier ready(2);
  std::string errors[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      core::MainModuleScope scope(*modules[i]);
      ready.arrive_and_wait();
      try {
        modules[i]->UpdateCompanySchema();
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors[0] + errors[1], "");
  EXPECT_EQ(Q("select count(*) from clasificacion_cliente"), "7");
  EXPECT_TRUE(db::TableExists(company_.conn(), "mensaje_interno"));
}

// ---- Sign-in ----

TEST_F(SessionStartTest, SignInRefusalsLeaveTheSignInPanelAndTheSession) {
  Exec(
      "insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado) values ('BAJA', 'Dado de "
      "baja', "
      "'" +
      std::string("\xC3\x81\xC3\x80\xC3\x88\xC3\x8A") + "', 'I')");
  Start();
  EnterToken("DEMO");
  struct Case {
    const char *user, *password, *message;
  } cases[] = {
      {"NADIE", "demo", "usuario no existe"},
      {"DEMO", "Demo", "contrasena incorrecta"},
      {"DEMO", "", "contrasena incorrecta"},
      {"BAJA", "demo", "contrasena incorrecta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    d_.ClearMessages();
    SignIn(c.user, c.password);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(login().pnllogin.Visible());
    EXPECT_EQ(CompanyForm(), nullptr);
    EXPECT_EQ(m().gs_usuario, c.user);
    EXPECT_EQ(m().gs_nombre_usuario, "");
  }
  EXPECT_EQ(d_.renewals, 0);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(SessionStartTest, SignInFillsTheUserFieldsWritesTheAuditRowAndOpensTheCompanyChoice) {
  Start();
  EnterToken("DEMO");
  SignIn("demo", "demo");
  NoErrorBoxes();
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_EQ(m().gs_usuario, "demo");
  EXPECT_EQ(m().gs_nombre_usuario, "Usuario de demostración");
  EXPECT_TRUE(m().gbUsradm);
  EXPECT_EQ(m().gsFormatCosto, "#,0.00");
  EXPECT_EQ(d_.renewals, 1);
  EXPECT_EQ(Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || comentario || '|' || "
              "usr_codigo || '|' "
              "|| nombre_equipo from proceso_ejecutado"),
            "entradaalsistema|wlun|0|Usuario de demostración|demo|web");
  ASSERT_NE(CompanyForm(), nullptr);
  EXPECT_EQ(CompanyForm()->lblusuario.Caption(), "Usuario de demostración, ");
}

// The browser is told to empty the password box: an answer with the box's text set to "".
bool EmptiesPasswordBox(const std::string& answer) {
  const auto parsed = nlohmann::json::parse(answer);
  for (const auto& op : parsed["ops"])
    if (op["op"] == "set" && op["c"] == "editpassword" && op["p"].value("text", "-") == "") return true;
  return false;
}

TEST_F(SessionStartTest, APasswordNeverTravelsBackAndIsGoneOnceSignedIn) {
  const std::string secret = "Cl4ve#Unica";
  TUniMainModule scrambler;
  Exec("update usuarios set usr_password = " + db::QuotedStr(scrambler.Encrypt(secret)));
  std::vector<std::string> answers;
  // The configured default password fills the box on the server only.
  Start("userdefault=DEMO\nPassworddefault=" + secret + "\ncompaniadefault=01\nlocalidaddefault=01\n");
  answers.push_back(d_.LastUpdate());
  EXPECT_EQ(login().editpassword.Text(), secret);
  EnterToken("DEMO");
  answers.push_back(d_.LastUpdate());
  d_.Click(login().UniButton1);
  answers.push_back(d_.LastUpdate());
  ASSERT_NE(CompanyForm(), nullptr) << d_.LastMessage();
  EXPECT_TRUE(EmptiesPasswordBox(d_.LastUpdate())) << d_.LastUpdate();
  EXPECT_EQ(login().editpassword.Text(), "");

  // Chosen, then back through "Cambiar compañía" and its arrow: the sign-in
  // form shows again, without a password.
  d_.Click(CompanyForm()->btnaceptar);
  ASSERT_EQ(m().gs_cia_codigo, "01");
  answers.push_back(d_.LastUpdate());
  auto& again = d_.Open<Tfcambiocompania>();
  answers.push_back(d_.LastUpdate());
  d_.Click(again.btncancelar);
  answers.push_back(d_.LastUpdate());
  EXPECT_TRUE(login().Showing());
  EXPECT_EQ(login().editpassword.Text(), "");
  for (const auto& a : answers) EXPECT_EQ(a.find(secret), std::string::npos) << a;
}

TEST_F(SessionStartTest, FailedSignInsAreSlowedDownPerUserAndPerAddress) {
  using std::chrono::seconds;
  const std::string espere = "Demasiados intentos fallidos; espere un momento e intente de nuevo";
  d_.clientAddress = "127.0.0.7";
  Start();
  EnterToken("DEMO");
  auto attempt = [&](const std::string& user, const std::string& password) {
    return Attempt(user, password);
  };
  // Five failures go by with the usual texts; then the user waits, and each
  // further failure doubles the wait.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("DEMO", "mala"), "contrasena incorrecta") << i;
  EXPECT_EQ(attempt("demo", "demo"), espere);             // the right password is not even checked
  EXPECT_EQ(attempt("NADIE", "x"), "usuario no existe");  // another user from the address
  now_ += seconds(1);
  EXPECT_EQ(attempt("DEMO", "mala"), "contrasena incorrecta");
  now_ += seconds(1);
  EXPECT_EQ(attempt("DEMO", "demo"), espere);
  now_ += seconds(1);
  EXPECT_EQ(attempt("DEMO", "demo"), "entra");
  // A good sign-in clears the user's count.
  EXPECT_EQ(attempt("DEMO", "mala"), "contrasena incorrecta");
  EXPECT_EQ(attempt("DEMO", "demo"), "entra");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "2");

  // Twenty failures from one address, each with another name, hold back
  // every user from it, and nobody from elsewhere.
  for (int i = 0; i < 20; ++i) attempt("NADIE" + std::to_string(i), "x");
  EXPECT_EQ(attempt("DEMO", "demo"), espere);
  d_.clientAddress = "127.0.0.8";
  EXPECT_EQ(attempt("DEMO", "demo"), "entra");
  // A quiet quarter of an hour forgets the failures.
  d_.clientAddress = "127.0.0.7";
  now_ += seconds(15 * 60);
  EXPECT_EQ(attempt("DEMO", "demo"), "entra");
}

// Bursts of wrong passwords for one user from one address hold back only
// that address: from another one the user signs in meanwhile, and a wrong
// password there gets its usual text.
TEST_F(SessionStartTest, WrongPasswordsFromOneAddressHoldBackOnlyThatAddress) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  const std::string espere = "Demasiados intentos fallidos; espere un momento e intente de nuevo";
  Start();
  EnterToken("DEMO");
  for (int burst = 0; burst < 3; ++burst) {
    SCOPED_TRACE(burst);
    d_.clientAddress = "127.0.0.7";
    std::map<std::string, int> answers;
    for (int i = 0; i < 30; ++i) {
      ++answers[Attempt("DEMO", "mala")];
      now_ += seconds(30);
    }
    EXPECT_GE(answers["contrasena incorrecta"], 5);
    EXPECT_GT(answers[espere], 0);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(Attempt("DEMO", "demo"), espere);
    d_.clientAddress = "127.0.0.8";
    EXPECT_EQ(Attempt("DEMO", "mala"), "contrasena incorrecta");
    EXPECT_EQ(Attempt("DEMO", "demo"), "entra");
    now_ += minutes(60);
  }
}

TEST(SignInThrottleTest, TheWaitDoublesUpToItsCapAndGuessedNamesCostBoundedMemory) {
  using std::chrono::seconds;
  std::chrono::steady_clock::time_point now{};
  core::SignInThrottle::Limits limits;
  limits.pairFailures = 3;
  limits.maxDelay = seconds(8);
  limits.maxKeys = 50;
  core::SignInThrottle t([&] { return now; }, limits);
  const std::string ana = core::SignInThrottle::UserKey("db", "ana");
  EXPECT_EQ(ana, core::SignInThrottle::UserKey("db", "ANA"));
  EXPECT_NE(ana, core::SignInThrottle::UserKey("otra", "ana"));
  const int waits[] = {0, 0, 1, 2, 4, 8, 8};  // after each failure
  for (int w : waits) {
    t.Failed(ana, "");
    EXPECT_EQ(t.Wait(ana, ""), seconds(w));
  }
  // Guessing many names from many addresses keeps the table bounded and the
  // newest entries in it.
  for (int i = 0; i < 200; ++i) {
    now += seconds(1);
    t.Failed(core::SignInThrottle::UserKey("db", "u" + std::to_string(i)), "a" + std::to_string(i));
  }
  EXPECT_LE(t.KeyCount(), 50u);
  EXPECT_EQ(t.Wait(ana, ""), seconds(0));  // the oldest went first
  for (int i = 0; i < 2; ++i) t.Failed(core::SignInThrottle::UserKey("db", "u199"), "a199");
  EXPECT_EQ(t.Wait(core::SignInThrottle::UserKey("db", "u199"), "a199"), seconds(1));
}

// Someone guessing at one user from one address, as fast as he is let, in
// bursts: he waits, the user signing in from elsewhere never does.
TEST(SignInThrottleTest, ThreeHundredGuessesFromOneAddressNeverHoldTheUserBackElsewhere) {
  using std::chrono::hours;
  const auto zero = std::chrono::steady_clock::duration::zero();
  std::chrono::steady_clock::time_point now{};
  core::SignInThrottle t([&] { return now; });
  const std::string ana = core::SignInThrottle::UserKey("db", "ana");
  for (int burst = 0; burst < 3; ++burst) {
    for (int i = 0; i < 100; ++i) {
      now += t.Wait(ana, "10.0.0.66");
      t.Failed(ana, "10.0.0.66");
      ASSERT_EQ(t.Wait(ana, "10.0.0.1"), zero) << burst << " " << i;
    }
    EXPECT_GT(t.Wait(ana, "10.0.0.66"), zero);
    now += hours(1);
  }
}

// Sitting out the longest wait does not start the count afresh: the next
// failure waits as long again.
TEST(SignInThrottleTest, TheLongestWaitStaysOnceReached) {
  using std::chrono::seconds;
  std::chrono::steady_clock::time_point now{};
  core::SignInThrottle t([&] { return now; });
  const std::string ana = core::SignInThrottle::UserKey("db", "ana");
  const auto longest = core::SignInThrottle::Limits{}.maxDelay;
  while (t.Wait(ana, "10.0.0.66") < longest) {
    now += t.Wait(ana, "10.0.0.66");
    t.Failed(ana, "10.0.0.66");
  }
  for (int i = 0; i < 3; ++i) {
    now += longest;
    ASSERT_EQ(t.Wait(ana, "10.0.0.66"), seconds(0));
    t.Failed(ana, "10.0.0.66");
    EXPECT_EQ(t.Wait(ana, "10.0.0.66"), longest) << i;
  }
}

// Guessing at one user from many addresses at once reaches his ceiling: he
// is held back everywhere until one failure drains, and nobody else is.
TEST(SignInThrottleTest, GuessesFromManyAddressesReachTheUsersCeilingAndDrainAway) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  std::chrono::steady_clock::time_point now{};
  core::SignInThrottle t([&] { return now; });
  const core::SignInThrottle::Limits limits;
  const std::string ana = core::SignInThrottle::UserKey("db", "ana");
  for (int i = 0; i < limits.userCeiling - 1; ++i) t.Failed(ana, "10.0.1." + std::to_string(i));
  EXPECT_EQ(t.Wait(ana, "10.0.2.1"), seconds(0));
  t.Failed(ana, "10.0.1.200");
  EXPECT_EQ(t.Wait(ana, "10.0.2.1"), limits.userRelief);
  EXPECT_EQ(t.Wait(core::SignInThrottle::UserKey("db", "bob"), "10.0.2.1"), seconds(0));
  now += limits.userRelief;
  EXPECT_EQ(t.Wait(ana, "10.0.2.1"), seconds(0));
  t.Failed(ana, "10.0.2.1");
  EXPECT_EQ(t.Wait(ana, "10.0.2.2"), limits.userRelief);
  now += minutes(limits.userCeiling);
  EXPECT_EQ(t.Wait(ana, "10.0.2.2"), seconds(0));
}

TEST_F(SessionStartTest, CostFormatAndAdministratorFollowTheirFlagsExactly) {
  struct Case {
    const char *verCosto, *admin;
    const char* format;
    bool esAdmin;
  } cases[] = {
      {"S", "S", "#,0.00", true}, {"s", "s", "#,0.00", false}, {"N", "N", "*", false}, {"", "", "*", false}};
  Start();
  EnterToken("DEMO");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.verCosto) + "/" + c.admin);
    Exec(std::string("update usuarios set usr_ver_costo = '") + c.verCosto + "', usr_ind_administrador = '" +
         c.admin + "'");
    SignIn("DEMO", "demo");
    EXPECT_EQ(m().gsFormatCosto, c.format);
    EXPECT_EQ(m().gbUsradm, c.esAdmin);
    d_.CloseForm(*CompanyForm());
  }
}

TEST_F(SessionStartTest, HelpDeskUserIsFoundByIdentificationAndNotificationsReachItsDatabase) {
  AddHelpDesk();
  auto hd = HelpDeskConnection();
  hd->ExecScript(
      "insert into usuarios (usr_codigo, usr_nombre, identificacion) values ('hd07', 'Ana', '00112345678')");
  Exec("update usuarios set identificacion = '00112345678' where usr_codigo = 'DEMO'");
  Exec("update divisiones set usr_recibe_notificacion = 'hd07'");
  Start();
  EnterToken("DEMO");
  ASSERT_TRUE(m().gbHelpDesk) << log_;
  SignIn("DEMO", "demo");
  EXPECT_EQ(m().gs_usuario_helpdesk, "hd07");

  // The audit copy goes through the company connection under "helpdesk".
  m().gs_cia_codigo = "01";
  m().gs_loc_codigo = "01";
  {
    core::MainModuleScope scope(m());
    m().proceso_ejecutado("actualizacion", "FT", "15", "", true);
  }
  EXPECT_EQ(Scalar(*hd, "select enviar_a || ':' || numero from proceso_ejecutado"), "hd07:15");
  EXPECT_EQ(log_.find("not copied"), std::string::npos) << log_;
}

TEST_F(SessionStartTest, AMissingHelpDeskTableIsAnErrorNeverTheCompanyTableOfThatName) {
  AddHelpDesk();
  // The company's users table has a row that would match; the help desk lost its own.
  HelpDeskConnection()->ExecScript("alter table usuarios rename to usuarios_retirados");
  Exec("update usuarios set identificacion = '00112345678' where usr_codigo = 'DEMO'");
  Start();
  EnterToken("DEMO");
  ASSERT_TRUE(m().gbHelpDesk) << log_;
  SignIn("DEMO", "demo");
  NoErrorBoxes();
  EXPECT_NE(CompanyForm(), nullptr);
  EXPECT_EQ(m().gs_usuario_helpdesk, "");
  EXPECT_NE(log_.find("help-desk user cannot be looked up"), std::string::npos) << log_;
}

TEST_F(SessionStartTest, AFailingHelpDeskNeverStopsTheSignIn) {
  AddHelpDesk();
  Start();
  EnterToken("DEMO");
  ASSERT_TRUE(m().gbHelpDesk);
  // The help desk goes away between the token and the sign-in.
  m().dbhelpdesk.Disconnect();
  m().dbhelpdesk.Database = testkit::OnPostgres() ? "no_such_database" : dir_ + "/gone/helpdesk.db";
  SignIn("DEMO", "demo");
  NoErrorBoxes();
  EXPECT_EQ(m().gs_usuario_helpdesk, "");
  EXPECT_NE(CompanyForm(), nullptr);
  EXPECT_NE(log_.find("help-desk user cannot be looked up"), std::string::npos) << log_;
}

TEST_F(SessionStartTest, HelpDeskWithoutItsDocumentsRowStaysOff) {
  db::Connection c;
  company_.Configure(c);
  TUniMainModule scrambler;
  AddToken(scrambler.Encrypt("helpdesk"), c, "", true);
  Start();
  EnterToken("DEMO");
  EXPECT_TRUE(login().pnllogin.Visible());
  EXPECT_FALSE(m().gbHelpDesk);
  EXPECT_FALSE(m().dbhelpdesk.Connected());
}

// ---- Company choice ----

class CompanyChoiceTest : public SessionStartTest {
 protected:
  CompanyChoiceTest() {
    // DEMO also works in company O'1 (two locations of one division, no
    // warehouses, an administrative location, stock checked at the POS).
    Exec(
        "insert into companias (cia_codigo, cia_descripcion, mon_codigo, cia_ncf_cialoc) "
        "values ('O''1', 'Alfa Comercial', 'USD', 'c')");
    Exec(
        "insert into divisiones (cia_codigo, div_codigo, descripcion, controlar_existencia_pos) "
        "values ('O''1', 'D1', 'Norte', 'S')");
    Exec(
        "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_tipo_impresion, "
        "loc_ind_ncf) values ('O''1', 'L1', 'D1', 'Santiago', 'ADM', 'S')");
    Exec(
        "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_tipo_impresion, "
        "loc_ind_ncf) values ('O''1', 'L2', 'D1', 'Moca', '', 's')");
    Exec("insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', 'O''1')");
    Exec(
        "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('O''1', 'DEMO', "
        "'L1')");
    Exec(
        "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('O''1', 'DEMO', "
        "'L2')");
  }
  Tfcambiocompania& SignedIn(const std::string& defaults = "") {
    Start(defaults);
    EnterToken("DEMO");
    SignIn("DEMO", "demo");
    Tfcambiocompania* f = CompanyForm();
    if (!f) throw std::runtime_error("the company choice did not open");
    return *f;
  }
};

TEST_F(CompanyChoiceTest, AcceptingFixesTheCompanyLocationFlagsAndAccessLists) {
  Tfcambiocompania& f = SignedIn();
  d_.ChooseKey(f.dblcompania, "O'1");
  d_.ChooseKey(f.dbllocalidad, "L1");
  d_.Click(f.btnaceptar);
  NoErrorBoxes();
  EXPECT_EQ(CompanyForm(), nullptr);
  TUniMainModule& s = m();
  EXPECT_EQ(s.gs_cia_codigo, "O'1");
  EXPECT_EQ(s.gs_mon_codigo, "USD");
  EXPECT_EQ(s.gs_loc_codigo + "/" + s.gs_div_codigo, "L1/D1");
  EXPECT_EQ(s.gs_compania + "/" + s.gs_division + "/" + s.gs_localidad, "Alfa Comercial/Norte/Santiago");
  EXPECT_TRUE(s.gb_ind_ncf);
  EXPECT_FALSE(s.gbLocalidadFiscal);
  EXPECT_TRUE(s.gbCEPOS);
  EXPECT_TRUE(s.gRefresh);
  // Companies in the order of their names; the quote inside a code doubled.
  EXPECT_EQ(s.gsciasusr, "('O''1','01')");
  EXPECT_EQ(s.gsdivsusr, "('D1')");
  EXPECT_EQ(s.gslocsusr, "('L2','L1')");  // by location name: Moca, Santiago
  EXPECT_EQ(s.gsalmsusr, "(NULL)");
  // Every list makes valid SQL; the empty one matches nothing.
  for (const std::string& list : {s.gsciasusr, s.gsdivsusr, s.gslocsusr, s.gsalmsusr})
    EXPECT_NO_THROW(Scalar(company_.conn(), "select count(*) from localidades where loc_codigo in " + list));
  EXPECT_EQ(Q("select count(*) from almacenes where alm_codigo in " + s.gsalmsusr), "0");
  // The company list is back on its first row; the other two hold the chosen company.
  EXPECT_EQ(s.qrycompaniasusuario.FieldByName("cia_codigo").AsString(), "O'1");
  EXPECT_EQ(s.qrylocalidadesusuario.RecordCount(), 2);
  EXPECT_EQ(s.qrydivisionesusuario.FieldByName("div_codigo").AsString(), "D1");
}

TEST_F(CompanyChoiceTest, OrdinaryLocationIsFiscalAndItsDivisionFlagsFollowTheTable) {
  Exec("update divisiones set controlar_existencia_pos = 'N'");
  Tfcambiocompania& f = SignedIn();
  d_.ChooseKey(f.dblcompania, "O'1");
  d_.ChooseKey(f.dbllocalidad, "L2");
  d_.Click(f.btnaceptar);
  EXPECT_EQ(m().gs_loc_codigo, "L2");
  EXPECT_TRUE(m().gbLocalidadFiscal);
  EXPECT_FALSE(m().gb_ind_ncf);  // 's' is not 'S'
  EXPECT_FALSE(m().gbCEPOS);
}

TEST_F(CompanyChoiceTest, DefaultsOfTheConfigurationArePreselectedAndPickingACompanyReloadsTheLocations) {
  Tfcambiocompania& f = SignedIn("companiadefault=01\nlocalidaddefault=01\n");
  EXPECT_EQ(f.dblcompania.KeyValue(), "01");
  EXPECT_EQ(f.dbllocalidad.KeyValue(), "01");
  EXPECT_EQ(m().qrylocalidadesusuario.RecordCount(), 1);

  // Another company: its locations, and the old location is no choice there.
  d_.ChooseKey(f.dblcompania, "O'1");
  EXPECT_EQ(m().qrylocalidadesusuario.RecordCount(), 2);
  EXPECT_EQ(f.dbllocalidad.KeyValue(), "");
  d_.Click(f.btnaceptar);
  EXPECT_NE(CompanyForm(), nullptr);
  EXPECT_EQ(m().gs_cia_codigo, "");

  d_.ChooseKey(f.dblcompania, "01");
  d_.ChooseKey(f.dbllocalidad, "01");
  d_.Click(f.btnaceptar);
  EXPECT_EQ(m().gs_cia_codigo + "/" + m().gs_loc_codigo, "01/01");
  EXPECT_EQ(m().gsalmsusr, "('01')");
  EXPECT_EQ(m().getAlmacenDefault(), "01");
}

TEST_F(CompanyChoiceTest, OnlyACompanyAndLocationOfTheUsersOwnListsAreAccepted) {
  Exec("insert into companias (cia_codigo, cia_descripcion, mon_codigo) values ('02', 'Ajena', 'EUR')");
  Exec(
      "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', "
      "'01', 'Ajena')");
  TUniMainModule scrambler;
  Exec(
      "insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado) values ('NUEVO', 'Recien "
      "creado', " +
      db::QuotedStr(scrambler.Encrypt("clave")) + ", 'A')");
  const std::string sinCompanias =
      "Su usuario no tiene compañías asignadas; pida al administrador que le asigne una compañía y una "
      "localidad";
  const std::string fueraDeLista = "Seleccione una compañía y una localidad de su lista";
  struct Case {
    const char *user, *password, *cia, *loc;
    const std::string& message;
  } cases[] = {
      // A user created in "Usuarios" has no company; the configured default is no way in.
      {"NUEVO", "clave", "01", "01", sinCompanias},
      {"DEMO", "demo", "02", "01", fueraDeLista},
      // A company of his, with a location he holds only in another company.
      {"DEMO", "demo", "O'1", "01", fueraDeLista},
  };
  Start();
  EnterToken("DEMO");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.cia + "/" + c.loc);
    // The configured defaults the choice preselects.
    m().gs_ciadefault = c.cia;
    m().gs_locdefault = c.loc;
    SignIn(c.user, c.password);
    Tfcambiocompania* f = CompanyForm();
    ASSERT_NE(f, nullptr);
    const std::string audit = Q("select count(*) from proceso_ejecutado");
    d_.ClearMessages();
    d_.Click(f->btnaceptar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(CompanyForm(), f);
    TUniMainModule& s = m();
    EXPECT_EQ(s.gs_cia_codigo + s.gs_loc_codigo + s.gs_div_codigo + s.gs_mon_codigo + s.gs_compania +
                  s.gs_localidad + s.gsciasusr + s.gslocsusr + s.gsdivsusr + s.gsalmsusr,
              "");
    EXPECT_FALSE(s.gRefresh);
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), audit);
    d_.Click(f->btncancelar);
  }
}

TEST_F(CompanyChoiceTest, ASecondSignInStartsTheSessionOverAndNeverMixesTwoUsers) {
  TUniMainModule scrambler;
  Exec(
      "insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado, usr_ver_costo) values "
      "('OTRO', 'Otro usuario', " +
      db::QuotedStr(scrambler.Encrypt("otra")) + ", 'A', 'N')");
  Exec("insert into usuario_compania (usr_codigo, cia_codigo) values ('OTRO', '01')");
  Exec("insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'OTRO', '01')");
  Tfcambiocompania& f = SignedIn();
  d_.ChooseKey(f.dblcompania, "O'1");
  d_.ChooseKey(f.dbllocalidad, "L1");
  d_.Click(f.btnaceptar);
  ASSERT_EQ(m().gs_cia_codigo, "O'1");
  // "Cambiar compañía" opens the choice over the sign-in form; a sign-in
  // reaches the form underneath.
  d_.Open<Tfcambiocompania>();
  d_.ClearMessages();

  SignIn("OTRO", "mala");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"contrasena incorrecta"});
  EXPECT_EQ(CompanyForm(), nullptr);  // the first user's choice is gone with him
  TUniMainModule& s = m();
  EXPECT_EQ(s.gs_usuario, "OTRO");
  EXPECT_EQ(s.gs_nombre_usuario + s.gsFormatCosto + s.gs_cia_codigo + s.gs_loc_codigo + s.gs_div_codigo +
                s.gs_compania + s.gs_localidad + s.gs_mon_codigo + s.gsciasusr + s.gsdivsusr + s.gslocsusr +
                s.gsalmsusr,
            "");
  EXPECT_FALSE(s.gbUsradm || s.gb_ind_ncf || s.gbCEPOS || s.gRefresh);
  EXPECT_TRUE(s.gbLocalidadFiscal);

  SignIn("OTRO", "otra");
  ASSERT_NE(CompanyForm(), nullptr);
  EXPECT_EQ(CompanyForm()->lblusuario.Caption(), "Otro usuario, ");
  EXPECT_EQ(s.gs_nombre_usuario, "Otro usuario");
  EXPECT_EQ(s.gsFormatCosto, "*");
  EXPECT_FALSE(s.gbUsradm);
  EXPECT_EQ(s.qrycompaniasusuario.RecordCount(), 1);
  EXPECT_EQ(s.gs_cia_codigo, "");
  d_.ChooseKey(CompanyForm()->dblcompania, "01");
  d_.ChooseKey(CompanyForm()->dbllocalidad, "01");
  d_.Click(CompanyForm()->btnaceptar);
  EXPECT_EQ(s.gs_cia_codigo + "/" + s.gs_loc_codigo + "/" + s.gsciasusr, "01/01/('01')");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where usr_codigo = 'OTRO'"), "1");
}

TEST_F(CompanyChoiceTest, BackArrowClosesTheChoiceWithoutChangingTheSession) {
  Tfcambiocompania& f = SignedIn("companiadefault=01\nlocalidaddefault=01\n");
  d_.Click(f.btncancelar);
  EXPECT_EQ(CompanyForm(), nullptr);
  EXPECT_EQ(m().gs_cia_codigo, "");
  EXPECT_TRUE(login().Showing());
}

TEST_F(CompanyChoiceTest, AcceptingOpensTheMainMenuWhenOneIsInstalled) {
  int opened = 0;
  static int* counter = nullptr;
  counter = &opened;
  core::ShowMainMenu = [] { ++*counter; };
  Tfcambiocompania& f = SignedIn("companiadefault=01\nlocalidaddefault=01\n");
  d_.Click(f.btnaceptar);
  core::ShowMainMenu = nullptr;
  EXPECT_EQ(opened, 1);
}

TEST_F(CompanyChoiceTest, TwoSessionsKeepTheirOwnChoice) {
  Tfcambiocompania& f = SignedIn();
  testkit::UiDriver other;
  other.session().SetMainModule(std::make_unique<TUniMainModule>(dir_));
  auto& m2 = *dynamic_cast<TUniMainModule*>(other.session().MainModule());
  other.Run([&] { m2.UniGUIMainModuleCreate(); });
  Tflogin& l2 = other.Open<Tflogin>();
  other.Type(l2.edittoken, "DEMO");
  other.Click(l2.btntoken);
  other.Type(l2.editusuario, "DEMO");
  other.Type(l2.editpassword, "demo");
  other.Click(l2.UniButton1);
  Tfcambiocompania& f2 = other.Form<Tfcambiocompania>();

  d_.ChooseKey(f.dblcompania, "O'1");
  d_.ChooseKey(f.dbllocalidad, "L2");
  other.ChooseKey(f2.dblcompania, "01");
  other.ChooseKey(f2.dbllocalidad, "01");
  other.Click(f2.btnaceptar);
  d_.Click(f.btnaceptar);
  EXPECT_EQ(m().gs_cia_codigo + "/" + m().gs_loc_codigo + "/" + m().gslocsusr, "O'1/L2/('L2','L1')");
  EXPECT_EQ(m2.gs_cia_codigo + "/" + m2.gs_loc_codigo + "/" + m2.gslocsusr, "01/01/('01')");
  EXPECT_NE(&m(), &m2);
}

// ---- What a sign-in costs ----

// Token, user, company and location, and the main menu up to its banner, in
// a session of its own on the given driver; the statements it ran.
int64_t SignInToTheMenu(testkit::UiDriver& d, const std::string& dir) {
  d.session().SetMainModule(std::make_unique<TUniMainModule>(dir));
  auto& m = *dynamic_cast<TUniMainModule*>(d.session().MainModule());
  const int64_t before = db::StatementsRun();
  d.Run([&] { m.UniGUIMainModuleCreate(); });
  auto& login = d.Open<Tflogin>();
  d.Type(login.edittoken, "DEMO");
  d.Click(login.btntoken);
  d.Type(login.editusuario, "DEMO");
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  d.Click(d.Form<Tfcambiocompania>().btnaceptar);
  auto& menu = d.Form<core::Tfmenu>();
  ui::Batch ready;
  ready.events.push_back(ui::EventRequest{menu.Id(), "", ui::EventKind::Ready});
  EXPECT_EQ(d.Send(ready), "");
  const int64_t ran = db::StatementsRun() - before;
  EXPECT_TRUE(menu.Showing());
  EXPECT_EQ(m.gs_cia_codigo + "/" + m.gs_loc_codigo, "01/01");
  EXPECT_EQ(m.gsciasusr + m.gslocsusr, "('O''1','01')('01')");
  EXPECT_EQ(m.gs_usuario_helpdesk, "hd07");
  return ran;
}

TEST_F(CompanyChoiceTest, ASignInReadsWhatItNeedsOnce) {
  AddHelpDesk();
  HelpDeskConnection()->ExecScript(
      "insert into usuarios (usr_codigo, usr_nombre, identificacion) values ('hd07', 'Ana', '00112345678')");
  Exec("update usuarios set identificacion = '00112345678' where usr_codigo = 'DEMO'");
  core::ShowMainMenu = [] { core::fmenu().Show(); };
  Start("companiadefault=01\nlocalidaddefault=01\n");
  // The first sign-in of the process looks after the company's schema.
  testkit::UiDriver first, second;
  SignInToTheMenu(first, dir_);
  const int64_t ran = SignInToTheMenu(second, dir_);
  core::ShowMainMenu = nullptr;
  // Four token rows (and on a server whether the help desk is a schema of
  // the company's database); the user, his help-desk user and the audit row;
  // his companies with the chosen one's divisions and locations, and its
  // warehouses and division; the menu's currencies, parameters, inventory
  // type, permissions, mailbox, the company's locations and divisions, its
  // audit row, and the banner's date and announcements.
  EXPECT_LE(ran, testkit::OnPostgres() ? 23 : 22);
  // What the menu took from the lists already read is what the tables hold.
  auto& m = *dynamic_cast<TUniMainModule*>(second.session().MainModule());
  EXPECT_DOUBLE_EQ(m.gr_itbis, std::stod(Q("select cia_itbis from companias where cia_codigo = '01'")));
  EXPECT_EQ(m.gsAlmDefault,
            Q("select alm_default from localidades where cia_codigo = '01' and loc_codigo = '01'"));
  EXPECT_FALSE(m.gsAlmDefault.empty());
}

// Receipts are numbered by company only for the company chosen, and only when
// it comes first in the user's list by name, as the list is left there.
TEST_F(CompanyChoiceTest, ReceiptsNumberedByCompanyFollowTheFirstCompanyOfTheList) {
  struct Case {
    const char *company, *location, *numberingOfDemo;
    bool byCompany;
  } cases[] = {
      {"O'1", "L1", "L", true},  // first by name, numbered by company
      {"01", "01", "C", false},  // numbered by company, but second in the list
      {"01", "01", "L", false},
  };
  d_.Click(SignedIn().btncancelar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company + std::string(" ") + c.numberingOfDemo);
    Exec(std::string("update companias set cia_ncf_cialoc = '") + c.numberingOfDemo +
         "' where cia_codigo = '01'");
    // Opened again as the menu's company change opens it.
    auto& f = d_.Open<Tfcambiocompania>();
    d_.ChooseKey(f.dblcompania, c.company);
    d_.ChooseKey(f.dbllocalidad, c.location);
    d_.Click(f.btnaceptar);
    ASSERT_EQ(m().gs_cia_codigo, c.company);
    EXPECT_EQ(m().gbncfcia, c.byCompany);
  }
}

}  // namespace
}  // namespace balemo::coretest
