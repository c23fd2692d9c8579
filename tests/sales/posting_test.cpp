// Posting an invoice: the stock exit and its inventory document, the
// projects and credit request it closes, the company it posts into, and the
// refusals that leave the invoice pending with nothing written.
#include "sales/invoiceposting.h"
#include "sales/sales_fixture.h"

namespace balemo::salestest {
namespace {

// Each test writes invoices and the setup rows they need, posts them, and reads the tables back
// with SQL. In the tests that write one invoice per case, the cases share a database, so a counter
// gives each pass its own invoice number, and state that an earlier pass changed is put back where
// a later one depends on it. The two helpers find the exit document by the invoice's own type and
// number, which the posting gives to it, and look at type FS alone.
class InvoicePostingTest : public SalesTest {
 protected:
  // Gives the state of the exit document. The case table expects an empty string where the posting
  // writes no document, so a missing header and an active one are told apart by this one value.
  std::string InvHeader(int fac) {
    return Q("select tri_estado from transacciones_inv where tdo_codigo = 'FS' and tri_codigo = " +
             std::to_string(fac));
  }
  // Counts active lines alone, as text, because Q returns strings. A document without lines gives
  // "0", the same as no document at all, so InvHeader has to be checked beside it.
  std::string InvLines(int fac) {
    return Q(
        "select count(*) from transacciones_inv_detalle where tdo_codigo = 'FS' and dti_estado = 'A' "
        "and tri_codigo = " +
        std::to_string(fac));
  }
};

// Stock starts at 100 in each case. Two boxes take 24 units of A, leaving 76. Two of K take its
// components, 4 of A, 2 of B and 6 of C, yet count as one document line. A line marked with
// despachoConduce "S" moves nothing while its neighbour does. An invoice of services still gets a
// header, but one that refers to order 17 gets none.
TEST_F(InvoicePostingTest, StockLeavesPerLineAsTheLineAndItsReferenceSay) {
  // More lines than one statement writes: 17 each of A, B and C.
  std::vector<InvoiceLine> many;
  // The remainder of i by 3 picks A, B, C in turn, so 51 lines of one unit take 17 from each
  // article and leave 83.
  for (int i = 0; i < 51; ++i) many.push_back({.art = std::string(1, "ABC"[i % 3]), .cantidad = 1});
  struct Case {
    const char* name;
    std::vector<InvoiceLine> lines;
    std::string tdoRef, facRef;
    double a, b, c;          // stock left
    const char* header;      // tri_estado of the exit document ("" none)
    const char* movedLines;  // its lines
  } cases[] = {
      {"services only", {{.art = "S", .cantidad = 3}}, "", "", 100, 100, 100, "A", "0"},
      {"delivery note line",
       {{.art = "A", .cantidad = 2, .despachoConduce = "S"}, {.art = "B", .cantidad = 3}},
       "",
       "",
       100,
       97,
       100,
       "A",
       "1"},
      {"sold by the box", {{.art = "A", .unm = "CAJA", .cantidad = 2}}, "", "", 76, 100, 100, "A", "1"},
      {"assembled of three", {{.art = "K", .cantidad = 2}}, "", "", 96, 98, 94, "A", "1"},
      {"made from a dispatched order", {{.art = "A", .cantidad = 4}}, "PE", "17", 100, 100, 100, "", "0"},
      {"reference number zero", {{.art = "A", .cantidad = 4}}, "PE", " 0", 96, 100, 100, "A", "1"},
      {"fifty-one lines", many, "", "", 83, 83, 83, "A", "51"},
  };
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The invoice number equals the position of the case in the table. The checks after the loop
    // read document 3, the box case, so a case inserted before it means changing that number.
    ++fac;
    // Invoices of earlier passes stay posted, so the stock is refilled before each one; otherwise
    // the expected figures would depend on the order of the cases.
    Exec(conn(), "update articulos_almacen set ara_existencia = 100");
    // The reference is a type and a number together. With "PE" and " 0" the goods still leave,
    // since a number that is zero once the blank is ignored counts as no reference.
    Invoice f{.key = {.tdo = "FS", .fac = fac}, .tdoReferencia = c.tdoRef, .facReferencia = c.facRef};
    f.lines = c.lines;
    WriteInvoice(conn(), f);
    const auto out = Post("FS", fac);
    ASSERT_TRUE(out.done) << out.messages.front();
    // The whole list is compared, so an extra warning beside the closing message would fail the
    // case too.
    EXPECT_EQ(out.messages, std::vector<std::string>{"proceso terminado"});
    EXPECT_DOUBLE_EQ(Stock("A"), c.a);
    EXPECT_DOUBLE_EQ(Stock("B"), c.b);
    EXPECT_DOUBLE_EQ(Stock("C"), c.c);
    EXPECT_EQ(InvHeader(fac), c.header);
    EXPECT_EQ(InvLines(fac), c.movedLines);
    EXPECT_EQ(Estado("FS", fac), "A");
  }
  // The box line went out in the article's base unit.
  EXPECT_EQ(Q("select unm_codigo from transacciones_inv_detalle where tri_codigo = 3"), "UND");
  // Two boxes of 12 units make 24; the quantity is converted together with the unit.
  EXPECT_DOUBLE_EQ(N("select dti_cantidad from transacciones_inv_detalle where tri_codigo = 3"), 24);
}

// The bad line comes second in the unit cases, after a good line of A, so a posting that moved
// stock line by line and then stopped would show in the stock of A. A missing conversion, one with
// a null factor and one with a negative factor end in the same message. The stock control case
// asks for 101 against 100, one unit over the limit.
TEST_F(InvoicePostingTest, RefusalsLeaveTheInvoicePendingAndNothingWritten) {
  struct Case {
    const char* name;
    std::vector<InvoiceLine> lines;
    // Project codes, one to a line. In the case with letters the first code, 12, is a valid one,
    // and the message names just the entry that was refused.
    std::string orden;
    std::string setup;  // SQL run before posting
    const char* message;
    // The default lets the cases without a credit request leave out this last member.
    std::string solicitud = "";  // the credit request named on the invoice
  } cases[] = {
      {"no conversion of the unit",
       {{.art = "A", .cantidad = 1}, {.art = "B", .unm = "DOC", .cantidad = 1}},
       "",
       "",
       "proceso cancelado: error en unm"},
      {"no collector",
       {{.art = "A", .cantidad = 1}},
       "",
       "update parametros_cxc set par_cob_codigo = '  ';",
       "proceso cancelado: cobrador no encontrado"},
      {"a project code with letters",
       {{.art = "A", .cantidad = 1}},
       "12\n12 or 1=1",
       "",
       "proceso cancelado: codigo de proyecto no valido: 12 or 1=1"},
      {"stock control at the point of sale",
       {{.art = "A", .cantidad = 101}},
       "",
       "update parametros_fac set par_controlar_existencia_pos = 'S';",
       "proceso cancelado: cantidad > que existencia: A"},
      {"a conversion without a factor",
       {{.art = "A", .cantidad = 1}, {.art = "B", .unm = "BULTO", .cantidad = 1}},
       "",
       "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
       "values ('BULTO', 'UND', null);",
       "proceso cancelado: error en unm"},
      {"a conversion of a negative factor",
       {{.art = "A", .cantidad = 1}, {.art = "B", .unm = "ROTA", .cantidad = 1}},
       "",
       "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
       "values ('ROTA', 'UND', -12);",
       "proceso cancelado: error en unm"},
      {"a declined credit request",
       {{.art = "A", .cantidad = 1}},
       "",
       "insert into solicitud_credito (cia_codigo, clt_codigo, clt_estado) values ('01', '77', 'N');",
       "proceso cancelado: La solicitud de crédito 77 fue declinada.",
       "77"},
      {"a credit request that does not exist",
       {{.art = "A", .cantidad = 1}},
       "",
       "",
       "proceso cancelado: La solicitud de crédito 78 no existe.",
       "78"},
  };
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++fac;
    // The code is the pass number followed by a 2, so the passes insert 12, 22, 32 and so on
    // without a clash. Project 12 stays from the first pass, so the third has a real project that
    // a half-processed list would have closed.
    Exec(conn(), "insert into projecto (codigo_compania, codigo_proyecto) values ('01', " +
                     std::to_string(fac) + "2);");
    Invoice f{.key = {.tdo = "FS", .fac = fac}, .orden = c.orden, .solicitud = c.solicitud};
    f.lines = c.lines;
    WriteInvoice(conn(), f);
    // The setup runs once the invoice is written and just before the posting, so the posting is
    // the first to meet the altered parameters.
    if (!c.setup.empty()) Exec(conn(), c.setup);
    const auto out = Post("FS", fac);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Estado("FS", fac), "P");
    EXPECT_DOUBLE_EQ(Stock("A"), 100);
    // This count and the ones below cover whole tables, not one invoice. That works because no
    // pass in this test posts anything; a successful case added to the table would break them for
    // the passes after it.
    EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "0");
    EXPECT_EQ(Q("select count(*) from projecto where codigo_status_projecto = 4"), "0");
    EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where clt_codigo = 'CL1'"), 0);
    // The declined request stays in the table with state N, so the check is that none was
    // approved, not that none exists.
    EXPECT_EQ(Q("select count(*) from solicitud_credito where clt_estado = 'A'"), "0");
    // Undoes the two parameter changes, so that the missing collector and the stock control do not
    // reach later cases. The conversions and the declined request can stay, because no other case
    // uses those units or that number.
    Exec(conn(),
         "update parametros_cxc set par_cob_codigo = 'C01'; "
         "update parametros_fac set par_controlar_existencia_pos = 'N';");
  }
}

// The three listed projects close although 12 starts in state 2 and the others in state 1; 14 is
// open too but not listed, so it shows that the list decides.
TEST_F(InvoicePostingTest, ClosesTheListedProjectsAndApprovesTheCreditRequest) {
  Exec(conn(), R"sql(
insert into projecto (codigo_compania, codigo_proyecto, codigo_status_projecto) values
 ('01', 11, 1), ('01', 12, 2), ('01', 13, 1), ('01', 14, 1);
insert into projecto_fase (codigo_compania, codigo_localidad, codigo_projecto, codigo_fase, codigo_status_fase,
  fecha_fin) values
 ('01', '01', 11, 1, 1, null), ('01', '01', 11, 2, 4, '2025-12-31'), ('01', '02', 12, 1, 1, null),
 ('01', '01', 13, 1, 2, null), ('01', '01', 14, 1, 1, null);
insert into solicitud_credito (cia_codigo, clt_codigo, clt_estado) values ('01', '0042', 'P'), ('01', '42', 'P');
)sql");
  Invoice f = Simple("FS", 5, {"A"});
  // The list holds an empty line, blanks around 12 and a carriage return, and still yields exactly
  // 11, 12 and 13.
  f.orden = "11\n\n 12 \r\n13";
  // The blanks are dropped but the leading zeros count: the request is matched as text, so 0042 is
  // approved and 42, which is the same number, stays pending.
  f.solicitud = " 0042 ";
  WriteInvoice(conn(), f);
  ASSERT_TRUE(Post("FS", 5).done);
  EXPECT_EQ(Q("select count(*) from projecto where codigo_status_projecto = 4 and fecha_fin = '2026-03-02'"),
            "3");
  EXPECT_EQ(Q("select codigo_status_projecto from projecto where codigo_proyecto = 14"), "1");
  // The open phases of the invoice's location close; a phase closed before
  // keeps its date and the other location's phase stays open.
  EXPECT_EQ(Q("select count(*) from projecto_fase where codigo_status_fase = 4 and fecha_fin = '2026-03-02'"),
            "2");
  EXPECT_EQ(Q("select count(*) from projecto_fase where fecha_fin = '2025-12-31'"), "1");
  EXPECT_EQ(Q("select codigo_status_fase from projecto_fase where codigo_localidad = '02'"), "1");
  EXPECT_EQ(Q("select codigo_status_fase from projecto_fase where codigo_projecto = 14"), "1");
  EXPECT_EQ(Q("select clt_estado from solicitud_credito where clt_codigo = '0042'"), "A");
  EXPECT_EQ(Q("select clt_estado from solicitud_credito where clt_codigo = '42'"), "P");
}

// State A does not stand in the way of the posting, unlike state N or a request that is not there,
// which refuse it.
TEST_F(InvoicePostingTest, ACreditRequestApprovedBeforeTheInvoiceStaysApproved) {
  Exec(conn(),
       "insert into solicitud_credito (cia_codigo, clt_codigo, clt_estado) values ('01', '43', 'A');");
  Invoice f = Simple("FS", 6, {"A"});
  f.solicitud = "43";
  WriteInvoice(conn(), f);
  const auto out = Post("FS", 6);
  ASSERT_TRUE(out.done) << out.messages.front();
  EXPECT_EQ(Q("select clt_estado from solicitud_credito where clt_codigo = '43'"), "A");
}

// Company 02 differs from 01 on purpose in what the posting looks up: its condition C30 runs 45
// days, and its article is of type 07.
TEST_F(InvoicePostingTest, AnInvoiceOfAnotherCompanyPostsIntoThatCompany) {
  Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Sede');
insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion) values ('02', '07', 'Repuestos');
)sql");
  WriteSalesSetup(conn(), {.cia = "02"});
  Exec(conn(), "update condiciones_pago set cpa_dias = 45 where cia_codigo = '02' and cpa_codigo = 'C30';");
  WriteArticle(conn(), {.cia = "02", .art = "A"});
  Exec(conn(), "update articulos set tpi_codigo = '07' where cia_codigo = '02';");
  // The same article has a stock row under two types. The line names 07, so 40 becomes 36 there
  // while the row of type 01 keeps its 40.
  Exec(conn(),
       "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) "
       "values ('02', '01', '07', 'A', 40), ('02', '01', '01', 'A', 40);");
  Invoice f{.key = {.cia = "02", .tdo = "FS", .fac = 3}};
  f.lines = {{.tpi = "07", .art = "A", .cantidad = 4, .precio = 250}};
  WriteInvoice(conn(), f);
  const auto out = Post("FS", 3, "02");
  ASSERT_TRUE(out.done) << out.messages.front();
  EXPECT_DOUBLE_EQ(
      N("select ara_existencia from articulos_almacen where cia_codigo = '02' and tpi_codigo = '07'"), 36);
  EXPECT_DOUBLE_EQ(
      N("select ara_existencia from articulos_almacen where cia_codigo = '02' and tpi_codigo = '01'"), 40);
  EXPECT_DOUBLE_EQ(Stock("A", "01"), 100);
  // Its condition and its own company and location carry the instalment.
  EXPECT_EQ(Q("select cia_codigo || loc_codigo || '|' || cxc_fecha_vence from transacciones_cxc"),
            "0201|2026-04-16");
  // Four units at 250 make 1000, charged to the customer of company 02; the customer of company 01
  // is checked next.
  EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where cia_codigo = '02'"), 1000);
  EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where cia_codigo = '01'"), 0);
}

// With the parameter on, the location decides: 02 names company 03 and location 07, so its
// instalments go there, while 01 names none and keeps its own.
TEST_F(InvoicePostingTest, ExternalFinancingTakesTheInstalmentsWhenTheLocationNamesACompany) {
  Exec(conn(), R"sql(
update parametros_fac set par_ind_tres_d = 'S';
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, cia_codigo_externa,
  loc_codigo_externa, clt_codigo_externo) values ('01', '02', '01', 'Financiada', '03', '07', 'F1');
)sql");
  m().gs_cia_codigo = "09";  // the session's company plays no part
  m().gs_loc_codigo = "09";
  struct Case {
    std::string loc;
    const char* instalments;  // company and location of the instalments
  } cases[] = {{"02", "0307"}, {"01", "0101"}};
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loc);
    ++fac;
    Invoice f = Simple("FT", fac, {"A"});
    f.key.loc = c.loc;
    WriteInvoice(conn(), f);
    WriteBreakdown(conn(), f.key,
                   {.cxcCodigo = 5,
                    .inicial = 40,
                    .completivo = 10,
                    .venceCompletivo = "2026-03-09",
                    .restante = 60,
                    .cuotas = 2,
                    .montoCuotas = 30,
                    .vencePrimeraCuota = "2026-04-02",
                    .diaPago = 2});
    // The key is passed whole because the location changes with the case.
    const auto out = sales::PostInvoice(m(), {"01", c.loc, "FT", fac});
    ASSERT_TRUE(out.done) << out.messages.front();
    // The initial payment stays with the invoice's own company and location even when the rest is
    // financed outside. The receipt is number 5, so its own INI row does not match this search by
    // invoice number.
    EXPECT_EQ(Q("select cia_codigo || loc_codigo from transacciones_cxc where cxc_codigo = " +
                std::to_string(fac) + " and pag_codigo = 'INI'"),
              "01" + c.loc);
    // The three rows are the completion payment and the two instalments, which move together.
    EXPECT_EQ(
        Q("select count(*) from transacciones_cxc where cxc_codigo = " + std::to_string(fac) +
          " and pag_codigo in ('CIN', '01', '02') and cia_codigo || loc_codigo = '" + c.instalments + "'"),
        "3");
  }
}

// The breakdown gives the posting an advance, an initial payment and an instalment to write before
// it fails, so the checks below cover stock, receivables, journals, balances and counters.
TEST_F(InvoicePostingTest, AFailureAfterTheStockMovedLeavesNothing) {
  Invoice f = Simple("FT", 9, {"A", "K"});
  WriteInvoice(conn(), f);
  WriteBreakdown(conn(), f.key,
                 {.cxcCodigo = 4,
                  .anticipo = 20,
                  .inicial = 30,
                  .restante = 150,
                  .cuotas = 1,
                  .montoCuotas = 150,
                  .vencePrimeraCuota = "2026-04-02"});
  WriteAdvance(conn(), f.key, {.cxc = 2, .saldo = 20, .monto = 20});
  WriteAccountingRows(conn(), f.key, 2);
  // The audit row, the last statement of the posting, cannot be written.
  Exec(conn(), "alter table proceso_ejecutado rename to proceso_ejecutado_x;");
  const auto out = Post("FT", 9);
  EXPECT_FALSE(out.done);
  ASSERT_EQ(out.messages.size(), 1u);
  // Searching backwards from position 0 can match just at the start, so this tests the prefix. The
  // rest of the text comes from the failure itself, so the next check asks merely that there is
  // some.
  EXPECT_EQ(out.messages[0].rfind("proceso cancelado: ", 0), 0u);
  EXPECT_GT(out.messages[0].size(), std::string("proceso cancelado: ").size());
  EXPECT_EQ(Estado("FT", 9), "P");
  EXPECT_EQ(Q("select count(*) from facturas_detalle where dfa_estado = 'A'"), "0");
  EXPECT_EQ(Q("select count(*) from facturas_detalle_contable where tdc_estado = 'A'"), "0");
  for (const char* art : {"A", "B", "C"}) EXPECT_DOUBLE_EQ(Stock(art), 100) << art;
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "0");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo <> 'AN'"), "0");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle"), "0");
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN'"), 20);
  EXPECT_EQ(Q("select ana_estado from anticipo_aplicado"), "P");
  EXPECT_DOUBLE_EQ(N("select clt_balance from clientes where clt_codigo = 'CL1'"), 0);
  // The counters go back as well, so the numbers taken by the failed attempt are free again.
  EXPECT_EQ(Q("select sum(tdo_secuencia) from secuencia_documentos_loc"), "0");
  Exec(conn(), "alter table proceso_ejecutado_x rename to proceso_ejecutado;");
  ASSERT_TRUE(Post("FT", 9).done);
  // One unit of A on its own line and two inside K leave 97, so the second attempt took the stock
  // once.
  EXPECT_DOUBLE_EQ(Stock("A"), 97);
}

// Invoice 1 is posted first, invoice 2 is set to state R by hand, and number 3 is never written,
// which gives one invoice for each reason.
TEST_F(InvoicePostingTest, AnInvoiceNoLongerPendingIsRefusedWithItsReason) {
  WriteInvoice(conn(), Simple("FS", 1, {"A"}));
  WriteInvoice(conn(), Simple("FS", 2, {"A"}));
  Exec(conn(), "update facturas set fac_estado = 'R' where fac_codigo = 2;");
  ASSERT_TRUE(Post("FS", 1).done);
  struct Case {
    int fac;
    const char* message;
  } cases[] = {{1, "proceso cancelado: la factura ya fue autorizada"},
               {2, "proceso cancelado: la factura ya fue anulada"},
               {3, "proceso cancelado: la factura no existe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fac);
    // A marker text set before each attempt; any write to the session's message would replace it.
    m().gsMensage = "sin tocar";
    const auto out = Post("FS", c.fac);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.messages, std::vector<std::string>{c.message});
    // The reason travels in the outcome only.
    EXPECT_EQ(m().gsMensage, "sin tocar");
  }
  // Just the one successful posting took a unit, and the refusals add no audit row either.
  EXPECT_DOUBLE_EQ(Stock("A"), 99);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'Autorizar'"), "1");
}

}  // namespace
}  // namespace balemo::salestest
