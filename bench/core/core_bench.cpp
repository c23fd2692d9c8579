// Numbering throughput: GetSecuenciaLocalidad with the uniqueness check and
// ncf, each called 10,000 times in save transactions of 100 numbers, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT). items_per_second is numbers per second.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"

using balemo::core::TUniMainModule;

namespace {

// Measures how fast a signed-in session hands out document numbers. Each benchmark gives Numbering
// a setup, run once on a new test database, and a call, run repeatedly on a session of its own.
// The numbers are taken inside transactions that are committed, so the time includes the commits.
// The database is not reset between iterations, so later ones go on from the state the earlier
// ones left.
constexpr int kCalls = 10000, kPerTransaction = 100;

// Opens a connection separate from the test database's own, so setup must have finished its writes
// before the session reads them.
std::unique_ptr<TUniMainModule> Session(const balemo::testkit::TestDatabase& db) {
  auto m = std::make_unique<TUniMainModule>();
  db.Configure(m->dbConnection);
  m->dbConnection.Connect();
  m->gs_cia_codigo = "01";
  m->gs_loc_codigo = "01";
  m->gs_usuario = "DEMO";
  return m;
}

// The session is declared after the database and so is destroyed before it.
template <class F>
void Numbering(benchmark::State& state, const std::function<void(balemo::db::Connection&)>& setup, F call) {
  balemo::testkit::TestDatabase db;
  setup(db.conn());
  auto m = Session(db);
  for (auto _ : state) {
    // 10,000 / 100 gives 100 transactions. The division is whole, so kCalls must stay a multiple
    // of kPerTransaction or fewer numbers are taken than SetItemsProcessed reports.
    for (int t = 0; t < kCalls / kPerTransaction; ++t) {
      m->dbConnection.StartTransaction();
      for (int i = 0; i < kPerTransaction; ++i) benchmark::DoNotOptimize(call(*m));
      m->dbConnection.Commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

void BM_GetSecuenciaLocalidad(benchmark::State& state) {
  Numbering(
      state,
      [](balemo::db::Connection& c) {
        // A few documents already stored, as another program may have written.
        for (int n : {5, 6, 7, 500})
          c.ExecScript(
              "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo) values "
              "('01','01','AJE'," +
              std::to_string(n) + ")");
      },
      [](TUniMainModule& m) {
        // Type, table and column match the rows stored by the setup, so the check has existing
        // numbers 5, 6, 7 and 500 to look at.
        return m.GetSecuenciaLocalidad("", "AJE", true, "transacciones_inv", "tri_codigo", "");
      });
}

void BM_Ncf(benchmark::State& state) {
  Numbering(
      state,
      [](balemo::db::Connection& c) {
        // The document type FAC and the code B0200000000 appear both in these rows and in the call
        // below; change them together.
        c.ExecScript(
            "update companias set cia_ncf_cialoc = 'L', cia_ncf_tiposecuencia = 'D';"
            "update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL';"
            "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_ind_ncf) values "
            "('01','FAC','FT','S');"
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_ind_credito_fiscal)"
            "  values ('01','B0200000000','N');"
            "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, "
            "ncf_secuencia)"
            "  values ('01','01','FAC','B0200000000','00000000');");
      },
      [](TUniMainModule& m) { return m.ncf("01", "FAC", "B0200000000", "", "", ""); });
}

}  // namespace

BENCHMARK(BM_GetSecuenciaLocalidad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Ncf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BALEMO_BENCHMARK_MAIN();
