// The receivables inquiry over 100,000 open instalments of 10,000 customers,
// with 20,000 posted receipts and 5,000 follow-up notes, on the engine named
// by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): the customer list built and opened in each mode
// (target: under 500 ms), and a customer click on the inquiry form, which
// reads the customer's locations, notes and the summary of its 200
// instalments (target: under 50 ms).
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/credit/customerlist.h"
#include "receivables/credit/uconsultacuentasporcobrar.h"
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

// kClicked must stay a multiple of 10, because the fixture splits it into invoices of 10
// instalments.
constexpr int kCustomers = 10000, kPerCustomer = 10, kReceipts = 20000, kNotes = 5000, kClicked = 200;

// Pads to five digits, so 42 becomes C00042 and codes sort in numeric order. The buffer has ample
// room for the numbers used here.
std::string Customer(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "C%05d", i);
  return code;
}

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  // Read once and used for both the stored dates and the list's filter, so the two agree even if
  // the run passes midnight.
  DateTime hoy;

  Fixture() {
    db::Connection& c = db.conn();
    sales::WriteSalesSetup(c);
    hoy = DateTime::Now().DatePart();
    // One transaction covers the whole load, sparing a commit for each of well over 100,000 rows.
    c.StartTransaction();
    db::Query q(&c);
    q.SQL.SetText(R"sql(insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula)
values ('01', :clt, :nombre, 'Apellido', :cedula))sql");
    for (int i = 0; i < kCustomers; ++i) {
      q.ParamByName("clt").SetAsString(Customer(i));
      q.ParamByName("nombre").SetAsString("Cliente " + std::to_string(i));
      q.ParamByName("cedula").SetAsString("001-" + std::to_string(i));
      q.ExecSQL();
    }
    q.SQL.SetText(R"sql(insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,
 pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado, cxc_dia_atrazo_pago)
values ('01', '01', :tdo, :cxc, :item, :pag, :clt, :fecha, :vence, :monto, :balance, 'A', :atraso))sql");
    // Writes through the shared q, so it may be called only while q holds the insert above, before
    // the text is replaced for the notes. dias is the due date counted from today: -110 means due
    // 110 days ago, and for an invoice dated 140 days ago.
    const auto row = [&](const char* tdo, int cxc, int item, const std::string& clt, int dias, double balance) {
      q.ParamByName("tdo").SetAsString(tdo);
      q.ParamByName("cxc").SetAsInteger(cxc);
      q.ParamByName("item").SetAsInteger(item);
      q.ParamByName("pag").SetAsString(std::to_string(item));
      q.ParamByName("clt").SetAsString(clt);
      // A receipt is dated the day it fell due; an invoice a month before.
      q.ParamByName("fecha").SetAsDateTime(hoy.AddDays(std::string(tdo) == "RI" ? dias : dias - 30));
      q.ParamByName("vence").SetAsDateTime(hoy.AddDays(dias));
      q.ParamByName("monto").SetAsFloat(100);
      q.ParamByName("balance").SetAsFloat(balance);
      q.ParamByName("atraso").SetAsInteger(item % 7);
      q.ExecSQL();
    };
    // Customer 0 is the one clicked: 200 instalments of 20 invoices.
    int factura = 0;
    // factura runs on into the next loop so that no invoice number repeats: this customer takes 0
    // to 19 and customer 1 starts at 20. Instalments fall due from 170 days back (item 1) to 100
    // ahead (item 10), so six of each ten are overdue.
    for (int inv = 0; inv < kClicked / 10; ++inv, ++factura)
      for (int item = 1; item <= 10; ++item) row("FT", factura, item, Customer(0), 30 * item - 200, 100);
    for (int i = 1; i < kCustomers; ++i, ++factura)
      for (int item = 1; item <= kPerCustomer; ++item) row("FT", factura, item, Customer(i), 30 * item - 200, 100);
    // As 7 shares no factor with 10,000, the receipts reach every customer exactly twice; customer
    // 7 gets receipts 1 and 10001. They go back 0 to 39 days, so some fall inside the 15-day range
    // the list asks for and some outside.
    for (int r = 0; r < kReceipts; ++r) row("RI", r, 1, Customer((r * 7) % kCustomers), -(r % 40), 0);
    // The notes below alternate between these two statuses, of which only the first has
    // aplica_seguimiento_cliente set to S.
    c.ExecScript(R"sql(
insert into status_nota (cia_codigo, status_notaid, descripcion, estado, aplica_seguimiento_cliente)
values ('01', 1, 'Promesa de pago', 'A', 'S');
insert into status_nota (cia_codigo, status_notaid, descripcion, estado, aplica_seguimiento_cliente)
values ('01', 2, 'Llamada', 'A', 'N');
)sql");
    q.SQL.SetText(R"sql(insert into nota_cliente (cia_codigo, loc_codigo, clt_codigo, ncl_codigo, ncl_fecha,
 ncl_fecha_relacion, status_notaid, ncl_comentario, ncl_estado)
values ('01', '01', :clt, :n, :fecha, :compromiso, :status, 'seguimiento', 'A'))sql");
    // The step of 13 gives the 5,000 notes to 5,000 different customers, among them customer 0
    // through note 0. Commitment dates run from 10 days back to 9 ahead.
    for (int n = 0; n < kNotes; ++n) {
      q.ParamByName("clt").SetAsString(Customer((n * 13) % kCustomers));
      q.ParamByName("n").SetAsInteger(n);
      q.ParamByName("fecha").SetAsDateTime(hoy.AddDays(-(n % 60)));
      q.ParamByName("compromiso").SetAsDateTime(hoy.AddDays((n % 20) - 10));
      q.ParamByName("status").SetAsInteger(1 + n % 2);
      q.ExecSQL();
    }
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::ListingSessionModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

// Built on the first call and kept until the program ends, so the large load is paid once. Both
// benchmarks call it before their timed loop.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_CustomerList(benchmark::State& state) {
  Fixture& f = Shared();
  // The argument is cast straight to the enum, so the values registered at the end must be valid
  // modes.
  const auto modo = static_cast<rcv::ModoLista>(state.range(0));
  rcv::FiltroClientes filtro;
  filtro.modo = modo;
  filtro.hoy = f.hoy;
  filtro.desde = f.hoy.AddDays(-15);
  filtro.hasta = f.hoy;
  db::Query q(&f.m->dbConnection);
  int64_t rows = 0;
  for (auto _ : state) {
    // Prepared again in each iteration, so building the query is timed along with opening and
    // counting it.
    rcv::PrepararListaClientes(q, filtro);
    q.Open();
    rows = q.RecordCount();
  }

  state.counters["customers"] = static_cast<double>(rows);
}

// A click on the customer with 200 instalments: its locations, notes and summary.
void BM_CustomerClick(benchmark::State& state) {
  // Called so that the data and the signed-in module exist before the form opens.
  Fixture& f = Shared();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<rcv::Tfconsultacuentasporcobrar>();
  d.Check(form.chkseguimiento, false);
  // Searching by the full code leaves a single customer in the grid, which makes row 0 the one
  // with 200 instalments. This setup is not timed.
  d.Type(form.editcodigocliente, Customer(0));
  d.Click(form.btnbuscar);
  if (form.qrybalancecompania.RecordCount() != 1) state.SkipWithError("the customer is not listed");
  for (auto _ : state) d.ChooseRow(form.gridclientes, 0);
  // The leading 0 lets an empty text read as 0 where std::stod would throw; 200 becomes 0200 and
  // still reads as 200.
  state.counters["instalments"] = std::stod("0" + form.resumen["editcuotaspendientes"].Text());
  (void)f;
}

}  // namespace

// Each mode is reported as its own benchmark, with five iterations.
BENCHMARK(BM_CustomerList)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerClick)->Unit(benchmark::kMillisecond)->Iterations(20);
BALEMO_BENCHMARK_MAIN();
