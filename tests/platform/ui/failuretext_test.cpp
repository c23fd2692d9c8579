// What a user reads when a step of the data layer or the program itself
// fails: Spanish that says what to do, never the layer's or the library's
// English, whose words go to the server log instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using testkit::UiDriver;

struct FailureLog : ui::MainModuleBase {
  void LogFailure(const std::string& text) override { logged.push_back(text); }
  std::vector<std::string> logged;
};

class FailureTextTest : public ::testing::Test {
 protected:
  FailureTextTest() {
    db_.conn().ExecScript("create table tabla_prueba (codigo varchar(10) primary key, nombre varchar(40))");
  }
  // An editable query over the empty table, open unless asked otherwise.
  std::unique_ptr<db::Query> Table(bool open = true) {
    auto q = std::make_unique<db::Query>(&db_.conn());
    q->SQL.Add("select codigo, nombre from tabla_prueba");
    q->UpdateTable = "tabla_prueba";
    q->KeyFields = "codigo";
    if (open) q->Open();
    return q;
  }
  // One value read back from the database, as a query holds it.
  std::unique_ptr<db::Query> Read(const std::string& select) {
    auto q = std::make_unique<db::Query>(&db_.conn());
    q->SQL.Add(select);
    q->Open();
    return q;
  }
  testkit::TestDatabase db_{"empty"};
};

TEST_F(FailureTextTest, AStepTheLayerCannotTakeIsShownInSpanishAndItsDetailIsLogged) {
  const std::string kInternal =
      "No se pudo completar la operación por un error interno; el detalle quedó en el registro del servidor";
  struct Case {
    const char* what;
    std::function<void()> step;
    std::string shown;
    const char* logged;  // a part of what the log keeps
  };
  const std::vector<Case> cases = {
      {"edit in an empty list", [&] { Table()->Edit(); },
       "No hay ningún registro para editar; elija uno de la lista", "Cannot edit"},
      {"delete in an empty list", [&] { Table()->Delete(); },
       "No hay ningún registro para borrar; elija uno de la lista", "Cannot delete"},
      {"edit in a closed list", [&] { Table(false)->Edit(); },
       "La lista no está abierta; búsquela de nuevo antes de seguir", "closed dataset"},
      {"a value set on a row not in edit",
       [&] {
         db_.conn().ExecScript("insert into tabla_prueba values ('A', 'Uno')");
         Table()->FieldByName("nombre").SetAsString("Dos");
       },
       "El registro no está en edición; pulse Editar o Nuevo antes de cambiarlo", "not in edit"},
      {"typed text read as a number", [&] { Read("select '_' as v")->FieldByName("v").AsFloat(); },
       "Un valor no es un número válido; revise los números indicados", "'_'"},
      {"typed text read as an integer", [&] { Read("select 'x1' as v")->FieldByName("v").AsInteger(); },
       "Un valor no es un número entero válido; revise los números indicados", "'x1'"},
      // The engine's own date arithmetic a year before year 1: year 0 on
      // SQLite, 1 BC on PostgreSQL.
      {"a date before year 1",
       [&] {
         auto q = std::make_unique<db::Query>(&db_.conn());
         q->SQL.Add("select dateadd('year', -1, :fecha) as v");
         q->ParamByName("fecha").SetAsDateTime(DateTime::FromYMD(1, 6, 1));
         q->Open();
         q->FieldByName("v").AsDateTime();
       },
       "Una fecha queda fuera del calendario (años 0001 a 9999); revise las fechas indicadas", "-06-01"},
      {"a field the query lacks", [&] { Table()->FieldByName("precio"); }, kInternal, "precio"},
      {"a query with no text", [&] { db::Query(&db_.conn()).Open(); }, kInternal, "no SQL"},
      {"a commit with no transaction", [&] { db_.conn().Commit(); }, kInternal, "no open transaction"},
      {"the library's bad argument", [] { (void)std::stoi("abc"); }, kInternal, "stoi"},
      {"the library's index out of range", [] { (void)std::string("ab").at(7); }, kInternal, "basic_string"},
      {"memory", [] { throw std::bad_alloc(); }, kInternal, "bad_alloc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_.conn().ExecScript("delete from tabla_prueba");
    UiDriver d;
    auto module = std::make_unique<FailureLog>();
    FailureLog& m = *module;
    d.session().SetMainModule(std::move(module));
    d.Run(c.step);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, ui::Notice::Kind::Error);
    EXPECT_EQ(d.Messages()[0].text, c.shown);
    ASSERT_EQ(m.logged.size(), 1u);
    EXPECT_NE(m.logged[0].find(c.logged), std::string::npos) << m.logged[0];
  }
}

// Every failure the data layer raises is one that the failure text turns
// into Spanish: a LayerError (its own text), an engine error (said in other
// words) or a refused write of a known kind. A plain DbError with the
// layer's English would reach the user as it stands.
TEST(FailureTextGuard, TheDataLayerThrowsNoPlainErrorWhoseWordsWouldReachAUser) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testkit::SourceDir()) / "src/platform/db";
  const testkit::Pattern throwRe(R"(throw\s+(?:db::)?(\w+)\s*\(\s*([^;]*))");
  int throws = 0;
  std::vector<std::string> plain;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (const auto& m : throwRe.FindAll(s)) {
      ++throws;
      const std::string type = m[1], args = m[2];
      const bool knownKind = args.rfind("DbError::Kind::", 0) == 0 || args.rfind("Kind::", 0) == 0;
      if ((type == "DbError" && !knownKind) || type == "runtime_error" || type == "logic_error")
        plain.push_back(entry.path().filename().string() + ": throw " + type + "(" + args.substr(0, 60));
    }
  }
  EXPECT_GT(throws, 20) << "the layer's throws were not found under " << dir;
  EXPECT_EQ(plain, std::vector<std::string>{});
}

}  // namespace
