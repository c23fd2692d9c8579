// Saving a cash disbursement with a long accounting distribution, in-process,
// on the engine named by BALEMO_TEST_BACKEND (sqlite, the default, or
// postgresql with BALEMO_TEST_PG_HOST/PORT): a new document of 100 lines (the
// number drawn, header, register line, 100 lines, audit row, commit), then the
// same document saved again with 99 (99 lines rewritten, the surplus one
// deleted).
// Targets: under 20 ms on SQLite, under 150 ms on PostgreSQL, each save.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "receivables/cash/cashsave.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
using balemo::receivables::AccountLine;
using balemo::receivables::CashDraft;
using balemo::receivables::CashKind;

namespace {

constexpr const char* kSetup = R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ind_ncf, tdo_debito_credito,
  tdo_ind_cuadre_caja, tdo_estado) values ('01', 'DES', 'Desembolso', 'DV', 'N', 'C', 'S', 'A');
insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values
  ('01', '1101', 'Caja general', 'D'), ('01', '6101', 'Gastos varios', 'D');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, cat_codigo) values
  ('01', '01', 'C1', 'Caja uno', 'A', '1', '1101');
insert into desembolsos_conceptos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
  values ('01', 'GV', 'Gastos varios', '6101');
insert into parametro_caja (cia_codigo, tdo_codigo_desembolso, tdo_codigo_otroingreso, fpa_codigo)
  values ('01', 'DES', 'DES', 'EF');
)sql";

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    db.conn().ExecScript(kSetup);
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // A disbursement of `lines` lines: lines - 1 expenses of 10 and the box's credit.
  static CashDraft Draft(int lines, const std::string& numero) {
    const int gastos = lines - 1;
    CashDraft d{.kind = CashKind::Disbursement,
                .loc = "01",
                .tdo = "DES",
                .numero = numero.empty() ? std::nullopt : std::optional<int64_t>(std::stoll(numero)),
                .estado = numero.empty() ? '\0' : 'P',
                .caj = "C1",
                .fecha = balemo::DateTime::FromYMD(2026, 3, 5),
                .beneficiario = "Juan Perez",
                .rnc = "",
                .ncf = "",
                .ccg = "",
                .cdc = "GV",
                .concepto = "Gastos de la semana",
                .subtotal = gastos * 10.0,
                .itbis = 0,
                .otrosImpuestos = 0,
                .itbisIncluido = false,
                .lines = {},
                .fpa = "EF"};
    for (int i = 0; i < gastos; ++i) d.lines.push_back({"6101", "Gastos varios", 10, 0});
    d.lines.push_back({"1101", "Caja general", 0, gastos * 10.0});
    return d;
  }

  std::string SaveNew(benchmark::State& state) {
    const auto r = balemo::receivables::SaveCashDocument(*m, Draft(100, ""));
    if (!r.saved) state.SkipWithError(r.message.c_str());
    return r.numero;
  }
};

void BM_NewDocumentOf100Lines(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.SaveNew(state);
  state.SetItemsProcessed(state.iterations() * 100);
}

void BM_SavedAgainWith99Lines(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string numero = f.SaveNew(state);
    state.ResumeTiming();
    const auto r = balemo::receivables::SaveCashDocument(*f.m, Fixture::Draft(99, numero));
    if (!r.saved) state.SkipWithError(r.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 99);
}

}  // namespace

BENCHMARK(BM_NewDocumentOf100Lines)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SavedAgainWith99Lines)->Unit(benchmark::kMillisecond)->Iterations(30);
BALEMO_BENCHMARK_MAIN();
