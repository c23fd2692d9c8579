// The data layer against the raw engine APIs: reading 100,000 rows, and
// inserting 100,000 rows with one prepared statement in one transaction;
// a short event on a link lent from the pool.
// Runs on SQLite always, and on PostgreSQL when BALEMO_TEST_PG_HOST is set.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/util/memory.h"

using namespace balemo::db;

namespace {

// Compares the cost of the Connection and Query layer with direct calls to SQLite and libpq on the
// same table, filas. Reset recreates the table through the layer, even for the raw benchmarks, and
// InsertRows fills it where rows are to be read. The raw versions then open their own handle on
// the same database and do matching work, so the difference in time is what the layer adds. All
// benchmarks share one table per engine and must not run at the same time.
constexpr int kRows = 100000;
const char* kCreate =
    "CREATE TABLE IF NOT EXISTS filas (id INTEGER PRIMARY KEY, codigo VARCHAR(20), descripcion VARCHAR(100), "
    "monto NUMERIC(18,2), fecha DATE);";

std::string SqlitePath() { return (std::filesystem::temp_directory_path() / "balemo-bench.db").string(); }

bool HavePg() { return std::getenv("BALEMO_TEST_PG_HOST") != nullptr; }

// With pg true the host variable must be set, as it is read without a check; main registers the
// PostgreSQL benchmarks only after HavePg. For SQLite the provider is left at its default.
void Configure(Connection& c, bool pg) {
  if (pg) {
    c.SetProviderName("PostgreSQL");
    c.Server = std::getenv("BALEMO_TEST_PG_HOST");
    c.Port = std::atoi(std::getenv("BALEMO_TEST_PG_PORT") ? std::getenv("BALEMO_TEST_PG_PORT") : "5432");
    c.Username = "postgres";
    c.Database = "postgres";
  } else {
    c.Database = SqlitePath();
  }
}

// 100,000 rows through one prepared statement in one transaction.
void InsertRows(Connection& c) {
  c.StartTransaction();
  Query ins(&c);
  ins.SQL.Add("insert into filas values (:id, :codigo, :descripcion, :monto, :fecha)");
  for (int i = 0; i < kRows; ++i) {
    ins.ParamByName("id").SetAsInteger(i);
    ins.ParamByName("codigo").SetAsString("ART-" + std::to_string(i));
    ins.ParamByName("descripcion").SetAsString("Artículo de prueba");
    ins.ParamByName("monto").SetAsFloat(i * 1.25);
    // Row 400 gets 400 % 365 = 35 days, that is 5 February 2024. The raw inserts use the same
    // formulas, so both sides write the same values.
    ins.ParamByName("fecha").SetAsDateTime(balemo::DateTime::FromYMD(2024, 1, 1).AddDays(i % 365));
    ins.ExecSQL();
  }
  c.Commit();
}

// The drop matters because kCreate says IF NOT EXISTS: old rows would stay, and the ids, which
// start at 0 each time, would clash with the primary key.
void Reset(Connection& c, bool fill) {
  PrepareDatabase(c);
  c.ExecScript("DROP TABLE IF EXISTS filas");
  ApplySchemaText(c, kCreate);
  if (fill) InsertRows(c);
}

void BM_ReadLayer(benchmark::State& st, bool pg) {
  Connection c;
  Configure(c, pg);
  c.Connect();
  Reset(c, true);
  for (auto _ : st) {
    // A new Query per iteration puts preparing and opening the statement inside the time, as in
    // the raw versions.
    Query q(&c);
    q.SQL.Add("select id, codigo, descripcion, monto, fecha from filas");
    q.Open();
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next()) sum += q.Fields(3).AsFloat();
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kRows);
}

void BM_ReadRawSqlite(benchmark::State& st) {
  {
    // The inner scope destroys the layer's connection before the raw handle opens the file.
    Connection c;
    Configure(c, false);
    c.Connect();
    Reset(c, true);
  }
  sqlite3* db;
  sqlite3_open(SqlitePath().c_str(), &db);
  for (auto _ : st) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "select id, codigo, descripcion, monto, fecha from filas", -1, &s, nullptr);
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
      // SQLite's text pointer is good only until the next step, so the value is copied. InsertRows
      // stores no nulls, which these string constructors could not take.
      std::string a(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
      std::string b(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
      std::string d(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)));
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(d);
      sum += sqlite3_column_double(s, 3);
    }
    // sqlite3_close refuses to close a handle that still has an unfinalized statement.
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  st.SetItemsProcessed(st.iterations() * kRows);
}

void BM_InsertLayer(benchmark::State& st, bool pg) {
  Connection c;
  Configure(c, pg);
  c.Connect();
  for (auto _ : st) {
    st.PauseTiming();
    // Each iteration needs an empty table, since InsertRows starts again at id 0; the pause keeps
    // the rebuilding out of the time.
    Reset(c, false);
    st.ResumeTiming();
    InsertRows(c);
  }
  st.SetItemsProcessed(st.iterations() * kRows);
}

// A session's short event: the link lent from the pool, one look-up by key,
// the link given back. What lending a link costs beside the statement.
void BM_LentEvent(benchmark::State& st, bool pg) {
  Connection c;
  Configure(c, pg);
  // Set before Connect, so that the connection is opened with lending already on.
  c.LendLinks = true;
  c.Connect();
  Reset(c, true);
  // Gives back the link used by Reset, so the first iteration starts without one, like those that
  // follow.
  c.ReleaseLink();
  Query q(&c);
  q.SQL.Add("select codigo from filas where id = :id");
  int64_t id = 0;
  for (auto _ : st) {
    // The ids go round from 0 to 99,999, so iteration 100,000 asks for id 0 again and each look-up
    // finds a row.
    q.ParamByName("id").SetAsInteger(id++ % kRows);
    q.Open();
    benchmark::DoNotOptimize(q.Fields(0).AsString());
    c.ReleaseLink();
  }
}

// Two handles share the file: c rebuilds the table while the clock is paused, and db does the
// timed inserts. Neither may keep a transaction open when the other's turn comes, or the other
// could not write.
void BM_InsertRawSqlite(benchmark::State& st) {
  Connection c;
  Configure(c, false);
  c.Connect();
  sqlite3* db;
  sqlite3_open(SqlitePath().c_str(), &db);
  // This setting belongs to the connection, so it has to be made on the raw handle itself.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  for (auto _ : st) {
    st.PauseTiming();
    Reset(c, false);
    st.ResumeTiming();
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "insert into filas values (?1, ?2, ?3, ?4, ?5)", -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string code = "ART-" + std::to_string(i);
      const std::string date = balemo::DateTime::FromYMD(2024, 1, 1).AddDays(i % 365).ToIso();
      sqlite3_bind_int64(s, 1, i);
      sqlite3_bind_text(s, 2, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 3, "Artículo de prueba", -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(s, 4, i * 1.25);
      sqlite3_bind_text(s, 5, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(s);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  st.SetItemsProcessed(st.iterations() * kRows);
}

PGconn* RawPg() {
  const std::string port = std::getenv("BALEMO_TEST_PG_PORT") ? std::getenv("BALEMO_TEST_PG_PORT") : "5432";
  // Host, port, user and database agree with Configure, so the raw connection sees the table the
  // layer filled. The caller closes it with PQfinish.
  const std::string info = std::string("host=") + std::getenv("BALEMO_TEST_PG_HOST") + " port=" + port +
                           " user=postgres dbname=postgres";
  return PQconnectdb(info.c_str());
}

void BM_ReadRawPg(benchmark::State& st) {
  {
    Connection c;
    Configure(c, true);
    c.Connect();
    Reset(c, true);
  }
  PGconn* pg = RawPg();
  for (auto _ : st) {
    // PQexec returns once the whole result is in memory; the loop then only converts text, as
    // libpq hands over the numbers as strings here.
    PGresult* r = PQexec(pg, "select id, codigo, descripcion, monto, fecha from filas");
    double sum = 0;
    for (int i = 0, n = PQntuples(r); i < n; ++i) {
      benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10));
      std::string a(PQgetvalue(r, i, 1)), b(PQgetvalue(r, i, 2)), d(PQgetvalue(r, i, 4));
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(d);
      sum += std::strtod(PQgetvalue(r, i, 3), nullptr);
    }
    PQclear(r);
    benchmark::DoNotOptimize(sum);
  }
  PQfinish(pg);
  st.SetItemsProcessed(st.iterations() * kRows);
}

void BM_InsertRawPg(benchmark::State& st) {
  Connection c;
  Configure(c, true);
  c.Connect();
  PGconn* pg = RawPg();
  for (auto _ : st) {
    st.PauseTiming();
    Reset(c, false);
    st.ResumeTiming();
    PQclear(PQexec(pg, "BEGIN"));
    PQclear(PQprepare(pg, "ins", "insert into filas values ($1, $2, $3, $4, $5)", 5, nullptr));
    for (int i = 0; i < kRows; ++i) {
      // to_string writes six decimals, so row 3 sends 3.750000. Multiples of 1.25 need at most
      // two, so NUMERIC(18,2) loses nothing.
      const std::string id = std::to_string(i), code = "ART-" + id, monto = std::to_string(i * 1.25);
      const std::string date = balemo::DateTime::FromYMD(2024, 1, 1).AddDays(i % 365).ToIso();
      const char* vals[] = {id.c_str(), code.c_str(), "Artículo de prueba", monto.c_str(), date.c_str()};
      PQclear(PQexecPrepared(pg, "ins", 5, vals, nullptr, nullptr, 0));
    }
    // A prepared statement lasts as long as the session, so without this the next iteration could
    // not prepare ins again.
    PQclear(PQexec(pg, "DEALLOCATE ins"));
    PQclear(PQexec(pg, "COMMIT"));
  }
  PQfinish(pg);
  st.SetItemsProcessed(st.iterations() * kRows);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadLayer, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsertLayer, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LentEvent, sqlite, false)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  balemo::TuneAllocator();
  // PostgreSQL benchmarks are registered at run time because they depend on the environment; the
  // SQLite ones above are registered before main starts. All must be in place before
  // RunSpecifiedBenchmarks.
  if (HavePg()) {
    benchmark::RegisterBenchmark("BM_ReadLayer/postgresql", BM_ReadLayer, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadRawPg", BM_ReadRawPg)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_InsertLayer/postgresql", BM_InsertLayer, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_InsertRawPg", BM_InsertRawPg)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("BM_LentEvent/postgresql", BM_LentEvent, true)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The SQLite file is shared by the benchmarks, so it is deleted only after the last has run and
  // closed its handles.
  std::filesystem::remove(SqlitePath());
  return 0;
}
