#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/setup/setup.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"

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
    // A user changed after the first run is kept by the next start.
    testkit::Scalar(cia, "update usuarios set usr_nombre = 'Otro' where usr_codigo = 'DEMO' returning usr_codigo");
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
  EXPECT_EQ("01", testkit::Scalar(db.conn(), "select alm_codigo from viewalmacen_localidad_usuario where usr_codigo = 'DEMO'"));
  EXPECT_EQ("Compañía Demo, S.R.L.", testkit::Scalar(db.conn(), "select cia_descripcion from viewcompania_usuario where usr_codigo = 'DEMO'"));
}

}  // namespace
