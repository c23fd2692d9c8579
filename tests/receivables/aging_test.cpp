// The receivables aging report: the bucket of each age whatever the hour a
// due date carries, the open-balance threshold, the day range as typed, the
// live ledger against the closing's snapshot, a chosen company's own
// divisions and locations, and both formats read back from the layout with
// the same totals and the running balance per customer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/services_internal.h"
#include "core/ushowimpresion.h"
#include "inquiry/inquiry_fixture.h"
#include "platform/report/render.h"
#include "platform/report/report_fixture.h"
#include "receivables/reports/uestadisticadecartera.h"
#include "receivables/reports/ufr_antiguedadsaldoscxc.h"
#include "testkit/dbkit.h"
#include "testkit/pdftext.h"
#include "testkit/receivableskit.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::Tfr_antiguedadsaldoscxc;
using testkit::UiDriver;
using V = std::vector<std::string>;

constexpr const char* kBuckets[] = {"novencido", "d0130", "d3160", "d6190", "d91120"};

class AgingTest : public InquiryTest {
 protected:
  AgingTest() {
    Cliente("CANA", "Ana");
    Cliente("CBETO", "Beto");
    f_ = &d_.Open<Tfr_antiguedadsaldoscxc>();
  }
  // An open instalment of Ana in company 01 due `age` days before today, at
  // `ms` milliseconds into that day.
  void Vence(long long fac, int age, int64_t ms = 0, double balance = 100, const std::string& clt = "CANA") {
    sales::Insert(conn(), "transacciones_cxc",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"tdo_codigo", "FT"},
                   {"cxc_codigo", fac},
                   {"cxc_item", 1},
                   {"pag_codigo", "01"},
                   {"clt_codigo", clt},
                   {"cxc_fecha", Dia(-500)},
                   {"cxc_fecha_vence", db::Value(hoy_.AddDays(-age).AddMillis(ms))},
                   {"cxc_monto_original", balance},
                   {"cxc_balance", balance},
                   {"cxc_estado", "A"}});
  }
  void Run(const std::string& entre = "", const std::string& y = "", int formato = 0, int corte = 0) {
    d_.Run([&] {
      f_->frafiltrotrs.editddia.SetText(entre);
      f_->frafiltrotrs.edithdia.SetText(y);
      f_->cbformato.SetItemIndex(formato);
    });
    d_.Type(f_->dtpfecha, core::detail::FormatFecha(hoy_.AddDays(corte)));
    d_.ClearMessages();
    f_->qrytransacciones.Close();
    d_.Click(f_->UniButton1);
  }
  // Number of each listed instalment.
  V Listed() {
    V out;
    auto& q = f_->qrytransacciones;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("cxc_codigo").AsString());
    return out;
  }
  // The bucket holding the instalment's balance; "" unless exactly one does
  // and the others hold 0.
  std::string BucketOf(const std::string& fac) {
    auto& q = f_->qrytransacciones;
    for (q.First(); !q.Eof(); q.Next()) {
      if (q.FieldByName("cxc_codigo").AsString() != fac) continue;
      std::string found;
      int holding = 0;
      for (const char* b : kBuckets) {
        const double v = q.FieldByName(b).AsFloat();
        if (v == 0) continue;
        ++holding;
        if (std::abs(v - q.FieldByName("cxc_balance").AsFloat()) < 1e-9) found = b;
      }
      return holding == 1 ? found : "";
    }
    return "missing";
  }
  // The texts the layout prints in the "Balance" column, in order.
  V BalanceColumn() {
    const auto drawn = report::testing::Lay(*f_->ppReport1);
    auto title = std::find_if(drawn.begin(), drawn.end(), [](const auto& x) { return x.text == "Balance"; });
    V out;
    if (title == drawn.end()) return out;
    for (const auto& x : drawn)
      if (std::abs(x.x - title->x) < 0.5 && !x.text.empty() && x.text[0] != '<') out.push_back(x.text);
    return out;
  }

  // The closing of `cierre` days from today kept instalment `fac` (due
  // `age` days before today) with `corte` open as of that day.
  void Cierre(int cierre, long long fac, int age, double corte) {
    sales::Insert(conn(), "transacciones_cxc_historico",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"fecha_cierre", Dia(cierre)},
                   {"tdo_codigo", "FT"},
                   {"cxc_codigo", fac},
                   {"cxc_item", 1},
                   {"pag_codigo", "01"},
                   {"clt_codigo", "CANA"},
                   {"cxc_fecha", Dia(-500)},
                   {"cxc_fecha_vence", Dia(-age)},
                   {"cxc_monto_original", 200.0},
                   {"cxc_balance", 100.0},
                   {"cxc_balance_corte", corte},
                   {"cxc_estado", "A"}});
  }
  double Balance(const std::string& fac) {
    auto& q = f_->qrytransacciones;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("cxc_codigo").AsString() == fac) return q.FieldByName("cxc_balance").AsFloat();
    return -1;
  }

  UiDriver d_;
  Tfr_antiguedadsaldoscxc* f_ = nullptr;
};

TEST_F(AgingTest, EachAgeFallsInOneBucketWhateverTheHourOfItsDueDate) {
  const struct {
    int age;
    const char* bucket;
  } cases[] = {{-1, "novencido"}, {0, "novencido"}, {1, "d0130"},  {30, "d0130"},  {31, "d3160"},
               {60, "d3160"},     {61, "d6190"},    {90, "d6190"}, {91, "d91120"}, {400, "d91120"}};
  // Midnight, a second after it, noon and the day's last second.
  const int64_t hours[] = {0, 1000, 12 * 3600000LL, 86399000};
  long long fac = 0;
  for (const auto& c : cases)
    for (int64_t ms : hours) Vence(++fac, c.age, ms);
  Run();
  ASSERT_EQ(Listed().size(), std::size(cases) * std::size(hours));
  fac = 0;
  for (const auto& c : cases)
    for (int64_t ms : hours) {
      SCOPED_TRACE("age " + std::to_string(c.age) + ", " + std::to_string(ms / 1000) + " s into the day");
      EXPECT_EQ(BucketOf(std::to_string(++fac)), c.bucket);
    }
  auto& q = f_->qrytransacciones;
  q.First();
  EXPECT_EQ(q.FieldByName("mora").AsFloat(), 0) << "no late charge in this report";
  EXPECT_EQ(q.FieldByName("balance_mas_mora").AsFloat(), q.FieldByName("cxc_balance").AsFloat());
}

// An instalment without a due date is aged from its document's date, as the
// portfolio statistics age it, so the buckets still add up to the balance.
TEST_F(AgingTest, AnInstalmentWithoutDueDateIsAgedFromItsDocumentAsThePortfolioDoes) {
  const struct {
    long long fac;
    int fecha;
    const char* bucket;
    const char* edad;
  } cases[] = {{1, 0, "novencido", "A. Por vencer"}, {2, -45, "d3160", "C. 31 a 60 días"}};
  for (const auto& c : cases)
    sales::Insert(conn(), "transacciones_cxc",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"tdo_codigo", "FT"},
                   {"cxc_codigo", c.fac},
                   {"cxc_item", 1},
                   {"pag_codigo", "01"},
                   {"clt_codigo", "CANA"},
                   {"cxc_fecha", Dia(c.fecha)},
                   {"cxc_monto_original", 100.0},
                   {"cxc_balance", 100.0},
                   {"cxc_estado", "A"}});
  Run();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fac);
    EXPECT_EQ(BucketOf(std::to_string(c.fac)), c.bucket);
    EXPECT_EQ(
        testkit::Scalar(conn(), "select edad from bi_cartera where doc_numero = " + std::to_string(c.fac)),
        c.edad);
  }
}

// What a customer owes by a payment agreement is aged as an invoice's, and
// the filter offers the agreement's type; what a receipt or a note keeps of
// its own amount is not owed.
TEST_F(AgingTest, AnAgreementsInstalmentsAreAgedAsAnInvoicesAre) {
  testkit::receivables::WriteAgreementType(conn());
  Vence(1, 10);
  Cuota({.tdo = "AC", .fac = 1, .item = 1, .pag = "1", .clt = "CANA", .vence = 30, .balance = 4090});
  Cuota({.tdo = "AC", .fac = 1, .item = 2, .pag = "2", .clt = "CANA", .vence = -45, .balance = 4091});
  Cuota({.tdo = "RI", .fac = 2, .pag = "", .clt = "CANA", .vence = 0, .balance = 5000});
  Cuota({.tdo = "NC", .fac = 3, .pag = "", .clt = "CANA", .vence = 0, .balance = 1000});
  // Each listed instalment as type-number-item and the bucket its whole
  // balance is in.
  const auto listed = [&] {
    V out;
    auto& q = f_->qrytransacciones;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string bucket;
      for (const char* b : kBuckets)
        if (q.FieldByName(b).AsFloat() == q.FieldByName("cxc_balance").AsFloat()) bucket += b;
      out.push_back(q.FieldByName("tdo_codigo").AsString() + "-" + q.FieldByName("cxc_codigo").AsString() +
                    "-" + q.FieldByName("cxc_item").AsString() + " " + bucket);
    }
    return out;
  };
  Run();
  EXPECT_EQ(listed(), (V{"AC-1-1 novencido", "AC-1-2 d3160", "FT-1-1 d0130"}));

  d_.Run([&] { f_->frafiltrotrs.lugares.Open(); });
  d_.ChooseKey(f_->frafiltrotrs.dbltipodocmto, "AC");
  Run();
  EXPECT_EQ(listed(), (V{"AC-1-1 novencido", "AC-1-2 d3160"}));
}

// Read on the same day, the aging and the portfolio statistics hold the
// same open instalments: what is not due yet, and in all. Receipts and
// notes, which keep their own amount as a balance, lower neither, and an
// invoice dated after the day is in neither.
TEST_F(AgingTest, TheAgingAndThePortfolioOfTodayHoldTheSameBalances) {
  testkit::receivables::WriteAgreementType(conn());
  Vence(1, -5, 0, 100);
  Vence(2, 0, 0, 200);
  Vence(3, 10, 0, 300);
  Vence(4, 100, 0, 400);
  Cuota({.tdo = "AC", .fac = 1, .pag = "1", .clt = "CANA", .vence = 30, .balance = 4090});
  Cuota({.tdo = "RI", .fac = 2, .pag = "", .clt = "CANA", .vence = 0, .emitida = 0, .balance = 5000});
  Cuota({.tdo = "NC", .fac = 3, .pag = "", .clt = "CANA", .vence = 0, .emitida = 0, .balance = 1000});
  Cuota({.tdo = "ND", .fac = 4, .pag = "", .clt = "CANA", .vence = 0, .emitida = 0, .balance = 250});
  Cuota({.fac = 5, .clt = "CANA", .vence = 30, .emitida = 1, .balance = 700});
  Run();
  double noVencido = 0, total = 0;
  auto& q = f_->qrytransacciones;
  for (q.First(); !q.Eof(); q.Next()) {
    noVencido += q.FieldByName("novencido").AsFloat();
    total += q.FieldByName("cxc_balance").AsFloat();
  }
  EXPECT_DOUBLE_EQ(noVencido, 4390);
  EXPECT_DOUBLE_EQ(total, 5090);

  // The portfolio as its run stored it in the user's work table.
  d_.Click(d_.Open<receivables::Tfestadisticadecartera>().UniButton1);
  ASSERT_EQ(d_.MessageTexts(), V{});
  const auto cartera = [&](const std::string& where) {
    return std::stod(
        testkit::Scalar(conn(), "select coalesce(sum(ano_actual),0) from tbl_cartera_DEMO" + where));
  };
  EXPECT_DOUBLE_EQ(cartera(" where edad = 'A. Por vencer'"), noVencido);
  EXPECT_DOUBLE_EQ(cartera(""), total);
}

TEST_F(AgingTest, OnlyBalancesAboveFiveCentsAreOpen) {
  Vence(1, 10, 0, 0.05);
  Vence(2, 10, 0, 0.06);
  Run();
  EXPECT_EQ(Listed(), V{"2"});
}

TEST_F(AgingTest, TheDayRangeIsReadAsAWholeNumberAndBound) {
  Vence(1, -5);
  Vence(2, 0);
  Vence(3, 1);
  Vence(4, 45);
  Vence(5, 1200);
  const struct {
    const char* entre;
    const char* y;
    V listed;
  } cases[] = {
      {"1", "", {"3", "4", "5"}},            // the default: overdue only
      {"", "", {"1", "2", "3", "4", "5"}},   // blank: not yet due as well
      {"0", "", {"1", "2", "3", "4", "5"}},  // 0 sets no bound
      {"1,000", "", {"5"}},                  // thousands separators are taken
      {"1", "45", {"3", "4"}},
      {"", "1,000", {"1", "2", "3", "4"}},
      {" 31 ", "0", {"4", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entre) + " / " + c.y);
    Run(c.entre, c.y);
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(d_.MessageTexts(), V{});
  }
  for (const auto& [entre, y] : std::vector<std::pair<const char*, const char*>>{
           {"abc", ""}, {"", "abc"}, {"1.5", ""}, {"' or 1=1 --", ""}}) {
    SCOPED_TRACE(std::string(entre) + " / " + y);
    Run(entre, y);
    EXPECT_EQ(d_.MessageTexts(), V{"Los días vencidos deben ser un número entero"});
    EXPECT_FALSE(f_->qrytransacciones.Active()) << "no query runs";
  }
}

TEST_F(AgingTest, TodayReadsTheLedgerAnEarlierDayTheClosingOfThatDay) {
  Vence(1, 10);
  Cierre(-1, 1, 10, 140);
  Cierre(-2, 1, 10, 160);
  Cierre(-1, 2, 0, 0.05);  // paid down to the threshold by the closing day

  Run("1,000");
  EXPECT_EQ(d_.MessageTexts(),
            V{"no hay registros. Hay saldos abiertos fuera de los días vencidos indicados; deje "
              "los días vacíos para ver también los que no han vencido"})
      << "today: the live ledger and its day range";
  Run();
  EXPECT_FALSE(f_->Historico());
  EXPECT_EQ(Listed(), V{"1"});
  EXPECT_DOUBLE_EQ(Balance("1"), 100);
  const auto live = report::testing::Texts(report::testing::Lay(*f_->ppReport1));
  EXPECT_EQ(std::find(live.begin(), live.end(), "Histórico"), live.end());

  // Yesterday: that closing's balance as of yesterday, its age counted to
  // yesterday (9 days), and the day range left aside.
  Run("1,000", "", 0, -1);
  EXPECT_TRUE(f_->Historico());
  EXPECT_EQ(Listed(), V{"1"});
  EXPECT_DOUBLE_EQ(Balance("1"), 140);
  EXPECT_EQ(BucketOf("1"), "d0130");
  const auto closing = report::testing::Texts(report::testing::Lay(*f_->ppReport1));
  EXPECT_NE(std::find(closing.begin(), closing.end(), "Histórico"), closing.end());

  Run("", "", 0, -2);
  EXPECT_DOUBLE_EQ(Balance("1"), 160);
  EXPECT_EQ(BucketOf("1"), "d0130");
  Run("", "", 0, -3);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros. No se ha hecho el cierre de cuentas por cobrar del " +
                                 core::detail::FormatFecha(hoy_.AddDays(-3)) +
                                 " (Cuentas por cobrar > Cierre de cuentas por cobrar)"})
      << "no closing on that day";
  // A closing that kept nothing of this customer: the day was closed, nothing to explain.
  d_.Run([&] { f_->frafiltrotrs.cliente.code.SetText("CBETO"); });
  Run("", "", 0, -1);
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});
}

TEST_F(AgingTest, NoRowsSaysSoAndPrintsNothing) {
  Vence(1, 10, 0, 0.05);
  Run();
  EXPECT_EQ(d_.MessageTexts(), V{"no hay registros"});
  EXPECT_FALSE(f_->ppReport1);
  // The first run's default day range, 1 and up, with only balances not yet
  // due: it says that the range left them out.
  Vence(2, -5);
  Run("1");
  EXPECT_EQ(d_.MessageTexts(),
            V{"no hay registros. Hay saldos abiertos fuera de los días vencidos indicados; deje "
              "los días vacíos para ver también los que no han vencido"});
  Run("");
  EXPECT_EQ(Listed(), V{"2"});
}

TEST_F(AgingTest, AChosenCompanyWithoutDivisionTakesItsOwnDivisionsAndLocations) {
  coretest::Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '05', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '07', '05', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '07');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
)sql");
  Cliente("CCARLA", "Carla", "", "", "02");
  Cuota({.cia = "02", .loc = "07", .fac = 70, .clt = "CCARLA", .vence = -3});
  // A location of company 02 the user may not see, with the session's codes.
  Cuota({.cia = "02", .loc = "01", .fac = 10, .clt = "CCARLA", .vence = -3});
  Vence(1, 3);
  d_.Run([&] { f_->frafiltrotrs.lugares.Open(); });
  d_.ChooseKey(*f_->frafiltrotrs.lugares.compania, "02");
  d_.Run([&] {
    f_->frafiltrotrs.lugares.division.SetKeyValue("");
    f_->frafiltrotrs.lugares.localidad.SetKeyValue("");
  });
  Run();
  EXPECT_EQ(Listed(), V{"70"});
}

// Rows come by the customer's name whatever its case, then by document.
TEST_F(AgingTest, RowsComeByCustomerNameWhateverItsCaseThenByDocument) {
  Cliente("CALBA", "alba");
  Vence(3, 5, 0, 100, "CBETO");
  Vence(4, 5, 0, 100, "CANA");
  Vence(2, 5, 0, 100, "CANA");
  Vence(1, 5, 0, 100, "CALBA");
  d_.Run([&] { f_->frafiltrotrs.lugares.Open(); });
  d_.ChooseKey(*f_->frafiltrotrs.lugares.compania, "01");
  Run();
  EXPECT_EQ(Listed(), (V{"1", "2", "4", "3"}));
}

// An instalment may carry its customer's, type's or status's code in another
// case than the tables that define them: it still finds its customer's name,
// counts as an invoice that is open, and sorts with the customer's other
// instalments by document, whatever case each was written in.
TEST_F(AgingTest, CodesInAnotherCaseFindTheirCustomerAndSortTogether) {
  Vence(3, 5, 0, 100, "CANA");
  Cuota({.tdo = "ft", .fac = 1, .clt = "cana", .vence = -10});
  Cuota({.fac = 2, .clt = "Cana", .vence = -40});
  Vence(4, 5, 0, 100, "CBETO");
  sales::Insert(conn(), "transacciones_cxc",
                {{"cia_codigo", "01"},
                 {"loc_codigo", "01"},
                 {"tdo_codigo", "Ft"},
                 {"cxc_codigo", 5},
                 {"cxc_item", 1},
                 {"pag_codigo", "01"},
                 {"clt_codigo", "cbeto"},
                 {"cxc_fecha", Dia(-500)},
                 {"cxc_fecha_vence", Dia(-5)},
                 {"cxc_monto_original", 100.0},
                 {"cxc_balance", 100.0},
                 {"cxc_estado", "a"}});
  Run("", "", Tfr_antiguedadsaldoscxc::Detallado);
  V listed;
  auto& q = f_->qrytransacciones;
  for (q.First(); !q.Eof(); q.Next())
    listed.push_back(q.FieldByName("cxc_codigo").AsString() + " " + q.FieldByName("clt_codigo").AsString() + " " +
                     q.FieldByName("clt_nombre").AsString());
  EXPECT_EQ(listed, (V{"1 cana Ana Apellido", "2 Cana Ana Apellido", "3 CANA Ana Apellido",
                       "4 CBETO Beto Apellido", "5 cbeto Beto Apellido"}));
  EXPECT_EQ(BucketOf("1"), "d0130");
  EXPECT_EQ(BucketOf("2"), "d3160");
}

// Each filter keeps only the instalments of its value, typed in any case;
// credits, other documents and instalments not yet posted never count.
TEST_F(AgingTest, EachFilterKeepsItsOwnInstalmentsWhateverTheCaseTyped) {
  coretest::Exec(conn(), R"sql(
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, cgr_codigo, tcl_codigo, stc_codigo)
values ('01', 'CCARLA', 'Carla', 'Apellido', 'G1', 'T1', 'S1');
)sql");
  Cuota({.fac = 1, .clt = "CCARLA", .vence = -10});
  Cuota({.tdo = "FS", .fac = 2, .clt = "CBETO", .vence = -10});
  Cuota({.tdo = "NC", .fac = 3, .clt = "CBETO", .vence = -10});
  Cuota({.tdo = "PE", .fac = 4, .clt = "CCARLA", .vence = -10});
  Cuota({.fac = 5, .clt = "CCARLA", .vence = -10});
  coretest::Exec(conn(), R"sql(
update transacciones_cxc set cob_codigo = 'C1' where cxc_codigo = 1;
update transacciones_cxc set cxc_estado = 'P' where cxc_codigo = 5;
)sql");
  const struct {
    const char* filtro;
    std::string valor;
    V listed;
  } cases[] = {
      {"", "", {"2", "1"}},          {"grupo", "g1", {"1"}},    {"tipo", "t1", {"1"}},
      {"status", "s1", {"1"}},       {"documento", "fs", {"2"}}, {"cobrador", "c1", {"1"}},
      {"cliente", "cbeto", {"2"}},   {"documento", "nc", {}},
  };
  auto& fr = f_->frafiltrotrs;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filtro) + " " + c.valor);
    const std::string filtro = c.filtro;
    d_.Run([&] {
      fr.clase["dblgrupo"].SetKeyValue(filtro == "grupo" ? c.valor : "");
      fr.clase["dbltipo"].SetKeyValue(filtro == "tipo" ? c.valor : "");
      fr.clase["dblstatus"].SetKeyValue(filtro == "status" ? c.valor : "");
      fr.dbltipodocmto.SetKeyValue(filtro == "documento" ? c.valor : "");
      fr.cobrador.code.SetText(filtro == "cobrador" ? c.valor : "");
      fr.cliente.code.SetText(filtro == "cliente" ? c.valor : "");
    });
    Run();
    EXPECT_EQ(Listed(), c.listed);
  }
}

TEST_F(AgingTest, BothFormatsPrintTheSameTotalsAndTheDetailARunningBalance) {
  Vence(1, 10, 0, 100);
  Vence(2, 40, 0, 50);
  Vence(3, 100, 0, 30, "CBETO");
  Run("", "", Tfr_antiguedadsaldoscxc::Detallado);
  ASSERT_TRUE(f_->ppReport1);
  EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
  // Ana: 100 then 150 running, her footer 150; Beto: 30 and 30; all 180.
  EXPECT_EQ(BalanceColumn(), (V{"Balance", "100.00", "150.00", "150.00", "30.00", "30.00", "180.00"}));
  const auto detalle = report::testing::Texts(report::testing::Lay(*f_->ppReport1));
  EXPECT_NE(std::find(detalle.begin(), detalle.end(), "Ana Apellido"), detalle.end());

  Run("", "", Tfr_antiguedadsaldoscxc::Resumido);
  EXPECT_EQ(BalanceColumn(), (V{"Balance", "150.00", "30.00", "180.00"}));
  const auto resumen = report::testing::Texts(report::testing::Lay(*f_->ppReport1));
  EXPECT_EQ(std::count(resumen.begin(), resumen.end(), "Ana Apellido"), 1) << "the footer names the customer";
  for (const char* t :
       {"01-30 Dias", "31-60 Dias", "Mas de 90 días", "Antiguedad de Saldos", "100.00", "50.00"})
    EXPECT_NE(std::find(resumen.begin(), resumen.end(), t), resumen.end()) << t;
  EXPECT_EQ(std::find(resumen.begin(), resumen.end(), "Histórico"), resumen.end());
}

// A customer code of twenty characters prints in the summary as stored: in
// two pieces at most, with no character added.
TEST_F(AgingTest, TheSummaryPrintsALongCustomerCodeAsStored) {
  const std::string codigo = "WÑ-CAÑÓN-0123456789X";
  coretest::Exec(conn(), "update clientes set clt_codigo = '" + codigo + "' where clt_codigo = 'CANA'");
  Vence(1, 10, 0, 100, codigo);
  Run("", "", Tfr_antiguedadsaldoscxc::Resumido);
  ASSERT_TRUE(f_->ppReport1);
  const auto lines = testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
  const auto first =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("WÑ", 0) == 0; });
  ASSERT_NE(first, lines.end()) << ::testing::PrintToString(lines);
  std::string printed = first->substr(0, first->find(' '));
  if (printed != codigo && std::next(first) != lines.end())
    printed += std::next(first)->substr(0, std::next(first)->find(' '));
  EXPECT_EQ(printed, codigo) << ::testing::PrintToString(lines);
}

// Balances in the millions in every age, negative ones too: each column
// holds its total, headings stay apart, the due date keeps its four-digit year.
TEST_F(AgingTest, WideBalancesFitTheirColumnsAndDatesKeepTheirYear) {
  const int ages[] = {-5, 10, 40, 70, 100};
  long long fac = 1;
  for (int age : ages) {
    Vence(fac++, age, 0, 9999999.99);
    Vence(fac++, age, 0, -8888888.88, "CBETO");
  }
  for (int formato : {Tfr_antiguedadsaldoscxc::Detallado, Tfr_antiguedadsaldoscxc::Resumido}) {
    Run("", "", formato);
    ASSERT_TRUE(f_->ppReport1);
    EXPECT_EQ(report::PdfLayoutProblems(*f_->ppReport1), V{}) << formato;
    // And with every value as wide as its column holds.
    EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), V{}) << formato;
  }
  Run("", "", Tfr_antiguedadsaldoscxc::Detallado);
  const auto texts = report::testing::Texts(report::testing::Lay(*f_->ppReport1));
  const std::string vence = core::detail::FormatFecha(hoy_.AddDays(-100));
  EXPECT_EQ(vence.size(), 10u);
  EXPECT_NE(std::find(texts.begin(), texts.end(), vence), texts.end()) << vence;
}

}  // namespace
}  // namespace balemo::receivablestest
