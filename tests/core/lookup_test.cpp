// Look-up services: the row they find, the row they leave, what they write.
#include <tuple>

#include "core_fixture.h"

namespace balemo::coretest {
namespace {

// Seeds a few rows, calls a look-up of the main module, and checks both the value returned and the
// row its query is left on, which callers go on to read. The tests also cover what a miss gives,
// which company or location a blank argument stands for, and which inputs are refused with an
// exception. Two further fixtures seed customer classes with instalments, and supplier invoices.
// Several look-ups share a query such as qryUtility, so its fields must be read before the next
// call.
class LookupTest : public CoreTest {};

TEST_F(LookupTest, BuscarStrFindsSharedUnitsAndCompanyRows) {
  Exec(conn(),
       "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('KG','Kilogramo');"
       "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_cedula) values ('01','V''1','Ana "
       "Perez','001');"
       "insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values ('02','V2','Otra Cia');");
  m().gs_cia_codigo = "07";  // units belong to no company
  // Found by "kg" although stored as KG, so the code is compared without case.
  EXPECT_EQ(m().buscarSTR("unidades_medidas", "unm_codigo", "kg", "unm_descripcion", ""), "Kilogramo");
  m().gs_cia_codigo = "01";
  // The two columns come back joined by a space, and the quote in the code is matched as data.
  EXPECT_EQ(m().buscarSTR("vendedores", "ven_codigo", "V'1", "ven_nombre", "ven_cedula"), "Ana Perez 001");
  EXPECT_EQ(m().qryUtility1.FieldByName("ven_cedula").AsString(), "001");
  // V2 exists in company 02 alone; with 01 current it counts as not found and gives an empty
  // string.
  EXPECT_EQ(m().buscarSTR("vendedores", "ven_codigo", "V2", "ven_nombre", ""), "");
  // The table name becomes part of the SQL text, so anything but a plain name is refused.
  EXPECT_THROW(m().buscarSTR("vendedores v; delete from usuarios", "ven_codigo", "V2", "ven_nombre", ""),
               db::DbError);
}

TEST_F(LookupTest, BuscarStrKeepsToItsBoundPairsAndBlankValueStopsSilently) {
  Exec(conn(),
       "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_estado) values ('01','V1','Ana','I'),"
       "('01','V2','O''Neil','A')");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* codigo;
    Pairs iguales;
    const char* expected;
  } cases[] = {
      {"V1", {}, "Ana"},
      {"V1", {{"ven_estado", "A"}}, ""},
      {"V1", {{"ven_estado", "I"}}, "Ana"},
      {"V2", {{"ven_estado", "A"}, {"ven_nombre", "O'Neil"}}, "O'Neil"},
      {"V2", {{"ven_nombre", "O' or ''='"}}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m().buscarSTR("vendedores", "ven_codigo", c.codigo, "ven_nombre", "", c.iguales), c.expected);
  // A value of blanks counts as no value: the look-up aborts instead of returning an empty string,
  // even when pairs are given.
  EXPECT_THROW(m().buscarSTR("vendedores", "ven_codigo", "  ", "ven_nombre", "", {{"ven_estado", "A"}}),
               core::EAbort);
  // A column of a pair is code: one that is no name is refused, never run.
  EXPECT_THROW(
      m().buscarSTR("vendedores", "ven_codigo", "V1", "ven_nombre", "", {{"1 = 1 or ven_estado", "A"}}),
      db::DbError);
}

TEST_F(LookupTest, DescriptionLookupsLeaveTheirRow) {
  Exec(
      conn(),
      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_precio) values "
      "('01','01','A1','Clavo',10);"
      "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01','C1',' Juan "
      "','Perez  ');"
      "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values "
      "('02','30','Treinta dias',30);"
      "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, cat_codigo) values "
      "('01','AJE','Ajuste','1-1');"
      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values "
      "('01','1-1','Caja','D');"
      "insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion) values ('01','GN','General  ');");
  EXPECT_EQ(m().b_articulo("A1"), "Clavo");
  // The query stays on the article found, so its price can be read without a second look-up.
  EXPECT_DOUBLE_EQ(m().qryArticulo.FieldByName("art_precio").AsFloat(), 10);
  EXPECT_EQ(m().b_articulo("ZZ"), "");
  // The names are stored with stray blanks on both sides; each is trimmed before they are joined
  // by one.
  EXPECT_EQ(m().b_cliente("C1"), "Juan Perez");
  // The second argument names the company. These terms belong to 02, so the blank argument below
  // does not find them.
  EXPECT_EQ(m().b_condicionpago("30", "02"), "Treinta dias");
  EXPECT_EQ(m().qryCondiciones_pago.FieldByName("cpa_dias").AsInteger(), 30);
  EXPECT_EQ(m().b_condicionpago("30", ""), "");
  // A second argument of blanks does not narrow the search.
  EXPECT_EQ(m().b_Documento_s("AJE", " "), "Ajuste");
  EXPECT_EQ(m().qrytipos_documentos.FieldByName("cat_codigo").AsString(), "1-1");
  EXPECT_EQ(m().bCuentaContable("1-1"), "Caja");
  EXPECT_EQ(m().qryCuenta.FieldByName("cat_tipo").AsString(), "D");
  EXPECT_EQ(m().b_codigo_diario("GN", false), "General");
  EXPECT_EQ(m().getDivision("01"), "División Principal");
  // A miss gives a notice and not an empty string, so a caller can't detect it by testing for
  // empty.
  EXPECT_EQ(m().getDivision("99"), "DIVISION NO EXISTE!!!");
  EXPECT_EQ(m().b_localidad("01", true), "Oficina Principal");
  EXPECT_FALSE(m().gbStop);
  EXPECT_EQ(m().b_localidad("99", true), "");
  // With true as second argument a miss raises gbStop. With false the same miss clears it again,
  // so the flag tells about the latest call and must be read before another one.
  EXPECT_TRUE(m().gbStop);
  EXPECT_EQ(m().b_localidad("99", false), "");
  EXPECT_FALSE(m().gbStop);
}

TEST_F(LookupTest, DocumentTypeListsKeepOnlyActiveTypes) {
  Exec(conn(),
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_estado) values "
       "('01','CO1','Compra','CO','A');"
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_estado) values "
       "('01','CO2','Compra vieja','CO','I');"
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_estado) values "
       "('01','AJ1','Ajuste','AJ','A');");
  // Two conditions work together here: the type leaves out AJ1 and the status leaves out CO2. The
  // text shown is the description followed by the code in brackets.
  m().OpenTiposDocumentos({.tipo = "CO"});
  ASSERT_EQ(m().qryTiposDocumentos.RecordCount(), 1);
  EXPECT_EQ(m().qryTiposDocumentos.FieldByName("descripcion").AsString(), "Compra (CO1)");
  // With no type given, the active CO1 and AJ1 are listed and the inactive CO2 still is not.
  m().OpenTiposDocumentos();
  EXPECT_EQ(m().qryTiposDocumentos.RecordCount(), 2);
}

TEST_F(LookupTest, OpenqueryReopensForTheCompanyAndLocation) {
  Exec(conn(),
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01','L1','Ferreteria');"
       "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values "
       "('01','L1','S1','Clavos');"
       "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values "
       "('01','L2','S2','Otros');"
       "insert into caja (cia_codigo, loc_codigo, caj_codigo) values ('01','01','C1');"
       "insert into caja (cia_codigo, loc_codigo, caj_codigo) values ('01','02','C2');");
  // The sublines query takes its line from this module field, so it has to be set before the query
  // is reopened. With L1, only S1 is left of the two sublines.
  m().gs_lin_codigo = "L1";
  m().Openquery(m().qrysublineas);
  ASSERT_EQ(m().qrysublineas.RecordCount(), 1);
  EXPECT_EQ(m().qrysublineas.FieldByName("sbl_descripcion_codigo").AsString(), "Clavos [S1]");
  // The second argument is the location and the third the company; a blank one leaves the
  // session's value. Location 02 has the single cash register C2.
  m().Openquery(m().qrycajas_localidad, "02", "");
  ASSERT_EQ(m().qrycajas_localidad.RecordCount(), 1);
  EXPECT_EQ(m().qrycajas_localidad.FieldByName("caj_codigo").AsString(), "C2");
  // Company 02 has no lines. The query must open empty and not keep rows of company 01.
  m().Openquery(m().qrylineas, "", "02");
  EXPECT_TRUE(m().qrylineas.IsEmpty());
}

TEST_F(LookupTest, ExchangeRateOnAndBetweenDates) {
  Exec(conn(),
       "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa) values "
       "('USD','DOP','2024-01-01',58);"
       "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa) values "
       "('USD','DOP','2024-02-01',59);"
       "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa) values "
       "('USD','DOP','2024-03-01',60);");
  // A date between two rates takes the earlier one: 15 January falls after the 58 of 1 January and
  // before the 59 of 1 February.
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("USD", "DOP", "15/01/2024"), 58);
  // Dates are read day first, so this is 1 February, and a rate counts from its own day. Read
  // month first it would be 2 January and give 58.
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("USD", "DOP", "01/02/2024"), 59);
  EXPECT_EQ(m().qryUtility.FieldByName("mon_tasa").AsFloat(), 59);  // left on the rate used
  // Before the first recorded rate, and for a pair without any, the result is 1, which leaves an
  // amount unchanged. A caller can't tell that from a real rate of 1.
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("USD", "DOP", "31/12/2023"), 1);
  // Only the opposite pair recorded: the latest rate on or before the date, inverted.
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("DOP", "USD", "20/02/2024"), 1.0 / 59);
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("EUR", "DOP", "20/02/2024"), 1);
  EXPECT_DOUBLE_EQ(m().b_moneda_tasa("USD", "DOP", ""), 60);  // today
  // An impossible date raises an error and does not fall back to today or to a rate of 1.
  EXPECT_THROW(m().b_moneda_tasa("USD", "DOP", "32/01/2024"), db::ConversionError);
}

TEST_F(LookupTest, TaxpayerLookUpIgnoresDashes) {
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('101000001','FERRETERIA DEMO SRL')");
  // Points the module's second connection at this test's own database; it has to be configured
  // before it connects.
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  // Without its dashes the number is 101000001, the form in which the table stores it.
  EXPECT_TRUE(m().GetRNCDGII("1-01-00000-1"));
  EXPECT_EQ(m().qryrncdgii.FieldByName("descripcion").AsString(), "FERRETERIA DEMO SRL");
  EXPECT_FALSE(m().GetRNCDGII("999"));
}

TEST_F(LookupTest, ExternalDataFallsBackToTheSession) {
  EXPECT_NO_THROW(m().GetDatosExternos("01", "01"));
  // The location has no external codes yet, so the session's company and location stand in, and
  // the external customer stays blank.
  EXPECT_EQ(m().gsCiaExterna + "/" + m().gsLocExterna + "/" + m().gsCltExterno, "01/01/");
  Exec(conn(),
       "update localidades set cia_codigo_externa = '05', loc_codigo_externa = '09', clt_codigo_externo = "
       "'C9'");
  m().GetDatosExternos("01", "01");
  EXPECT_EQ(m().gsCiaExterna + "/" + m().gsLocExterna + "/" + m().gsCltExterno, "05/09/C9");
  m().GetDatosExternos("01", "77");  // no such location
  // The codes 05, 09 and C9 of the call before must not linger. The result ends in location 01 and
  // not in the 77 asked for, so the fallback is the session's location, not the argument.
  EXPECT_EQ(m().gsCiaExterna + "/" + m().gsLocExterna + "/" + m().gsCltExterno, "01/01/");
}

// Seeds the classes by range of average days late, from A, up to 5, to D, 61 to 90. Class N covers
// 0 to 0 and so overlaps A, whose range begins at -9999. Both customers start in N, so a change of
// class shows in their row. FAC is a debit type and NC a credit type.
class CustomerClassTest : public CoreTest {
 protected:
  CustomerClassTest() {
    Exec(conn(),
         "insert into clasificacion_cliente values ('01','N','Nuevo',0,0,'S','A');"
         "insert into clasificacion_cliente values ('01','A','Cliente A',-9999,5,'N','A');"
         "insert into clasificacion_cliente values ('01','B','Cliente B',6,30,'N','A');"
         "insert into clasificacion_cliente values ('01','C','Cliente C',31,60,'N','A');"
         "insert into clasificacion_cliente values ('01','D','Cliente D',61,90,'N','A');"
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) values "
         "('01','FAC','FT','D');"
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) values "
         "('01','NC','NC','C');"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, ccl_codigo) values "
         "('01','C1','Juan','N');"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, ccl_codigo) values "
         "('01','C2','Ana','N');");
  }
  // Adds one instalment of document 1 of the given type. The defaults, status A and no balance,
  // let the delay tests leave out the balance, while the balance tests pass 0 days.
  void Instalment(const std::string& clt, const std::string& tdo, int item, int dias,
                  const std::string& estado = "A", double balance = 0) {
    Exec(
        conn(),
        "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo,"
        " cxc_dia_atrazo_pago, cxc_estado, cxc_balance) values ('01','01','" +
            tdo + "',1," + std::to_string(item) + ",'" + clt + "'," + std::to_string(dias) + ",'" + estado +
            "'," + std::to_string(balance) + ")");
  }
};

TEST_F(CustomerClassTest, AverageDelayOfPaidInvoicesDecidesTheClass) {
  Instalment("C1", "FAC", 1, 45);
  Instalment("C1", "FAC", 2, 46);
  Instalment("C1", "FAC", 3, 0);                 // on time: not counted
  Instalment("C1", "NC", 4, 300);                // not an invoice
  Instalment("C1", "FAC", 5, 300, "P");          // not posted
  EXPECT_EQ(m().getDiasPromedioPago("C1"), 46);  // 45.5 rounds up
  // 46 lies between 31 and 60, hence class C. Counting the instalment paid on time would give 91 /
  // 3, about 30, and class B.
  EXPECT_EQ(m().getClaseCliente("C1"), "C");
  // The call also stores the class in the customer's row; it is not a plain read.
  EXPECT_EQ(Q("select ccl_codigo from clientes where clt_codigo = 'C1'"), "C");
}

TEST_F(CustomerClassTest, NoDelaysMeansClassANotTheNewCustomersClass) {
  EXPECT_EQ(m().getDiasPromedioPago("C2"), 0);
  // An average of 0 fits both N and A, and the answer must be A: a customer without delays moves
  // out of the new customers' class.
  EXPECT_EQ(m().getClaseCliente("C2"), "A");
  EXPECT_EQ(Q("select ccl_codigo from clientes where clt_codigo = 'C2'"), "A");
}

TEST_F(CustomerClassTest, BalanceIgnoresInstalmentsOfLessThanOnePeso) {
  Instalment("C1", "FAC", 1, 0, "A", 100);
  Instalment("C1", "FAC", 2, 0, "A", 0.99);
  Instalment("C1", "FAC", 3, 0, "A", 50.5);
  Instalment("C1", "NC", 4, 0, "A", 70);
  // 100 + 50.5 makes 150.5: the 0.99 is left out as under one peso, and the credit note's 70 is
  // neither added nor taken off.
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C1", "", "", "", "", ""), 150.5);
  // Location, document type and number narrow the sum. All the instalments belong to document 1,
  // so the result is the same here, while number 2 below finds none and gives 0.
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C1", "", "01", "FAC", "1", ""), 150.5);
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C1", "", "", "", "2", ""), 0);
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C2", "", "", "", "", ""), 0);
  // The number is converted before it is used, so text that is no number raises an error instead
  // of reaching the query.
  EXPECT_THROW(m().getBalanceCliente("C1", "", "", "", "1 or 1=1", ""), db::ConversionError);
}

// What a customer owes by a payment agreement (a type of class 'AC') is his
// balance as an invoice's is; a credit type of that class is not owed.
TEST_F(CustomerClassTest, BalanceCountsTheInstalmentsOfAPaymentAgreement) {
  Exec(conn(),
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) values "
       "('01','AC','AC','D');"
       "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) values "
       "('01','AX','AC','C');");
  const std::tuple<const char*, int, double> cuotas[] = {
      {"FAC", 1, 100}, {"AC", 1, 4090}, {"AC", 2, 4091}, {"AX", 1, 300}, {"NC", 1, 70}};
  // All five belong to customer C1, so which of them count depends on the document type alone.
  for (const auto& [tdo, item, balance] : cuotas) Instalment("C1", tdo, item, 0, "A", balance);
  // 100 + 4090 + 4091 makes 8281. The 300 of AX and the 70 of NC are credits and stay out.
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C1", "", "", "", "", ""), 8281);
  // Asking for AC alone drops the invoice's 100 and leaves the two instalments of the agreement,
  // 8181.
  EXPECT_DOUBLE_EQ(m().getBalanceCliente("C1", "", "", "AC", "", ""), 8181);
}

TEST_F(LookupTest, PayablesBalanceOfOneDocument) {
  Exec(conn(),
       "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, pag_codigo, "
       "sup_codigo, cxp_balance)"
       " values ('01','01','CO',15,1,'1','S1',100);"
       "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, pag_codigo, "
       "sup_codigo, cxp_balance)"
       " values ('01','01','CO',15,2,'2','S1',40);");
  // A blank supplier and a blank last argument add up the whole document, 100 + 40. The next call
  // picks its second instalment, and an unknown supplier gives 0, not an error.
  EXPECT_DOUBLE_EQ(m().getBalanceCXP("", "01", "CO", "15", ""), 140);
  EXPECT_DOUBLE_EQ(m().getBalanceCXP("S1", "01", "CO", "15", "2"), 40);
  EXPECT_DOUBLE_EQ(m().getBalanceCXP("S9", "01", "CO", "15", ""), 0);
}

// Supplier S1 has a posted purchase, 15, an annulled one, 16, and an invoice entered straight in
// payables, 30. S2 has purchase 17 with a blank reference. Together they let each case match by
// one route only.
class SupplierInvoiceTest : public CoreTest {
 protected:
  SupplierInvoiceTest() {
    Exec(conn(),
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo) values ('01','CO','CO');"
         "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo, "
         "tri_referencia, tri_ncf, tri_estado)"
         " values ('01','01','CO',15,'S1','F-100','B0100000007','P');"
         "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo, "
         "tri_referencia, tri_ncf, tri_estado)"
         " values ('01','01','CO',16,'S1','F-200','','R');"
         "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo, "
         "tri_referencia, tri_ncf, tri_estado)"
         " values ('01','01','CO',17,'S2','','B0100000009','A');"
         "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
         "sup_codigo, cxp_referencia, cxp_ncf, cxp_estado)"
         " values ('01','01','FP',30,1,'S1','F-300','B0100000010','A');");
  }
};

TEST_F(SupplierInvoiceTest, DuplicateInvoicesByReferenceOrFiscalNumber) {
  // The number is that of the document being edited, which must not count as its own duplicate; 0
  // stands for a new one and leaves nothing out.
  struct Case {
    const char *sup, *factura, *ncf;
    int numero;
    bool existe;
  } cases[] = {
      {"S1", "F-100", "", 0, true},             // same reference
      {"S1", "f-100", "", 0, true},             // codes compare without case
      {"S1", "F-100", "", 15, false},           // editing purchase 15 itself
      {"S1", "F-999", "B0100000007", 0, true},  // same fiscal number
      {"S1", "F-200", "", 0, false},            // annulled purchase
      {"S2", "F-100", "", 0, false},            // another supplier
      {"S1", "F-300", "", 0, true},             // already in payables
      {"S1", "", "", 0, false},                 // nothing to compare
      // A blank reference compares the fiscal number only: supplier S2's
      // purchase 17 has a blank reference too, but another number.
      {"S2", "", "B0100000001", 0, false},
      {"S2", "", "B0100000009", 0, true},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, as the cases carry no title of their own.
    SCOPED_TRACE(std::string(c.sup) + "/" + c.factura + "/" + c.ncf + "/" + std::to_string(c.numero));
    EXPECT_EQ(m().FTSupExiste(c.sup, "CO", c.factura, c.numero, c.ncf), c.existe);
  }
  // Repeated because the last case left qryUtility on another search. On a hit the query holds the
  // number of the document already entered, here 15, for the caller to show.
  ASSERT_TRUE(m().FTSupExiste("S1", "CO", "F-100", 0, ""));
  EXPECT_EQ(m().qryUtility.FieldByName("numerotrs").AsInteger(), 15);
}

}  // namespace
}  // namespace balemo::coretest
