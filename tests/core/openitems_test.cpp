// The open-item ledger: the instalment schedule, documents opened and
// applied to, refusals below the caller's floor, undoing what a document
// applied, the customer's balance, and sessions sharing instalments.
#include "core/openitems.h"

#include <algorithm>
#include <random>
#include <thread>

#include "core_fixture.h"
#include "platform/db/transaction.h"

namespace balemo::coretest {
namespace {

using core::Aplicacion;
using core::Condicion;
using core::Cuota;
using core::DocKey;
using core::OpenItemLedger;
using core::Partida;
using core::Side;

// The parse result is dereferenced without a check, so pass valid ISO dates only.
DateTime D(const char* iso) { return *DateTime::ParseIso(iso); }

// Formats the amount with four decimals, so that a fraction of a cent left by missing rounding
// would show. An instalment without a due date prints "-".
std::string Row(const Cuota& c) {
  char monto[32];
  std::snprintf(monto, sizeof monto, "%.4f", c.monto);
  return c.codigo + "|" + (c.vence ? c.vence->ToIsoDate() : "-") + "|" + monto;
}

TEST(Schedule, DueDatesLabelsAndAmounts) {
  using R = Condicion::Rotulo;
  // A case lists only the rows worth checking, and the count covers the length of the whole
  // schedule.
  struct Case {
    const char* name;
    // Fields left out keep their defaults, which the cases rely on: a condition without cuotas
    // yields one instalment, and one without rotulo yields a blank label.
    Condicion c;
    double monto;
    // Serves as the base when the condition has no first date: 30 days from 2026-03-02 is
    // 2026-04-01. With primera given, the first instalment falls on that date instead.
    const char* desde;
    size_t count;
    // Some rows, by position: "label|due date|amount".
    std::vector<std::pair<size_t, std::string>> rows;
  } cases[] = {
      {"no instalments", {.cuotas = 0, .dias = 30}, 300, "2026-03-02", 0, {}},
      {"one instalment the condition's days on, unlabelled",
       {.dias = 30},
       300,
       "2026-03-02",
       1,
       {{0, "|2026-04-01|300.0000"}}},
      {"day 31 from 31 January: 28 February, then 31 March and 30 April",
       {.cuotas = 4,
        .dias = 30,
        .diaPago = 31,
        .primera = D("2026-01-31"),
        .montoCuota = 100,
        .rotulo = R::Pagare},
       400,
       "2026-01-20",
       4,
       {{0, "01|2026-01-31|100.0000"},
        {1, "02|2026-02-28|100.0000"},
        {2, "03|2026-03-31|100.0000"},
        {3, "04|2026-04-30|100.0000"}}},
      {"day 29 in a leap year's February is still the 28th",
       {.cuotas = 3, .dias = 30, .diaPago = 29, .primera = D("2028-01-29"), .rotulo = R::Pagare},
       90,
       "2028-01-01",
       3,
       {{1, "02|2028-02-28|30.0000"}, {2, "03|2028-03-29|30.0000"}}},
      {"day 31 in the 30-day months",
       {.cuotas = 3, .dias = 30, .diaPago = 31, .primera = D("2026-08-31"), .rotulo = R::Pagare},
       3,
       "2026-08-01",
       3,
       {{1, "02|2026-09-30|1.0000"}, {2, "03|2026-10-31|1.0000"}}},
      {"no day of payment: every condition's days",
       {.cuotas = 2, .dias = 30, .primera = D("2026-01-31"), .rotulo = R::Pagare},
       2,
       "2026-01-01",
       2,
       {{1, "02|2026-03-02|1.0000"}}},
      {"a negative day of payment counts as none",
       {.cuotas = 2, .dias = 7, .diaPago = -1, .primera = D("2026-02-10"), .rotulo = R::Pagare},
       2,
       "2026-02-01",
       2,
       {{1, "02|2026-02-17|1.0000"}}},
      {"a one-day condition falls due the next day",
       {.cuotas = 2, .dias = 1, .diaPago = 15, .primera = D("2026-05-15"), .rotulo = R::Pagare},
       2,
       "2026-05-01",
       2,
       {{1, "02|2026-05-16|1.0000"}}},
      {"December's next is January of the next year",
       {.cuotas = 2, .dias = 30, .diaPago = 15, .primera = D("2026-12-15"), .rotulo = R::Pagare},
       2,
       "2026-12-01",
       2,
       {{1, "02|2027-01-15|1.0000"}}},
      {"a condition of no days with a day of payment",
       {.cuotas = 2, .diaPago = 31, .primera = D("2026-08-31"), .rotulo = R::Pagare},
       2,
       "2026-08-01",
       2,
       {{1, "02|2026-09-30|1.0000"}}},
      {"a purchase's twelve instalments, every 30 days, in cents with the remainder on the last",
       {.cuotas = 12, .dias = 30, .rotulo = R::CeroDelante},
       100,
       "2026-01-01",
       12,
       {{0, "01|2026-01-31|8.3300"},
        {8, "09|2026-09-28|8.3300"},
        {9, "010|2026-10-28|8.3300"},
        {11, "012|2026-12-27|8.3700"}}},
      {"a purchase of one instalment has no label",
       {.dias = 15, .rotulo = R::CeroDelante},
       50,
       "2026-01-01",
       1,
       {{0, "|2026-01-16|50.0000"}}},
      {"labels 01 to 99, then 100",
       {.cuotas = 100,
        .dias = 30,
        .diaPago = 2,
        .primera = D("2026-04-02"),
        .montoCuota = 1,
        .rotulo = R::Pagare},
       100,
       "2026-03-02",
       100,
       {{0, "01|2026-04-02|1.0000"}, {98, "99|2034-06-02|1.0000"}, {99, "100|2034-07-02|1.0000"}}},
      {"labels widen with the item: instalment 99 at item 100 is 099",
       {.cuotas = 100,
        .dias = 30,
        .diaPago = 2,
        .primera = D("2026-04-02"),
        .montoCuota = 1,
        .rotulo = R::Pagare,
        .primerItem = 2},
       100,
       "2026-03-02",
       100,
       {{0, "01|2026-04-02|1.0000"}, {97, "98|2034-05-02|1.0000"}, {98, "099|2034-06-02|1.0000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two results are easy to break. CeroDelante puts a zero before any number, so 10 becomes
    // "010". With primerItem 2, position 98 is instalment 99 but item 100, and the label takes the
    // item's width: "099".
    const auto cuotas = core::Schedule(c.c, c.monto, D(c.desde));
    // Stops the test on a wrong length, since the rows below are indexed by position.
    ASSERT_EQ(cuotas.size(), c.count);
    for (const auto& [i, row] : c.rows) EXPECT_EQ(Row(cuotas[i]), row) << "row " << i;
  }
}

// Instalments are whole cents that add up to the amount to the cent: each
// the amount over the count, or the amount per instalment given, rounded,
// and the last what is left.
TEST(Schedule, InstalmentsAreCentsAddingUpToTheAmount) {
  // An empty montoCuota means that the amount is divided by the count. montos lists every
  // instalment, because the last one carries the rounding difference.
  struct Case {
    const char* name;
    double monto;
    int cuotas;
    std::optional<double> montoCuota;
    std::vector<double> montos;
  } cases[] = {
      {"a third rounds up, the last takes a cent less", 11210, 3, {}, {3736.67, 3736.67, 3736.66}},
      {"a third rounds down, the last takes a cent more", 100, 3, {}, {33.33, 33.33, 33.34}},
      {"an amount with cents over seven",
       61360.05,
       7,
       {},
       {8765.72, 8765.72, 8765.72, 8765.72, 8765.72, 8765.72, 8765.73}},
      {"one instalment is the whole amount", 61360, 1, {}, {61360}},
      {"an unrounded amount per instalment", 6500, 3, 6500.0 / 3, {2166.67, 2166.67, 2166.66}},
      {"an amount per instalment rounded up to cents before", 11210, 3, 3736.67, {3736.67, 3736.67, 3736.66}},
      {"an amount per instalment in cents is kept", 300, 3, 100, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For 6500 over 3 the given 2166.666... is rounded to 2166.67; two of those make 4333.34,
    // which leaves 2166.66 for the last.
    const auto cuotas =
        core::Schedule({.cuotas = c.cuotas, .montoCuota = c.montoCuota}, c.monto, D("2026-01-01"));
    ASSERT_EQ(cuotas.size(), c.montos.size());
    double suma = 0;
    for (size_t i = 0; i < cuotas.size(); ++i) {
      // Amounts are doubles, so they are compared within a tolerance far below a cent.
      EXPECT_NEAR(cuotas[i].monto, c.montos[i], 1e-9) << "instalment " << i + 1;
      suma += cuotas[i].monto;
    }
    // Checked apart from the single amounts, because this is the rule to preserve: rounding may
    // move cents between instalments but may not change the total.
    EXPECT_NEAR(suma, c.monto, 1e-6);
  }
}

// Gives the ledger tests a customer, a standard invoice and readable dumps of the stored rows.
// They read back through SQL, not through the ledger, so an error in the ledger cannot hide
// itself.
class OpenItemsTest : public CoreTest {
 protected:
  OpenItemsTest() {
    // The opening balance of 50 is not zero, so a ledger that overwrote the customer's balance
    // instead of moving it would be noticed.
    Exec(conn(), "insert into clientes (cia_codigo, clt_codigo, clt_balance) values ('01','CL1',50)");
  }
  // "item|label|original|paid|balance|day" of a receivable document's rows.
  std::vector<std::string> Rows(const std::string& tdo, int numero) {
    db::Query q(&conn());
    // A missing label prints as <null>, which keeps it distinct from an empty one.
    q.SQL.Add("select cxc_item, coalesce(pag_codigo, '<null>'), cxc_monto_original, cxc_monto_pagado,");
    q.SQL.Add("       cxc_balance, cxc_dia_pago from transacciones_cxc");
    // The rows come back in item order because the expected lists are compared by position.
    q.SQL.Add(" where cia_codigo = '01' and tdo_codigo = :tdo and cxc_codigo = :n order by cxc_item");
    q.ParamByName("tdo").SetAsString(tdo);
    q.ParamByName("n").SetAsInteger(numero);
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) {
      char b[128];
      // The integer fields are cast to long long to match %lld on every platform.
      std::snprintf(b, sizeof b, "%lld|%s|%.2f|%.2f|%.2f|%lld",
                    static_cast<long long>(q.Fields(0).AsInteger()), q.Fields(1).AsString().c_str(),
                    q.Fields(2).AsFloat(), q.Fields(3).AsFloat(), q.Fields(4).AsFloat(),
                    static_cast<long long>(q.Fields(5).AsInteger()));
      out.push_back(b);
    }
    return out;
  }
  // The condition is appended to the statement and one value is read, so it should match a single
  // row.
  double Balance(const std::string& where) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where cia_codigo = '01' and " + where));
  }
  // Invoice FT 1 of CL1: 'INI' born paid, then '01' and '02' owing 100 each.
  void OpenInvoice(db::Connection& c) {
    OpenItemLedger cxc(c, Side::Receivables);
    // The fourth value of the first instalment is its balance. Set to 0 it makes the row start
    // with its 40 already paid; left out, as in the other two, the instalment owes its full
    // amount.
    const std::vector<Cuota> cuotas{
        {"INI", D("2026-03-02"), 40, 0.0}, {"01", D("2026-04-15"), 100}, {"02", D("2026-05-15"), 100}};
    // diaPago stores the day of the due date in cxc_dia_pago, and columnas supplies further
    // columns to be written on the instalments.
    cxc.Open({"01", "01", "FT", 1}, cuotas,
             {.diaPago = true, .columnas = {{"clt_codigo", "CL1"}, {"cxc_estado", "A"}}});
  }
};

TEST_F(OpenItemsTest, OpenWritesTheScheduleAndReplacesWhatIsThere) {
  OpenInvoice(conn());
  // Items are numbered from 1 in the order of the schedule. The last field is the due day, 2 for
  // the first date and 15 for the others.
  EXPECT_EQ(Rows("FT", 1), (std::vector<std::string>{"1|INI|40.00|40.00|0.00|2", "2|01|100.00|0.00|100.00|15",
                                                     "3|02|100.00|0.00|100.00|15"}));
  EXPECT_EQ(Q("select clt_codigo || cxc_estado || cxc_fecha_vence from transacciones_cxc where cxc_item = 3"),
            "CL1A2026-05-15");
  // Opened again, a row keeps its key and takes the new values; a blank
  // label is stored as none, and without the due day the column is left.
  const Cuota otra{"", D("2026-06-01"), 70};
  // A schedule of one instalment starting at item 3 replaces that row alone; items 1 and 2 are
  // outside its range and stay.
  OpenItemLedger(conn(), Side::Receivables).Open({"01", "01", "FT", 1}, {&otra, 1}, {.primerItem = 3});
  // The due date is now the 1st of June, yet the day column still shows 15, because diaPago was
  // not asked for this time.
  EXPECT_EQ(Rows("FT", 1).back(), "3|<null>|70.00|0.00|70.00|15");
  EXPECT_EQ(Rows("FT", 1).size(), 3u);
}

TEST_F(OpenItemsTest, ApplicationsFindTheirInstalmentAndMoveItsBalance) {
  OpenInvoice(conn());
  OpenItemLedger cxc(conn(), Side::Receivables);
  const DocKey ft{"01", "01", "FT", 1};
  // Mixes the ways to name an instalment with two entries that match nothing. None of them sets a
  // floor, so a balance may go below zero.
  const std::vector<Aplicacion> aplicaciones{
      {.doc = ft, .cuota = "02", .monto = 30, .pago = true},   // by label, paid
      {.doc = ft, .item = 2, .monto = 25},                     // by item, a credit
      {.doc = ft, .monto = 5},                                 // blank: the lowest item
      {.doc = ft, .cuota = "01", .monto = 1, .parte = "CL2"},  // another customer's: none
      {.doc = {"01", "01", "FT", 9}, .monto = 1},              // no such document
  };
  // The balances come back in the order of the entries, one for each. An entry that finds no
  // instalment gives an empty optional and does not stop the others.
  const auto balances = cxc.Apply(aplicaciones);
  ASSERT_EQ(balances.size(), 5u);
  // 100 - 30, on the instalment labelled 02.
  EXPECT_EQ(balances[0], 70);
  // 100 - 25, on item 2.
  EXPECT_EQ(balances[1], 75);
  // The lowest item is the one born paid, so taking 5 from its zero balance leaves -5.
  EXPECT_EQ(balances[2], -5);
  EXPECT_EQ(balances[3], std::nullopt);
  EXPECT_EQ(balances[4], std::nullopt);
  // Only the entry with pago set raises the amount paid: item 3 shows 30, while the credit on item
  // 2 lowers its balance and leaves 0 paid.
  EXPECT_EQ(Rows("FT", 1), (std::vector<std::string>{"1|INI|40.00|40.00|-5.00|2", "2|01|100.00|0.00|75.00|15",
                                                     "3|02|100.00|30.00|70.00|15"}));
}

TEST_F(OpenItemsTest, AnApplicationBelowTheFloorIsRefusedAndNothingStays) {
  OpenInvoice(conn());
  const DocKey ft{"01", "01", "FT", 1};
  // piso is the lowest balance the caller accepts. With a floor of -0.5, applying 100.4 to 100
  // leaves -0.4 and passes, while 100.6 leaves -0.6 and is refused; landing exactly on the floor
  // passes too.
  struct Case {
    double monto;
    double piso;
    bool refused;
  } cases[] = {{100, 0, false}, {100.01, 0, true}, {100.4, -0.5, false}, {100.6, -0.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monto);
    // Without a commit the transaction is undone at the end of the pass, so each case starts from
    // balances of 100.
    db::Transaction tx(conn());
    // The first entry is acceptable by itself, so a refusal of the second also has to leave
    // instalment 02 untouched once the caller rolls back.
    const std::vector<Aplicacion> aplicaciones{
        {.doc = ft, .cuota = "02", .monto = 10},
        {.doc = ft, .cuota = "01", .monto = c.monto, .piso = c.piso, .rechazo = "Monto mayor al balance"}};
    try {
      OpenItemLedger(conn(), Side::Receivables).Apply(aplicaciones);
      EXPECT_FALSE(c.refused);
    } catch (const core::ERefusal& r) {
      EXPECT_TRUE(c.refused);
      // The refusal carries the text given in the entry that failed, so the caller decides what
      // the user reads.
      EXPECT_EQ(r.text, "Monto mayor al balance");
    }
    // Rolled back either way: the caller decides.
  }
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 2"), 100);
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 3"), 100);
}

// Only what owes more than the limit is settled, the amount paid stays, and
// an instalment of another document is not reached.
TEST_F(OpenItemsTest, SettlingTakesWhatOwesAboveTheLimitToNothing) {
  OpenInvoice(conn());
  const Cuota otra{"01", D("2026-04-15"), 100};
  // Another invoice with the same label 01, which a settlement that selected by label without the
  // document would also reach.
  OpenItemLedger(conn(), Side::Receivables).Open({"01", "01", "FT", 2}, {&otra, 1}, {});
  // Exactly at the limit of 0.5, so this row has to keep its balance; the next is one cent above
  // and has to be cleared.
  Exec(conn(), "update transacciones_cxc set cxc_balance = 0.5 where cxc_codigo = 1 and cxc_item = 1");
  Exec(conn(), "update transacciones_cxc set cxc_balance = 0.51 where cxc_codigo = 1 and cxc_item = 2");
  const DocKey ft{"01", "01", "FT", 1};
  {
    db::Transaction tx(conn());
    OpenItemLedger cxc(conn(), Side::Receivables);
    // Hold precedes Settle inside one transaction, and nothing is kept unless the commit below is
    // reached.
    cxc.Hold(ft);
    cxc.Settle(ft, 0.5);
    tx.Commit();
  }
  // The cleared rows still show 0.00 paid: settling drops the balance without recording a payment.
  EXPECT_EQ(Rows("FT", 1), (std::vector<std::string>{"1|INI|40.00|40.00|0.50|2", "2|01|100.00|0.00|0.00|15",
                                                     "3|02|100.00|0.00|0.00|15"}));
  EXPECT_DOUBLE_EQ(std::stod(Q("select cxc_balance from transacciones_cxc where cxc_codigo = 2")), 100);
}

TEST_F(OpenItemsTest, UndoGivesBackWhatADocumentsLinesApplied) {
  OpenInvoice(conn());
  // These lines are the record of what receipts 4 and 5 applied. They have to agree with the
  // payments made below, since the undo relies on the lines to know what to give back.
  Exec(conn(),
       "insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item,"
       "  tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia, dcc_monto) values"
       " ('01','01','RC',4,1,'FT',1,'01',30.25), ('01','01','RC',4,2,'FT',1,'02',12.5),"
       " ('01','01','RC',5,1,'FT',1,'02',1)");
  OpenItemLedger cxc(conn(), Side::Receivables);
  const DocKey ft{"01", "01", "FT", 1};
  const std::vector<Aplicacion> pagos{{.doc = ft, .cuota = "01", .monto = 30.25, .pago = true},
                                      {.doc = ft, .cuota = "02", .monto = 12.5, .pago = true},
                                      {.doc = ft, .cuota = "02", .monto = 1, .pago = true}};
  // Leaves 100 - 30.25 = 69.75 on instalment 01 and 100 - 12.5 - 1 = 86.5 on instalment 02.
  cxc.Apply(pagos);
  // Adds 30.25 and 12.5 back, giving 100 and 99. With pago set the same sums are taken off the
  // amount paid, as they were added when the payments were applied.
  cxc.Undo({"01", "01", "RC", 4}, {.sinRegistro = core::Efecto{}, .pago = true});
  // RC 5's payment stays; RC 4's are gone, the amount paid with them.
  EXPECT_EQ(Rows("FT", 1), (std::vector<std::string>{"1|INI|40.00|40.00|0.00|2", "2|01|100.00|0.00|100.00|15",
                                                     "3|02|100.00|1.00|99.00|15"}));
  // Deletes all the instalments of the invoice, including the one that still carries a payment.
  cxc.Remove(ft);
  EXPECT_TRUE(Rows("FT", 1).empty());
}

TEST_F(OpenItemsTest, PayablesApplyToTheSuppliersInstalment) {
  // Two instalments of 100, due 30 and 60 days after the 1st of January, which is the 31st of
  // January and the 2nd of March.
  const std::vector<Cuota> cuotas = core::Schedule(
      {.cuotas = 2, .dias = 30, .rotulo = Condicion::Rotulo::CeroDelante}, 200, D("2026-01-01"));
  OpenItemLedger cxp(conn(), Side::Payables);
  cxp.Open({"01", "01", "CO", 15}, cuotas, {.columnas = {{"sup_codigo", "S1"}}});
  EXPECT_EQ(Q("select count(*) from transacciones_cxp where sup_codigo = 'S1' and cxp_balance = 100"), "2");
  // Here parte is compared with the supplier, so the S2 line finds nothing. The negative amount
  // raises the balance, and its blank label selects the lowest item.
  const std::vector<Aplicacion> lineas{
      {.doc = {"01", "01", "CO", 15}, .cuota = "02", .monto = 30, .parte = "S1"},
      {.doc = {"01", "01", "CO", 15}, .monto = -5, .parte = "S1"},
      {.doc = {"01", "01", "CO", 15}, .monto = 1, .parte = "S2"}};
  const auto balances = cxp.Apply(lineas);
  // 100 - 30 and 100 + 5, in the order of the lines and not of the items.
  EXPECT_EQ(balances, (std::vector<std::optional<double>>{70, 105, std::nullopt}));
  EXPECT_EQ(Q("select cxp_fecha_vence from transacciones_cxp where pag_codigo = '02'"), "2026-03-02");
}

TEST_F(OpenItemsTest, TheCustomersBalanceMovesRelativeToWhatIsStored) {
  OpenItemLedger cxc(conn(), Side::Receivables);
  // Returns the balance after the move: 50 + 125.5.
  EXPECT_DOUBLE_EQ(cxc.MoveCustomerBalance("01", "CL1", 125.5), 175.5);
  EXPECT_DOUBLE_EQ(cxc.MoveCustomerBalance("01", "CL1", -75.5), 100);
  // The stored value must agree with the one last returned.
  EXPECT_DOUBLE_EQ(std::stod(Q("select clt_balance from clientes where clt_codigo = 'CL1'")), 100);
}

// Sessions paying the same instalments, each naming them in its own order,
// all get through without a deadlock, and the balances are exactly what
// their payments leave.
TEST_F(OpenItemsTest, SessionsSharingInstalmentsInAnyOrderAllPost) {
  OpenInvoice(conn());
  // A second document makes the sessions lock rows across documents as well as within one.
  Exec(conn(),
       "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo,"
       "  cxc_monto_original, cxc_balance, cxc_monto_pagado) values ('01','01','FT',2,1,'01',500,500,0)");
  constexpr int kSessions = 8;
  std::vector<std::thread> threads;
  // Every session writes to its own slot, so no lock is needed.
  std::vector<std::string> errors(kSessions);
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&, s] {
      try {
        // Transactions belong to a connection, so each session opens its own.
        auto c = db_.OpenConnection();
        OpenItemLedger cxc(*c, Side::Receivables);
        // The last entry writes the type in lower case and must reach the same row as FT, so every
        // session takes 2.5 + 0.5 = 3 from instalment 02.
        std::vector<Aplicacion> pagos{
            {.doc = {"01", "01", "FT", 1}, .cuota = "01", .monto = 1.25, .pago = true, .piso = 0.0},
            {.doc = {"01", "01", "FT", 1}, .cuota = "02", .monto = 2.5, .pago = true, .piso = 0.0},
            {.doc = {"01", "01", "FT", 2}, .cuota = "01", .monto = 10, .pago = true, .piso = 0.0},
            {.doc = {"01", "01", "ft", 1}, .cuota = "02", .monto = 0.5, .pago = true, .piso = 0.0}};
        // Seeding with the session number gives the sessions their own orders and still lets a run
        // be repeated on the same library.
        std::mt19937 rng(s);
        std::shuffle(pagos.begin(), pagos.end(), rng);
        // Changed rows stay locked until the commit. If Apply took them in the caller's order, one
        // session could hold 01 and wait for 02 while another did the reverse, so its locking
        // order must not depend on how the entries are listed.
        db::Transaction tx(*c);
        cxc.Apply(pagos);
        // 14.25 is the sum of the four payments, 1.25 + 2.5 + 10 + 0.5.
        cxc.MoveCustomerBalance("01", "CL1", -14.25);
        tx.Commit();
      } catch (const std::exception& e) {
        errors[s] = e.what();
      } catch (const core::ERefusal& r) {
        // A refusal has its own handler and keeps its message in text; uncaught, it would end the
        // whole test program.
        errors[s] = r.text;
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& e : errors) EXPECT_EQ(e, "");
  // 8 sessions at 1.25 leave 90. An update computed from a stale balance would lose a payment and
  // leave more.
  EXPECT_DOUBLE_EQ(Balance("tdo_codigo = 'FT' and cxc_codigo = 1 and cxc_item = 2"), 100 - 1.25 * kSessions);
  EXPECT_DOUBLE_EQ(Balance("tdo_codigo = 'FT' and cxc_codigo = 1 and cxc_item = 3"), 100 - 3.0 * kSessions);
  EXPECT_DOUBLE_EQ(Balance("tdo_codigo = 'FT' and cxc_codigo = 2"), 500 - 10.0 * kSessions);
  // The condition leaves out the invoice's first item, whose 40 were paid on opening, but lets in
  // item 1 of document 2. The remaining sum is 8 times 14.25, or 114.
  EXPECT_DOUBLE_EQ(std::stod(Q("select sum(cxc_monto_pagado) from transacciones_cxc where cxc_item > 1 or "
                               "cxc_codigo = 2")),
                   14.25 * kSessions);
  // 50 - 114 gives -64: the floor of zero applies to the instalments and not to the customer's
  // balance.
  EXPECT_DOUBLE_EQ(std::stod(Q("select clt_balance from clientes where clt_codigo = 'CL1'")),
                   50 - 14.25 * kSessions);
}

}  // namespace
}  // namespace balemo::coretest
