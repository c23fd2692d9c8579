// Sales by salesperson and the commission report over 100,000 invoices,
// 10,000 returns and 2,000 credit notes of 500 salespeople, on the engine
// named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): "Buscar" of each form, the invoices' query, the
// returns and credit notes (per salesperson's footer, or summed for all the
// footers at once) and the PDF, timed whole; pages per second as the counter
// (target: 300 or more).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "reports/sales/ucomisionporventas.h"
#include "reports/sales/uventas.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::DateTime;
using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace reports = balemo::reports;
namespace sales = balemo::testkit::sales;
using Filtro = balemo::sales::Tfframefiltrofac;

namespace {

// The three document counts are multiples of 500, so each salesperson gets 200 invoices, 20
// returns and 4 notes. The 500 also stands as a literal in kVendedor and in the salespeople's
// insert, so it must change there together with kSalespeople.
constexpr int kInvoices = 100000, kReturns = 10000, kNotes = 2000, kSalespeople = 500;

// Numbers 1..n as rows of column i, in one statement on either engine.
std::string Numbers(int n) {
  // The text is only the head of a statement; the caller appends the insert that selects from n.
  // The step stops once i reaches n, though the first row stands even for n below 1.
  return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(n) + ")";
}
// The salesperson of row i.
constexpr const char* kVendedor = "'V' || cast(1000 + i % 500 as varchar(8))";

// Members are destroyed in reverse, so the scope goes before the module it was made from, and the
// module before its database.
struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  DateTime dia = DateTime::FromYMD(2026, 3, 10, 0, 0, 0);

  Fixture() {
    db::Connection& c = db.conn();
    sales::WriteSalesSetup(c);
    sales::WriteReturnTypes(c);
    c.StartTransaction();
    // The date is bound only where the text names it, since the salespeople's insert has no such
    // parameter.
    auto run = [&](const std::string& sql) {
      db::Query q(&c);
      q.SQL.SetText(sql);
      if (sql.find(":fecha") != std::string::npos) q.ParamByName("fecha").SetAsDateTime(dia);
      q.ExecSQL();
    };
    // Rows 1 to 499 give V1001 to V1499 and row 500 gives V1000, so each code comes up once and
    // matches those kVendedor puts on the documents.
    run(Numbers(kSalespeople) + R"sql(
insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision, ven_comision_credito, ven_estado)
select '01', 'V' || cast(1000 + i % 500 as varchar(8)), 'Vendedor ' || cast(i as varchar(8)), 2, 3, 'A' from n)sql");
    // Row 1000 is an FT of 100 + 100 = 200, net 218. As 500 is even, a salesperson's invoices are
    // all of one type: V1000 has only FT, V1001 only FC.
    run(Numbers(kInvoices) + R"sql(
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, clt_codigo,
 ven_codigo, mon_codigo, mon_tasa, fac_bruto, fac_descuento, fac_subtotal, fac_impuesto, fac_neto)
select '01', '01', case when i % 2 = 0 then 'FT' else 'FC' end, i, 'A', :fecha, 'CL1', )sql" +
        std::string(kVendedor) + R"sql(, 'DOP', 1,
 100 + i % 900, 0, 100 + i % 900, 18, 118 + i % 900 from n)sql");
    // Return i refers to invoice i, so the type's case and the salesperson must stay the same as
    // in the invoices' insert, or the reference would name no invoice.
    run(Numbers(kReturns) + R"sql(
insert into devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_fecha, dev_estado,
 clt_codigo, ven_codigo, mon_codigo, tdo_codigo_referencia, fac_codigo_referencia, dev_bruto, dev_descuento,
 dev_subtotal, dev_impuesto, dev_neto)
select '01', '01', 'DV', i, :fecha, 'A', 'CL1', )sql" +
        std::string(kVendedor) + R"sql(, 'DOP', case when i % 2 = 0 then 'FT' else 'FC' end, i,
 10, 0, 10, 1.8, 11.8 from n)sql");
    run(Numbers(kNotes) + R"sql(
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, ven_codigo,
 cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
select '01', '01', 'NC', i, 1, 'CL1', )sql" +
        std::string(kVendedor) + R"sql(, :fecha, :fecha, 50, 50, 'A' from n)sql");
    c.Commit();
    // Refreshes the planner's statistics after the bulk load, so that the queries are planned for
    // the filled tables.
    c.ExecScript("analyze");
    m = balemo::testkit::ListingSessionModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

// Built on the first call, before the timed loop, and then shared by both benchmarks.
Fixture& Shared() {
  static Fixture f;
  return f;
}

// Reads the count from pdfinfo's output, where the blank in the scan format takes any run of
// spaces. The result is 0 when the command cannot start or prints no such line.
int Pages(const std::string& path) {
  int pages = 0;
  if (FILE* p = popen(("pdfinfo '" + path + "'").c_str(), "r")) {
    std::array<char, 512> line;
    while (fgets(line.data(), line.size(), p))
      if (std::sscanf(line.data(), "Pages: %d", &pages) == 1) break;
    pclose(p);
  }
  return pages;
}

// The filter function finds the filter frame in the form, because the two forms name that member
// differently; everything after it is common to both.
template <class Form>
void PrintAll(benchmark::State& state, Filtro& (*filter)(Form&)) {
  Fixture& f = Shared();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<Form>();
  auto& fr = filter(form);
  // Both ends are the fixture's dia, in day/month order; a range without that day would leave out
  // every document written above.
  d.Type(fr.dtpinicio, "10/03/2026");
  d.Type(fr.dtpfin, "10/03/2026");
  d.Run([&] { fr.cbtipo.SetItemIndex(Filtro::TodosLosClientes); });
  d.ChooseKey(fr.lugares.division, "");
  double seconds = 0;
  for (auto _ : state) {
    // Only the click is measured here, and the sum feeds the page rate below.
    const auto t0 = std::chrono::steady_clock::now();
    d.Click(fr.UniButton1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (!d.Messages().empty()) state.SkipWithError(d.LastMessage().c_str());
  // The file's name is what follows the last slash of the report's URL. Only the last print is
  // counted, and the rate takes the others to have as many pages: 600 pages in 2 iterations over 4
  // s give 300.
  const std::string url = f.m->gsReportname;
  const int pages = Pages(d.CachePath() + url.substr(url.rfind('/') + 1));
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = seconds > 0 ? pages * static_cast<double>(state.iterations()) / seconds : 0;
}

// The parameter's type also tells PrintAll which form to open, as Form is deduced from the
// function passed.
Filtro& VendedoresFilter(reports::Tfr_ventasporvendedores& f) { return f.fframefiltrofac1; }
Filtro& ComisionFilter(reports::Tfr_comisionporventas& f) { return f.frafiltro; }

void BM_SalesBySalesperson(benchmark::State& state) { PrintAll(state, &VendedoresFilter); }
void BM_Commissions(benchmark::State& state) { PrintAll(state, &ComisionFilter); }

}  // namespace

BENCHMARK(BM_SalesBySalesperson)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Commissions)->Unit(benchmark::kMillisecond)->Iterations(2);
BALEMO_BENCHMARK_MAIN();
