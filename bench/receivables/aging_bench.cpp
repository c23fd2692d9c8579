// The receivables aging over 100,000 open instalments of 10,000 customers,
// on the engine named by BALEMO_TEST_BACKEND (sqlite, the default, or
// postgresql with BALEMO_TEST_PG_HOST/PORT): the rows of a live run with the
// day range cleared (target: under 1 s), with the time of a plain select of
// the same view's open instalments beside it as a ratio, and the whole
// "Resumido" run printed to PDF (target: under 3 s).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/reports/ufr_antiguedadsaldoscxc.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::DateTime;
using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace rcv = balemo::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kCustomers = 10000, kPerCustomer = 10;

std::string Customer(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "C%05d", i);
  return code;
}

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    db::Connection& c = db.conn();
    sales::WriteSalesSetup(c);
    const DateTime hoy = DateTime::Now().DatePart();
    c.StartTransaction();
    db::Query q(&c);
    q.SQL.SetText(R"sql(insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_telefono)
values ('01', :clt, :nombre, 'Apellido', '809-555-0000'))sql");
    for (int i = 0; i < kCustomers; ++i) {
      q.ParamByName("clt").SetAsString(Customer(i));
      q.ParamByName("nombre").SetAsString("Cliente " + std::to_string(i));
      q.ExecSQL();
    }
    q.SQL.SetText(R"sql(insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,
 pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
values ('01', '01', 'FT', :cxc, :item, :pag, :clt, :fecha, :vence, 100, :balance, 'A'))sql");
    for (int i = 0; i < kCustomers; ++i)
      for (int item = 1; item <= kPerCustomer; ++item) {
        q.ParamByName("cxc").SetAsInteger(i);
        q.ParamByName("item").SetAsInteger(item);
        q.ParamByName("pag").SetAsString(std::to_string(item));
        q.ParamByName("clt").SetAsString(Customer(i));
        // Due dates from 150 days back to 120 ahead: every bucket holds some.
        const int vence = 30 * item - 150 + i % 30;
        q.ParamByName("fecha").SetAsDateTime(hoy.AddDays(-200));
        q.ParamByName("vence").SetAsDateTime(hoy.AddDays(vence));
        q.ParamByName("balance").SetAsFloat(10 + (i + item) % 90);
        q.ExecSQL();
      }
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::ListingSessionModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

double Seconds(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

rcv::Tfr_antiguedadsaldoscxc& OpenForm(balemo::testkit::UiDriver& d) {
  auto& form = d.Open<rcv::Tfr_antiguedadsaldoscxc>();
  d.Run([&] {
    form.frafiltrotrs.editddia.SetText("");
    form.frafiltrotrs.lugares.division.SetKeyValue("");
  });
  return form;
}

// The aging's rows, read to the last, against a plain select of the open
// instalments of the same view read the same way.
void BM_AgingRows(benchmark::State& state) {
  Fixture& f = Shared();
  balemo::testkit::UiDriver d;
  auto& form = OpenForm(d);
  db::Query plain(&f.m->dbConnection);
  plain.SQL.SetText("select * from vwtransacciones_cxc where cxc_balance > 0.05 and cxc_estado = 'A'");
  double aging = 0, select = 0;
  int64_t rows = 0, plainRows = 0;
  for (auto _ : state) {
    aging += Seconds([&] {
      d.Run([&] { form.AbrirTransacciones(); });
      rows = 0;
      for (auto& q = form.qrytransacciones; !q.Eof(); q.Next()) ++rows;
    });
    state.PauseTiming();
    select += Seconds([&] {
      plain.Close();
      plain.Open();
      plainRows = 0;
      for (; !plain.Eof(); plain.Next()) ++plainRows;
    });
    state.ResumeTiming();
  }
  if (rows != int64_t{kCustomers} * kPerCustomer || plainRows != rows)
    state.SkipWithError(("the aging listed " + std::to_string(rows) + " rows, the plain select " +
                         std::to_string(plainRows))
                            .c_str());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ratio_to_plain_select"] = select > 0 ? aging / select : 0;
}

// "Buscar" in "Resumido": the rows, the layout and the PDF of 10,000 customers.
void BM_AgingResumidoPdf(benchmark::State& state) {
  Shared();
  balemo::testkit::UiDriver d;
  auto& form = OpenForm(d);
  for (auto _ : state) d.Click(form.UniButton1);
  if (!form.ppReport1) state.SkipWithError("nothing printed");
}

}  // namespace

BENCHMARK(BM_AgingRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AgingResumidoPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BALEMO_BENCHMARK_MAIN();
