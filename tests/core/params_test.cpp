// System messages and module parameter rows.
#include <thread>

#include "core/parametros.h"
#include "core_fixture.h"

namespace balemo::coretest {
namespace {

// Exercises the system messages and the per-company parameter rows through two routes: the module
// object returned by m(), and the free LeerParametros readers, which need only a connection and a
// company code. Most tests write rows with raw SQL, call the code, then compare what it returns,
// or what the table now holds, with those literals. Company 01 starts with an inventory row from
// the fixture, so tests wanting an inventory row of their own use 02.
class ParamsTest : public CoreTest {};

// The lookup key is the upper-cased text, while the stored description keeps the caller's wording.
// Asking for "usuario no existe" therefore adds the code "USUARIO NO EXISTE".
TEST_F(ParamsTest, MissingMessageIsAddedWithItsDefaultWording) {
  EXPECT_EQ(m().mensajesistema("usuario no existe"), "usuario no existe");
  EXPECT_EQ(Q("select codigo || '|' || descripcion from mensaje_sistema"),
            "USUARIO NO EXISTE|usuario no existe");
  // Only the description changes, so the same request still finds the row by its code. The edited
  // wording must win over the caller's text, and the count of 1 shows that the second lookup added
  // nothing.
  Exec(conn(),
       "update mensaje_sistema set descripcion = 'El usuario no existe' where codigo = 'USUARIO NO EXISTE'");
  EXPECT_EQ(m().mensajesistema("usuario no existe"), "El usuario no existe");
  EXPECT_EQ(Q("select count(*) from mensaje_sistema"), "1");
}

// The failing select runs inside the open transaction and nothing is rolled back before the
// message is requested. The lookup must therefore return the wording, trailing blank included,
// without relying on that transaction being usable.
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
  // The transaction stays open after the first lookup, so the row it adds is still uncommitted
  // when the second session asks for the same message.
  m().dbConnection.StartTransaction();
  EXPECT_EQ(m().mensajesistema("cantidad > que existencia: "), "cantidad > que existencia: ");
  std::string shown;
  std::string error;
  // Exceptions are caught inside the thread because one escaping it would end the whole test
  // program. Nothing orders this lookup against the commit below, so either may come first and
  // both outcomes must pass.
  std::thread t([&] {
    try {
      shown = other->mensajesistema("cantidad > que existencia: ");
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  // Commit has to precede join: if the other session is waiting on the uncommitted row, joining
  // first would hang forever. The two strings are read only after join, when the thread can no
  // longer write them.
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
  // A blank company, "" or " ", means the session's company 01: INV with "" gives "P" from the
  // fixture's row, while INV with "02" gives "U". CNT and CON both lead to parametros_con.
  struct Case {
    const char *modulo, *cia, *columna, *valor;
  } cases[] = {{"INV", "", "par_costo_utilizado", "P"}, {"INV", "02", "par_costo_utilizado", "U"},
               {"FAC", "", "par_ind_backorder", "S"},   {"CXC", " ", "tdo_nc", "NC1"},
               {"CNT", "", "cat_inventario", "1-1-01"}, {"CON", "01", "cat_inventario", "1-1-01"},
               {"CAJ", "", "fpa_codigo", "EF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.modulo) + "/" + c.cia);
    m().buscar_parametros(c.modulo, c.cia);
    // Each call refills the shared qryUtility, so its row is checked before the next call. ASSERT
    // ends the test here rather than reading a field from a missing row.
    ASSERT_EQ(m().qryUtility.RecordCount(), 1);
    EXPECT_EQ(m().qryUtility.FieldByName(c.columna).AsString(), c.valor);
  }
  // Company 02 has no invoicing row, and the result stays empty instead of falling back to the row
  // of 01.
  m().buscar_parametros("FAC", "02");
  EXPECT_TRUE(m().qryUtility.IsEmpty());
}

// Each member of a reader's struct is checked against a value written only
// into its own column, so two columns read into each other's member show.
struct Member {
  // Refers to the string inside the reader's struct without copying it, so that struct must
  // outlive the check.
  const std::string& got;
  const char* want;
};

// The trace number is the zero-based position in the list: 3 in the inventory test points at
// par_puerto_salida_label. EXPECT lets the remaining members be checked after a mismatch.
void ExpectMembers(std::initializer_list<Member> members) {
  int i = 0;
  for (const auto& m : members) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(m.got, m.want);
  }
}

TEST_F(ParamsTest, InventoryReaderTakesEachColumnOfTheCompanysRow) {
  Exec(conn(),
       "insert into parametros_inv (cia_codigo, par_costo_utilizado, par_formato_compra, "
       "par_secuencia_articulos, par_aproximacion, par_puerto_salida_label, referencia_articulo_usado, "
       "par_tdo_entrada_fisico, par_tdo_salida_fisico, par_tdo_ajuste_costos, par_tdo_ajuste_precios, "
       "par_tdo_orden_compra, tdo_compra, tdo_devolucion_compra, tdo_incaute, tdo_entrega_voluntaria, "
       "tdo_entrada_transferencia, tdo_salida_transferencia) values ('02', 'U', 'avanzado', 'L', 5, 'S', "
       "'-US', 'EF', 'SF', 'AC', 'AP', 'OC', 'CO', 'DC', 'IN', 'EV', 'ET', 'ST')");
  const core::ParametrosInv p = core::LeerParametrosInv(conn(), "02");
  EXPECT_TRUE(p.found);
  // Numeric members are compared separately because Member holds only text.
  EXPECT_EQ(p.par_aproximacion, 5);
  ExpectMembers({{p.par_costo_utilizado, "U"},
                 {p.par_formato_compra, "avanzado"},
                 {p.par_secuencia_articulos, "L"},
                 {p.par_puerto_salida_label, "S"},
                 {p.referencia_articulo_usado, "-US"},
                 {p.par_tdo_entrada_fisico, "EF"},
                 {p.par_tdo_salida_fisico, "SF"},
                 {p.par_tdo_ajuste_costos, "AC"},
                 {p.par_tdo_ajuste_precios, "AP"},
                 {p.par_tdo_orden_compra, "OC"},
                 {p.tdo_compra, "CO"},
                 {p.tdo_devolucion_compra, "DC"},
                 {p.tdo_incaute, "IN"},
                 {p.tdo_entrega_voluntaria, "EV"},
                 {p.tdo_entrada_transferencia, "ET"},
                 {p.tdo_salida_transferencia, "ST"}});
  // The demo company keeps its own row.
  EXPECT_EQ(core::LeerParametrosInv(conn(), "01").par_costo_utilizado, "P");
}

TEST_F(ParamsTest, InvoicingReaderTakesEachColumnOfTheCompanysRow) {
  Exec(conn(),
       "insert into parametros_fac (cia_codigo, par_ind_tres_d, par_desglozar_unm, par_tdo_iniciales, "
       "par_controlar_existencia_pos, par_ind_backorder, par_tdo_codigo, par_cpa_codigo, par_clt_codigo, "
       "par_fpa_codigo, par_ven_codigo, tdo_recibo_devolucion) values ('01', 'S', 'D', 'INI', 'C', 'B', "
       "'FT', 'CP', 'CLT9', 'EF', 'V1', 'RD')");
  const core::ParametrosFac p = core::LeerParametrosFac(conn(), "01");
  EXPECT_TRUE(p.found);
  ExpectMembers({{p.par_ind_tres_d, "S"},
                 {p.par_desglozar_unm, "D"},
                 {p.par_tdo_iniciales, "INI"},
                 {p.par_controlar_existencia_pos, "C"},
                 {p.par_ind_backorder, "B"},
                 {p.par_tdo_codigo, "FT"},
                 {p.par_cpa_codigo, "CP"},
                 {p.par_clt_codigo, "CLT9"},
                 {p.par_fpa_codigo, "EF"},
                 {p.par_ven_codigo, "V1"},
                 {p.tdo_recibo_devolucion, "RD"}});
}

TEST_F(ParamsTest, ReceivablesReaderTakesEachColumnOfTheCompanysRow) {
  Exec(conn(),
       "insert into parametros_cxc (cia_codigo, par_cob_codigo, tdo_nc, tdo_nd, par_cargos_auto, par_cargos, "
       "par_cargos_gracia, cargo_acumulativo, cargo_base_ultimo_pago) "
       "values ('01', 'C7', 'NC1', 'ND1', 'S', 2.5, 10, 'A', 'U')");
  const core::ParametrosCxc p = core::LeerParametrosCxc(conn(), "01");
  EXPECT_TRUE(p.found);
  // The fraction matters: a reader that took the column as a whole number would lose the .5.
  EXPECT_DOUBLE_EQ(p.par_cargos, 2.5);
  EXPECT_EQ(p.par_cargos_gracia, 10);
  ExpectMembers({{p.par_cob_codigo, "C7"},
                 {p.tdo_nc, "NC1"},
                 {p.tdo_nd, "ND1"},
                 {p.par_cargos_auto, "S"},
                 {p.cargo_acumulativo, "A"},
                 {p.cargo_base_ultimo_pago, "U"}});
}

// A company without its row reads as blank texts and zero numbers, and a
// row with empty columns reads the same but is found.
TEST_F(ParamsTest, ReadersOfACompanyWithoutItsRowGiveBlanks) {
  const core::ParametrosInv inv = core::LeerParametrosInv(conn(), "99");
  EXPECT_FALSE(inv.found);
  // Joined texts equal "" only when every one of them is blank, so one comparison covers all
  // three.
  EXPECT_EQ(inv.par_costo_utilizado + inv.tdo_compra + inv.par_tdo_orden_compra, "");
  EXPECT_EQ(inv.par_aproximacion, 0);
  const core::ParametrosFac fac = core::LeerParametrosFac(conn(), "99");
  EXPECT_FALSE(fac.found);
  EXPECT_EQ(fac.par_ind_tres_d + fac.par_tdo_codigo + fac.par_fpa_codigo, "");
  const core::ParametrosCxc cxc = core::LeerParametrosCxc(conn(), "99");
  EXPECT_FALSE(cxc.found);
  EXPECT_EQ(cxc.tdo_nc + cxc.tdo_nd + cxc.par_cob_codigo, "");
  EXPECT_EQ(cxc.par_cargos, 0);
  EXPECT_EQ(cxc.par_cargos_gracia, 0);

  Exec(conn(), "insert into parametros_fac (cia_codigo) values ('99')");
  const core::ParametrosFac vacio = core::LeerParametrosFac(conn(), "99");
  EXPECT_TRUE(vacio.found);
  EXPECT_EQ(vacio.par_ind_tres_d + vacio.par_tdo_codigo, "");
}

// Module codes are case-sensitive, so "inv" is refused although "INV" works. An empty module code
// is refused too, unlike an empty company.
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
