#include "demomonth.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db/query.h"
#include "receivables/credit/latecharge.h"
#include "reports/accounting/statementengine.h"
#include "reports/common/worktable.h"

namespace balemo::testkit {
namespace {

double Figure(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.Add(sql);
  q.Open();
  return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

// The server's today, as the monitors open on it.
DateTime Today(db::Connection& c) {
  db::Query q(&c);
  q.SQL.Add("select getdate() hoy");
  q.Open();
  return q.Fields(0).AsDateTime().DatePart();
}

// The values a user's run of a statement stored, summed over its lines.
double StoredValues(db::Connection& c, int rc) {
  return Figure(
      c, "select sum(abs(ano_actual)) from bi_reporte_contable where usr_codigo = 'DEMO' and rc_codigo = " +
             std::to_string(rc));
}

}  // namespace

void ExpectDemoMonthReady(db::Connection& cia) {
  // Each authorisation monitor, opened on today as it opens, lists what the
  // collection program left pending: the receipt, both notes, the agreement.
  const std::string today = "cxc_fecha >= dateadd('day', -1, getdate())";
  EXPECT_EQ(1, Figure(cia, "select count(*) from vwtransacciones_cxc where " + today +
                               " and tdo_tipo = 'RI' and cxc_estado = 'P'"));
  EXPECT_EQ(2, Figure(cia, "select count(*) from vwtransacciones_cxc where " + today +
                               " and tdo_tipo in ('NC','ND') and cxc_estado = 'P' and cxc_autorizada = 'N'"));
  EXPECT_EQ(1, Figure(cia,
                      "select count(*) from viewfacturas_cxc where fcc_fecha >= dateadd('day', -1, getdate())"
                      " and fcc_estado = 'P'"));
  // Each pending document applies to an open instalment of a posted credit
  // invoice, for no more than its balance.
  EXPECT_EQ(0, Figure(cia, R"sql(
    select count(*) from transacciones_cxc_detalle d
     where d.dcc_estado = 'P' and not exists (
       select 1 from transacciones_cxc f join tipos_documentos t on t.cia_codigo = f.cia_codigo
        and t.tdo_codigo = f.tdo_codigo and t.tdo_tipo = 'FT'
        where f.cia_codigo = d.cia_codigo and f.tdo_codigo = d.tdo_codigo_referencia
          and f.cxc_codigo = d.cxc_codigo_referencia and f.pag_codigo = d.pag_codigo_referencia
          and f.cxc_estado = 'A' and f.cxc_balance >= d.dcc_monto))sql"));
  EXPECT_EQ(0, Figure(cia, R"sql(
    select count(*) from facturas_cxc a
     where a.fcc_estado = 'P' and abs(a.fcc_monto - (select sum(q.fcd_monto_cuota) from facturas_cxc_detalle q
       where q.cia_codigo = a.cia_codigo and q.loc_codigo = a.loc_codigo and q.tdo_codigo = a.tdo_codigo
         and q.fcc_codigo = a.fcc_codigo)) > 0.005)sql"));

  // The receivables inquiry shows a late charge on an overdue instalment.
  const receivables::ParametrosMora mora = receivables::LeerParametrosMora(cia, "01");
  EXPECT_GT(receivables::Mora({.balance = 10620, .vence = Today(cia).AddDays(-15)}, Today(cia), mora), 0);

  // Two collectors, one of them with a receipt handed in this month for
  // the collectors' report.
  EXPECT_LE(2, Figure(cia, "select count(*) from cobradores where cia_codigo = '01' and cob_estado = 'A'"));
  EXPECT_LT(0, Figure(cia,
                      "select sum(cre_monto) from cobrador_recibo where cre_estado = 'A'"
                      " and cre_fecha > dateadd('day', -31, getdate())"));

  // "Desembolsos" and "Otros ingresos" each offer a type numbered at every
  // location, the cash parameters name them, and there is a concept, a
  // cost and expense class and a box at each location.
  EXPECT_EQ(2, Figure(cia, R"sql(
    select count(*) from parametro_caja p join tipos_documentos t on t.cia_codigo = p.cia_codigo
     where p.cia_codigo = '01'
       and ((t.tdo_codigo = p.tdo_codigo_desembolso and t.tdo_tipo = 'DV' and t.tdo_ind_cuadre_caja = 'S'
             and t.tdo_afecta_cxc = 'N' and t.tdo_afecta_existencia = 'N')
         or (t.tdo_codigo = p.tdo_codigo_otroingreso and t.tdo_tipo = 'OI'))
       and (select count(*) from secuencia_documentos_loc s where s.cia_codigo = t.cia_codigo
             and s.tdo_codigo = t.tdo_codigo) = (select count(*) from localidades l where l.cia_codigo = t.cia_codigo))sql"));
  EXPECT_LE(1, Figure(cia, "select count(*) from clasificacion_costos_gastos where ccg_estado = 'A'"));
  EXPECT_LE(2, Figure(cia, "select count(*) from desembolsos_conceptos where cdc_estado = 'A'"));
  EXPECT_EQ(0, Figure(cia,
                      "select count(*) from localidades l where not exists (select 1 from caja c"
                      " where c.cia_codigo = l.cia_codigo and c.loc_codigo = l.loc_codigo)"));

  // The general ledger balances: debits and credits of the posted lines agree.
  EXPECT_NEAR(
      0,
      Figure(cia, "select sum(debito - credito) from viewdetalle_contable_auxiliar where trs_estado = 'A'"),
      0.005);

  // Both accounting statements, run as their forms run them over the last
  // month, show figures.
  const DateTime hasta = Today(cia);
  const DateTime desde = hasta.AddDays(-31);
  const reports::accounting::StatementChoice auxiliar{.cia = "01", .div = "", .usr = "DEMO", .rc = 1};
  reports::WorkTable rango("", "DEMO", reports::accounting::kRangeWorkTable);
  EXPECT_TRUE(reports::accounting::ComputeRangeStatement(cia, rango, {auxiliar, desde, hasta}).empty());
  EXPECT_LT(0, StoredValues(cia, 1));
  const reports::accounting::StatementChoice mayor{.cia = "01", .div = "", .usr = "DEMO", .rc = 2};
  reports::WorkTable meses("", "DEMO", reports::accounting::kMonthlyWorkTable);
  EXPECT_TRUE(reports::accounting::ComputeMonthlyStatement(cia, meses, {mayor, desde, hasta, true}).empty());
  EXPECT_LT(0, StoredValues(cia, 2));

  // A pending general count of a warehouse differs from its stock.
  EXPECT_LT(0, Figure(cia, R"sql(
    select count(*) from vwconteo_fisico_detalle d join articulos_almacen a on a.cia_codigo = d.cia_codigo
       and a.alm_codigo = d.alm_codigo and a.art_codigo = d.art_codigo
     where d.con_estado = 'P' and d.con_tipo = 'G' and d.con_toma = 1 and d.dco_toma1 <> a.ara_existencia)sql"));
}

}  // namespace balemo::testkit
