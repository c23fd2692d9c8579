// Fiscal periods, journal entry numbers and the payables posting.
#include "core_fixture.h"

namespace balemo::coretest {
namespace {

// Sets up two periods for location 01: March 2024 in state A, which accepts dates, and February
// 2024 in state C, which does not. Only March has a row in periodo_fiscal_detalle, where its year
// is held.
class FiscalTest : public CoreTest {
 protected:
  FiscalTest() {
    Exec(conn(),
         "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, dpf_codigo, pfi_ano) values "
         "('01','10','3','2024');"
         "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo, dpf_codigo, dpf_estado,"
         "  dpf_fecha_inicio, dpf_fecha_fin) values ('01','01','10','3','A','2024-03-01','2024-03-31');"
         "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo, dpf_codigo, dpf_estado,"
         "  dpf_fecha_inicio, dpf_fecha_fin) values ('01','01','10','2','C','2024-02-01','2024-02-29');");
  }
};

TEST_F(FiscalTest, PeriodLookUpFillsTheSessionFields) {
  EXPECT_TRUE(m().getperiodofiscal("10", "3"));
  EXPECT_EQ(m().pfi_codigo + "/" + m().pfi_ano + "/" + m().dpf_codigo, "10/2024/3");
  // Joined into the SQL as text, this argument would match every row. Finding none shows that it
  // is compared as a single value.
  EXPECT_FALSE(m().getperiodofiscal("10", "4 or 1=1"));
  // A failed look-up empties the three session fields, so the period found before cannot be taken
  // for the current one.
  EXPECT_EQ(m().pfi_codigo + m().pfi_ano + m().dpf_codigo, "");
}

TEST_F(FiscalTest, DateMustFallInAnOpenPeriodOfTheLocation) {
  EXPECT_TRUE(m().FechaValidaContabilidad("01", "15/03/2024"));
  EXPECT_EQ(m().pfi_codigo + "/" + m().pfi_ano + "/" + m().dpf_codigo, "10/2024/3");
  // The last day of the period belongs to it.
  EXPECT_TRUE(m().FechaValidaContabilidad("01", "31/03/2024"));
  EXPECT_FALSE(m().FechaValidaContabilidad("01", "15/02/2024"));  // closed period
  EXPECT_EQ(m().pfi_codigo + m().pfi_ano + m().dpf_codigo, "");
  // Periods are opened per location, and location 02 has no row at all, so a date that is good for
  // 01 fails here.
  EXPECT_FALSE(m().FechaValidaContabilidad("02", "15/03/2024"));
}

TEST_F(FiscalTest, JournalNumbersSkipEntriesAlreadyThere) {
  EXPECT_EQ(m().GetNumeroEntradaDiario("01", "GN", false), 1);
  Exec(
      conn(),
      "insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo) values ('01','01','GN',2);"
      "insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo) values "
      "('01','01','GN',3);");
  // Number 1 was given above and entries 2 and 3 already exist, so the next free number is 4. The
  // stored counter must move to 4 as well, not just to 2.
  EXPECT_EQ(m().GetNumeroEntradaDiario("01", "GN", true), 4);
  EXPECT_EQ(Q("select cdl_secuencia from codigos_diario_localidad where cdi_codigo = 'GN'"), "4");
}

class PayablesTest : public CoreTest {
 protected:
  // The amounts are chosen to be followed by hand: two instalments of 100, and a payment of 130
  // that puts 95 plus a discount of 5 on the first and 30 on the second.
  PayablesTest() {
    Exec(
        conn(),
        "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01','S1','Ferreteria Uno');"
        "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito, tdo_afecta_caja)"
        "  values ('01','PG','PG','C','S');"
        "insert into parametros_fac (cia_codigo, par_fpa_codigo) values ('01','EF');"
        // Supplier invoice CO 15 with two instalments.
        "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
        "pag_codigo, sup_codigo,"
        "  cxp_monto_original, cxp_balance, cxp_estado) values ('01','01','CO',15,1,'1','S1',100,100,'A');"
        "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
        "pag_codigo, sup_codigo,"
        "  cxp_monto_original, cxp_balance, cxp_estado) values ('01','01','CO',15,2,'2','S1',100,100,'A');"
        // Payment PG 7 of 130 paid from cash box C1, applied to both instalments.
        "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, sup_codigo,"
        "  cxp_monto_original, cxp_balance, cxp_estado, caj_codigo, caj_turno) values "
        "('01','01','PG',7,1,'S1',130,0,'P','C1','1');"
        "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, dcp_item, "
        "tdo_codigo_referencia,"
        "  cxp_codigo_referencia, pag_codigo_referencia, dcp_monto, dcp_monto_descuento) values "
        "('01','01','PG',7,1,'CO',15,'1',95,5);"
        "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, dcp_item, "
        "tdo_codigo_referencia,"
        "  cxp_codigo_referencia, pag_codigo_referencia, dcp_monto, dcp_monto_descuento) values "
        "('01','01','PG',7,2,'CO',15,'2',30,0);");
  }
};

TEST_F(PayablesTest, PaymentReducesTheInstalmentsAndEntersTheCashBox) {
  // The caller opens and ends the transaction around the posting, here with a commit and in the
  // refusal test with a rollback.
  m().dbConnection.StartTransaction();
  EXPECT_TRUE(m().actualizar_cxp("01", "PG", "7"));
  m().dbConnection.Commit();
  // Compared as numbers because the engines may write the same amount differently as text. The
  // discount counts as paid: 100 - 95 - 5 = 0.
  EXPECT_DOUBLE_EQ(
      std::stod(Q("select cxp_balance from transacciones_cxp where tdo_codigo = 'CO' and pag_codigo = '1'")),
      0);
  // 100 - 30 = 70, so this instalment remains partly owed.
  EXPECT_DOUBLE_EQ(
      std::stod(Q("select cxp_balance from transacciones_cxp where tdo_codigo = 'CO' and pag_codigo = '2'")),
      70);
  EXPECT_EQ(Q("select cxp_estado from transacciones_cxp where tdo_codigo = 'PG'"), "A");
  EXPECT_EQ(Q("select count(*) from transacciones_cxp_detalle where dcp_estado = 'A'"), "2");
  EXPECT_DOUBLE_EQ(std::stod(Q("select trs_monto from cuadre_caja_detalle")), 130);
  // The cash row gathers values from several places: box and shift from the payment, EF from
  // parametros_fac, the user from the session and the name from suplidores.
  EXPECT_EQ(Q("select caj_codigo || '|' || usr_codigo || '|' || fpa_codigo || '|' || ccd_estado ||"
              " '|' || ccd_turno || '|' || cliente_suplidor_beneficiario || '|' || mon_codigo from "
              "cuadre_caja_detalle"),
            "C1|DEMO|EF|A|1|Ferreteria Uno|DOP");
}

TEST_F(PayablesTest, RefusalsRollTheWholePostingBack) {
  // The setups add up, since the rollback does not undo them, and so their order matters. The
  // second case still has the amount of 200, yet the missing invoice is reported; the third still
  // has both faults, yet the cash box row is reported first. Adding or moving a case can change
  // which message comes out.
  struct Case {
    const char* setup;
    const char* mensaje;
  } cases[] = {
      {"update transacciones_cxp_detalle set dcp_monto = 200 where dcp_item = 2", "Monto mayor al balance"},
      {"update transacciones_cxp_detalle set cxp_codigo_referencia = 99 where dcp_item = 2",
       "factura no existe"},
      {"insert into cuadre_caja_detalle (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero, "
       "ccd_item)"
       " values ('01','01','C1','PG',7,1)",
       "trs ya existe en la caja"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mensaje);
    // Committed on the other connection before the posting starts, so the module sees the change
    // and its rollback leaves it in place.
    Exec(conn(), "begin; " + std::string(c.setup) + "; commit;");
    m().dbConnection.StartTransaction();
    EXPECT_THROW(m().actualizar_cxp("01", "PG", "7"), core::EAbort);
    m().dbConnection.Rollback();
    // The exception only stops the work; the reason is left in gsMensage, a field in memory that
    // the rollback does not touch.
    EXPECT_EQ(m().gsMensage, c.mensaje);
    // The first detail line is valid by itself in the first two cases, so a total still at 100 +
    // 100 shows that no part of the posting remained.
    EXPECT_DOUBLE_EQ(std::stod(Q("select sum(cxp_balance) from transacciones_cxp where tdo_codigo = 'CO'")),
                     200);
    // The one row in state P is the payment, which can therefore be posted again once its cause of
    // refusal is gone.
    EXPECT_EQ(Q("select count(*) from transacciones_cxp where cxp_estado = 'P'"), "1");
  }
  // There is no payment 8. It ends in the same exception, with its own message replacing the one
  // from the last case.
  EXPECT_THROW(m().actualizar_cxp("01", "PG", "8"), core::EAbort);
  EXPECT_EQ(m().gsMensage, "transasaccion no encontrada");
}

}  // namespace
}  // namespace balemo::coretest
