#include "app/setup/setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using namespace balemo;
namespace fs = std::filesystem;

namespace {

TEST(DataFolderTest, FirstRunBuildsTheDemoInstallationOnce) {
  const fs::path dir = fs::temp_directory_path() / ("balemo-setup-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const auto first = app::PrepareDataFolder(dir.string(), testkit::SourceDir() + "/schema");
  EXPECT_TRUE(first.created);
  {
    db::Connection tok;
    tok.Database = first.tokenDatabase;
    EXPECT_EQ(first.companyDatabase,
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
  EXPECT_EQ("Otro", testkit::Scalar(cia, "select usr_nombre from usuarios where usr_codigo = 'demo'"));
  fs::remove_all(dir);
}

TEST(DataFolderTest, BrokenSchemaLeavesNoHalfBuiltDatabase) {
  const fs::path dir = fs::temp_directory_path() / ("balemo-setup-bad-" + std::to_string(::getpid()));
  const fs::path schema = dir / "schema";
  fs::create_directories(schema / "company");
  fs::create_directories(schema / "seed");
  std::ofstream(schema / "company" / "10_a.sql") << "CREATE TABLE a (x INTEGER);\n";
  std::ofstream(schema / "seed" / "demo_company.sql") << "INSERT INTO no_such_table VALUES (1);\n";
  EXPECT_THROW(app::PrepareDataFolder((dir / "data").string(), schema.string()), db::DbError);
  EXPECT_FALSE(fs::exists(dir / "data" / "empresa_demo.db"));
  fs::remove_all(dir);
}

// The demo company is also the tests' fixture; its access views answer on both engines.
TEST(CompanyFixtureTest, DemoUserReachesItsCompanyLocationAndWarehouse) {
  testkit::TestDatabase db;
  db::Query q(&db.conn());
  q.SQL.Add("select cia_codigo, loc_codigo, div_codigo from viewlocalidad_usuario where usr_codigo = :u");
  q.ParamByName("u").SetAsString("demo");
  q.Open();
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
  EXPECT_EQ(login.edittoken.Text(), "DEMO");
  EXPECT_FALSE(login.imgToken.Url().empty());
  d.Click(login.btntoken);
  ASSERT_TRUE(login.pnllogin.Visible()) << (d.Messages().empty() ? "" : d.LastMessage());
  EXPECT_TRUE(m.gbHelpDesk);
  EXPECT_TRUE(m.gbAdjunto);
  EXPECT_EQ(login.editpassword.Text(), "");
  d.Type(login.editusuario, "DEMO");
  d.Type(login.editpassword, "demo");
  d.Click(login.UniButton1);
  auto& choice = d.Form<core::Tfcambiocompania>();
  ASSERT_TRUE(choice.Showing());
  EXPECT_EQ(choice.dblcompania.KeyValue() + "/" + choice.dbllocalidad.KeyValue(), "01/01");
  d.Click(choice.btnaceptar);
  EXPECT_EQ(m.gs_cia_codigo + "/" + m.gs_loc_codigo + "/" + m.gs_localidad, "01/01/Oficina Principal");
  for (const auto& s : d.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  // The taxpayer register beside the company answers, with no rows yet.
  core::MainModuleScope scope(m);
  EXPECT_FALSE(m.GetRNCDGII("101-00000-1"));
}

TEST_F(FirstRunTest, AnOlderTokenDirectoryGetsTheAuxiliaryRowsAndAnEditedConfigurationIsKept) {
  {
    db::Connection tok;
    tok.Database = folder_.tokenDatabase;
    tok.Connect();
    tok.ExecScript("delete from token where id <> 'DEMO'");
  }
  std::ofstream(dir_ / "files" / "configuration.ini") << "[DEFAULT]\ntoken=OTRO\n";
  fs::remove(dir_ / "images" / "login.jpg");
  app::PrepareDataFolder(dir_.string(), testkit::SourceDir() + "/schema");
  app::InstallApplicationFiles(dir_.string(), testkit::SourceDir());
  db::Connection tok;
  tok.Database = folder_.tokenDatabase;
  EXPECT_EQ(testkit::Scalar(tok, "select count(*) from token"), "4");
  EXPECT_EQ(testkit::Scalar(tok, "select database_name from token where id = 'DEMO_DOCUMENTO'"),
            folder_.documentsDatabase);
  std::ifstream in(dir_ / "files" / "configuration.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[DEFAULT]\ntoken=OTRO\n");
  EXPECT_TRUE(fs::exists(dir_ / "images" / "login.jpg"));
}

}  // namespace
