// System messages and module parameter rows.
#include <thread>

#include "core_fixture.h"

namespace balemo::coretest {
namespace {

class ParamsTest : public CoreTest {};

TEST_F(ParamsTest, MissingMessageIsAddedWithItsDefaultWording) {
  EXPECT_EQ(m().mensajesistema("usuario no existe"), "usuario no existe");
  EXPECT_EQ(Q("select codigo || '|' || descripcion from mensaje_sistema"),
            "USUARIO NO EXISTE|usuario no existe");
  Exec(conn(),
       "update mensaje_sistema set descripcion = 'El usuario no existe' where codigo = 'USUARIO NO EXISTE'");
  EXPECT_EQ(m().mensajesistema("usuario no existe"), "El usuario no existe");
  EXPECT_EQ(Q("select count(*) from mensaje_sistema"), "1");
}

TEST_F(ParamsTest, MessageInsideAFailedTransactionStillReachesTheUser) {
  m().dbConnection.StartTransaction();
  db::Query bad(&m().dbConnection);
  bad.SQL.Add("select * from tabla_que_no_existe");
  EXPECT_THROW(bad.Open(), db::DbError);
  EXPECT_EQ(m().mensajesistema("transaccion no grabada debido al siguiente mensaje: "),
            "transaccion no grabada debido al siguiente mensaje: ");
  m().dbConnection.Rollback();
}

TEST_F(ParamsTest, TwoSessionsAddingTheSameMessageBothShowIt) {
  auto other = SignedInModule(db_);
  m().dbConnection.StartTransaction();
  EXPECT_EQ(m().mensajesistema("cantidad > que existencia: "), "cantidad > que existencia: ");
  std::string shown;
  std::string error;
  std::thread t([&] {
    try {
      shown = other->mensajesistema("cantidad > que existencia: ");
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  m().dbConnection.Commit();
  t.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(shown, "cantidad > que existencia: ");
  EXPECT_EQ(Q("select count(*) from mensaje_sistema"), "1");
}

TEST_F(ParamsTest, EachModuleOpensItsOwnTableForTheCompany) {
  Exec(conn(),
       "insert into parametros_fac (cia_codigo, par_ind_backorder) values ('01','S');"
       "insert into parametros_cxc (cia_codigo, tdo_nc) values ('01','NC1');"
       "insert into parametros_con (cia_codigo, cat_inventario) values ('01','1-1-01');"
       "insert into parametro_caja (cia_codigo, fpa_codigo) values ('01','EF');"
       "insert into parametros_inv (cia_codigo, par_costo_utilizado) values ('02','U');");
  struct Case {
    const char *modulo, *cia, *columna, *valor;
  } cases[] = {{"INV", "", "par_costo_utilizado", "P"}, {"INV", "02", "par_costo_utilizado", "U"},
               {"FAC", "", "par_ind_backorder", "S"},   {"CXC", " ", "tdo_nc", "NC1"},
               {"CNT", "", "cat_inventario", "1-1-01"}, {"CON", "01", "cat_inventario", "1-1-01"},
               {"CAJ", "", "fpa_codigo", "EF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.modulo) + "/" + c.cia);
    m().buscar_parametros(c.modulo, c.cia);
    ASSERT_EQ(m().qryUtility.RecordCount(), 1);
    EXPECT_EQ(m().qryUtility.FieldByName(c.columna).AsString(), c.valor);
  }
  m().buscar_parametros("FAC", "02");
  EXPECT_TRUE(m().qryUtility.IsEmpty());
}

TEST_F(ParamsTest, UnknownModuleCodeIsRefusedClearly) {
  for (const char* code : {"inv", "XYZ", ""}) {
    try {
      m().buscar_parametros(code, "");
      FAIL() << code;
    } catch (const db::DbError& e) {
      EXPECT_NE(std::string(e.what()).find("Modulo de parametros desconocido"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace balemo::coretest
