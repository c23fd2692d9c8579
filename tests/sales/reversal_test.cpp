// Taking posted invoices back to pending: the collection tolerance, the
// stock and rows the posting wrote undone, the external company's
// instalments, invoices that were never posted, many sessions at once, and
// the screen with its search, its cause and its audit comment.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "sales/invoicereversal.h"
#include "sales/udesactualizacionfacturas.h"
#include "testkit/race.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
using sales::ReverseInvoice;
namespace kit = testkit::sales;

// Starts each test from an invoice that already counts as posted: the rows are written by hand
// instead of running the posting, so a failure here points at the reversal. State 'A' is posted
// and 'P' is pending. Instalments are left to each test, because their balances decide whether the
// reversal goes through.
class ReversalTest : public coretest::CoreTest {
 protected:
  // The figures must agree with each other: 10 in stock less the 3 on the invoice line gives the 7
  // set at the end. A correct reversal therefore brings TV back to 10, and a refused one leaves 7.
  // Change the quantity and the exit row, the stock update and the expected values must follow.
  ReversalTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteStock(conn(), "01", "01", "TV", 10);
    kit::Invoice f;
    f.estado = "A";
    f.lines = {{.art = "TV", .cantidad = 3, .precio = 100}};
    kit::WriteInvoice(conn(), f);
    // What the posting left: the inventory exit, a delivery note, the instalments.
    Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
 values ('01', '01', 'FT', 1, '2026-03-02', '01', 'A');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_estado)
 values ('01', '01', 'FT', 1, 1, '01', '01', 'TV', 'UND', 3, 'A');
insert into conduces (cia_codigo, loc_codigo, tdo_codigo, con_codigo, tdo_codigo_factura, fac_numero)
 values ('01', '01', 'CO', 7, 'FT', 1);
update articulos_almacen set ara_existencia = 7 where art_codigo = 'TV';
)sql");
  }
  core::Outcome Reverse(const std::string& comentario = "") {
    return ReverseInvoice(m(), core::DocKey{"01", "01", "FT", 1}, comentario);
  }
  // std::stod throws on text that does not begin with a number, so an empty answer fails the test
  // instead of passing as 0.
  double N(const std::string& sql) { return std::stod(Q(sql)); }
  double StockTV() { return N("select ara_existencia from articulos_almacen where art_codigo = 'TV'"); }
  // What was collected is never stored directly: it is original less balance, so 300 with a
  // balance of 200 means 100 collected. The company and location default to the invoice's own.
  void Instalment(int item, const std::string& pag, double original, double balance,
                  const std::string& cia = "01", const std::string& loc = "01") {
    kit::WriteInstalment(
        conn(), {.cia = cia, .loc = loc, .item = item, .pag = pag, .original = original, .balance = balance});
  }
  // Everything the reversal must have left alone when it refuses.
  void ExpectUntouched() {
    // The queries have no where clause and rely on the fixture's single invoice. Instalments are
    // not looked at here, so a test that cares about them has to count them itself.
    EXPECT_EQ(Q("select fac_estado from facturas"), "A");
    EXPECT_DOUBLE_EQ(StockTV(), 7);
    EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle"), "1");
    EXPECT_EQ(Q("select count(*) from conduces"), "1");
  }
};

TEST_F(ReversalTest, AnInvoiceIsReversedUnlessMoreThanOneWasCollectedBesidesTheInitialPayment) {
  // The limit is inclusive, 1.00 passing and 1.01 not. The negative case gives a balance of 301.01
  // on an original of 300, which shows that a difference in either direction blocks the reversal.
  const struct {
    double cobrado;
    bool reversed;
  } cases[] = {{0, true}, {0.50, true}, {1.00, true}, {1.01, false}, {-1.01, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cobrado);
    // Each round needs the same start: a reversal that succeeded has left the invoice at 'P'
    // without instalments, while a refused one has left three rows that would spoil the next
    // count.
    Exec(conn(), "delete from transacciones_cxc; update facturas set fac_estado = 'A'");
    // A successful reversal removes these rows, so without this the first round would run on
    // different data from the later ones.
    Exec(conn(),
         "delete from transacciones_inv_detalle; delete from transacciones_inv; delete from conduces");
    // The initial payment was collected whole: it does not count.
    Instalment(1, "INI", 500, 0);
    Instalment(2, "01", 300, 300 - c.cobrado);
    Instalment(3, "02", 300, 300);
    const auto o = Reverse();
    EXPECT_EQ(o.done, c.reversed);
    if (c.reversed) {
      EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso Terminado"});
      EXPECT_EQ(Q("select fac_estado from facturas"), "P");
      EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "0");
    } else {
      EXPECT_EQ(o.messages,
                (std::vector<std::string>{"El Balance de la factura es diferente a su monto original.",
                                          "proceso cancelado: "}));
      EXPECT_EQ(Q("select fac_estado from facturas"), "A");
      EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "3");
    }
  }
}

TEST_F(ReversalTest, TheStockAndRowsThePostingWroteAreUndone) {
  Instalment(1, "01", 300, 300);
  kit::WriteAccountingRows(conn(), {}, 2);
  // Both tables are set to 'A' first, so that the 'P' counts below can only come from the
  // reversal.
  Exec(conn(),
       "update facturas_detalle set dfa_estado = 'A'; update facturas_detalle_contable set tdc_estado = 'A'");
  const auto o = Reverse("CAUSA: prueba");
  ASSERT_TRUE(o.done) << o.messages.front();
  EXPECT_DOUBLE_EQ(StockTV(), 10);
  for (const char* t : {"transacciones_cxc", "transacciones_inv", "transacciones_inv_detalle", "conduces"})
    EXPECT_EQ(Q(std::string("select count(*) from ") + t), "0") << t;
  EXPECT_EQ(Q("select count(*) from facturas_detalle where dfa_estado = 'P'"), "1");
  EXPECT_EQ(Q("select count(*) from facturas_detalle_contable where tdc_estado = 'P'"), "2");
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'DesActualizacion'"),
            "CAUSA: prueba");
}

TEST_F(ReversalTest, InvoicesThatAreNotPostedAreNeverReversed) {
  // Nothing has been collected on this instalment, so the invoice's state is the only ground left
  // for refusing.
  Instalment(1, "01", 300, 300);
  for (const char* estado : {"P", "R", "N"}) {
    SCOPED_TRACE(estado);
    Exec(conn(), std::string("update facturas set fac_estado = '") + estado + "'");
    const auto o = Reverse();
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Esta factura no está actualizada."});
    EXPECT_EQ(Q("select fac_estado from facturas"), estado);
    EXPECT_DOUBLE_EQ(StockTV(), 7);
    EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "1");
  }
}

TEST_F(ReversalTest, ALocationWithAnExternalCompanyIsCheckedThereAndCleanedInBoth) {
  Exec(conn(),
       "update localidades set cia_codigo_externa = '09', loc_codigo_externa = '09' where loc_codigo = '01'");
  Instalment(1, "01", 300, 300);
  // The invoice's own instalment is unpaid, so the refusal can only come from the 100 collected
  // under company 09.
  Instalment(1, "01", 300, 200, "09", "09");
  auto o = Reverse();
  EXPECT_FALSE(o.done) << "100 collected on the external instalment";
  ExpectUntouched();
  // Without a where clause this restores the external row too; both balances then equal their
  // originals and the same call succeeds.
  Exec(conn(), "update transacciones_cxc set cxc_balance = 300");
  o = Reverse();
  ASSERT_TRUE(o.done) << o.messages.front();
  EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "0");
}

TEST_F(ReversalTest, OfEightSessionsReversingOneInvoiceExactlyOneDoes) {
  Instalment(1, "01", 300, 300);
  const int done = testkit::DoneCount(
      testkit::SessionsAtOnce<core::Outcome>(db_, 8, [](core::TUniMainModule& session, int) {
        return ReverseInvoice(session, core::DocKey{"01", "01", "FT", 1}, "");
      }));
  EXPECT_EQ(done, 1);
  // Were the stock given back twice it would read 13, even if only one session reported success.
  EXPECT_DOUBLE_EQ(StockTV(), 10);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'DesActualizacion'"), "1");
}

class ReversalFormTest : public ReversalTest {
 protected:
  ReversalFormTest() {
    Exec(conn(), "update facturas set fac_neto = 1234.5, fac_fecha = '2026-03-02'");
    Instalment(1, "01", 300, 300);
    f_ = &d_.Open<sales::Tfdesactualizacionfacturas>();
  }
  sales::Tfframefiltrodesactualizar& fr() { return f_->framefiltro; }
  // The type is chosen before the number is typed, and that order matters:
  // SearchRefusalsChangeNothing shows a number typed before the type being refused.
  void Find(const std::string& numero) {
    d_.ChooseKey(fr().dbltipodocmto, "FT");
    d_.Type(fr().editnumero, numero);
    d_.Click(fr().btnbuscar);
  }

  testkit::UiDriver d_;
  sales::Tfdesactualizacionfacturas* f_ = nullptr;
};

TEST_F(ReversalFormTest, TheSearchShowsThePostedInvoiceAndAsksForACause) {
  Find("1");
  EXPECT_EQ(fr().editclt_codigo.Text(), "CL1");
  EXPECT_EQ(fr().dtpfin.Text(), "02/03/2026");
  EXPECT_TRUE(fr().btnDesactualizar.Enabled());
  d_.Click(fr().btnDesactualizar);
  EXPECT_EQ(d_.LastMessage(), "Debe digitar una causa o motivo");
  EXPECT_FALSE(fr().frameaceptar.Visible());
  d_.Type(fr().memcausa, "Cliente cambió de opinión");
  d_.Click(fr().btnDesactualizar);
  ASSERT_TRUE(fr().frameaceptar.Visible());
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  d_.Click(fr().frameaceptar.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "Proceso Terminado");
  EXPECT_EQ(Q("select fac_estado from facturas"), "P");
  const std::string comentario =
      Q("select comentario from proceso_ejecutado where proceso = 'DesActualizacion'");
  // The screen puts the invoice's details ahead of the typed cause. Date and amount come from the
  // values set in the fixture: 2026-03-02 reads 02/03/2026, and 1234.5 gets two decimals and no
  // thousands separator.
  EXPECT_NE(comentario.find("CIA: 01 | LOC: 01 | \r\rDe fecha: 02/03/2026\r\rCliente: (CL1) "),
            std::string::npos)
      << comentario;
  EXPECT_NE(comentario.find("\r\rMonto: RD$1234.50\r\rCAUSA: Cliente cambió de opinión\r\r"),
            std::string::npos)
      << comentario;
  // Searched again it is pending now.
  d_.Click(fr().btnbuscar);
  EXPECT_EQ(d_.LastMessage(), "Esta factura no está actualizada.");
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
}

TEST_F(ReversalFormTest, TypedNumbersMustBeDigitsAndNothingIsSearchedOtherwise) {
  // The last two would parse as numbers, yet are refused as well: only digits count, though spaces
  // around them are accepted, as " 1 " shows below.
  for (const char* typed : {"1' or '1'='1", "1 or 1=1", "1;delete from facturas", "-1", "1.0"}) {
    SCOPED_TRACE(typed);
    d_.ClearMessages();
    Find(typed);
    EXPECT_EQ(d_.LastMessage(), "\"Número trs\" debe ser un número de solo dígitos.");
    EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  }
  EXPECT_EQ(Q("select count(*) from facturas"), "1");
  d_.ClearMessages();
  Find(" 1 ");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_TRUE(fr().btnDesactualizar.Enabled());
}

TEST_F(ReversalFormTest, SearchRefusalsChangeNothing) {
  d_.Type(fr().editnumero, "1");
  d_.Click(fr().btnbuscar);
  EXPECT_EQ(d_.LastMessage(), "tipo no valido");
  d_.ChooseKey(fr().dbltipodocmto, "FT");
  d_.Click(fr().btnbuscar);
  EXPECT_EQ(d_.LastMessage(), "numero no valido");
  Find("99");
  EXPECT_EQ(d_.LastMessage(), "no hay registros");
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  ExpectUntouched();
}

TEST_F(ReversalFormTest, AFailedReversalShowsTheConfirmationAgain) {
  // A balance of 100 on 300 means 200 collected. The search and the cause step still go through;
  // the refusal comes only once the confirmation is accepted.
  Exec(conn(), "update transacciones_cxc set cxc_balance = 100");
  Find("1");
  d_.Type(fr().memcausa, "Error de digitación");
  d_.Click(fr().btnDesactualizar);
  d_.Click(fr().frameaceptar.btnAceptar);
  // The outcome's two messages arrive as one text joined by a line break, without the space that
  // ends the second one when ReverseInvoice is called directly.
  EXPECT_EQ(d_.MessageTexts(), (std::vector<std::string>{"El Balance de la factura es diferente a su monto "
                                                         "original.\nproceso cancelado:"}));
  EXPECT_TRUE(fr().frameaceptar.Visible());
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  ExpectUntouched();
}

}  // namespace
}  // namespace balemo::salestest
