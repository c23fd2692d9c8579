// Copying an embedded company of 100,000 articles and 1,000,000 inventory
// document lines to PostgreSQL the way "balemo create-company --from" does,
// against PostgreSQL's own bulk load (COPY) of the same rows into the same
// tables. Runs when BALEMO_TEST_PG_HOST (and BALEMO_TEST_PG_PORT) name a
// server; the embedded company is built once under the temporary folder.
#include <benchmark/benchmark.h>
#include "sourcedir.h"
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/setup/servercompany.h"
#include "app/setup/setup.h"
#include "platform/db/query.h"
#include "platform/util/memory.h"

using namespace balemo;
namespace fs = std::filesystem;

namespace {

// Times the move of a company from a SQLite file into a fresh PostgreSQL database in two ways.
// Both benchmarks start from the file SourceCompany makes, keep a token database in a Scratch
// folder and describe the server with Order. One calls CreateServerCompany for the whole job; the
// other prepares COPY text and an empty schema off the clock and times the load alone. A second
// connection, to the postgres database, drops the target before each iteration and after the last.
constexpr int kArticles = 100000;
constexpr int kLines = 1000000;
const char* const kTables[] = {"articulos", "transacciones_inv_detalle"};

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so an empty BALEMO_TEST_PG_PORT still gives 5432.
  return v && *v ? v : fallback;
}

std::string SchemaDir() { return std::string(BALEMO_SOURCE_DIR) + "/schema"; }

// The demo company with the articles and the lines of 100,000 ten-line
// inventory documents, all made by the engine itself.
std::string SourceCompany() {
  const fs::path file = fs::temp_directory_path() / "balemo-bench-company-copy.db";
  // A finished file is taken as it stands, so a change to the counts, the inserts or the schema
  // shows only after the file is deleted.
  if (fs::exists(file)) return file.string();
  // The build gets its final name last, so an interrupted one is not taken for a finished company;
  // its remains are removed on the next run.
  const fs::path tmp = file.string() + ".building";
  fs::remove(tmp);
  {
    db::Connection c;
    c.Database = tmp.string();
    c.Connect();
    c.StartTransaction();
    app::BuildCompanyDatabase(c, SchemaDir(), true);
    c.ExecScript(
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_id, art_descripcion, unm_codigo) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(kArticles) +
        ") select '01', 'PT', printf('B%06d', i), i, 'Artículo de prueba ' || i, 'UND' from n");
    c.ExecScript(
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
        "dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, "
        "dti_costo_total) with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
        std::to_string(kLines - 1) +
        ") select '01', '01', 'EIN', i / 10, i % 10, date('2024-01-01', '+' || (i % 365) || ' days'), '01', "
        "'PT', printf('B%06d', i % " +
        std::to_string(kArticles) + " + 1), 'UND', i % 7 + 1, 12.5, (i % 7 + 1) * 12.5 from n");
    c.Commit();
  }
  fs::rename(tmp, file);
  return file.string();
}

app::ServerCompanyOrder Order(const std::string& database, const std::string& tokenDatabase) {
  app::ServerCompanyOrder o;
  o.server = Env("BALEMO_TEST_PG_HOST", "");
  o.port = std::atoi(Env("BALEMO_TEST_PG_PORT", "5432").c_str());
  o.user = Env("BALEMO_TEST_PG_USER", "postgres");
  o.database = database;
  o.token = "BENCH";
  o.schemaDir = SchemaDir();
  o.tokenDatabase = tokenDatabase;
  return o;
}

// The caller closes the connection with PQfinish. The database is a separate argument because the
// order's own one may not exist yet.
PGconn* Raw(const app::ServerCompanyOrder& o, const std::string& database) {
  const std::string info =
      "host=" + o.server + " port=" + std::to_string(o.port) + " user=" + o.user + " dbname=" + database;
  PGconn* c = PQconnectdb(info.c_str());
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  PQsetNoticeProcessor(
      c, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
  return c;
}

void Run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  PQclear(r);
  // The message belongs to the connection, not to the result, so it can still be read after
  // PQclear.
  if (!ok) throw std::runtime_error(sql + ": " + PQerrorMessage(c));
}

// The process id in the name keeps two runs at once apart. An order holding the folder's token
// database must not be used after the Scratch is gone, since the destructor deletes the folder.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("balemo-bench-copy-" + std::to_string(::getpid()));
  app::DataFolder folder;
  Scratch() { folder = app::PrepareDataFolder(dir.string(), SchemaDir()); }
  ~Scratch() { fs::remove_all(dir); }
};

// The whole command: schema, every table of the company, counters, token.
void BM_CopyCommand(benchmark::State& st) {
  const std::string source = SourceCompany();
  Scratch scratch;
  auto order = Order("bench_copy_" + std::to_string(::getpid()), scratch.folder.tokenDatabase);
  order.fromSqlite = source;
  // PostgreSQL refuses to drop the database a session is connected to, so the drops go through
  // postgres.
  PGconn* admin = Raw(order, "postgres");
  int64_t rows = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Run(admin, "DROP DATABASE IF EXISTS " + order.database + " WITH (FORCE)");
    st.ResumeTiming();
    // Starts again at zero so that rows holds one iteration's count; the rate below multiplies it
    // by the iterations.
    rows = 0;
    for (const auto& t : app::CreateServerCompany(order).copied) rows += t.rows;
  }
  Run(admin, "DROP DATABASE IF EXISTS " + order.database + " WITH (FORCE)");
  PQfinish(admin);
  st.counters["rows"] = static_cast<double>(rows);
  st.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows) * st.iterations(), benchmark::Counter::kIsRate);
}

// COPY of the articles and document lines, from text made beforehand, into
// the same tables of an empty company schema.
void BM_CopyFromStdin(benchmark::State& st) {
  const std::string source = SourceCompany();
  Scratch scratch;
  const auto order = Order("bench_pgcopy_" + std::to_string(::getpid()), scratch.folder.tokenDatabase);
  std::vector<std::pair<std::string, std::string>> data;  // column list, COPY text
  int64_t rows = 0;
  {
    db::Connection lite;
    lite.Database = source;
    for (const char* t : kTables) {
      db::Query q(&lite);
      q.SQL.Add(std::string("select * from ") + t);
      q.Open();
      std::string cols, text;
      // COPY gets the column names in the order select * returned them, so the tables on the two
      // engines need not order their columns alike.
      for (int i = 0; i < q.FieldCount(); ++i) cols += (i ? ", " : "") + q.Fields(i).FieldName();
      for (; !q.Eof(); q.Next(), ++rows) {
        for (int i = 0; i < q.FieldCount(); ++i) {
          if (i) text += '\t';
          // In COPY's text format \N is null, which keeps it apart from an empty string; tabs part
          // the fields and a newline ends the row.
          text += q.Fields(i).IsNull() ? "\\N" : q.Fields(i).AsString();
        }
        text += '\n';
      }
      data.emplace_back(std::string(t) + " (" + cols + ")", std::move(text));
    }
  }
  PGconn* admin = Raw(order, "postgres");
  for (auto _ : st) {
    st.PauseTiming();
    Run(admin, "DROP DATABASE IF EXISTS " + order.database + " WITH (FORCE)");
    Run(admin, "CREATE DATABASE " + order.database);
    {
      db::Connection pg;
      pg.SetProviderName("PostgreSQL");
      pg.Server = order.server;
      pg.Port = order.port;
      pg.Username = order.user;
      pg.Database = order.database;
      app::BuildCompanyDatabase(pg, SchemaDir(), false);
    }
    PGconn* c = Raw(order, order.database);
    st.ResumeTiming();
    // One transaction spans both tables, so the time includes a single commit.
    Run(c, "BEGIN");
    for (const auto& [target, text] : data) {
      PGresult* r = PQexec(c, ("COPY " + target + " FROM STDIN").c_str());
      PQclear(r);
      // The length is an int, so the text of one table must stay under 2 GiB. If the server
      // refused the COPY, no copy is in progress and this call fails.
      if (PQputCopyData(c, text.data(), static_cast<int>(text.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(c));
      // The server's verdict on the rows, such as a broken constraint, arrives only after the end
      // of the data.
      r = PQgetResult(c);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) throw std::runtime_error(PQerrorMessage(c));
    }
    Run(c, "COMMIT");
    PQfinish(c);
  }
  Run(admin, "DROP DATABASE IF EXISTS " + order.database + " WITH (FORCE)");
  PQfinish(admin);
  st.counters["rows"] = static_cast<double>(rows);
  // These are the rows of the two tables in kTables, while BM_CopyCommand counts all the tables
  // reported as copied.
  st.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows) * st.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  balemo::TuneAllocator();
  benchmark::Initialize(&argc, argv);
  // Without a host nothing is registered and the program ends without touching a server. Real time
  // is used because much of the work runs in the server process, outside this one's CPU time.
  if (std::getenv("BALEMO_TEST_PG_HOST")) {
    benchmark::RegisterBenchmark("BM_CopyCommand", BM_CopyCommand)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CopyFromStdin", BM_CopyFromStdin)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
