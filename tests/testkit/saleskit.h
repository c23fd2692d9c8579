#pragma once
// Builders of what the point-of-sale program writes before an invoice is
// posted or annulled: the company's sales set-up (invoice, receipt, note and
// advance types with their counters, the FAC, CXC and CON parameters, a
// customer, payment conditions), invoices with their lines, payment forms,
// financing breakdown, assigned advances, accounting rows and cash lines, and
// articles with stock. Every value is bound, so a test may use any text.
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace balemo::testkit::sales {

// One row into a table, every value bound.
void Insert(db::Connection& c, const std::string& table, const std::vector<db::ColumnValue>& row);
// An ISO date ("2026-03-01") as a value; an empty text is null.
db::Value Date(const std::string& iso);

// The key of an invoice.
struct InvoiceKey {
  std::string cia = "01", loc = "01", tdo = "FT";
  long long fac = 1;
};

// Document types written by SalesSetup (company given):
//   FT credit invoice with instalments (tdo_afecta_pagares 'S'), FS credit
//   invoice without them, FC cash invoice, FP invoice showing its payment
//   forms (credit, tdo_presentar_desglose 'S'), FN invoice that moves no
//   stock; all exits ('S') of class 'FT', debit 'D'.
//   PE an order that moved stock itself; RI receipt; NC and ND notes; AN
//   advance receipt; RD annulment credit; all keep a journal ('E') except RI.
// Parameters: FAC (no external financing, cash receipts on, RI for initial
// payments, salesperson V01, RD for annulments, no stock control at the point
// of sale), CXC (collector C01, NC, ND), CON (receivables 1-1-02, cash
// 1-1-01). Customer CL1 with balance 0; conditions C30 (30 days), C1 (1 day)
// and C0 (0 days); counters of RI, NC, ND, AN and RD at location loc.
struct SalesSetup {
  std::string cia = "01", loc = "01";
  std::string desglozarUnm = "S";  // parametros_fac.par_desglozar_unm
  std::string controlPos = "N";    // parametros_fac.par_controlar_existencia_pos
  std::string backorder = "N";     // parametros_fac.par_ind_backorder
  std::string cobrador = "C01";    // parametros_cxc.par_cob_codigo
  std::string tdoNc = "NC", tdoNd = "ND";
};
void WriteSalesSetup(db::Connection& c, const SalesSetup& s = {});

struct InvoiceLine {
  std::string alm = "01", tpi = "01", art{};
  std::string unm{};  // blank: sold in the article's base unit
  double cantidad = 1, precio = 0, costoUnitario = 0;
  std::string despachoConduce = "N";
};

struct Invoice {
  InvoiceKey key;
  std::string fecha = "2026-03-02";  // ISO date
  std::string clt = "CL1", ven = "V01", caj = "01", mon = "DOP", cpa = "C30";
  std::string estado = "P";
  double neto = -1;                              // below 0: the sum of the lines' cantidad x precio
  double costo = -1;                             // below 0: the sum of the lines' costs
  std::string orden{};                           // fac_orden, project codes one a line
  std::string solicitud{};                       // numero_solicitud_credito
  std::string tdoReferencia{}, facReferencia{};  // the document it was made from
  std::vector<InvoiceLine> lines{};
};
// Writes the header and its lines (items 1, 2, ... in order).
void WriteInvoice(db::Connection& c, const Invoice& f);

struct PaymentForm {
  std::string
      fpa{};  // EF (leaves the amount owed: fpa_afecta_cxc 'S') or CR ('N'), both written by SalesSetup
  double monto = 0;
};
void WritePaymentForms(db::Connection& c, const InvoiceKey& k, const std::vector<PaymentForm>& forms);

struct Breakdown {
  std::string cxcTdo = "RI";
  long long cxcCodigo = 0;  // the receipt of the initial payment
  double anticipo = 0, inicial = 0;
  double inicialNoPagado = 0;
  std::string venceInicialNoPagado{};  // ISO date or blank
  double completivo = 0;
  std::string venceCompletivo{};
  double restante = 0;
  int cuotas = 1;
  double montoCuotas = 0;
  std::string vencePrimeraCuota{};
  int diaPago = 0;
  double capital = 0, interes = 0;
};
void WriteBreakdown(db::Connection& c, const InvoiceKey& k, const Breakdown& b);

// An advance of the invoice's customer: its receivable document (item 1 with
// the balance still available) and its assignment to the invoice.
struct Advance {
  std::string tdo = "AN";
  long long cxc = 1;
  double saldo = 0;  // balance of the advance document; below 0: no document row
  double monto = 0;  // amount assigned to the invoice
  std::string estado = "P";
  std::string clt = "CL1";
};
void WriteAdvance(db::Connection& c, const InvoiceKey& k, const Advance& a);

// n accounting rows of the invoice (status 'P').
void WriteAccountingRows(db::Connection& c, const InvoiceKey& k, int n);
// A cash-register line of the invoice (trs_numero = the invoice number).
void WriteCashLine(db::Connection& c, const InvoiceKey& k, int item, double monto,
                   const std::string& caj = "01");

// An article of inventory type 01: controla 'S' stock-controlled, 'N' a
// service; components make it assembled (each with its quantity per unit).
struct Article {
  std::string cia = "01", art{}, unm = "UND", controla = "S";
  std::vector<std::pair<std::string, double>> components{};
};
void WriteArticle(db::Connection& c, const Article& a);
void WriteStock(db::Connection& c, const std::string& cia, const std::string& alm, const std::string& art,
                double existencia, double costo = 0);

}  // namespace balemo::testkit::sales
