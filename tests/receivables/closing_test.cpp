// The receivables closing: the invoice instalments of a division still open
// at a closing date, each with its balance as of that date, frozen once per
// division and date, whoever else closes it at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <tuple>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "receivables/ledger/agreementposting.h"
#include "receivables/ledger/receivablesclosing.h"
#include "receivables/ledger/ucierredecuentasporcobrar.h"
#include "receivables/receivablesforms.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::CloseReceivables;
using receivables::ReceivablesClosed;
using receivables::ReceivablesClosingOutcome;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;

const DateTime kCierre = DateTime::FromYMD(2026, 3, 31);
const DateTime kAbril = DateTime::FromYMD(2026, 4, 30);

// An instalment by its location, type, number and item.
using Key = std::tuple<std::string, std::string, long long, int>;

class ClosingTest : public coretest::CoreTest {
 protected:
  // Division D2 holds locations L2 and L3; division D3 location L4.
  ClosingTest() {
    sales::WriteSalesSetup(conn());
    coretest::Exec(conn(),
                   "insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', 'D2', 'Norte');\n"
                   "insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', 'D3', 'Sur');\n"
                   "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
                   "values ('01', 'L2', 'D2', 'Santiago');\n"
                   "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
                   "values ('01', 'L3', 'D2', 'Moca');\n"
                   "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
                   "values ('01', 'L4', 'D3', 'Bani');\n");
  }
  double N(const std::string& sql) { return std::stod(Q(sql)); }
  int Rows(const DateTime& fecha) {
    db::Query q(&conn());
    q.SQL.SetText("select count(*) from transacciones_cxc_historico where fecha_cierre = :f");
    q.ParamByName("f").SetAsDateTime(fecha);
    q.Open();
    return static_cast<int>(q.Fields(0).AsInteger());
  }
  // The snapshot at `fecha`: each row's stored and as-of balance by key.
  std::map<Key, std::pair<double, double>> Snapshot(const DateTime& fecha) {
    db::Query q(&conn());
    q.SQL.SetText(
        "select loc_codigo, tdo_codigo, cxc_codigo, cxc_item, cxc_balance, cxc_balance_corte "
        "from transacciones_cxc_historico where fecha_cierre = :f");
    q.ParamByName("f").SetAsDateTime(fecha);
    q.Open();
    std::map<Key, std::pair<double, double>> out;
    for (q.First(); !q.Eof(); q.Next())
      out[{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsInteger(),
           static_cast<int>(q.Fields(3).AsInteger())}] = {q.Fields(4).AsFloat(), q.Fields(5).AsFloat()};
    return out;
  }
  // The instalments of division `div` kept at `fecha` by the rule applied one
  // instalment at a time: its stored balance plus the credits minus the
  // debits (amount and discount) of the posted lines dated after `fecha`
  // naming it (by its code, or naming its document when it has none), kept
  // above 0.5; with that balance.
  std::map<Key, double> OneByOne(const std::string& div, const DateTime& fecha) {
    db::Query each(&conn());
    each.SQL.SetText(
        "select * from transacciones_cxc where cia_codigo = '01'"
        " and loc_codigo in (select l.loc_codigo from localidades l where l.cia_codigo = '01' and l.div_codigo = "
        ":div)"
        " and tdo_codigo in (select t.tdo_codigo from tipos_documentos t where t.cia_codigo = '01' and "
        "t.tdo_tipo = 'FT')"
        " and cxc_fecha <= :cxc_fecha");
    each.ParamByName("div").SetAsString(div);
    each.ParamByName("cxc_fecha").SetAsDateTime(fecha);
    each.Open();
    std::map<Key, double> out;
    for (each.First(); !each.Eof(); each.Next()) {
      double balance = each.FieldByName("cxc_balance").AsFloat();
      const std::string pag = each.FieldByName("pag_codigo").AsString();
      const bool conCodigo = !util::IsBlank(pag);
      db::Query later(&conn());
      later.SQL.SetText(
          "select loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia, " +
          std::string(conCodigo ? "pag_codigo_referencia, " : "") +
          "sum(case when tdo_debito_credito = 'D' then dcc_monto+dcc_descuento else 0 end) as debito, "
          "sum(case when tdo_debito_credito = 'C' then dcc_monto+dcc_descuento else 0 end) as credito "
          "from viewtransacciones_cxc_detalle where cia_codigo = '01' and loc_codigo = :loc "
          "and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :cxc " +
          std::string(conCodigo ? "and pag_codigo_referencia = :pag " : "") +
          "and cxc_fecha > :cxc_fecha and cxc_estado = 'A' "
          "group by loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia" +
          std::string(conCodigo ? ", pag_codigo_referencia" : ""));
      later.ParamByName("loc").SetAsString(each.FieldByName("loc_codigo").AsString());
      later.ParamByName("tdo").SetAsString(each.FieldByName("tdo_codigo").AsString());
      later.ParamByName("cxc").SetAsInteger(each.FieldByName("cxc_codigo").AsInteger());
      if (conCodigo) later.ParamByName("pag").SetAsString(pag);
      later.ParamByName("cxc_fecha").SetAsDateTime(fecha);
      later.Open();
      if (!later.IsEmpty())
        balance += later.FieldByName("credito").AsFloat() - later.FieldByName("debito").AsFloat();
      if (balance > 0.5)
        out[{each.FieldByName("loc_codigo").AsString(), each.FieldByName("tdo_codigo").AsString(),
             each.FieldByName("cxc_codigo").AsInteger(), static_cast<int>(each.FieldByName("cxc_item").AsInteger())}] =
            balance;
    }
    return out;
  }
  // One invoice instalment, posted unless told.
  void Instalment(const std::string& loc, long long fac, int item, const std::string& pag, double balance,
                  const std::string& fecha = "2026-03-02", const std::string& tdo = "FT",
                  const std::string& estado = "A") {
    sales::WriteInstalment(conn(), {.loc = loc, .tdo = tdo, .fac = fac, .item = item, .pag = pag,
                                    .original = 100, .balance = balance, .fecha = fecha});
    if (estado != "A")
      coretest::Exec(conn(), "update transacciones_cxc set cxc_estado = '" + estado + "' where loc_codigo = '" +
                                 loc + "' and tdo_codigo = '" + tdo + "' and cxc_codigo = " +
                                 std::to_string(fac));
  }
  long long next_ = 100;
  // A posted receipt or note of one line on invoice FT fac, dated `fecha`.
  void Applied(const std::string& loc, const std::string& tdo, long long fac, const std::string& pag,
               double monto, double descuento, const std::string& fecha, const std::string& estado = "A") {
    kit::WriteReceivableDoc(conn(), {.loc = loc, .tdo = tdo, .cxc = ++next_, .fecha = fecha, .estado = estado,
                                     .lines = {{.cxc = fac, .pag = pag, .monto = monto, .descuento = descuento}}});
  }

  // A mixed division: every case of what a closing keeps and leaves.
  // Answers what the closing of D2 at 31/03/2026 must keep, with the
  // stored and the as-of balance.
  std::map<Key, std::pair<double, double>> MixedDivision() {
    // 1: paid in full after the date: taken with the balance it had.
    Instalment("L2", 1, 1, "", 0);
    Applied("L2", "RI", 1, "", 90, 10, "2026-04-05");
    // 2: exactly 0.5 as of the date: not taken; 3: 0.51: taken.
    Instalment("L2", 2, 1, "", 0);
    Applied("L2", "RI", 2, "", 0.5, 0, "2026-04-05");
    Instalment("L2", 3, 1, "", 0);
    Applied("L2", "RI", 3, "", 0.5, 0.01, "2026-04-05");
    // 4: a debit note after the date raised it from 100; 5: from 0.4, not taken.
    Instalment("L2", 4, 1, "", 150);
    Applied("L2", "ND", 4, "", 50, 0, "2026-04-02");
    Instalment("L2", 5, 1, "", 50.4);
    Applied("L2", "ND", 5, "", 50, 0, "2026-04-02");
    // 6: a credit note after the date lowered it from 50.
    Instalment("L2", 6, 1, "", 20);
    Applied("L2", "NC", 6, "", 30, 0, "2026-04-10");
    // 7: paid on the date itself, and later by a receipt still pending and
    // one annulled: neither moves it back.
    Instalment("L2", 7, 1, "", 0);
    Applied("L2", "RI", 7, "", 100, 0, "2026-03-31");
    Applied("L2", "RI", 7, "", 60, 0, "2026-04-03", "P");
    Applied("L2", "RI", 7, "", 70, 0, "2026-04-03", "R");
    // 8: two instalments with codes: a payment of the second after the date
    // reaches it alone.
    Instalment("L3", 8, 1, "01", 40);
    Instalment("L3", 8, 2, "02", 0);
    Applied("L3", "RI", 8, "02", 60, 0, "2026-04-08");
    // 9: without a code, every line naming the invoice counts.
    Instalment("L3", 9, 1, "", 0);
    Applied("L3", "RI", 9, "01", 30, 0, "2026-04-08");
    Applied("L3", "RI", 9, "", 40, 0, "2026-04-09");
    // 10: whatever its status, an open instalment is taken.
    Instalment("L3", 10, 1, "", 75, "2026-03-02", "FT", "P");
    Instalment("L3", 11, 1, "", 25, "2026-03-02", "FS", "R");
    // 12: dated after the date; 13: of another division; 14: not an invoice
    // (a debit note's own row, open, before the date): none is examined.
    Instalment("L2", 12, 1, "", 500, "2026-04-01");
    Instalment("L4", 13, 1, "", 500);
    Instalment("L2", 14, 1, "", 500, "2026-03-02", "ND");
    // 15: an open instalment with nothing after the date, dated on it.
    Instalment("L2", 15, 1, "", 33.33, "2026-03-31");
    return {{{"L2", "FT", 1, 1}, {0, 100}},     {{"L2", "FT", 3, 1}, {0, 0.51}},
            {{"L2", "FT", 4, 1}, {150, 100}},   {{"L2", "FT", 6, 1}, {20, 50}},
            {{"L3", "FT", 8, 1}, {40, 40}},     {{"L3", "FT", 8, 2}, {0, 60}},
            {{"L3", "FT", 9, 1}, {0, 70}},      {{"L3", "FT", 10, 1}, {75, 75}},
            {{"L3", "FS", 11, 1}, {25, 25}},    {{"L2", "FT", 15, 1}, {33.33, 33.33}}};
  }
};

void ExpectSnapshot(const std::map<Key, std::pair<double, double>>& got,
                    const std::map<Key, std::pair<double, double>>& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [key, balances] : want) {
    SCOPED_TRACE(std::get<0>(key) + " " + std::get<1>(key) + " " + std::to_string(std::get<2>(key)) + "-" +
                 std::to_string(std::get<3>(key)));
    const auto it = got.find(key);
    ASSERT_NE(it, got.end());
    EXPECT_NEAR(it->second.first, balances.first, 1e-9);
    EXPECT_NEAR(it->second.second, balances.second, 1e-9);
  }
}

TEST_F(ClosingTest, KeepsEachInstalmentOpenAtTheDateWithItsBalanceThen) {
  const auto want = MixedDivision();
  const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", kCierre);
  EXPECT_TRUE(o.done);
  EXPECT_EQ(o.messages, std::vector<std::string>{"Proceso terminado"});
  // 13 invoice instalments of D2 dated on or before the date, 10 kept.
  EXPECT_EQ(o.examined, 13);
  EXPECT_EQ(o.rows, 10);
  EXPECT_EQ(o.progress, 77);
  ExpectSnapshot(Snapshot(kCierre), want);
  // The instalments themselves are untouched.
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where loc_codigo = 'L2' and tdo_codigo = 'FT' "
                     "and cxc_codigo = 4"),
                   150);
}

// An approved agreement takes its invoice's place: a closing after the
// agreement's date keeps the agreement's instalments and not the invoice's,
// which the reclassification note settled; one before it, the invoice's as
// they stood then.
TEST_F(ClosingTest, AfterAnAgreementItsInstalmentsAreKeptInPlaceOfTheInvoices) {
  kit::WriteAgreementType(conn());
  Instalment("L2", 1, 1, "01", 60);
  Instalment("L2", 1, 2, "02", 40);
  kit::WriteAgreement(
      conn(), {.loc = "L2", .fecha = "2026-03-20", .cuotas = {{"2026-04-20", 50}, {"2026-05-20", 50}}});
  ASSERT_TRUE(receivables::ApproveAgreement(m(), {"01", "L2", "AC", 1}).done);

  EXPECT_EQ(CloseReceivables(m(), "D2", kCierre).rows, 2);
  ExpectSnapshot(Snapshot(kCierre), {{{"L2", "AC", 1, 1}, {50, 50}}, {{"L2", "AC", 1, 2}, {50, 50}}});
  const DateTime antes = DateTime::FromYMD(2026, 3, 15);
  EXPECT_EQ(CloseReceivables(m(), "D2", antes).rows, 2);
  ExpectSnapshot(Snapshot(antes), {{{"L2", "FT", 1, 1}, {0, 60}}, {{"L2", "FT", 1, 2}, {0, 40}}});
}

// The set-based closing keeps exactly what the rule applied to one
// instalment at a time keeps, with the same balances, at several dates.
TEST_F(ClosingTest, KeepsWhatTheRuleOfOneInstalmentAtATimeKeeps) {
  MixedDivision();
  const DateTime fechas[] = {DateTime::FromYMD(2026, 3, 1), kCierre, DateTime::FromYMD(2026, 4, 4),
                             DateTime::FromYMD(2026, 4, 8)};
  for (const DateTime& fecha : fechas) {
    SCOPED_TRACE(util::FormatDateTime("dd/mm/yyyy", fecha));
    const auto want = OneByOne("D2", fecha);
    const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", fecha);
    const auto got = Snapshot(fecha);
    EXPECT_EQ(o.rows, static_cast<int>(want.size()));
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [key, balance] : want) {
      ASSERT_TRUE(got.count(key)) << std::get<2>(key);
      EXPECT_NEAR(got.at(key).second, balance, 1e-9) << std::get<2>(key);
    }
  }
  // Each date keeps a different set: the comparison saw the dates apart.
  EXPECT_NE(Rows(DateTime::FromYMD(2026, 3, 1)), Rows(kCierre));
  EXPECT_NE(Rows(kCierre), Rows(DateTime::FromYMD(2026, 4, 8)));
}

// Codes compare without regard to case: a later line naming the location
// or the instalment's code in another case still gives its amount back.
TEST_F(ClosingTest, LaterLinesMeetTheirInstalmentWhateverTheCaseOfTheirCodes) {
  // 20: coded "A1", paid after the date by a line naming "a1" from "l3".
  Instalment("L3", 20, 1, "A1", 0);
  Applied("l3", "RI", 20, "a1", 45, 0, "2026-04-06");
  // 21: without a code, paid by lines naming "A1" and "a1" from both spellings.
  Instalment("L3", 21, 1, "", 0);
  Applied("l3", "RI", 21, "A1", 30, 0, "2026-04-06");
  Applied("L3", "RI", 21, "a1", 25, 0, "2026-04-07");
  // 22: coded "B2"; a line naming "b1" is another instalment's.
  Instalment("L3", 22, 1, "B2", 0);
  Applied("l3", "RI", 22, "b1", 80, 0, "2026-04-06");
  const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", kCierre);
  EXPECT_TRUE(o.done);
  EXPECT_EQ(o.examined, 3);
  ExpectSnapshot(Snapshot(kCierre), {{{"L3", "FT", 20, 1}, {0, 45}}, {{"L3", "FT", 21, 1}, {0, 55}}});
}

// A later document counts by its first row: its date and status decide,
// whatever its other rows say. Documents of other types sharing its number
// are other documents, and a line meets its document's row whatever the
// case of the codes it repeats.
TEST_F(ClosingTest, ALaterDocumentCountsByItsFirstRowAndNumbersSharedByOtherTypesStayApart) {
  Instalment("L2", 30, 1, "", 0);
  Instalment("L2", 31, 1, "", 0);
  // A further row of a document of L2.
  const auto row = [&](const std::string& tdo, long long cxc, int item, const DateTime& fecha,
                       const std::string& estado) {
    db::Query q(&conn());
    q.SQL.SetText(
        "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, cxc_fecha, "
        "cxc_estado) values ('01', 'L2', :tdo, :cxc, :item, :fecha, :estado)");
    q.ParamByName("tdo").SetAsString(tdo);
    q.ParamByName("cxc").SetAsInteger(cxc);
    q.ParamByName("item").SetAsInteger(item);
    q.ParamByName("fecha").SetAsDateTime(fecha);
    q.ParamByName("estado").SetAsString(estado);
    q.ExecSQL();
  };
  // Receipt 200, after the date: its line names its own location and type
  // in lower case, and gives back amount and discount.
  kit::WriteReceivableDoc(conn(), {.loc = "L2", .tdo = "RI", .cxc = 200, .fecha = "2026-04-05", .estado = "A",
                                   .lines = {{.cxc = 30, .monto = 40, .descuento = 5}}});
  coretest::Exec(conn(), "update transacciones_cxc_detalle set loc_codigo = 'l2', tdo_codigo = 'ri' "
                         "where cxc_codigo = 200");
  // Credit note 200 of the same location, after the date, on invoice 31.
  kit::WriteReceivableDoc(conn(), {.loc = "L2", .tdo = "NC", .cxc = 200, .fecha = "2026-04-08", .estado = "A",
                                   .lines = {{.cxc = 31, .monto = 10}}});
  // Receipt 300: first row before the date, second after: not given back.
  kit::WriteReceivableDoc(conn(), {.loc = "L2", .tdo = "RI", .cxc = 300, .fecha = "2026-03-20", .estado = "A",
                                   .lines = {{.cxc = 30, .monto = 25}}});
  row("RI", 300, 2, DateTime::FromYMD(2026, 4, 6), "A");
  // Receipt 400: first row pending, second posted: not given back.
  kit::WriteReceivableDoc(conn(), {.loc = "L2", .tdo = "RI", .cxc = 400, .fecha = "2026-04-07", .estado = "P",
                                   .lines = {{.cxc = 30, .monto = 7}}});
  row("RI", 400, 2, DateTime::FromYMD(2026, 4, 7), "A");
  // Receipt 500: first row posted after the date, second pending: given back.
  kit::WriteReceivableDoc(conn(), {.loc = "L2", .tdo = "RI", .cxc = 500, .fecha = "2026-04-06", .estado = "A",
                                   .lines = {{.cxc = 30, .monto = 15}}});
  row("RI", 500, 2, DateTime::FromYMD(2026, 4, 6), "P");
  // Invoice 30 of the other division's location shares the number: its
  // own instalment, not examined.
  Instalment("L4", 30, 1, "", 0);
  const auto want = OneByOne("D2", kCierre);
  const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", kCierre);
  EXPECT_TRUE(o.done);
  EXPECT_EQ(o.examined, 2);
  ExpectSnapshot(Snapshot(kCierre), {{{"L2", "FT", 30, 1}, {0, 60}}, {{"L2", "FT", 31, 1}, {0, 10}}});
  ASSERT_EQ(want.size(), 2u);
  EXPECT_NEAR(want.at({"L2", "FT", 30, 1}), 60, 1e-9);
  EXPECT_NEAR(want.at({"L2", "FT", 31, 1}), 10, 1e-9);
}

TEST_F(ClosingTest, StampsTheRowsAndWritesTheAuditRow) {
  Instalment("L2", 1, 1, "", 80);
  Instalment("L3", 2, 1, "", 0.2);
  coretest::Exec(conn(), "update transacciones_cxc set cob_codigo = 'C01', ven_codigo = 'V01', "
                         "cxc_referencia = 'REF', cot_codigo = 7, cxc_dia_pago = 15, pag_codigo = ' ' "
                         "where cxc_codigo = 1");
  const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", kCierre);
  ASSERT_TRUE(o.done);
  EXPECT_EQ(o.progress, 50);
  EXPECT_EQ(Q("select usr_codigo_cierre || cob_codigo || ven_codigo || cxc_referencia || cot_codigo || '/' || "
              "cxc_dia_pago || cxc_estado from transacciones_cxc_historico"),
            "DEMOC01V01REF7/15A");
  db::Query q(&conn());
  q.SQL.SetText("select fecha_proceso, hora_proceso, cxc_fecha from transacciones_cxc_historico");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsDateTime(), DateTime::Now().DatePart());
  EXPECT_TRUE(testkit::FullMatch(q.Fields(1).AsString(), "[0-2][0-9]:[0-5][0-9]"));
  EXPECT_EQ(q.Fields(2).AsDateTime(), DateTime::FromYMD(2026, 3, 2));
  EXPECT_EQ(Q("select tdo_codigo || '|' || numero || '|' || comentario from proceso_ejecutado "
              "where proceso = 'cierrecuentaporcobrar'"),
            "D2|0|division: D2, fecha de cierre: 31/03/2026");
}

// The aging reads a past cut-off through the view: the balance as of the
// closing date, with the division, the customer and the instalment's status.
TEST_F(ClosingTest, TheViewGivesTheBalanceAsOfTheClosingDate) {
  Instalment("L2", 1, 1, "", 0);
  Applied("L2", "RI", 1, "", 100, 0, "2026-04-05");
  ASSERT_TRUE(CloseReceivables(m(), "D2", kCierre).done);
  EXPECT_EQ(Q("select div_codigo || '|' || cxc_estado || '|' || tdo_tipo || tdo_debito_credito || '|' || "
              "clt_codigo || '|' || cia_descripcion from vwtransacciones_cxc_historico"),
            "D2|A|FTD|CL1|" + Q("select cia_descripcion from companias where cia_codigo = '01'"));
  EXPECT_DOUBLE_EQ(N("select cxc_balance from vwtransacciones_cxc_historico"), 100);
  EXPECT_DOUBLE_EQ(N("select cxc_balance_proceso from vwtransacciones_cxc_historico"), 0);
}

TEST_F(ClosingTest, ADivisionClosesOnceADateAndADateThatKeptNothingStaysOpen) {
  Instalment("L2", 1, 1, "", 10, "2026-04-15");
  Instalment("L2", 2, 1, "", 0.3);
  struct Case {
    const char* div;
    DateTime fecha;
    bool done;
    int rows;
    const char* message;
  } cases[] = {
      {"D2", kCierre, true, 0, "Proceso terminado"},     // 0.3 is not open: nothing written
      {"D2", kCierre, true, 0, "Proceso terminado"},     // so the date is still open
      {"D2", kAbril, true, 1, "Proceso terminado"},      // the April invoice is kept
      {"D2", kAbril, false, 0, "esta division ya fue cerrada"},
      {"D3", kAbril, false, 0, "no hay registros"},      // nothing to examine
      {"D2' or '1'='1", kAbril, false, 0, "no hay registros"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.div) + " " + util::FormatDateTime("dd/mm/yyyy", c.fecha));
    const ReceivablesClosingOutcome o = CloseReceivables(m(), c.div, c.fecha);
    EXPECT_EQ(o.done, c.done);
    EXPECT_EQ(o.rows, c.rows);
    EXPECT_EQ(o.messages, std::vector<std::string>{c.message});
  }
  EXPECT_FALSE(ReceivablesClosed(m(), "D2", kCierre));
  EXPECT_TRUE(ReceivablesClosed(m(), "D2", kAbril));
  EXPECT_FALSE(ReceivablesClosed(m(), "D3", kAbril));
  EXPECT_EQ(Rows(kAbril), 1);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'cierrecuentaporcobrar'"), "3");
}

TEST_F(ClosingTest, EightSessionsClosingOneDivisionAndDateWriteOneSnapshot) {
  for (int i = 1; i <= 30; ++i) Instalment(i % 2 ? "L2" : "L3", i, 1, "", i);
  std::atomic<int> refused{0};
  const int done = testkit::DoneCount(
      testkit::SessionsAtOnce<ReceivablesClosingOutcome>(db_, 8, [&](core::TUniMainModule& s, int) {
        ReceivablesClosingOutcome o = CloseReceivables(s, "D2", kCierre);
        if (!o.done && o.messages == std::vector<std::string>{"esta division ya fue cerrada"}) ++refused;
        return o;
      }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(refused.load(), 7);
  EXPECT_EQ(Rows(kCierre), 30);
  EXPECT_DOUBLE_EQ(N("select sum(cxc_balance_corte) from transacciones_cxc_historico"), 465);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'cierrecuentaporcobrar'"), "1");
}

// A closing that fails after its rows are written (here the audit row
// cannot be written) leaves no row, and the date stays open.
TEST_F(ClosingTest, AFailureHalfWayLeavesNothing) {
  for (int i = 1; i <= 20; ++i) Instalment("L2", i, 1, "", 10);
  coretest::Exec(conn(), "alter table proceso_ejecutado rename to proceso_ejecutado_aparte");
  const ReceivablesClosingOutcome o = CloseReceivables(m(), "D2", kCierre);
  EXPECT_FALSE(o.done);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(o.messages[0], "Proceso cancelado");
  EXPECT_EQ(Rows(kCierre), 0);
  coretest::Exec(conn(), "alter table proceso_ejecutado_aparte rename to proceso_ejecutado");
  EXPECT_FALSE(ReceivablesClosed(m(), "D2", kCierre));
  EXPECT_TRUE(CloseReceivables(m(), "D2", kCierre).done);
  EXPECT_EQ(Rows(kCierre), 20);
}

// The form, reached by the menu's openers: a division and a date, "Cerrar"
// asks for confirmation unless that closing exists, "Aceptar" writes it and
// the progress shows the share of instalments kept.
TEST_F(ClosingTest, TheFormConfirmsClosesAndRefusesADateClosedBefore) {
  Instalment("L2", 1, 1, "", 10);
  Instalment("L2", 2, 1, "", 10);
  Instalment("L2", 3, 1, "", 0);
  receivables::RegisterReceivablesForms();
  testkit::UiDriver d;
  ui::Form* opened = nullptr;
  d.Run([&] { opened = &core::FindMenuTarget("fcierredecuentasporcobrar")(); });
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Caption(), "Cierre de cuentas por cobrar");
  auto& f = d.Open<receivables::Tfcierredecuentasporcobrar>();
  EXPECT_EQ(f.dtpfecha.Text(), util::FormatDateTime("dd/mm/yyyy", DateTime::Now()));
  d.Click(f.btncerrar);  // no division: nothing happens
  EXPECT_FALSE(f.frameaceptar.Visible());
  EXPECT_TRUE(d.MessageTexts().empty());
  d.ChooseKey(f.dbldivision, "D2");
  d.Type(f.dtpfecha, "31/03/2026");
  d.Click(f.btncerrar);
  EXPECT_TRUE(f.frameaceptar.Visible());
  d.Click(f.frameaceptar.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"Proceso terminado"});
  EXPECT_FALSE(f.frameaceptar.Visible());
  EXPECT_TRUE(f.frameaceptar.btnAceptar.Enabled());
  EXPECT_EQ(f.progressbar.Caption(), "67");
  EXPECT_EQ(Rows(kCierre), 2);
  d.ClearMessages();
  d.Click(f.btncerrar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"esta division ya fue cerrada"});
  EXPECT_FALSE(f.frameaceptar.Visible());
}

}  // namespace
}  // namespace balemo::receivablestest
