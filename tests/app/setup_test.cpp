/*
 * Runs the first start of an installation, the sign-in and later starts on real folders under the
 * temporary directory. DataFolderTest checks the databases that PrepareDataFolder makes,
 * FirstRunTest drives the sign-in on a fresh folder, CopiedFolderTest repeats it on a copy, and
 * StartUpTest covers the cache and the lock of OpenInstallation. In the sign-in tests a UiDriver
 * session owns the main module; its create step runs first, then the login form takes token, user
 * and password. Folder names carry the process id, so tests of one process can follow each other
 * on a path but cannot share it at the same time.
 */
#include "app/setup/setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "demomonth.h"
#include "demoworkday.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using namespace balemo;
namespace fs = std::filesystem;

namespace {

void Exec(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.Add(sql);
  q.ExecSQL();
}

// Prepares the same folder twice and changes a user in between. The second call must report
// created as false and leave that change alone.
TEST(DataFolderTest, FirstRunBuildsTheDemoInstallationOnce) {
  const fs::path dir = fs::temp_directory_path() / ("balemo-setup-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const auto first = app::PrepareDataFolder(dir.string(), testkit::SourceDir() + "/schema");
  EXPECT_TRUE(first.created);
  {
    // These connections live in a block of their own, so both are closed before the folder is
    // prepared again.
    db::Connection tok;
    tok.Database = first.tokenDatabase;
    // Relative to the data folder: a copy of the folder reaches its own company.
    EXPECT_EQ("empresa_demo.db",
              testkit::Scalar(tok, "select database_name from token where upper(id) = 'DEMO'"));
    db::Connection cia;
    cia.Database = first.companyDatabase;
    EXPECT_EQ("Compañía Demo, S.R.L.", testkit::Scalar(cia, "select cia_descripcion from companias"));
    // The demo's catalogues carry on to articles and customers: sub-lines
    // under the accounting parameters' inventory account, sectors by name.
    EXPECT_EQ("3", testkit::Scalar(cia,
                                   "select count(*) from sublineas s join parametros_con p "
                                   "on p.cia_codigo = s.cia_codigo and s.cat_inventario like "
                                   "substr(p.cat_inventario, 1, length(p.cat_inventario) - 2) || '%'"));
    EXPECT_EQ("Naco", testkit::Scalar(cia, "select sector from viewsectores where sec_codigo = 'NAC'"));
    // A user changed after the first run is kept by the next start.
    testkit::Scalar(cia,
                    "update usuarios set usr_nombre = 'Otro' where usr_codigo = 'DEMO' returning usr_codigo");
  }
  const auto second = app::PrepareDataFolder(dir.string(), testkit::SourceDir() + "/schema");
  EXPECT_FALSE(second.created);
  db::Connection cia;
  cia.Database = second.companyDatabase;
  // The row was changed as 'DEMO' and is found as 'demo', so the test also relies on user codes
  // comparing without regard to case.
  EXPECT_EQ("Otro", testkit::Scalar(cia, "select usr_nombre from usuarios where usr_codigo = 'demo'"));
  fs::remove_all(dir);
}

TEST(DataFolderTest, BrokenSchemaLeavesNoHalfBuiltDatabase) {
  const fs::path dir = fs::temp_directory_path() / ("balemo-setup-bad-" + std::to_string(::getpid()));
  // The schema folder and the data folder lie side by side under dir, so one remove_all at the end
  // clears both.
  const fs::path schema = dir / "schema";
  fs::create_directories(schema / "company");
  fs::create_directories(schema / "seed");
  // The table script is valid and the seed is not, so the failure comes from the seed's insert
  // into a missing table. Each stream is a temporary that closes its file at the end of the
  // statement, before PrepareDataFolder reads it.
  std::ofstream(schema / "company" / "10_a.sql") << "CREATE TABLE a (x INTEGER);\n";
  std::ofstream(schema / "seed" / "demo_company.sql") << "INSERT INTO no_such_table VALUES (1);\n";
  EXPECT_THROW(app::PrepareDataFolder((dir / "data").string(), schema.string()), db::DbError);
  EXPECT_FALSE(fs::exists(dir / "data" / "empresa_demo.db"));
  fs::remove_all(dir);
}

TEST(DataFolderTest, TwoFirstRunsAtOnceBothFinishWithOneInstallation) {
  const fs::path dir = fs::temp_directory_path() / ("balemo-setup-twice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Holds both threads until the second has arrived, so that the two calls start together instead
  // of one finishing before the other begins.
  std::latch start(2);
  // Each thread writes only the slot of its own index in made and failed, and the slots are read
  // after the join, so no mutex is needed.
  app::DataFolder made[2];
  std::exception_ptr failed[2];
  std::vector<std::thread> runs;
  for (int i = 0; i < 2; ++i) {
    runs.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        made[i] = app::PrepareDataFolder(dir.string(), testkit::SourceDir() + "/schema");
      } catch (...) {
        // An exception that leaves a thread's function ends the whole process. It is kept here and
        // thrown again on the main thread, where it becomes an ordinary test failure.
        failed[i] = std::current_exception();
      }
    });
  }
  for (auto& t : runs) t.join();
  for (int i = 0; i < 2; ++i) {
    try {
      if (failed[i]) std::rethrow_exception(failed[i]);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "run " << i << ": " << e.what();
    }
  }
  EXPECT_NE(made[0].created, made[1].created);  // one built it, the other found it made
  db::Connection tok;
  tok.Database = (dir / "token.db").string();
  // The four rows of a single installation: two runs that both filled the directory must not leave
  // it with more.
  EXPECT_EQ(testkit::Scalar(tok, "select count(*) from token"), "4");
  db::Connection cia;
  cia.Database = (dir / "empresa_demo.db").string();
  EXPECT_EQ("Compañía Demo, S.R.L.", testkit::Scalar(cia, "select cia_descripcion from companias"));
  fs::remove_all(dir);
}

// The demo company is also the tests' fixture; its access views answer on both engines.
TEST(CompanyFixtureTest, DemoUserReachesItsCompanyLocationAndWarehouse) {
  testkit::TestDatabase db;
  db::Query q(&db.conn());
  q.SQL.Add("select cia_codigo, loc_codigo, div_codigo from viewlocalidad_usuario where usr_codigo = :u");
  q.ParamByName("u").SetAsString("demo");
  q.Open();
  // One row exactly: a view that repeats the location through its joins would fail here, and the
  // fields below are read only when there is a row.
  ASSERT_EQ(1, q.RecordCount());
  EXPECT_EQ("01", q.FieldByName("loc_codigo").AsString());
  EXPECT_EQ("01", q.FieldByName("div_codigo").AsString());
  EXPECT_EQ("01",
            testkit::Scalar(
                db.conn(), "select alm_codigo from viewalmacen_localidad_usuario where usr_codigo = 'DEMO'"));
  EXPECT_EQ("Compañía Demo, S.R.L.",
            testkit::Scalar(db.conn(),
                            "select cia_descripcion from viewcompania_usuario where usr_codigo = 'DEMO'"));
}

}  // namespace

namespace {

// The folder is made in the constructor, not in SetUp, because CopiedFolderTest copies it in its
// own constructor. A base class is fully built before the derived members, so dir_ and folder_ are
// ready by then.
class FirstRunTest : public ::testing::Test {
 protected:
  FirstRunTest() : dir_(fs::temp_directory_path() / ("balemo-firstrun-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    folder_ = app::PrepareDataFolder(dir_.string(), testkit::SourceDir() + "/schema");
    app::InstallApplicationFiles(dir_.string(), testkit::SourceDir());
  }
  ~FirstRunTest() override { fs::remove_all(dir_); }
  fs::path dir_;
  app::DataFolder folder_;
};

// The README's promise: token, user and password lead to the company choice,
// with the help desk and the attachments of the demo installation on.
TEST_F(FirstRunTest, NewcomerGoesFromTheTokenToTheCompanyChoice) {
  testkit::UiDriver d;
  d.session().SetMainModule(std::make_unique<core::TUniMainModule>(dir_.string()));
  auto& m = *dynamic_cast<core::TUniMainModule*>(d.session().MainModule());
  d.Run([&] { m.UniGUIMainModuleCreate(); });
  EXPECT_TRUE(m.StartupWarnings().empty());
  auto& login = d.Open<core::Tflogin>();
  // The token is already filled in from the installation, so the test presses the button without
  // typing one.
  EXPECT_EQ(login.edittoken.Text(), "DEMO");
  EXPECT_FALSE(login.imgToken.Url().empty());
  d.Click(login.btntoken);
  ASSERT_TRUE(login.pnllogin.Visible()) << (d.Messages().empty() ? "" : d.LastMessage());
  EXPECT_TRUE(m.gbHelpDesk);
  EXPECT_TRUE(m.gbAdjunto);
  EXPECT_EQ(login.editpassword.Text(), "");
  d.Type(login.editusuario, "DEMO");
  // A wrong password first. The same form then takes the right one, so a failed attempt neither
  // closes the form nor blocks the user.
  d.Type(login.editpassword, "mala");
  d.Click(login.UniButton1);
  // Until the password is right the session stays anonymous, the first to
  // make room when the server is full.
  EXPECT_FALSE(d.signedIn);
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  EXPECT_TRUE(d.signedIn);
  auto& choice = d.Form<core::Tfcambiocompania>();
  ASSERT_TRUE(choice.Showing());
  // Company and location are already chosen when the form appears; the newcomer only has to
  // accept.
  EXPECT_EQ(choice.dblcompania.KeyValue() + "/" + choice.dbllocalidad.KeyValue(), "01/01");
  d.Click(choice.btnaceptar);
  EXPECT_EQ(m.gs_cia_codigo + "/" + m.gs_loc_codigo + "/" + m.gs_localidad, "01/01/Oficina Principal");
  for (const auto& s : d.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  // The taxpayer register beside the company answers, with no rows yet.
  core::MainModuleScope scope(m);
  EXPECT_FALSE(m.GetRNCDGII("101-00000-1"));
}

// The first run leaves a company a newcomer can work a day in from the
// menu: at the store, purchases carry ITBIS and draw fiscal receipts.
TEST_F(FirstRunTest, TheDemoCompanyIsReadyForAWorkingDayAtItsFiscalStore) {
  {
    // Looks at the company file directly, before a session has touched it, and closes it again at
    // the end of the block.
    db::Connection cia;
    cia.Database = folder_.companyDatabase;
    testkit::ExpectDemoWorkdayReady(cia);
    testkit::ExpectDemoMonthReady(cia);
  }
  testkit::UiDriver d;
  d.session().SetMainModule(std::make_unique<core::TUniMainModule>(dir_.string()));
  auto& m = *dynamic_cast<core::TUniMainModule*>(d.session().MainModule());
  d.Run([&] { m.UniGUIMainModuleCreate(); });
  auto& login = d.Open<core::Tflogin>();
  d.Click(login.btntoken);
  d.Type(login.editusuario, "DEMO");
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  auto& choice = d.Form<core::Tfcambiocompania>();
  ASSERT_TRUE(choice.Showing());
  // Picks the second location in place of the preselected "01", as the fiscal flags checked below
  // are those of the store.
  d.ChooseKey(choice.dbllocalidad, "02");
  d.Click(choice.btnaceptar);
  EXPECT_EQ(m.gs_loc_codigo + "/" + m.gs_localidad, "02/Tienda Santiago");
  EXPECT_TRUE(m.gb_ind_ncf);
  EXPECT_TRUE(m.gbLocalidadFiscal);
  for (const auto& s : d.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  core::MainModuleScope scope(m);
  // The receipt number is drawn inside a transaction that is open for the rest of the test.
  db::Transaction tx(m.dbConnection);
  // The eleven characters of the prefix "00000000B11" are followed by an eight-digit counter.
  // "00000001" shows that the first run has used none of the sequence.
  EXPECT_EQ(m.ncf("02", "CI", "00000000B11", "", "", ""), "00000000B1100000001");
}

TEST_F(FirstRunTest, AnOlderTokenDirectoryGetsTheAuxiliaryRowsAndAnEditedConfigurationIsKept) {
  {
    db::Connection tok;
    tok.Database = folder_.tokenDatabase;
    tok.Connect();
    // Leaves the one row a directory without the auxiliary entries would have; the next start has
    // to bring the count back to four.
    tok.ExecScript("delete from token where id <> 'DEMO'");
  }
  // Opening the stream truncates the installed file, so these two lines become the whole
  // configuration.
  std::ofstream(dir_ / "files" / "configuration.ini") << "[DEFAULT]\ntoken=OTRO\n";
  // Sets a missing file against an edited one: the image must come back while the configuration
  // stays as written.
  fs::remove(dir_ / "images" / "login.jpg");
  app::PrepareDataFolder(dir_.string(), testkit::SourceDir() + "/schema");
  app::InstallApplicationFiles(dir_.string(), testkit::SourceDir());
  db::Connection tok;
  tok.Database = folder_.tokenDatabase;
  EXPECT_EQ(testkit::Scalar(tok, "select count(*) from token"), "4");
  EXPECT_EQ(testkit::Scalar(tok, "select database_name from token where id = 'DEMO_DOCUMENTO'"),
            "documentos_demo.db");
  std::ifstream in(dir_ / "files" / "configuration.ini");
  // The extra parentheses around the first iterator keep the line from being read as the
  // declaration of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[DEFAULT]\ntoken=OTRO\n");
  EXPECT_TRUE(fs::exists(dir_ / "images" / "login.jpg"));
}

// A server started on a copy of a data folder works on the copy's databases,
// and a token row that still names, by its absolute path, a database of a
// folder another server holds is refused at the token step.
class CopiedFolderTest : public FirstRunTest {
 protected:
  // The copy is a sibling of dir_, not a folder inside it, so the recursive copy cannot run into
  // its own output. It is taken before either folder has a session, and the destructor removes it
  // before the base class removes the original.
  CopiedFolderTest() : copy_(dir_.string() + "-copia") {
    fs::remove_all(copy_);
    fs::copy(dir_, copy_, fs::copy_options::recursive);
  }
  ~CopiedFolderTest() override { fs::remove_all(copy_); }
  // Token step on a server of the copy; the session's module.
  core::TUniMainModule& TokenStep(testkit::UiDriver& d) {
    d.session().SetMainModule(std::make_unique<core::TUniMainModule>(copy_.string()));
    auto& m = *dynamic_cast<core::TUniMainModule*>(d.session().MainModule());
    d.Run([&] { m.UniGUIMainModuleCreate(); });
    auto& login = d.Open<core::Tflogin>();
    d.Click(login.btntoken);
    return m;
  }
  // Reads the company file of the given folder over a new connection, apart from the session's, so
  // it shows what was really written to that file.
  std::string Nombre(const fs::path& folder) {
    db::Connection c;
    c.Database = (folder / "empresa_demo.db").string();
    return testkit::Scalar(c, "select usr_nombre from usuarios where usr_codigo = 'DEMO'");
  }
  fs::path copy_;
};

TEST_F(CopiedFolderTest, ACopyOfTheDataFolderWritesIntoItsOwnDatabases) {
  const app::DataFolderLock original(dir_.string());  // the original's server runs on
  const std::string antes = Nombre(dir_);
  testkit::UiDriver d;
  auto& m = TokenStep(d);
  auto& login = d.Form<core::Tflogin>();
  ASSERT_TRUE(login.pnllogin.Visible()) << (d.Messages().empty() ? "" : d.LastMessage());
  d.Type(login.editusuario, "DEMO");
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  ASSERT_TRUE(d.signedIn);
  // Company, attachments and help desk must each lie in the copy; one connection that still
  // pointed at the original would let the two servers write into the same file.
  for (db::Connection* c : {&m.dbConnection, &m.dbDocumentos, &m.dbhelpdesk})
    EXPECT_EQ(fs::path(c->Database).parent_path(), copy_) << c->Database;
  core::MainModuleScope scope(m);
  Exec(m.dbConnection, "update usuarios set usr_nombre = 'En la copia' where usr_codigo = 'DEMO'");
  EXPECT_EQ(Nombre(copy_), "En la copia");
  // The other half of the check: the update reached the copy and the original kept the name read
  // at the start.
  EXPECT_EQ(Nombre(dir_), antes);
}

TEST_F(CopiedFolderTest, AnOldRowIntoAFolderAnotherServerHoldsIsRefusedAtTheTokenStep) {
  {
    db::Connection tok;
    tok.Database = (copy_ / "token.db").string();
    // Puts the absolute path of the original's company into the copy's directory, in place of the
    // file name relative to the folder.
    Exec(tok, "update token set database_name = '" + folder_.companyDatabase + "' where id = 'DEMO'");
  }
  {
    // The lock lasts as long as this block. The session is declared after it and so ends first,
    // and the second half of the test then finds the original folder free.
    const app::DataFolderLock original(dir_.string());
    testkit::UiDriver d;
    auto& m = TokenStep(d);
    // Compares the whole list, so the refusal must be the only message, and it must name both the
    // database and the folder that holds it.
    EXPECT_EQ(
        d.MessageTexts(),
        std::vector<std::string>{"La base de datos " + folder_.companyDatabase +
                                 " está en la carpeta de datos " + dir_.string() +
                                 ", que usa otro servidor en marcha; este servidor no la abre. Corrija el "
                                 "token para que apunte a una base de datos de su propia carpeta de datos."});
    EXPECT_FALSE(d.Form<core::Tflogin>().pnllogin.Visible());
    EXPECT_FALSE(m.dbConnection.Connected());
  }
  // With no server on the original folder, an old row is read as it is.
  testkit::UiDriver d;
  // The same row with a new session: only the lock has changed, which shows that the refusal
  // depends on a running server and not on the path lying outside the folder.
  auto& m = TokenStep(d);
  EXPECT_TRUE(d.Form<core::Tflogin>().pnllogin.Visible()) << (d.Messages().empty() ? "" : d.LastMessage());
  EXPECT_EQ(m.dbConnection.Database, folder_.companyDatabase);
}

}  // namespace

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() : dir_(fs::temp_directory_path() / ("balemo-startup-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
  }
  ~StartUpTest() override { fs::remove_all(dir_); }
  // The result holds the lock on the folder, so a test that needs the server to keep running has
  // to store it. A result that is dropped frees the folder at once.
  app::Installation Open() { return app::OpenInstallation(dir_.string(), testkit::SourceDir()); }
  fs::path dir_;
};

TEST_F(StartUpTest, CacheFoldersOfAnEarlierRunAreRemoved) {
  fs::create_directories(dir_ / "cache" / "0123abcd");
  std::ofstream(dir_ / "cache" / "0123abcd" / "f1_report.pdf") << "old";
  std::ofstream(dir_ / "cache" / "stray.txt") << "old";
  const auto run = Open();
  // The root is reported as an absolute path, whatever form the folder was given in.
  EXPECT_EQ(run.cacheRoot, (fs::absolute(dir_) / "cache").string());
  EXPECT_TRUE(fs::is_directory(run.cacheRoot));
  EXPECT_TRUE(fs::is_empty(run.cacheRoot));
  EXPECT_TRUE(fs::exists(run.folder.tokenDatabase));
}

// A start never waits for the files of an earlier run: their folder is moved
// aside at once and removed in the background, with what an earlier start
// that stopped before it was done left behind.
TEST_F(StartUpTest, TheCacheOfEarlierRunsIsMovedAsideAndRemovedInTheBackground) {
  // Twenty session folders of three files each, sixty files in all, for the start to move aside.
  for (int i = 0; i < 20; ++i) {
    const fs::path session = dir_ / "cache" / ("sesion" + std::to_string(i));
    fs::create_directories(session);
    for (int f = 0; f < 3; ++f) std::ofstream(session / ("f" + std::to_string(f) + ".pdf")) << "old";
  }
  // Remains of starts that never finished their removal, once as a folder and once as a plain
  // file. The "cachet.txt" beside them shares the first letters only and must survive.
  fs::create_directories(dir_ / "cache.old-1-2" / "0123abcd");
  std::ofstream(dir_ / "cache.old-1-2" / "0123abcd" / "f1_report.pdf") << "left";
  std::ofstream(dir_ / "cache.old-3-4") << "a file moved aside";
  std::ofstream(dir_ / "cachet.txt") << "not a cache";
  auto run = Open();
  EXPECT_TRUE(fs::is_empty(run.cacheRoot));
  // Has to be an ASSERT, as joining a thread that was never started throws.
  ASSERT_TRUE(run.cacheRemoval.joinable());
  // The folder may be listed only after the join; until then the removal could still be deleting
  // entries.
  run.cacheRemoval.join();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("cache", 0) == 0) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cache", "cachet.txt"}));
  EXPECT_TRUE(fs::is_empty(run.cacheRoot));
  // A start with nothing to remove starts no removal.
  run = {};
  EXPECT_FALSE(Open().cacheRemoval.joinable());
}

TEST_F(StartUpTest, ASecondServerOnTheSameDataFolderIsRefusedAndTheFirstKeepsItsSessions) {
  auto first = Open();
  fs::create_directories(fs::path(first.cacheRoot) / "live");
  // Stands for a file that a session of the first server is using. The refused start must find the
  // lock taken before it touches the cache, or this file would be moved away with the folder.
  std::ofstream(fs::path(first.cacheRoot) / "live" / "f1_report.pdf") << "in use";
  std::string message;
  try {
    Open();
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  EXPECT_NE(
      message.find("another balemo server is already using the data folder " + fs::absolute(dir_).string()),
      std::string::npos)
      << message;
  // Both servers run in this process, so the holder named in the message is the test itself. The
  // lock therefore also refuses a second opening from the same process.
  EXPECT_NE(message.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << message;
  EXPECT_TRUE(fs::exists(fs::path(first.cacheRoot) / "live" / "f1_report.pdf"));
  // Once the first server is gone, the folder is free again.
  first.lock.reset();
  const auto next = Open();
  EXPECT_TRUE(fs::is_empty(next.cacheRoot));
}

}  // namespace
