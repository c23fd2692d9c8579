// Posting, reversing and posting an invoice again ends as one posting did,
// and reversing it once more gives back the state before the first posting:
// stock (an assembled article's components, a line in boxes, a line handed
// over by a delivery note), the customer's balance, the instalments, the
// advances and the notes that spent them, the receipt of the initial payment.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/core_fixture.h"
#include "sales/invoiceposting.h"
#include "sales/invoicereversal.h"
#include "testkit/saleskit.h"

namespace balemo::salestest {
namespace {

using coretest::Exec;
namespace kit = testkit::sales;

class RoundTripTest : public coretest::CoreTest {
 protected:
  RoundTripTest() {
    kit::WriteSalesSetup(conn());
    kit::WriteArticle(conn(), {.art = "TV"});
    kit::WriteArticle(conn(), {.art = "PATA"});
    kit::WriteArticle(conn(), {.art = "TABLA"});
    kit::WriteArticle(conn(), {.art = "MESA", .components = {{"PATA", 4}, {"TABLA", 1}}});
    kit::WriteArticle(conn(), {.art = "NEVERA"});
    for (const char* art : {"TV", "PATA", "TABLA", "NEVERA"})
      kit::WriteStock(conn(), "01", "01", art, 100, 10);
    Exec(conn(),
         "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) "
         "values ('CAJA', 'UND', 12)");
    kit::Invoice f;
    f.lines = {{.art = "TV", .unm = "CAJA", .cantidad = 2, .precio = 1000},
               {.art = "MESA", .cantidad = 3, .precio = 500},
               {.art = "NEVERA", .cantidad = 1, .precio = 3500, .despachoConduce = "S"}};
    f.neto = 7000;
    kit::WriteInvoice(conn(), f);
    kit::WriteBreakdown(conn(), {},
                        {.cxcCodigo = 5,
                         .anticipo = 200,
                         .inicial = 300,
                         .restante = 6500,
                         .cuotas = 3,
                         .montoCuotas = 6500.0 / 3,
                         .vencePrimeraCuota = "2026-04-02",
                         .diaPago = 2});
    kit::WriteAdvance(conn(), {}, {.saldo = 500, .monto = 200});
    kit::WriteAccountingRows(conn(), {}, 2);
  }

  // The rows a posting touches, with amounts to the cent and document
  // numbers left out (a second posting draws new ones).
  std::string State() {
    const char* queries[] = {
        "select art_codigo, ara_existencia from articulos_almacen order by art_codigo",
        "select clt_codigo, coalesce(clt_balance,0) from clientes where clt_codigo = 'CL1'",
        "select tdo_codigo, count(*), sum(cxc_monto_original), sum(cxc_balance), "
        "sum(coalesce(cxc_monto_pagado,0)) "
        "from transacciones_cxc where tdo_codigo <> 'RI' group by tdo_codigo order by tdo_codigo",
        "select tdo_codigo, count(*), sum(dcc_monto) from transacciones_cxc_detalle group by tdo_codigo "
        "order by tdo_codigo",
        "select tdo_codigo, count(*), sum(tdc_debito), sum(tdc_credito) from transacciones_cxc_contable "
        "group by tdo_codigo order by tdo_codigo",
        "select tdo_codigo, cxc_codigo, ana_estado from anticipo_aplicado order by tdo_codigo, cxc_codigo",
        "select fac_estado from facturas",
        "select dfa_item, dfa_estado from facturas_detalle order by dfa_item",
        "select tdc_item, tdc_estado from facturas_detalle_contable order by tdc_item",
        "select count(*), sum(dti_cantidad) from transacciones_inv_detalle",
    };
    std::string out;
    for (const char* sql : queries) {
      db::Query q(&conn());
      q.SQL.SetText(sql);
      q.Open();
      for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) {
          const auto& v = q.Fields(i).AsValue();
          char buf[64];
          if (v.Kind() == db::ValueKind::Float || v.Kind() == db::ValueKind::Integer) {
            std::snprintf(buf, sizeof buf, "%.2f", v.AsFloat());
            out += buf;
          } else {
            out += v.AsString();
          }
          out += "|";
        }
        out += "\n";
      }
      out += "--\n";
    }
    return out;
  }
  void Post() {
    const auto o = sales::PostInvoice(m(), {"01", "01", "FT", 1});
    ASSERT_TRUE(o.done) << o.messages.front();
  }
  void Reverse() {
    const auto o = sales::ReverseInvoice(m(), {"01", "01", "FT", 1}, "");
    ASSERT_TRUE(o.done) << o.messages.front();
  }
};

TEST_F(RoundTripTest, PostReversePostEndsAsOnePostingAndReversingAgainAsBefore) {
  const std::string before = State();
  Post();
  const std::string posted = State();
  ASSERT_NE(posted, before);
  Reverse();
  EXPECT_EQ(State(), before);
  Post();
  EXPECT_EQ(State(), posted);
  Reverse();
  EXPECT_EQ(State(), before);
}

TEST_F(RoundTripTest, AReversalThatFailsHalfWayLeavesThePostingWhole) {
  Post();
  const std::string posted = State();
  // The TV line goes back first; the table's components are gone by the
  // time its line is reached.
  Exec(conn(), "delete from articulos_ensamblados where art_codigo = 'MESA'");
  const auto o = sales::ReverseInvoice(m(), {"01", "01", "FT", 1}, "");
  EXPECT_FALSE(o.done);
  EXPECT_EQ(o.messages,
            std::vector<std::string>{"proceso cancelado: producto ensamblado no encontrado: MESA"});
  EXPECT_EQ(State(), posted);
}

// Under point-of-sale stock control with back orders allowed, the part of a
// line the warehouse lacks goes to the back order. Undoing it must take
// that part off the back order, not add it to stock: the TV line (24 units
// against 10) and the table's legs (12 against 5, with 1 already back-
// ordered) go partly to the back order, the table tops do not.
class BackorderRoundTripTest : public RoundTripTest {
 protected:
  BackorderRoundTripTest() {
    Exec(conn(), "update parametros_fac set par_controlar_existencia_pos = 'S', par_ind_backorder = 'S'");
    Exec(conn(), "update articulos_almacen set ara_existencia = 10 where art_codigo = 'TV'");
    Exec(conn(),
         "update articulos_almacen set ara_existencia = 5, ara_backorder = 1 where art_codigo = 'PATA'");
    Exec(conn(), "update articulos_almacen set ara_backorder = 2 where art_codigo = 'TABLA'");
  }
  // "article:stock/backorder" of every stock row, by article.
  std::string Stock() {
    db::Query q(&conn());
    q.SQL.SetText(
        "select art_codigo, ara_existencia, coalesce(ara_backorder,0) from articulos_almacen order by "
        "art_codigo");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s%s:%g/%g", out.empty() ? "" : " ", q.Fields(0).AsString().c_str(),
                    q.Fields(1).AsFloat(), q.Fields(2).AsFloat());
      out += buf;
    }
    return out;
  }
};

TEST_F(BackorderRoundTripTest, TheBackOrderedPartGoesBackToTheBackOrderNotToStock) {
  const std::string before = State() + Stock();
  ASSERT_EQ(Stock(), "NEVERA:100/0 PATA:5/1 TABLA:100/2 TV:10/0");
  Post();
  const std::string posted = State() + Stock();
  EXPECT_EQ(Stock(), "NEVERA:100/0 PATA:0/8 TABLA:97/2 TV:0/14");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_backorder"), "2");
  Reverse();
  EXPECT_EQ(State() + Stock(), before);
  EXPECT_EQ(Q("select count(*) from transacciones_inv_backorder"), "0");
  Post();
  EXPECT_EQ(State() + Stock(), posted);
  Reverse();
  EXPECT_EQ(State() + Stock(), before);
}

}  // namespace
}  // namespace balemo::salestest
