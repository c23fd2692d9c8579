// One timer refresh of each live monitor, its form open, in-process, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT): the refresh the menu timer runs (the
// search over the view, the places, the order) and the answer the browser
// gets, the grid's first page of 100 rows. 100,000 documents over a year,
// of which 5,000 are listed: receipts waiting for authorisation among
// receipts decided and invoice instalments (posted 'A', never authorised:
// 'N'); pending requests not started among requests decided or started.
// Items are the rows listed.
// Target: under 100 ms a refresh on SQLite and on PostgreSQL.
#include <benchmark/benchmark.h>

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/credit/umonitoreoscr.h"
#include "receivables/receivablesforms.h"
#include "receivables/umonitoreorecibosingresos.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/receivableskit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace rcv = balemo::receivables;
namespace kit = balemo::testkit::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kRows = 100000;
constexpr int kListed = 5000;  // every 20th

constexpr int kDays = 365;

// Rows kDays+1..kRows copied from the first kDays, one a day over a year
// (each date as the engine keeps it), numbered n, chosen by n % 20 and n % 2.
const char* kSequence = "with recursive seq(n) as (select 366 union all select n + 1 from seq where n < 100000)\n";

const char* kReceipts = R"sql(insert into transacciones_cxc
  (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cob_codigo, ven_codigo, cxc_fecha,
   cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada, cxc_entrada_generada,
   usr_codigo_add)
select s.cia_codigo, s.loc_codigo,
       case when n % 20 = 0 or n % 2 = 0 then 'RI' else 'FT' end, n, 1, s.clt_codigo, s.cob_codigo,
       s.ven_codigo, s.cxc_fecha, 100, 0, 100,
       case when n % 20 = 0 then 'P' else 'A' end,
       case when n % 20 = 0 or n % 2 = 1 then 'N' else 'S' end, 'N', s.usr_codigo_add
  from seq, transacciones_cxc s
 where s.cxc_codigo = n % 365 + 1)sql";

const char* kRequests = R"sql(insert into solicitud_credito
  (cia_codigo, clt_codigo, codigo_cliente, clt_fecha_ingreso, clt_nombres, clt_apellidos, loc_codigo,
   clt_limite_credito, clt_estado, clt_iniciada, clt_ind_facturada, usr_codigo_add, fecha_add, hora_add)
select s.cia_codigo, cast(n as varchar(20)), s.codigo_cliente, s.clt_fecha_ingreso, s.clt_nombres,
       s.clt_apellidos, s.loc_codigo, 1000,
       case when n % 20 = 0 then 'P' when n % 3 = 0 then 'N' when n % 3 = 1 then 'A' else 'P' end,
       case when n % 20 = 0 then 'N' else 'S' end, 'N', s.usr_codigo_add, s.fecha_add, s.hora_add
  from seq, solicitud_credito s
 where s.clt_codigo = cast(n % 365 + 1 as varchar(20)))sql";

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;

  Fixture() {
    auto& c = db.conn();
    sales::WriteSalesSetup(c);
    c.StartTransaction();
    const balemo::DateTime first = balemo::DateTime::FromYMD(2025, 3, 1);
    for (int day = 1; day <= kDays; ++day) {
      const std::string fecha = first.AddDays(day).ToIsoDate();
      const bool listed = day % 20 == 0;
      kit::WriteReceipt(c, {.cxc = day, .fecha = fecha, .estado = listed ? "P" : "A"});
      kit::WriteCreditRequest(c, {.scr = std::to_string(day),
                                  .fecha = fecha,
                                  .estado = listed ? "P" : "A",
                                  .iniciada = listed ? "N" : "S"});
    }
    c.ExecScript(std::string(kSequence) + kReceipts);
    c.ExecScript(std::string(kSequence) + kRequests);
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsFormat = "#,0.00";
    m->gsciasusr = "('01')";
    rcv::RegisterReceivablesForms();
  }

  // Runs the registered refresh `accessor` with its form open; every run
  // must list kListed rows.
  template <class Form, class Frame>
  void Refresh(benchmark::State& state, const char* accessor, Frame Form::*frame, balemo::db::Query& (*list)(Frame&)) {
    m->gbMonitoreoSCR = true;  // as the menu item leaves it
    auto& form = d.Open<Form>();
    auto refresh = balemo::core::FindMonitorRefresh(accessor);
    for (auto _ : state) {
      d.Run(refresh);
      const int listed = list(form.*frame).RecordCount();
      if (listed != kListed) state.SkipWithError(("listed " + std::to_string(listed)).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kListed);
  }
};

void BM_ReceiptsMonitorRefresh(benchmark::State& state) {
  Fixture f;
  f.Refresh(state, "fmonitoreorecibosingresos", &rcv::Tfmonitoreorecibosingresos::fframemonitoreorecibosingresos1,
            +[](rcv::Tframemonitoreorecibosingresos& fr) -> balemo::db::Query& { return fr.qryrecibos; });
}

void BM_CreditRequestMonitorRefresh(benchmark::State& state) {
  Fixture f;
  f.Refresh(state, "fmonitoreoscr", &rcv::Tfmonitoreoscr::fframemonitoreoscr1,
            +[](rcv::Tframemonitoreoscr& fr) -> balemo::db::Query& { return fr.qryscr; });
}

}  // namespace

BENCHMARK(BM_ReceiptsMonitorRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CreditRequestMonitorRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);
BALEMO_BENCHMARK_MAIN();
