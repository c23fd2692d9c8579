// Posting 1,000-line documents, in-process, on the engine named by
// BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): a purchase in boxes converted to units, with
// sale prices from markups and twelve instalments, and a transfer exit with
// its pending destination entry. Each posting is one decision: claim,
// engine, lines, audit row and commit. BM_RawInsert writes the same 1,000
// lines with one prepared insert in one transaction; BM_RawMultiRowInsert
// writes them with multi-row inserts: the reference each posting runs
// beside its own iterations, printing the ratio of the two. Targets: each
// posting at most twice the multi-row insert, on each engine. Each runs on
// a catalogue of the document's own 1,000 articles and on one twenty times
// as large, where the document takes every twentieth article: in the
// second, finding a document's articles and stock rows costs what it does
// in a live database, not a pass over a small table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/uunimainmodule.h"
#include "inventory/posting/decision.h"
#include "platform/db/statements.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace inv = balemo::inventory;

namespace {

constexpr int kLines = 1000;
constexpr int kPosted = 20;  // documents posted before the runs

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  int spread;
  int next = 0;

  // The article of line i (from 0): every spread-th of the catalogue.
  std::string Article(int i) const { return "A" + std::to_string(i * spread); }

  // `spread` articles in the catalogue for every line of a document.
  explicit Fixture(int spread) : spread(spread) {
    db.conn().ExecScript(R"sql(
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '05', 'Destino');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, alm_default)
 values ('01', '02', '01', 'Santiago', '05');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_codigo_entrada) values
 ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'S', null),
 ('01', 'TR', 'Transferencia', 'TR', 'S', 'S', 'N', 'N', 'TE'),
 ('01', 'TE', 'Entrada por transferencia', 'TR', 'E', 'S', 'S', 'N', null);
insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) values ('CAJA', 'UND', 12);
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C30', '30 dias', 30);
)sql");
    // Each article of the catalogue in stock in the source warehouse.
    db.conn().StartTransaction();
    db.conn().ExecScript(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
        std::to_string(spread * kLines - 1) +
        ")\n"
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, "
        "art_markup, art_markup_costo) select '01', '01', 'A' || i, 'Articulo', 'UND', 0, 10 from n");
    db.conn().ExecScript("with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                         std::to_string(spread * kLines - 1) +
                         ")\n"
                         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, "
                         "ara_existencia, ara_costo_promedio, ara_ultimo_costo) "
                         "select '01', '01', '01', 'A' || i, 1000000, 9, 9 from n");
    // Documents of the same kinds posted before, as long as those to come:
    // the statistics then know a document of a thousand lines.
    const std::string lines = std::to_string(kLines);
    db.conn().ExecScript(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
        std::to_string(kPosted * kLines - 1) +
        ")\n"
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,\n"
        "  alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total,\n"
        "  dti_costo_neto, dti_estado)\n"
        "select '01', '01', case when i / " + lines + " % 2 = 0 then 'CO' else 'TR' end, 1000000 + i / " +
        lines + ", i % " + lines + " + 1,\n"
        "  '01', '01', 'A' || ((i % " + lines + ") * " + std::to_string(spread) +
        "), 'UND', 10, 120, 1200, 1200, 'A' from n");
    db.conn().Commit();
    // Statistics as a live database has them, so the server looks rows up by key.
    db.conn().ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // A pending document of 1,000 lines, one article each.
  balemo::core::DocKey Pending(const std::string& tdo) {
    const int tri = ++next;
    const std::string key = "'01', '01', '" + tdo + "', " + std::to_string(tri);
    std::string sql =
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
        "alm_codigo, "
        "sup_codigo, mon_codigo, mon_tasa, tri_costo_neto, tri_total_itbis, tri_cantidad_cuotas, cpa_codigo, "
        "tri_margen_venta, loc_destino, alm_destino, tdo_codigo_entrada, tri_estado) values (" +
        key + ", '2026-03-01', '01', 'S1', 'DOP', 1, 1200000, 0, 12, 'C30', 30, '02', '05', 'TE', 'P');";
    for (int i = 0; i < kLines; ++i)
      sql +=
          "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
          "alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, "
          "dti_costo_total, "
          "dti_costo_neto, dti_estado) values (" +
          key + ", " + std::to_string(i + 1) + ", '01', '01', '" + Article(i) + "', '" +
          (tdo == "CO" ? "CAJA" : "UND") + "', 10, 120, 1200, 1200, 'P');";
    db.conn().StartTransaction();
    db.conn().ExecScript(sql);
    db.conn().Commit();
    return {"01", "01", tdo, tri};
  }
};

// The reference: one transaction that writes 1,000 lines of the same
// articles as a document's, with multi-row inserts, under a document type
// of their own.
class MultiRowInsert {
 public:
  explicit MultiRowInsert(Fixture& f) : f_(f), stmts_(f.m->dbConnection) {
    names_ = "insert into transacciones_inv_detalle (";
    for (size_t c = 0; c < kColumns.size(); ++c) names_ += (c ? ", " : "") + kColumns[c];
    names_ += ") values ";
  }
  void Run() {
    using balemo::db::Value;
    ++tri_;
    std::vector<std::vector<Value>> rows;
    rows.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
      rows.push_back({Value("01"), Value("01"), Value("XM"), Value(static_cast<long long>(tri_)),
                      Value(static_cast<long long>(i + 1)), Value("01"), Value("01"), Value(f_.Article(i)),
                      Value("UND"), Value(10.0), Value(120.0), Value("P")});
    f_.m->dbConnection.StartTransaction();
    const size_t chunk = balemo::db::RowsPerStatement(kColumns.size());
    for (size_t from = 0; from < rows.size(); from += chunk) {
      const size_t count = std::min(chunk, rows.size() - from);
      auto& q = stmts_.Prepare(names_ + balemo::db::RowPlaceholders(count, kColumns.size()));
      balemo::db::BindRows(q, rows, from, count);
      q.ExecSQL();
    }
    f_.m->dbConnection.Commit();
  }

 private:
  inline static const std::vector<std::string> kColumns{
      "cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo",   "dti_item",           "alm_codigo",
      "tpi_codigo", "art_codigo", "unm_codigo", "dti_cantidad", "dti_costo_unitario", "dti_estado"};
  Fixture& f_;
  balemo::db::Statements stmts_;
  std::string names_;
  int tri_ = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration posts a pending document and, just before or just after it
// by turns, runs the reference insert in the same database: the ratio of
// their medians is then taken under the same load, which between two runs
// a minute apart varies by up to half on a busy machine. The time shown is
// the posting's alone; the CPU time, the whole iteration's.
void Post(benchmark::State& state, const std::string& tdo) {
  Fixture f(static_cast<int>(state.range(0)));
  MultiRowInsert reference(f);
  std::vector<double> posting, insert;
  for (auto _ : state) {
    const auto key = f.Pending(tdo);
    const bool insertFirst = posting.size() % 2 == 0;
    if (insertFirst) {
      const auto t = std::chrono::steady_clock::now();
      reference.Run();
      insert.push_back(Seconds(t));
    }
    const auto t = std::chrono::steady_clock::now();
    const auto outcome = inv::DecideDocument(*f.m, key, inv::Decision::Aprobar);
    posting.push_back(Seconds(t));
    state.SetIterationTime(posting.back());
    if (!outcome.done) state.SkipWithError(outcome.messages.back().c_str());
    if (!insertFirst) {
      const auto t2 = std::chrono::steady_clock::now();
      reference.Run();
      insert.push_back(Seconds(t2));
    }
  }
  state.counters["insert_ms"] = Median(insert) * 1e3;
  state.counters["ratio"] = Median(insert) > 0 ? Median(posting) / Median(insert) : 0;
}

void BM_PostPurchase(benchmark::State& state) { Post(state, "CO"); }
void BM_PostTransferExit(benchmark::State& state) { Post(state, "TR"); }

void BM_RawInsert(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  balemo::db::Query ins(&f.m->dbConnection);
  ins.SQL.Add(
      "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,");
  ins.SQL.Add(
      "  alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_estado)");
  ins.SQL.Add("values ('01', '01', 'XX', :tri, :item, '01', '01', :art, 'UND', 10, 120, 'P')");
  int tri = 0;
  for (auto _ : state) {
    ++tri;
    f.m->dbConnection.StartTransaction();
    for (int i = 0; i < kLines; ++i) {
      ins.ParamByName("tri").SetAsInteger(tri);
      ins.ParamByName("item").SetAsInteger(i + 1);
      ins.ParamByName("art").SetAsString(f.Article(i));
      ins.ExecSQL();
    }
    f.m->dbConnection.Commit();
  }
}

void BM_RawMultiRowInsert(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  MultiRowInsert reference(f);
  for (auto _ : state) reference.Run();
}

}  // namespace

// Catalogues of as many articles as the document has lines, and of twenty
// times as many.
void Catalogues(benchmark::internal::Benchmark* b) {
  b->ArgName("catalogue")->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PostPurchase)->Apply(Catalogues)->UseManualTime();
BENCHMARK(BM_PostTransferExit)->Apply(Catalogues)->UseManualTime();
BENCHMARK(BM_RawInsert)->Apply(Catalogues);
BENCHMARK(BM_RawMultiRowInsert)->Apply(Catalogues);

BALEMO_BENCHMARK_MAIN();
