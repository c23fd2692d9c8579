// The books agree: a month of the demo company played through the services
// and forms a user's clicks run (invoices posted and one reversed and posted
// again, a purchase, the receipt, both notes and the agreement the
// collection program left, a note reversed, the count, a transfer, a
// disbursement and other income, the receivables closing), then every
// figure a report restates from a ledger is read the way the report reads
// it and compared with that ledger. A report that disagrees fails with its
// name and both figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/allforms.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "inventory/documents/utransferenciadeinventario.h"
#include "inventory/posting/decision.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "purchasing/purchasesave.h"
#include "receivables/cash/cashledger.h"
#include "receivables/cash/cashposting.h"
#include "receivables/cash/cashsave.h"
#include "receivables/cash/ureportedesembolsos.h"
#include "receivables/credit/uconsultacuentasporcobrar.h"
#include "receivables/ledger/agreementposting.h"
#include "receivables/ledger/notesposting.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/receivablesclosing.h"
#include "receivables/ledger/reversal.h"
#include "receivables/reports/uestadisticadecartera.h"
#include "receivables/reports/ufr_antiguedadsaldoscxc.h"
#include "reports/accounting/statementengine.h"
#include "reports/common/worktable.h"
#include "reports/comparative_fixture.h"
#include "reports/sales/ucomisionporventas.h"
#include "reports/statistics/uconsultaestadisticalentomovimiento.h"
#include "reports/statistics/uconsultaestadisticasdeinventario.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"
#include "reports/statistics/uestadisticasdeinventario.h"
#include "reports/stock/ucomparativofisicoperpetuo.h"
#include "reports/stock/uconsultaexistenciasprecioscostos.h"
#include "reports/stock/ureporteexistenciapreciocosto.h"
#include "reports/stock/ureporteexistenciayprecio.h"
#include "reports/stock/ureporteinventarioactual.h"
#include "sales/invoiceposting.h"
#include "sales/invoicereversal.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::apptest {
namespace {

using testkit::UiDriver;

// The demo company's working day and month, signed in at the office.
class Month {
 public:
  Month() {
    app::RegisterAllForms();
    testkit::LoadDemoMonth(db_.conn());
    auto mod = testkit::MenuSessionModule(db_);
    // The company's costing, as the main menu reads it.
    mod->gs_tipo_costo = core::LeerParametrosInv(db_.conn(), "01").par_costo_utilizado;
    m_ = mod.get();
    d_.session().SetMainModule(std::move(mod));
    // Services called outside an event of the session find it too.
    scope_ = std::make_unique<core::MainModuleScope>(*m_);
    d_.Run([&] {
      m_->GetDivisionesUsuario("01");
      m_->GetLocalidadesUsuario("01");
      m_->getalmacenesUsuario("01");
      hoy_ = m_->ServerToday();
    });
  }

  db::Connection& conn() { return db_.conn(); }
  core::TUniMainModule& m() { return *m_; }

  std::string Text(const std::string& sql) { return testkit::Scalar(conn(), sql); }
  // The first column of the first row, with :hoy bound to today when named.
  double Figure(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    if (sql.find(":hoy") != std::string::npos) q.ParamByName("hoy") = db::Value(hoy_);
    if (sql.find(":desde") != std::string::npos) q.ParamByName("desde") = db::Value(Desde());
    if (sql.find(":primero") != std::string::npos)
      q.ParamByName("primero") = db::Value(DateTime::FromYMD(Desde().Year(), Desde().Month(), 1));
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
  }
  // The sum of a column over the rows an open query holds.
  static double Sum(db::Query& q, const std::string& column) {
    double out = 0;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(column).AsFloat();
    return out;
  }

  static void Require(bool ok, const std::string& why) {
    if (!ok) throw std::runtime_error(why);
  }
  // A service's outcome must be a success for the month to go on.
  static void Done(const char* what, const core::Outcome& o) {
    std::string said;
    for (const auto& s : o.messages) said += s + "; ";
    if (!o.done) throw std::runtime_error(std::string(what) + ": " + said);
  }
  void Decide(const char* what, const std::function<core::Outcome()>& run) {
    core::Outcome o;
    d_.Run([&] { o = run(); });
    Done(what, o);
  }

  void Play();

  // The physical against perpetual comparison of count `numero` of the
  // main warehouse: its perpetual side at cost, without sales tax, over
  // every line of the count, those it completes at zero included (the
  // default lists the articles counted above zero only).
  double Perpetual(int64_t numero) {
    auto& f = Open<reports::Tfcomparativofisicoperpetuo>();
    d_.Type(f.editalm_codigo, "01");
    d_.Type(f.conteo["editdesde"], std::to_string(numero));
    d_.Type(f.conteo["edithasta"], std::to_string(numero));
    d_.Check(f.cbitbis, false);
    d_.Check(f.chkconteo, false);
    d_.Click(f.UniButton1);
    return f.lrCostoPerpetuo;
  }
  // The main warehouse's stock at its average cost.
  double MainWarehouseValue() {
    return Figure(
        "select sum(round(cast(ara_existencia * ara_costo_promedio as numeric), 2)) from articulos_almacen "
        "where cia_codigo = '01' and alm_codigo = '01' and ara_existencia > 0");
  }
  // The month the reports are asked about: the last thirty days.
  DateTime Desde() const { return hoy_.AddDays(-30); }

  template <class F>
  F& Open() {
    return d_.Open<F>();
  }

  testkit::TestDatabase db_;
  UiDriver d_;
  core::TUniMainModule* m_ = nullptr;
  std::unique_ptr<core::MainModuleScope> scope_;
  DateTime hoy_;
  // The count taken after the month, pending for the comparison.
  int64_t lastCount_ = 0;
  // The month-end count compared before it was approved: the report's
  // perpetual side, and the warehouse's value when the count was saved.
  double countPerpetual_ = 0, countLedger_ = 0;
};

void Month::Play() {
  // The month-end count recorded the main warehouse's stock and cost when it
  // was saved, before the transfer below took two fans out of it.
  countLedger_ = MainWarehouseValue();
  // The store's pending invoices posted; the credit one reversed and posted
  // again, so that the reversal has to give back exactly what the posting took.
  Decide("FC-201", [&] { return sales::PostInvoice(m(), {"01", "02", "FC", 201}); });
  Decide("FT-202", [&] { return sales::PostInvoice(m(), {"01", "02", "FT", 202}); });
  Decide("FT-202 reversed", [&] {
    return sales::ReverseInvoice(m(), {"01", "02", "FT", 202}, "precio equivocado");
  });
  Decide("FT-202 again", [&] { return sales::PostInvoice(m(), {"01", "02", "FT", 202}); });
  // The cash one taken back and left pending: no report may count it sold.
  Decide("FC-201 reversed", [&] {
    return sales::ReverseInvoice(m(), {"01", "02", "FC", 201}, "cliente no se llevó la mercancía");
  });

  // What the collection program left: the receipt, both notes and the
  // agreement; the credit note then reversed and posted again, so that the
  // reversal has to give back exactly what the note took.
  Decide("RI-1", [&] { return receivables::PostReceipt(m(), {"01", "01", "RI", 1}); });
  Decide("NC-1", [&] { return receivables::PostNote(m(), {"01", "01", "NC", 1}); });
  Decide("ND-1", [&] { return receivables::PostNote(m(), {"01", "01", "ND", 1}); });
  Decide("AC-1", [&] { return receivables::ApproveAgreement(m(), {"01", "01", "AC", 1}); });
  Decide("NC-1 reversed", [&] {
    return receivables::ReverseReceivable(m(), {"01", "01", "NC", 1}, "aplicada a otra cuota");
  });
  Decide("NC-1 again", [&] { return receivables::PostNote(m(), {"01", "01", "NC", 1}); });

  // Two fans sent from the main warehouse to the store, saved on the
  // transfer form and approved.
  auto& transfer = d_.Open<inventory::Tftransferenciadeinventario>();
  d_.ChooseKey(transfer.dbltipo, "TI");
  d_.ChooseKey(transfer.dbllocalidaddestino, "02");
  d_.ChooseKey(transfer.dbltransporte, "CAM1");
  d_.ChooseKey(transfer.dblchofer, "CH1");
  d_.Type(transfer.editart_codigo, "ABA-16");
  d_.Type(transfer.editdti_cantidad, "2");
  d_.Click(transfer.btnok);
  d_.Click(transfer.btngrabar);
  Require(d_.LastMessage() == "transaccion grabada correctamente", "transfer: " + d_.LastMessage());
  const int64_t enviado = std::stoll(transfer.edittri_codigo.Text());
  d_.CloseForm(transfer);
  Decide("transfer", [&] {
    return inventory::DecideDocument(m(), {"01", "01", "TI", enviado}, inventory::Decision::Aprobar);
  });
  // The store takes in what its entry says arrived.
  const auto recibido = static_cast<int64_t>(Figure(
      "select max(tri_codigo) from transacciones_inv where cia_codigo = '01' and loc_codigo = '02' and "
      "tdo_codigo = 'ET' and tri_estado = 'P'"));
  Require(recibido > 0, "the transfer left no entry at the store");
  Decide("transfer entry", [&] {
    return inventory::DecideDocument(m(), {"01", "02", "ET", recibido}, inventory::Decision::Aprobar);
  });

  // The month-end count of the main warehouse, compared with the books it
  // recorded before it is approved.
  countPerpetual_ = Perpetual(1);
  Decide("count 1", [&] {
    return inventory::DecideCount(m(), {"01", "01", "", 1}, inventory::Decision::Aprobar, 1);
  });

  // A purchase of microwaves from the formal supplier after the count,
  // received and approved.
  purchasing::PurchaseDraft compra;
  compra.doc.locCodigo = "01";
  compra.doc.tdoCodigo = "CO";
  compra.doc.fecha = hoy_.AddDays(-3);
  compra.doc.referencia = "F-2041";
  compra.doc.almCodigo = "01";
  compra.supCodigo = "SUP-1";
  compra.cpaCodigo = "30D";
  compra.cpaDias = 30;
  compra.fechaRecepcion = hoy_.AddDays(-3);
  compra.requiereNcf = false;
  purchasing::PurchaseEntryLine linea;
  linea.artCodigo = "MIC-1";
  linea.descripcion = "Microondas";
  linea.unmCodigo = "UND";
  linea.cantidad = 4;
  linea.costoDigitado = 3950;
  linea.montos = purchasing::ComputePurchaseLine({.costo = 3950, .cantidad = 4});
  compra.lines = {linea};
  purchasing::PurchaseSaveResult bought;
  d_.Run([&] { bought = purchasing::SavePurchase(m(), compra); });
  Require(bought.saved, "purchase: " + bought.message);
  Decide("purchase", [&] {
    return inventory::DecideDocument(m(), {"01", "01", "CO", bought.numero}, inventory::Decision::Aprobar);
  });

  // The office's box opened, a disbursement and other income taken, both authorised.
  bool opened = false;
  d_.Run([&] {
    opened = receivables::OpenCashBox(m(), {.cia = "01",
                                            .div = "01",
                                            .loc = "01",
                                            .usr = "DEMO",
                                            .caj = "01",
                                            .turno = 1,
                                            .mon = "DOP",
                                            .locSesion = "01",
                                            .fecha = hoy_,
                                            .hora = "08:00"}) == receivables::BoxOpeningResult::Opened;
  });
  Require(opened, "the office's box did not open");
  for (const auto& [kind, tdo, cdc, monto] :
       {std::tuple{receivables::CashKind::Disbursement, "DE", "CB", 850.0},
        std::tuple{receivables::CashKind::OtherIncome, "OI", "IV", 1200.0}}) {
    receivables::CashDraft d;
    d.kind = kind;
    d.loc = "01";
    d.tdo = tdo;
    d.caj = "01";
    d.fecha = hoy_;
    d.beneficiario = "Mensajería El Rayo";
    d.ccg = "VEN";
    d.cdc = cdc;
    d.concepto = "Del mes";
    d.subtotal = monto;
    d.fpa = "EF";
    receivables::CashSaveResult saved;
    d_.Run([&] { saved = receivables::SaveCashDocument(m(), d); });
    Require(saved.saved, std::string(tdo) + ": " + saved.message);
    Decide(tdo, [&] {
      return receivables::AuthoriseCashDocument(m(), {"01", "01", tdo, std::stoll(saved.numero)});
    });
  }

  // A new general count of the main warehouse, left pending to be compared.
  inventory::CountDraft count;
  count.fecha = hoy_;
  count.almCodigo = "01";
  count.total = true;
  for (const auto& [art, cantidad] : {std::pair{"NEV-14", 7.0}, std::pair{"MIC-1", 11.0}}) {
    // As the count form's item row hands a line over: the article's name
    // and the warehouse's cost beside the quantity counted.
    inventory::CountLine line;
    line.artCodigo = art;
    line.descripcion =
        Text("select art_descripcion from articulos where cia_codigo = '01' and art_codigo = '" +
             std::string(art) + "'");
    line.unmCodigo = "UND";
    line.cantidad = cantidad;
    line.costo = Figure(
        "select ara_costo_promedio from articulos_almacen where cia_codigo = '01' and "
        "alm_codigo = '01' and art_codigo = '" +
        std::string(art) + "'");
    count.lines.push_back(line);
  }
  inventory::CountSaveResult counted;
  d_.Run([&] { counted = inventory::SaveCount(m(), count); });
  Require(counted.saved, "count: " + counted.message);
  lastCount_ = counted.numero;

  // The receivables closing of the division at today.
  receivables::ReceivablesClosingOutcome closed;
  d_.Run([&] { closed = receivables::CloseReceivables(m(), "01", hoy_); });
  Done("closing", closed);
}

// One figure a report restates, read the report's way, and the ledger's.
struct Restated {
  const char* report;
  std::function<double(Month&)> reported, ledger;
};

// Every open instalment of the receivables ledger: invoices' and agreements'.
double OpenInstalments(Month& mo) {
  return mo.Figure(R"sql(
    select sum(c.cxc_balance) from transacciones_cxc c join tipos_documentos t
        on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo
     where c.cia_codigo = '01' and c.cxc_estado = 'A' and c.cxc_balance > 0.5
       and ((t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D') or t.tdo_tipo = 'AC'))sql");
}

receivables::Tfconsultacuentasporcobrar& Inquiry(Month& mo) {
  auto& f = mo.Open<receivables::Tfconsultacuentasporcobrar>();
  mo.d_.Check(f.chkseguimiento, false);
  mo.d_.Click(f.btnbuscar);
  return f;
}
// The list is read a window at a time: its total is the database's.
double InquiryTotal(Month& mo) { return Inquiry(mo).listaclientes.Total("cxc_balance"); }
// Each listed customer chosen in turn: the "Balance sin mora" of his summary.
double InquirySummaries(Month& mo) {
  auto& f = Inquiry(mo);
  double out = 0;
  const int rows = f.qrybalancecompania.Active() ? f.listaclientes.Count() : 0;
  for (int i = 0; i < rows; ++i) {
    mo.d_.ChooseRow(f.gridclientes, i);
    const auto shown = util::ParseAmount(f.resumen["editbalancesinmora"].Text());
    if (!shown) return std::nan("");
    out += *shown;
  }
  return out;
}

// The open instalments not yet due: an instalment due today is not.
double NotYetDue(Month& mo) {
  return mo.Figure(R"sql(
    select sum(c.cxc_balance) from transacciones_cxc c join tipos_documentos t
        on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo
     where c.cia_codigo = '01' and c.cxc_estado = 'A' and c.cxc_balance > 0.5 and c.cxc_fecha_vence >= :hoy
       and ((t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D') or t.tdo_tipo = 'AC'))sql");
}

double AgingTotal(Month& mo, const std::string& column) {
  auto& f = mo.Open<receivables::Tfr_antiguedadsaldoscxc>();
  mo.d_.Type(f.dtpfecha, core::detail::FormatFecha(mo.hoy_));
  // Every age, the instalments not yet due included.
  mo.d_.Type(f.frafiltrotrs.editddia, "");
  mo.d_.Click(f.UniButton1);
  return Month::Sum(f.qrytransacciones, column);
}

// The grand total row of the company grid, in the column of that heading
// (the last column, the total, when none).
double PortfolioTotal(Month& mo, const std::string& heading = "") {
  auto& f = mo.Open<receivables::Tfestadisticadecartera>();
  mo.d_.Click(f.UniButton1);
  const auto& grid = f.Grid("ptCIA");
  const auto total = reportstest::Values(grid, "");
  if (total.empty()) return 0;
  if (heading.empty()) return total.back();
  const auto headings = reportstest::Header(grid, true);
  for (size_t i = 0; i < headings.size() && i < total.size(); ++i)
    if (headings[i] == heading) return total[i];
  return std::nan("");
}

// What the closing froze at today: each instalment's balance as of that day.
double ClosingTotal(Month& mo) {
  return mo.Figure(
      "select sum(cxc_balance_corte) from transacciones_cxc_historico where cia_codigo = '01' and "
      "fecha_cierre = :hoy");
}

// The stock ledger: every stock row of the company, and its value at the
// average cost each line rounded to cents, as the lists value a line.
double LedgerStock(Month& mo) {
  return mo.Figure("select sum(ara_existencia) from articulos_almacen where cia_codigo = '01'");
}
double LedgerStockValue(Month& mo) {
  return mo.Figure(
      "select sum(round(cast(ara_existencia * ara_costo_promedio as numeric), 2)) from articulos_almacen "
      "where cia_codigo = '01'");
}

reports::Tfreporteinventarioactual& CurrentStock(Month& mo) {
  auto& f = mo.Open<reports::Tfreporteinventarioactual>();
  mo.d_.Check(f.cbfecha, false);
  mo.d_.Check(f.cbitbis, false);
  mo.d_.Click(f.btnimprimir);
  return f;
}
double CurrentStockQuantity(Month& mo) {
  return Month::Sum(CurrentStock(mo).qryinventario, "ara_existencia");
}
double CurrentStockValue(Month& mo) { return Month::Sum(CurrentStock(mo).qryinventario, "costo_total"); }

double StockAndPrice(Month& mo) {
  auto& f = mo.Open<reports::Tfreporteexistenciayprecio>();
  mo.d_.Click(f.UniButton1);
  return Month::Sum(f.qryinventario, "ara_existencia");
}

reports::Tfreporteexistenciapreciocosto& StockPriceCost(Month& mo) {
  auto& f = mo.Open<reports::Tfreporteexistenciapreciocosto>();
  mo.d_.Check(f.cbExistenciacero, false);
  mo.d_.Click(f.UniButton1);
  return f;
}
double StockPriceCostQuantity(Month& mo) {
  return Month::Sum(StockPriceCost(mo).qryreporte, "ara_existencia");
}
// Each row's stock times the unit cost shown beside it, rounded to cents.
double StockTimesCost(db::Query& q, const std::string& costo) {
  double out = 0;
  for (q.First(); !q.Eof(); q.Next())
    out += std::round(q.FieldByName("ara_existencia").AsFloat() * q.FieldByName(costo).AsFloat() * 100) / 100;
  return out;
}
double StockPriceCostValue(Month& mo) {
  return StockTimesCost(StockPriceCost(mo).qryreporte, "costo_unitario");
}

reports::Tfconsultaexistenciasprecioscostos& StockQuery(Month& mo) {
  auto& f = mo.Open<reports::Tfconsultaexistenciasprecioscostos>();
  mo.d_.Check(f.cbitbis, false);
  mo.d_.Click(f.UniButton1);
  return f;
}
double StockQueryQuantity(Month& mo) { return Month::Sum(StockQuery(mo).qryinventario, "ara_existencia"); }
double StockQueryValue(Month& mo) {
  return StockTimesCost(StockQuery(mo).qryinventario, "ara_costo_unitario");
}

double InventoryStatistics(Month& mo) {
  auto& f = mo.Open<reports::Tfestadisticasdeinventario>();
  mo.d_.Click(f.UniButton1);
  return Month::Sum(f.qryinventario, "ara_existencia");
}

double PhysicalPerpetual(Month& mo) { return mo.Perpetual(mo.lastCount_); }
double MainWarehouseValue(Month& mo) { return mo.MainWarehouseValue(); }

// The invoices posted in the month: before tax (what commissions are paid
// on), with tax and their cost (what the statistics sum).
double PostedInvoices(Month& mo, const std::string& column) {
  return mo.Figure(
      "select sum(" + column +
      ") from facturas where cia_codigo = '01' and fac_estado = 'A' and fac_fecha between :desde and :hoy");
}
double PostedSubtotal(Month& mo) { return PostedInvoices(mo, "fac_subtotal"); }
double PostedNet(Month& mo) { return PostedInvoices(mo, "fac_neto"); }
double PostedCost(Month& mo) { return PostedInvoices(mo, "fac_costo"); }

reports::Tfframeestadisticasventas& SalesStatistics(Month& mo) {
  auto& fr = mo.Open<reports::Tfconsultaestadisticasdeventas>().fframeestadisticasventas1;
  mo.d_.Type(fr.dtpinicio, core::detail::FormatFecha(mo.Desde()));
  mo.d_.Type(fr.dtpfin, core::detail::FormatFecha(mo.hoy_));
  mo.d_.Choose(fr.rgGrupo, 0);
  mo.d_.Choose(fr.rgtipo, 0);
  mo.d_.Click(fr.UniButton2);
  return fr;
}
double SalesStatisticsNet(Month& mo) { return Month::Sum(SalesStatistics(mo).qryventas, "fac_neto"); }
double SalesStatisticsCost(Month& mo) { return Month::Sum(SalesStatistics(mo).qryventas, "fac_costo"); }

// The quantities the best sellers list sold, and the lines of the posted
// invoices of the month at the statistics locations.
double BestSellers(Month& mo) {
  auto& fr = mo.Open<reports::Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
  mo.d_.Type(fr.dtpfecha, core::detail::FormatFecha(mo.Desde()));
  mo.d_.Type(fr.dtpfechafin, core::detail::FormatFecha(mo.hoy_));
  mo.d_.Click(fr.btnrefresh);
  return Month::Sum(fr.qryinventario, "dfa_cantidad");
}
double PostedQuantities(Month& mo) {
  return mo.Figure(R"sql(
    select sum(d.dfa_cantidad) from facturas_detalle d join facturas f
        on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo and f.tdo_codigo = d.tdo_codigo
       and f.fac_codigo = d.fac_codigo
      join localidades l on l.cia_codigo = f.cia_codigo and l.loc_codigo = f.loc_codigo
     where f.cia_codigo = '01' and f.fac_estado = 'A' and f.fac_fecha between :desde and :hoy
       and l.loc_indicador_estadisticas = 'S')sql");
}

// The stock of the articles that sold nothing in the month, and the stock
// rows of the articles no posted invoice of the month carries.
double ProductsWithoutSales(Month& mo) {
  auto& fr = mo.Open<reports::Tfconsultaestadisticalentomovimiento>().fframeproductossinmovimientos1;
  mo.d_.Type(fr.dtpfecha, core::detail::FormatFecha(mo.Desde()));
  mo.d_.Type(fr.dtpfechafin, core::detail::FormatFecha(mo.hoy_));
  mo.d_.Click(fr.btnrefresh);
  return Month::Sum(fr.qryinventario, "ara_existencia");
}
double StockNotSold(Month& mo) {
  return mo.Figure(R"sql(
    select sum(a.ara_existencia) from articulos_almacen a
     where a.cia_codigo = '01' and a.ara_existencia > 0
       and not exists (
         select 1 from facturas_detalle d join facturas f
             on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo and f.tdo_codigo = d.tdo_codigo
            and f.fac_codigo = d.fac_codigo
          where f.cia_codigo = a.cia_codigo and d.art_codigo = a.art_codigo and f.fac_estado = 'A'
            and f.fac_fecha between :desde and :hoy))sql");
}

reports::Tfr_comisionporventas& Commissions(Month& mo, bool itbis = false) {
  auto& f = mo.Open<reports::Tfr_comisionporventas>();
  auto& fr = f.frafiltro;
  mo.d_.Type(fr.dtpinicio, core::detail::FormatFecha(mo.Desde()));
  mo.d_.Type(fr.dtpfin, core::detail::FormatFecha(mo.hoy_));
  mo.d_.Run([&] { fr.cbtipo.SetItemIndex(sales::Tfframefiltrofac::TodosLosClientes); });
  mo.d_.ChooseKey(*fr.lugares.compania, "01");
  mo.d_.ChooseKey(fr.lugares.division, "");
  mo.d_.Check(fr.cbItbis, itbis);
  mo.d_.Click(fr.UniButton1);
  return f;
}
double CommissionSales(Month& mo) { return Month::Sum(Commissions(mo).qryfacturas, "fac_monto_comision"); }
// The credit notes taken off the salesperson's sales, with their tax as
// recorded (without it each is cut by its invoices' tax share).
double CommissionCreditNotes(Month& mo) {
  return Commissions(mo, true).DeduccionesDe("01", "V01", "01", "V01").notas;
}
// The salesperson's authorised credit notes of the month. Every note of the
// credit-note class is taken off, an agreement's reclassification too: the
// commission rule does not tell a rescheduled debt from goods given back.
double PostedCreditNotes(Month& mo) {
  return mo.Figure(R"sql(
    select sum(c.cxc_monto_original) from transacciones_cxc c join tipos_documentos t
        on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo
     where c.cia_codigo = '01' and c.cxc_estado = 'A' and t.tdo_tipo = 'NC' and c.ven_codigo = 'V01'
       and c.cxc_fecha between :desde and :hoy)sql");
}

// The cash documents report of the month's authorised documents of a kind,
// as its spreadsheet prints the grand total, and the cash register's lines
// of that kind.
double CashReport(Month& mo, int tipo) {
  auto& f = mo.Open<receivables::Tfreportedesembolsos>();
  auto& fr = f.framedesembolsosotrosingresos1;
  mo.d_.Choose(fr.rgtipo, tipo);
  mo.d_.Choose(fr.rgestado, receivables::CashSearch::Autorizadas);
  mo.d_.Type(fr.dtpfechainicio, core::detail::FormatFecha(mo.Desde()));
  mo.d_.Type(fr.dtpfechafin, core::detail::FormatFecha(mo.hoy_));
  mo.d_.Click(fr.btnbuscar);
  mo.m().gsReportname.clear();
  mo.d_.Click(f.framesendto.btnxls);
  mo.d_.Click(f.framesendto.UniButton3);
  const std::string url = mo.m().gsReportname;
  if (url.rfind(mo.d_.CacheUrl(), 0) != 0) return std::nan("");
  const testkit::Sheet sheet = testkit::Read(mo.d_.CachePath() + url.substr(mo.d_.CacheUrl().size()));
  for (const auto& [row, cells] : sheet.rows) {
    bool total = false;
    for (const auto& [column, cell] : cells) {
      if (cell.text == "Total general") total = true;
      if (total && cell.isNumber) return cell.number;
    }
  }
  return std::nan("");
}
double CashRegister(Month& mo, const std::string& tdo) {
  return mo.Figure(
      "select sum(trs_monto) from cuadre_caja_detalle where cia_codigo = '01' and tdo_codigo = '" + tdo +
      "' and ccd_estado = 'A' and trs_fecha between :desde and :hoy");
}

// A line of the income statement over the month, as its run stores it, and
// the posted ledger lines of its account at the statistics locations
// (credit less debit for the income classes, debit less credit otherwise).
double IncomeStatementLine(Month& mo, int orden) {
  const reports::accounting::StatementChoice choice{.cia = "01", .div = "", .usr = "DEMO", .rc = 1};
  reports::WorkTable work("", "DEMO", reports::accounting::kRangeWorkTable);
  const auto log = reports::accounting::ComputeRangeStatement(mo.conn(), work, {choice, mo.Desde(), mo.hoy_});
  if (!log.empty()) return std::nan("");
  return mo.Figure(
      "select ano_actual from bi_reporte_contable where usr_codigo = 'DEMO' and rc_codigo = 1 and "
      "rcd_orden = " +
      std::to_string(orden));
}
// A line of the monthly statement over the month, every month end it lists
// summed, each holding that month's movement. The statement counts whole
// months: it ends on this month's last day, which holds the month to date.
double MonthlyStatementLine(Month& mo, int orden) {
  const reports::accounting::StatementChoice choice{.cia = "01", .div = "", .usr = "DEMO", .rc = 2};
  reports::WorkTable work("", "DEMO", reports::accounting::kMonthlyWorkTable);
  const DateTime fin = mo.hoy_.AddDays(DaysInMonth(mo.hoy_.Year(), mo.hoy_.Month()) - mo.hoy_.Day());
  const auto log =
      reports::accounting::ComputeMonthlyStatement(mo.conn(), work, {choice, mo.Desde(), fin, false});
  if (!log.empty()) return std::nan("");
  return mo.Figure(
      "select sum(ano_actual) from bi_reporte_contable where usr_codigo = 'DEMO' and rc_codigo = 2 "
      "and rcd_orden = " +
      std::to_string(orden));
}
double LedgerAccount(Month& mo, const std::string& prefix, bool income, bool wholeMonths = false) {
  return mo.Figure(
      std::string("select sum(") +
      (income ? "coalesce(credito, 0) - coalesce(debito, 0)" : "coalesce(debito, 0) - coalesce(credito, 0)") +
      R"sql() from (
      select cia_codigo, loc_codigo, cat_codigo, tdc_fecha fecha, tdc_debito debito, tdc_credito credito, tdc_estado estado
        from facturas_detalle_contable
      union all
      select cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_debito, tdc_credito, tdc_estado
        from transacciones_inv_contable
      union all
      select cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_debito, tdc_credito, tdc_estado
        from transacciones_cxc_contable
      union all
      select cia_codigo, loc_codigo, cat_codigo, tdc_fecha, tdc_debito, tdc_credito, tdc_estado
        from devolucion_compra_detalle_cont
      union all
      select cia_codigo, loc_codigo, cat_codigo, dec_fecha, dec_debito, dec_credito, dec_estado
        from desembolsos_caja_dcontable) m
     where m.cia_codigo = '01' and m.estado = 'A' and m.fecha between )sql" +
      (wholeMonths ? ":primero" : ":desde") + R"sql( and :hoy
       and m.cat_codigo like ')sql" +
      prefix + R"sql(%'
       and exists (select 1 from localidades l where l.cia_codigo = m.cia_codigo and l.loc_codigo = m.loc_codigo
                      and l.loc_indicador_estadisticas = 'S'))sql");
}

const Restated kRestated[] = {
    {"Consulta de cuentas por cobrar", InquiryTotal, OpenInstalments},
    {"Consulta de cuentas por cobrar: resumen por cliente", InquirySummaries, OpenInstalments},
    {"Antigüedad de saldos", [](Month& mo) { return AgingTotal(mo, "cxc_balance"); }, OpenInstalments},
    {"Antigüedad de saldos: no vencido", [](Month& mo) { return AgingTotal(mo, "novencido"); }, NotYetDue},
    {"Cartera de crédito", [](Month& mo) { return PortfolioTotal(mo); }, OpenInstalments},
    {"Cartera de crédito: por vencer", [](Month& mo) { return PortfolioTotal(mo, "A. Por vencer"); },
     NotYetDue},
    {"Cierre de cuentas por cobrar", ClosingTotal, OpenInstalments},
    {"Inventario actual: existencia", CurrentStockQuantity, LedgerStock},
    {"Inventario actual: total", CurrentStockValue, LedgerStockValue},
    {"Existencias y precios", StockAndPrice, LedgerStock},
    {"Existencias, precios y costos: existencia", StockPriceCostQuantity, LedgerStock},
    {"Existencias, precios y costos: costo", StockPriceCostValue, LedgerStockValue},
    {"Consulta de existencias, precios y costos: existencia", StockQueryQuantity, LedgerStock},
    {"Consulta de existencias, precios y costos: costo", StockQueryValue, LedgerStockValue},
    {"Estadísticas de inventario", InventoryStatistics, LedgerStock},
    {"Comparativo físico y perpetuo: perpetuo", PhysicalPerpetual, MainWarehouseValue},
    {"Comparativo físico y perpetuo del conteo del mes: perpetuo",
     [](Month& mo) { return mo.countPerpetual_; }, [](Month& mo) { return mo.countLedger_; }},
    {"Estadísticas de ventas: venta", SalesStatisticsNet, PostedNet},
    {"Estadísticas de ventas: costo", SalesStatisticsCost, PostedCost},
    {"Productos más vendidos", BestSellers, PostedQuantities},
    {"Productos sin ventas", ProductsWithoutSales, StockNotSold},
    {"Comisión por ventas: venta", CommissionSales, PostedSubtotal},
    {"Comisión por ventas: notas de crédito", CommissionCreditNotes, PostedCreditNotes},
    {"Desembolsos", [](Month& mo) { return CashReport(mo, receivables::CashSearch::Desembolsos); },
     [](Month& mo) { return CashRegister(mo, "DE"); }},
    {"Otros ingresos", [](Month& mo) { return CashReport(mo, receivables::CashSearch::OtrosIngresos); },
     [](Month& mo) { return CashRegister(mo, "OI"); }},
    {"Estado de resultados: ventas de mercancía", [](Month& mo) { return IncomeStatementLine(mo, 2); },
     [](Month& mo) { return LedgerAccount(mo, "4-1-01", true); }},
    {"Estado de resultados: otros ingresos", [](Month& mo) { return IncomeStatementLine(mo, 3); },
     [](Month& mo) { return LedgerAccount(mo, "4-1-02", true); }},
    {"Estado de resultados: costo de ventas", [](Month& mo) { return IncomeStatementLine(mo, 4); },
     [](Month& mo) { return LedgerAccount(mo, "5-1-02", false); }},
    {"Estado de resultados: gastos", [](Month& mo) { return IncomeStatementLine(mo, 6); },
     [](Month& mo) { return LedgerAccount(mo, "6", false); }},
    // The monthly one's accounts are whole codes, its months whole months.
    {"Estado mensual: cuentas por cobrar clientes", [](Month& mo) { return MonthlyStatementLine(mo, 2); },
     [](Month& mo) { return LedgerAccount(mo, "1-1-02", false, true); }},
    {"Estado mensual: ventas de mercancía", [](Month& mo) { return MonthlyStatementLine(mo, 3); },
     [](Month& mo) { return LedgerAccount(mo, "4-1-01", true, true); }},
};

TEST(BooksTest, EveryReportThatRestatesALedgerEqualsItAfterAMonth) {
  Month month;
  month.Play();
  for (const Restated& r : kRestated) {
    month.d_.ClearMessages();
    const double reported = r.reported(month), ledger = r.ledger(month);
    // A row whose ledger the month left empty could not catch a report.
    EXPECT_NE(ledger, 0) << r.report << ": nothing in the ledger to compare";
    // A figure the report could not give (NaN) disagrees too.
    if (std::abs(reported - ledger) < 0.005) continue;
    std::string shown;
    for (const std::string& text : month.d_.MessageTexts()) shown += " [" + text + "]";
    ADD_FAILURE() << r.report << ": report " << util::FormatFloat("#,0.00", reported) << ", ledger "
                  << util::FormatFloat("#,0.00", ledger) << shown;
  }
}

}  // namespace
}  // namespace balemo::apptest
