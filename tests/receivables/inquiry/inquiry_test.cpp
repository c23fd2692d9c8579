// The receivables inquiry driven as a collector would: what each mode lists,
// the zero-balance switch, the summary's due and not-due split, charges and
// identity-card scope, a customer of another company, the classification,
// the fixed ten invoices, typed numbers, a failing search, the hand-over of
// "Histórico" from the note and agreement forms, and eight sessions
// summarising one unclassified customer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "core/menucommands.h"
#include "inquiry_fixture.h"
#include "platform/util/format.h"
#include "receivables/credit/uconsultacuentasporcobrar.h"
#include "receivables/receivablesforms.h"
#include "receivables/uautorizacionacuerdosdepago.h"
#include "receivables/uautorizacionncndclientes.h"
#include "testkit/monitorkit.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::Tfconsultacuentasporcobrar;
using testkit::UiDriver;
using V = std::vector<std::string>;

std::string Column(db::Query& q, const char* field) {
  std::string out;
  if (!q.Active()) return out;
  for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(field).AsString() + " ";
  q.First();
  return out;
}

// The list with follow-up mode off unless asked.
Tfconsultacuentasporcobrar& Buscar(UiDriver& d, bool seguimiento = false) {
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  d.Check(f.chkseguimiento, seguimiento);
  d.Click(f.btnbuscar);
  return f;
}

// One class for 1 to 30 days late on average, the only one of company 01.
void Clases(db::Connection& c) {
  coretest::Exec(c, R"sql(
delete from clasificacion_cliente where cia_codigo = '01';
insert into clasificacion_cliente (cia_codigo, ccl_codigo, ccl_descripcion, ccl_desde_dia, ccl_hasta_dia, ccl_ind_default, ccl_estado)
values ('01', 'B', 'Bueno', 1, 30, 'N', 'A');
)sql");
}

// The summary's figures, in the order the panel shows them.
V Resumen(Tfconsultacuentasporcobrar& f) {
  return {f.resumen["editbalanceactual"].Text(),
          f.resumen["editmontonovencido"].Text(),
          f.resumen["editmontovencido"].Text(),
          f.resumen["editbalancesinmora"].Text(),
          f.resumen["editmora"].Text(),
          f.resumen["editmontoapagar"].Text(),
          f.resumen["editcuotaspendientes"].Text(),
          f.resumen["editcuotasnovencidas"].Text(),
          f.resumen["editcuotasvencidas"].Text()};
}

TEST_F(InquiryTest, AnInstalmentDueTodayIsNotDueAndOneDueYesterdayIsWithItsCharge) {
  Cuota({.fac = 1, .vence = 0, .balance = 100});
  Cuota({.fac = 2, .vence = -1, .balance = 50});
  UiDriver d;
  auto& f = Buscar(d);
  EXPECT_EQ(f.resumen["editbalanceactual"].Text(), "");
  ASSERT_EQ(f.qrybalancecompania.RecordCount(), 1);
  // A click on the row already current shows the customer.
  d.Click(f.gridclientes);
  // 10 % of the 50 due yesterday; nothing on what falls due today.
  EXPECT_EQ(Resumen(f), (V{"155.00", "100.00", "50.00", "150.00", "5.00", "55.00", "2", "1", "1"}));
  EXPECT_FALSE(m().gbCltRelacionado);
}

// The default search (follow-up mode) over more customers than a window:
// the grid counts them all, the browser and the query get a window, and a
// customer picked past it is read and summarised as any other.
TEST_F(InquiryTest, TheDefaultSearchShowsItsFirstWindowAndSummarisesACustomerPastIt) {
  const int clientes = db::RowWindow::kRows + 50;
  const auto codigo = [](int i) {
    char c[16];
    std::snprintf(c, sizeof c, "W%04d", i);
    return std::string(c);
  };
  for (int i = 0; i < clientes; ++i) {
    Cliente(codigo(i), "Cliente " + std::to_string(i));
    // Customer i owes 10 + i due yesterday and 5 due in a week.
    Cuota({.fac = 2 * i + 1, .clt = codigo(i), .vence = -1, .balance = 10.0 + i});
    Cuota({.fac = 2 * i + 2, .clt = codigo(i), .vence = 7, .balance = 5});
  }
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  ASSERT_TRUE(f.chkseguimiento.Checked());
  d.Click(f.btnbuscar);
  EXPECT_EQ(f.listaclientes.Count(), clientes);
  EXPECT_EQ(f.gridclientes.RowsSent(), ui::DBGrid::kWindowRows);
  EXPECT_EQ(f.gridclientes.FirstRowSent(), 0);
  EXPECT_LE(f.qrybalancecompania.RecordCount(), db::RowWindow::kRows);
  EXPECT_EQ(f.qrybalancecompania.FieldByName("clt_codigo").AsString(), codigo(0));
  // Follow-up mode counts only what is due by today: the first customer's 10.
  EXPECT_DOUBLE_EQ(f.qrybalancecompania.FieldByName("cxc_balance").AsFloat(), 10);

  const int lejos = clientes - 3;
  d.ScrollTo(f.gridclientes, lejos);
  d.ChooseRow(f.gridclientes, lejos);
  ASSERT_EQ(f.qrybalancecompania.FieldByName("clt_codigo").AsString(), codigo(lejos));
  EXPECT_EQ(f.framecuentasporcobrar.aCodigo_cliente, codigo(lejos));
  const std::string vencido = util::FormatFloat("#,0.00", 10.0 + lejos);
  // 10 % on what fell due yesterday; the week's 5 is not due.
  EXPECT_EQ(Resumen(f), (V{util::FormatFloat("#,0.00", (10.0 + lejos) * 1.1 + 5), "5.00", vencido,
                           util::FormatFloat("#,0.00", 15.0 + lejos), util::FormatFloat("#,0.00", (10.0 + lejos) / 10),
                           util::FormatFloat("#,0.00", (10.0 + lejos) * 1.1), "2", "1", "1"}));
  EXPECT_LE(f.qrybalancecompania.RecordCount(), db::RowWindow::kRows);
}

// The grid's properties in the last answer; empty when it sent none.
nlohmann::json GridProps(UiDriver& d, const std::string& grid) {
  nlohmann::json props = nlohmann::json::object();
  const nlohmann::json update = nlohmann::json::parse(d.LastUpdate());
  for (auto& op : update["ops"])
    if (op["op"] == "set" && op["c"] == grid) props.update(op["p"]);
  return props;
}

// More customers than two windows, their codes in both cases: the search
// answers with the first window before the list is counted, the browser's
// request for the length brings the count, and the windows read one after
// another hold every customer once, in code order without regard to case,
// with the count and the total of every customer's balance.
TEST_F(InquiryTest, TheWindowsHoldEveryCustomerOnceAndTheTotalsAreOfThemAll) {
  const int clientes = 2 * db::RowWindow::kRows + 40;
  const auto codigo = [](int i) {
    char c[16];
    std::snprintf(c, sizeof c, "%c%04d", i % 2 ? 'w' : 'W', i);
    return std::string(c);
  };
  double total = 0;
  for (int i = 0; i < clientes; ++i) {
    Cliente(codigo(i), "Cliente " + std::to_string(i));
    Cuota({.fac = 2 * i + 1, .clt = codigo(i), .vence = -1, .balance = 10.0 + i});
    // A second instalment for some: the customer is still one row.
    if (i % 3 == 0) Cuota({.fac = 2 * i + 2, .clt = codigo(i), .vence = -2, .balance = 5});
    total += 10.0 + i + (i % 3 == 0 ? 5 : 0);
  }
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  d.Click(f.btnbuscar);
  nlohmann::json p = GridProps(d, "gridclientes");
  ASSERT_TRUE(p.contains("counting"));
  EXPECT_TRUE(p["counting"].get<bool>());
  EXPECT_EQ(p["rows"].size(), static_cast<size_t>(db::RowWindow::kRows));
  EXPECT_EQ(p["rows"][0][1], codigo(0));
  d.ScrollTo(f.gridclientes, 0);  // what the browser asks once it has drawn the window
  p = GridProps(d, "gridclientes");
  EXPECT_FALSE(p["counting"].get<bool>());
  EXPECT_EQ(p["total"], clientes);
  EXPECT_EQ(f.listaclientes.Count(), clientes);
  EXPECT_NEAR(f.listaclientes.Total("cxc_balance"), total, 1e-6);

  // Steps shorter than a window: each read follows the rows held before it.
  int col = 0;
  while (f.qrybalancecompania.FieldName(col) != "clt_codigo") ++col;
  std::vector<std::string> read;
  const int step = db::RowWindow::kRows / 2 + 20;
  for (int from = 0; from < clientes + 50; from += step) {
    f.listaclientes.Need(from, step);
    for (int r = from; r < std::min(from + step, clientes); ++r)
      read.push_back(f.listaclientes.Cell(r, col).AsString());
    EXPECT_TRUE(f.listaclientes.Cell(clientes, col).IsNull());
  }
  ASSERT_EQ(read.size(), static_cast<size_t>(clientes));
  for (int i = 0; i < clientes; ++i) ASSERT_EQ(read[i], codigo(i)) << "row " << i;
  EXPECT_LE(f.qrybalancecompania.RecordCount(), db::RowWindow::kRows);
}

// More customers than a window, each with several instalments, some under
// 0.5, some paid off, and some customers owing only such: the count and the
// total the grid is given are those of the customers listed and their
// balances, with and without the zero-balance switch. A search repeated with
// nothing changed may reuse them; after a change committed from the session's
// own connection or from another one, they are the rows' as they stand then.
TEST_F(InquiryTest, TheCountAndTotalAreTheListedRowsAfterEveryCommittedChange) {
  const int clientes = db::RowWindow::kRows + 30;
  std::map<std::string, std::vector<double>> saldos;  // per customer, its instalments' balances
  for (int i = 0; i < clientes; ++i) {
    const std::string clt = "C" + std::to_string(1000 + i);
    Cliente(clt, "Cliente " + std::to_string(i));
    std::vector<double>& s = saldos[clt];
    s.push_back(i % 7 == 0 ? 0.4 : 10.0 + i);
    if (i % 3 == 0) s.push_back(0.3);
    if (i % 5 == 0) s.push_back(0);
    for (size_t k = 0; k < s.size(); ++k)
      Cuota({.fac = 1000 + i, .item = static_cast<int>(k) + 1, .clt = clt, .vence = -1, .balance = s[k]});
  }
  // Count and total of the list, with or without the zero-balance switch.
  const auto esperado = [&saldos](bool cero) {
    std::pair<int, double> out{0, 0};
    for (const auto& [clt, s] : saldos) {
      double total = 0;
      bool listado = false;
      for (double b : s)
        if (cero || b > 0.5) {
          total += b;
          listado = true;
        }
      out.first += listado ? 1 : 0;
      out.second += total;
    }
    return out;
  };
  const auto otra = db_.OpenConnection();
  struct Cambio {
    const char* que;
    std::function<void()> hacer;
  };
  const Cambio cambios[] = {
      {"nothing changed", [] {}},
      {"a customer paid off from another connection",
       [&] {
         coretest::Exec(*otra, "update transacciones_cxc set cxc_balance = 0 where clt_codigo = 'C1001'");
         for (double& b : saldos["C1001"]) b = 0;
       }},
      {"a new customer's instalment from a third connection",
       [&] {
         Cuota({.fac = 9000, .clt = "C9000", .vence = -1, .balance = 75});
         saldos["C9000"] = {75};
       }},
      {"an instalment under 0.5 raised from the session's own connection",
       [&] {
         coretest::Exec(m().dbConnection,
                        "update transacciones_cxc set cxc_balance = 30 where clt_codigo = 'C1000'");
         for (double& b : saldos["C1000"]) b = 30;
       }},
      {"nothing changed since", [] {}},
  };
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  d.Check(f.chkseguimiento, false);
  for (const Cambio& cambio : cambios) {
    cambio.hacer();
    for (bool cero : {false, true}) {
      SCOPED_TRACE(std::string(cambio.que) + (cero ? ", zero balances too" : ""));
      d.Check(f.chkbalancecero, cero);
      d.Click(f.btnbuscar);
      d.ScrollTo(f.gridclientes, 0);
      const auto [count, total] = esperado(cero);
      ASSERT_TRUE(f.listaclientes.Counted());
      EXPECT_EQ(GridProps(d, "gridclientes")["total"], count);
      EXPECT_EQ(f.listaclientes.Count(), count);
      EXPECT_NEAR(f.listaclientes.Total("cxc_balance"), total, 1e-6);
    }
  }
}

// An approved agreement's instalments are owed as the invoice's were, in the
// list, the summary and the frame; what a receipt or a note keeps of its
// own amount, and a debit note's own row, are not owed.
TEST_F(InquiryTest, AnAgreementsInstalmentsAreOwedAsTheInvoicesWere) {
  testkit::receivables::WriteAgreementType(conn());
  Cuota({.fac = 1, .vence = -1, .balance = 100});
  Cuota({.tdo = "AC", .fac = 1, .item = 1, .pag = "1", .vence = 30, .balance = 4090});
  Cuota({.tdo = "AC", .fac = 1, .item = 2, .pag = "2", .vence = 60, .balance = 4091});
  Cuota({.tdo = "RI", .fac = 1, .pag = "", .vence = 0, .balance = 5000});
  Cuota({.tdo = "NC", .fac = 1, .pag = "", .vence = 0, .balance = 1000});
  Cuota({.tdo = "ND", .fac = 1, .pag = "", .vence = 0, .balance = 250});
  UiDriver d;
  auto& f = Buscar(d);
  ASSERT_EQ(f.qrybalancecompania.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(f.qrybalancecompania.FieldByName("cxc_balance").AsFloat(), 8281);
  d.Click(f.gridclientes);
  // 10 % of the invoice's 100 due yesterday; the agreement falls due later.
  EXPECT_EQ(Resumen(f), (V{"8,291.00", "8,181.00", "100.00", "8,281.00", "10.00", "110.00", "3", "2", "1"}));
  auto& cxc = f.framecuentasporcobrar;
  EXPECT_DOUBLE_EQ(cxc.qrybalanceporlocalidades.FieldByName("cxc_balance").AsFloat(), 8281);
  d.Choose(cxc.UniPageControl1, 1);
  EXPECT_EQ(Column(cxc.qrybalanceporfactura, "tdo_codigo"), "AC FT ");
  d.Choose(cxc.UniPageControl1, 2);
  EXPECT_EQ(Column(cxc.qryBalanceporpagare, "pag_codigo"), "1 2 ");
}

// The summary computes no charge for a related-party group, while the
// instalment tab of the frame still shows one.
TEST_F(InquiryTest, ARelatedPartyCustomerHasNoChargeInTheSummaryOnly) {
  coretest::Exec(
      conn(),
      R"sql(insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado)
values ('01', 'REL', 'Relacionados', 'S'))sql");
  Cliente("CR", "Rel", "", "REL");
  Cuota({.clt = "CR", .vence = -3, .balance = 100});
  UiDriver d;
  auto& f = Buscar(d);
  d.ChooseRow(f.gridclientes, 0);
  EXPECT_EQ(f.resumen["editmora"].Text(), "0.00");
  EXPECT_TRUE(m().gbCltRelacionado);
  auto& cxc = f.framecuentasporcobrar;
  d.Choose(cxc.UniPageControl1, 1);
  d.Choose(cxc.UniPageControl1, 2);
  ASSERT_EQ(cxc.qryBalanceporpagare.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(cxc.qryBalanceporpagare.FieldByName("mora").AsFloat(), 10);
  EXPECT_DOUBLE_EQ(cxc.qryBalanceporpagare.FieldByName("balance_total").AsFloat(), 110);
  EXPECT_EQ(cxc.qryBalanceporpagare.FieldByName("dias_vencidos").AsInteger(), 3);
}

TEST_F(InquiryTest, ElevenInvoicesInOneLocationShowTheSameOldestTenEveryTime) {
  // Written newest first, so that the order they were written in is no help.
  for (long long fac = 11; fac >= 1; --fac)
    Cuota({.fac = fac, .emitida = -100 + static_cast<int>(fac), .balance = 10});
  UiDriver d;
  auto& f = Buscar(d);
  d.ChooseRow(f.gridclientes, 0);
  auto& cxc = f.framecuentasporcobrar;
  for (int vez = 0; vez < 2; ++vez) {
    d.Choose(cxc.UniPageControl1, 0);
    d.Choose(cxc.UniPageControl1, 1);
    EXPECT_EQ(Column(cxc.qrybalanceporfactura, "cxc_codigo"), "1 2 3 4 5 6 7 8 9 10 ");
    EXPECT_EQ(cxc.gridfacturas.label.Caption(),
              cxc.qrybalanceporlocalidades.FieldByName("loc_descripcion").AsString());
  }
  EXPECT_EQ(f.resumen["editcuotaspendientes"].Text(), "11");
}

TEST_F(InquiryTest, BalanceCeroListsAndSumsWhatIsLeftBelowHalf) {
  Cuota({.fac = 1, .balance = 100});
  Cuota({.fac = 2, .balance = 0.40});
  struct Case {
    bool cero;
    const char* lista;
    double frame;
  } cases[] = {{false, "100", 100}, {true, "100.4", 100.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cero);
    UiDriver d;
    auto& f = d.Open<Tfconsultacuentasporcobrar>();
    d.Check(f.chkseguimiento, false);
    d.Check(f.chkbalancecero, c.cero);
    d.Click(f.btnbuscar);
    EXPECT_NEAR(f.qrybalancecompania.FieldByName("cxc_balance").AsFloat(), std::stod(c.lista), 1e-9);
    d.ChooseRow(f.gridclientes, 0);
    EXPECT_DOUBLE_EQ(f.framecuentasporcobrar.aBalance, c.cero ? 0 : 0.5);
    EXPECT_NEAR(f.framecuentasporcobrar.qrybalanceporlocalidades.FieldByName("cxc_balance").AsFloat(),
                c.frame, 1e-9);
    d.Run([&] { f.Close(); });
  }
}

// A receipt 15 days ago still counts as dealt with, 16 days ago no longer; a
// commitment from today counts under a follow-up status only.
TEST_F(InquiryTest, EachModeListsItsCustomers) {
  Estados();
  for (const char* clt : {"R15", "R16", "NS", "NN", "RX"}) Cliente(clt, clt);
  long long fac = 0;
  for (const char* clt : {"R15", "R16", "NS", "NN", "RX"}) Cuota({.fac = ++fac, .clt = clt});
  Recibo("R15", 1, -15);
  Recibo("R16", 2, -16);
  Recibo("RX", 3, -1, "P");  // not posted: no receipt at all
  Compromiso("NS", 1, 0);
  Compromiso("NN", 2, 0);
  struct Case {
    const char* modo;
    bool seguimiento, sinPago;
    const char* listados;
  } cases[] = {
      {"normal", false, false, "NN NS R15 R16 RX "},
      {"seguimiento", true, false, "NN R16 RX "},
      // Receipts between 15 days ago and today.
      {"sin pago", false, true, "NN NS R16 RX "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modo);
    UiDriver d;
    auto& f = d.Open<Tfconsultacuentasporcobrar>();
    d.Check(f.chkseguimiento, c.seguimiento);
    d.Check(f.chksinpago, c.sinPago);
    if (c.sinPago) {
      EXPECT_FALSE(f.chkseguimiento.Checked());
      d.Check(f.chkfiltrarfecha, true);
      d.Type(f.dtpdesde, util::FormatDateTime("dd/mm/yyyy", hoy_.AddDays(-15)));
    }
    d.Click(f.btnbuscar);
    EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), c.listados);
    EXPECT_FALSE(f.chkfiltrarfecha.Checked());
    d.Run([&] { f.Close(); });
  }
}

// Follow-up mode lists what falls due up to "Hasta fecha" only.
TEST_F(InquiryTest, FollowUpListsWhatIsDueUpToTheLastDate) {
  Cliente("FUT", "Futuro");
  Cuota({.fac = 1, .clt = "FUT", .vence = 5});
  Cuota({.fac = 2, .clt = "CL1", .vence = 0});
  UiDriver d;
  auto& f = Buscar(d, true);
  EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), "CL1 ");
}

// Follow-up mode, ticked when the form opens, leaves out an invoice posted
// today: the empty answer names the mode, and only when it left rows out.
TEST_F(InquiryTest, AnEmptyFollowUpSaysItLeftCustomersOut) {
  UiDriver d;
  auto& vacia = d.Open<Tfconsultacuentasporcobrar>();
  EXPECT_TRUE(vacia.chkseguimiento.Checked());
  d.Click(vacia.btnbuscar);
  EXPECT_EQ(d.MessageTexts(), V{"no hay registros"});
  d.ClearMessages();
  Cuota({.fac = 1, .clt = "CL1", .vence = 30});
  d.Click(vacia.btnbuscar);
  EXPECT_EQ(d.MessageTexts(), V{"no hay registros. \"Modo seguimiento\" deja fuera los saldos que vencen "
                                "después de \"Hasta fecha\" y "
                                "los clientes con un recibo en los últimos 15 días o un compromiso "
                                "pendiente; desmárquelo para verlos"});
  d.ClearMessages();
  d.Check(vacia.chkseguimiento, false);
  d.Click(vacia.btnbuscar);
  EXPECT_TRUE(d.MessageTexts().empty());
  EXPECT_EQ(Column(vacia.qrybalancecompania, "clt_codigo"), "CL1 ");
}

TEST_F(InquiryTest, WithAnIdentityCardTheSummaryCoversEveryCustomerHoldingIt) {
  Cliente("A1", "Uno", "001-1");
  Cliente("A2", "Dos", "001-1");
  Cliente("B1", "Otro", "002-2");
  Cuota({.fac = 1, .clt = "A1", .vence = 3, .balance = 100});
  Cuota({.fac = 2, .clt = "A2", .vence = 3, .balance = 30});
  Cuota({.fac = 3, .clt = "B1", .vence = 3, .balance = 7});
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  d.Check(f.chkseguimiento, false);
  d.Type(f.editcedula, "001-1");
  d.Click(f.btnbuscar);
  EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), "A1 A2 ");
  d.ChooseRow(f.gridclientes, 0);
  EXPECT_EQ(f.resumen["editbalanceactual"].Text(), "130.00");
  EXPECT_EQ(f.resumen["editcuotaspendientes"].Text(), "2");
}

// The row's company gives the charges, the notes shown and where a new one goes.
TEST_F(InquiryTest, ACustomerOfAnotherCompanyShowsItsChargesAndItsNotes) {
  Cliente("X2", "Segundo", "", "", "02");
  Cuota({.cia = "02", .clt = "X2", .vence = -2, .balance = 100});
  sales::Insert(
      conn(), "nota_cliente",
      {{"cia_codigo", "02"}, {"clt_codigo", "X2"}, {"ncl_codigo", 9}, {"ncl_comentario", "de la 02"}});
  sales::Insert(
      conn(), "nota_cliente",
      {{"cia_codigo", "01"}, {"clt_codigo", "X2"}, {"ncl_codigo", 8}, {"ncl_comentario", "de la 01"}});
  UiDriver d;
  auto& f = Buscar(d);
  ASSERT_EQ(Column(f.qrybalancecompania, "cia_codigo"), "02 ");
  d.ChooseRow(f.gridclientes, 0);
  EXPECT_EQ(f.resumen["editmora"].Text(), "20.00");
  auto& cxc = f.framecuentasporcobrar;
  d.Choose(cxc.UniPageControl1, 1);
  d.Choose(cxc.UniPageControl1, 2);
  EXPECT_DOUBLE_EQ(cxc.qryBalanceporpagare.FieldByName("mora").AsFloat(), 20);
  EXPECT_EQ(Column(f.framenotas.qrynota_cliente, "ncl_comentario"), "de la 02 ");

  d.Click(f.btnvernota);
  EXPECT_TRUE(f.framenotas.Visible());
  EXPECT_FALSE(f.pnlnotas.Visible());
  d.Click(f.framenotas.framenavegador.btnnuevo);
  d.Type(f.framenotas.nota["dbeditncl_comentario"], "llamar el lunes");
  d.Click(f.framenotas.framenavegador.btnguardar);
  EXPECT_EQ(
      Q("select cia_codigo || '|' || loc_codigo from nota_cliente where ncl_comentario = 'llamar el lunes'"),
      "02|01");
  d.Click(f.framenotas.UniBitBtn4);
  EXPECT_FALSE(f.framenotas.Visible());
  EXPECT_TRUE(f.pnlnotas.Visible());
}

// A chosen company keeps to the locations the user has in it, not to the
// session company's: company 02's location 01 bears the code of the session's
// own location, but the user works only at 02's location 02.
TEST_F(InquiryTest, AChosenCompanyListsOnlyTheLocationsTheUserHasInIt) {
  coretest::Exec(conn(), R"sql(
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '02', '01', 'Oeste');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '02');
)sql");
  Cliente("X1", "Ajeno", "", "", "02");
  Cliente("X2", "Propio", "", "", "02");
  Cuota({.cia = "02", .loc = "01", .fac = 1, .clt = "X1"});
  Cuota({.cia = "02", .loc = "02", .fac = 2, .clt = "X2"});
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  d.Check(f.chkseguimiento, false);
  d.ChooseKey(*f.lugares.compania, "02");
  d.Click(f.btnbuscar);
  ASSERT_TRUE(d.Messages().empty()) << d.LastMessage();
  EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), "X2 ");
}

// The invoice's transactions tab lists every document applied to it, posted,
// pending, annulled or with no status yet, and says which each one is.
TEST_F(InquiryTest, TheTransactionsTabShowsEachDocumentsStatus) {
  Cuota({.fac = 1, .balance = 100});
  namespace rk = testkit::receivables;
  const auto recibo = [&](long long numero, std::optional<std::string> estado, double monto) {
    rk::WriteReceipt(conn(), {.cxc = numero,
                              .estado = std::move(estado),
                              .lines = {{.tdo = "FT", .cxc = 1, .pag = "01", .monto = monto}}});
  };
  recibo(1, "A", 10);
  recibo(2, "P", 20);
  recibo(3, "R", 30);
  recibo(4, std::nullopt, 40);
  UiDriver d;
  auto& f = Buscar(d);
  d.ChooseRow(f.gridclientes, 0);
  auto& cxc = f.framecuentasporcobrar;
  d.Choose(cxc.UniPageControl1, 1);
  d.Choose(cxc.UniPageControl1, 3);
  const ui::GridColumn* estado = cxc.gridtransacciones.Column("cxc_estado");
  ASSERT_NE(estado, nullptr);
  EXPECT_EQ(estado->Title, "Estado");
  std::string shown;
  db::Query& q = cxc.qrytransacciones;
  for (q.First(); !q.Eof(); q.Next())
    shown += q.FieldByName("cxc_codigo").AsString() + " " +
             estado->Format(q.FieldByName("cxc_estado").AsValue()) + "; ";
  EXPECT_EQ(shown, "1 Autorizado; 2 Pendiente; 3 Anulado; 4 Pendiente; ");
}

// The classification is stored once: a customer classified since the list
// was read keeps the class it has.
TEST_F(InquiryTest, TheClassificationIsWrittenOnce) {
  Cuota({.fac = 1, .balance = 100});
  coretest::Exec(conn(), "update transacciones_cxc set cxc_dia_atrazo_pago = 12 where cxc_codigo = 1");
  Clases(conn());
  UiDriver d;
  auto& f = Buscar(d);
  d.ChooseRow(f.gridclientes, 0);
  EXPECT_EQ(f.resumen["editdiasatraso"].Text(), "12");
  EXPECT_EQ(Q("select ccl_codigo from clientes where cia_codigo = '01' and clt_codigo = 'CL1'"), "B");
  EXPECT_EQ(d.MessageTexts(), V{});
  coretest::Exec(conn(),
                 "update clientes set ccl_codigo = 'Z' where cia_codigo = '01' and clt_codigo = 'CL1'");
  d.ChooseRow(f.gridclientes, 0);
  EXPECT_EQ(Q("select ccl_codigo from clientes where cia_codigo = '01' and clt_codigo = 'CL1'"), "Z");
}

TEST_F(InquiryTest, EightSessionsSummarisingOneUnclassifiedCustomerStoreOneClass) {
  Cuota({.fac = 1, .balance = 100});
  Clases(conn());
  coretest::Exec(conn(), "update transacciones_cxc set cxc_dia_atrazo_pago = 12 where cxc_codigo = 1");
  constexpr int kSessions = 8;
  const auto shown = testkit::AtOnce<V>(kSessions, [&](int, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    session->gsFormat = "#,0.00";
    session->gsciasusr = "('01')";
    session->gsdivsusr = "('01')";
    session->gslocsusr = "('01')";
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = Buscar(d);
    start();
    d.ChooseRow(f.gridclientes, 0);
    V said = d.MessageTexts();
    said.push_back(f.resumen["editbalanceactual"].Text());
    return said;
  });
  for (const auto& s : shown) EXPECT_EQ(s, V{"110.00"});
  EXPECT_EQ(Q("select ccl_codigo from clientes where cia_codigo = '01' and clt_codigo = 'CL1'"), "B");
}

// Letters and quotes in the number boxes reach no SQL: the invoice number is
// refused, the instalment code is bound and finds nothing.
TEST_F(InquiryTest, TypedNumbersAreBoundOrRefused) {
  Cuota({.fac = 7, .pag = "02", .balance = 100});
  struct Case {
    const char *factura, *cuota;
    V messages;
    const char* listados;
  } cases[] = {
      {"7", "02", {}, "CL1 "},
      {" 7 ", "", {}, "CL1 "},
      {"8", "", {"no hay registros"}, ""},
      {"7' or '1'='1", "", {"\"No. factura\" debe ser un número de solo dígitos."}, ""},
      {"7a", "", {"\"No. factura\" debe ser un número de solo dígitos."}, ""},
      {"", "02' or '1'='1", {"no hay registros"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.factura) + "|" + c.cuota);
    UiDriver d;
    auto& f = d.Open<Tfconsultacuentasporcobrar>();
    d.Check(f.chkseguimiento, false);
    d.Type(f.documento["editfactura"], c.factura);
    d.Type(f.documento["editcuota"], c.cuota);
    d.Click(f.btnbuscar);
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), c.listados);
    EXPECT_TRUE(f.btnbuscar.Enabled());
    d.Run([&] { f.Close(); });
  }
  EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "1");
  EXPECT_EQ(Q("select cxc_balance from transacciones_cxc"),
            Q("select cxc_monto_original from transacciones_cxc"));
}

TEST_F(InquiryTest, AFailingSearchIsShownAndBuscarComesBack) {
  Cuota({.fac = 1});
  // A column the search reads and opening the form does not.
  coretest::Exec(conn(), "alter table transacciones_cxc rename column cxc_fecha_ultimo_pago to cxc_fecha_pago_otra");
  UiDriver d;
  auto& f = Buscar(d);
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].kind, ui::Notice::Kind::Error);
  EXPECT_TRUE(f.btnbuscar.Enabled());
}

// A customer handed over is searched for with balance zero and without
// follow-up mode, shown without a click, and stays until a search finds nothing.
TEST_F(InquiryTest, AHandedOverCustomerIsShownUntilASearchFindsNothing) {
  Cliente("OTRO", "Otro");
  Cuota({.fac = 1, .clt = "OTRO"});
  Cuota({.fac = 2, .clt = "CL1", .vence = 0, .balance = 0.2});
  m().gs_clt_codigo = "CL1";
  UiDriver d;
  auto& f = d.Open<Tfconsultacuentasporcobrar>();
  EXPECT_EQ(f.editcodigocliente.Text(), "CL1");
  EXPECT_EQ(f.editcliente.Text(), "Ana");
  EXPECT_FALSE(f.chkseguimiento.Checked());
  EXPECT_TRUE(f.chkbalancecero.Checked());
  EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), "CL1 ");
  EXPECT_EQ(f.framecuentasporcobrar.aCodigo_cliente, "CL1");
  EXPECT_DOUBLE_EQ(f.framecuentasporcobrar.qrybalanceporlocalidades.FieldByName("cxc_balance").AsFloat(),
                   0.2);
  // The summary counts open instalments only, whatever the list shows.
  EXPECT_EQ(f.resumen["editcuotaspendientes"].Text(), "0");
  EXPECT_EQ(m().gs_clt_codigo, "CL1");
  d.Type(f.editcodigocliente, "NADIE");
  d.Click(f.btnbuscar);
  EXPECT_EQ(d.MessageTexts(), V{"no hay registros"});
  EXPECT_EQ(m().gs_clt_codigo, "");
}

// "Histórico" of the note and agreement authorisations opens the inquiry on
// the customer of the row.
TEST_F(InquiryTest, HistoricoOfTheNoteAndAgreementFormsOpensTheInquiryOnThatCustomer) {
  receivables::RegisterReceivablesForms();
  coretest::Exec(conn(), "update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo in ('NC', 'ND')");
  Cliente("CN", "Notas");
  Cuota({.fac = 1, .clt = "CN"});
  Cuota({.fac = 2, .clt = "CL1"});
  testkit::receivables::WriteNote(conn(), {.clt = "CN", .lines = {{.cxc = 1, .pag = "01", .monto = 5}}});
  testkit::receivables::WriteAgreement(conn(), {.clt = "CN", .cuotas = {{"2026-12-30", 50}}});
  const auto historico = [&](UiDriver& d, receivables::TReceivablesMonitorForm& f) {
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    d.Click(f.UniSpeedButton1);
    d.Choose(f.UniPageControl1, 2);
    d.Click(f.btnhistorico);
  };
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    UiDriver d;
    if (form == 0)
      historico(d, testkit::OpenInMode<receivables::Tfautorizacionncndclientes>(d, core::DecisionMode::Authorise));
    else
      historico(d, testkit::OpenInMode<receivables::Tfautorizacionacuerdosdepago>(d, core::DecisionMode::Authorise));
    auto& f = d.Form<Tfconsultacuentasporcobrar>();
    EXPECT_TRUE(f.Showing());
    EXPECT_EQ(f.editcodigocliente.Text(), "CN");
    EXPECT_EQ(Column(f.qrybalancecompania, "clt_codigo"), "CN ");
    EXPECT_EQ(f.framecuentasporcobrar.aCodigo_cliente, "CN");
    EXPECT_EQ(f.framenotas.editcliente.Text(), "CN");
    m().gs_clt_codigo.clear();
  }
}

TEST_F(InquiryTest, TheMenuItemOpensTheInquiry) {
  receivables::RegisterReceivablesForms();
  const core::MenuCommand* command = core::FindMenuCommand("Cuentasporcobrar2");
  ASSERT_NE(command, nullptr);
  UiDriver d;
  ui::Form* form = nullptr;
  d.Run([&] { form = &core::FindMenuTarget(command->target)(); });
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Consulta de cuentas por cobrar");
  d.Run([&] { form = &core::FindMenuTarget("fnotasdeclientes")(); });
  EXPECT_EQ(form->Caption(), "Notas de clientes");
}

}  // namespace
}  // namespace balemo::receivablestest
