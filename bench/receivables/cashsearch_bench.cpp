// The cash document search over 50,000 documents of one company (a year of
// disbursements and other income at one location, four boxes, mostly
// decided), in-process, on the engine named by BALEMO_TEST_BACKEND (sqlite,
// the default, or postgresql with BALEMO_TEST_PG_HOST/PORT). Each search is
// built, opened and read to its last row, as the cash report does: a month of
// disbursements by date, the picker's pending documents of the year, and a
// beneficiary typed in part over the year. Items are rows read. And the
// frame's own search over the year, answered with its first window.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/cash/uframedesembolsosotrosingresos.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::DateTime;
using balemo::core::TUniMainModule;
using balemo::receivables::CashSearch;

namespace {

constexpr int kDocuments = 50000;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    auto& c = db.conn();
    c.ExecScript(
        "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_estado)"
        " values ('01', 'DBX', 'Desembolso', 'DV', 'A'), ('01', 'OIX', 'Otro ingreso', 'OI', 'A')");
    static const char* const kNames[] = {"Juan Perez", "Maria Gomez", "Ferreteria Central", "Pedro Diaz",
                                         "Ana Rodriguez", "Luis Martinez", "Carmen Santos", "Jose Nunez"};
    static const char* const kEstados[] = {"A", "A", "A", "A", "A", "A", "A", "A", "R", "P"};
    c.StartTransaction();
    balemo::db::Query q(&c);
    q.SQL.SetText(
        "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, cdc_codigo,"
        " dec_fecha, dec_beneficiario, dec_ncf, dec_estado, dec_subtotal, dec_monto)"
        " values ('01', '01', :tdo, :numero, :caj, :cdc, :fecha, :beneficiario, :ncf, :estado, :monto, :monto)");
    const DateTime first = DateTime::FromYMD(2025, 1, 1);
    for (int i = 1; i <= kDocuments; ++i) {
      q.ParamByName("tdo").SetAsString(i % 5 == 0 ? "OIX" : "DBX");
      q.ParamByName("numero").SetAsInteger(i);
      q.ParamByName("caj").SetAsString("C" + std::to_string(i % 4 + 1));
      q.ParamByName("cdc").SetAsString("K" + std::to_string(i % 6));
      q.ParamByName("fecha").SetAsDateTime(DateTime::FromSerial(first.Serial() + (i * 365) / kDocuments));
      q.ParamByName("beneficiario").SetAsString(kNames[i % 8] + std::string(" ") + std::to_string(i % 97));
      q.ParamByName("ncf").SetAsString(i % 3 == 0 ? "B01" + std::to_string(10000000 + i) : "");
      q.ParamByName("estado").SetAsString(kEstados[i % 10]);
      q.ParamByName("monto").SetAsFloat(100 + i % 1000);
      q.ExecSQL();
    }
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsdivsusr = "('01')";
    m->gslocsusr = "('01')";
  }

  void Search(benchmark::State& state, const CashSearch& s) {
    int64_t rows = 0;
    for (auto _ : state) {
      balemo::db::Query q(&m->dbConnection);
      balemo::receivables::PrepareCashSearch(q, s, *m);
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) ++rows;
      benchmark::DoNotOptimize(rows);
    }
    if (rows == 0) state.SkipWithError("no rows found");
    state.SetItemsProcessed(rows);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

CashSearch Year() {
  CashSearch s;
  s.desde = DateTime::FromYMD(2025, 1, 1);
  s.hasta = DateTime::FromYMD(2025, 12, 31);
  return s;
}

void BM_CashSearchMonthByDate(benchmark::State& state) {
  CashSearch s = Year();
  s.desde = DateTime::FromYMD(2025, 6, 1);
  s.hasta = DateTime::FromYMD(2025, 6, 30);
  Shared().Search(state, s);
}

void BM_CashSearchPendingOfTheYear(benchmark::State& state) {
  CashSearch s = Year();
  s.estado = CashSearch::Pendientes;
  Shared().Search(state, s);
}

void BM_CashSearchBeneficiaryOfTheYear(benchmark::State& state) {
  CashSearch s = Year();
  s.beneficiario = "central 4";
  Shared().Search(state, s);
}

// A host of the search frame, as the entry form holds it.
class Tfbenchhost : public balemo::ui::Form {
 public:
  balemo::receivables::Tframedesembolsosotrosingresos frame{this};
  Tfbenchhost() : Form("fbenchhost") {}
};

// The frame's "Buscar" over the year's disbursements, as the user sees it:
// the answer carries the grid's first window (target: under 50 ms); the
// list is counted when the grid asks, outside what is timed.
void BM_CashFrameYear(benchmark::State& state) {
  Shared();
  balemo::testkit::UiDriver d;
  auto& host = d.Open<Tfbenchhost>();
  d.Run([&] { host.frame.Show(); });
  d.Type(host.frame.dtpfechainicio, "01/01/2025");
  d.Type(host.frame.dtpfechafin, "31/12/2025");
  for (auto _ : state) d.Click(host.frame.btnbuscar);
  state.counters["rows_held"] = host.frame.qrydatos.RecordCount();
  state.counters["rows_sent"] = host.frame.gridDatos.RowsSent();
  state.counters["documents"] = host.frame.ventana.Count();
}

}  // namespace

BENCHMARK(BM_CashFrameYear)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CashSearchMonthByDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashSearchPendingOfTheYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashSearchBeneficiaryOfTheYear)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
