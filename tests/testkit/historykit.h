#pragma once
// Builders of a sales, cash and receivables history over two years, for the
// statistics and comparatives: two companies with their masters, and
// invoices, sales returns, cash-register lines, receipts, notes and open
// instalments each written with the date, company, location and amounts the
// test states. Every value is bound.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace balemo::testkit::history {

// The masters of a two-company history (company 01 comes with the demo
// database, with division 01 and location 01):
//   company 02 "Compañía Norte, S.R.L.", both companies in DEMO's list;
//   divisions 01/02 "División Este" and 02/03 "División Norte";
//   locations (company/code, division, statistics mark):
//     01/01 div 01 'S', 01/02 div 02 'S', 01/03 div 01 'N', 01/05 div 01 none,
//     02/04 div 03 'S';
//   the sales set-up of saleskit.h and the return types of returnkit.h in
//   both companies (FT and FS credit, FC cash, DV return, RI receipt, NC, ND;
//   customer CL1 in both);
//   salespeople V01 "Ana Vendedora" in both companies (01: div 01, 02: div 03),
//   V02 "Luis Vendedor" (01, div 02);
//   collectors C01 "Cobrador Uno" in both companies, C02 "Cobrador Dos" (01);
//   customer groups GEN "General" in both, EMP "Empresas" (01); customer
//   CL1 of 01 in GEN with C01, CL2 "Carlos Mena" of 01 in EMP with C02;
//   payment means EF "Efectivo" in both, TJ "Tarjeta" (01);
//   cash boxes 01/01/01 "Caja principal", 01/02/02 "Caja chica" (petty cash)
//   and 02/04/01 "Caja Norte";
//   lines EL "Electrodomésticos" and MU "Muebles" with sub-lines EL/NEV
//   "Neveras", EL/EST "Estufas" and MU/SAL "Juegos de sala" in company 01,
//   EL with EL/NEV in company 02; articles A1 (EL/NEV) and A2 (MU/SAL) of
//   company 01, A1 of company 02.
void WriteTwoCompanies(db::Connection& c);

// A sold or returned line: article, quantity and net amount of the line.
struct SaleLine {
  std::string art;
  double cantidad = 1, neto = 0;
};

// An invoice (tdo FT or FS credit, FC cash), status estado ('A' posted).
// Subtotal is neto less impuesto; with lines and neto below 0 the net is
// the sum of the lines.
struct Sale {
  std::string cia = "01", loc = "01", tdo = "FT";
  long long numero = 1;
  std::string fecha;  // ISO date
  std::string ven = "V01", clt = "CL1", estado = "A";
  double neto = -1, impuesto = 0, costo = 0;
  std::vector<SaleLine> lines{};
};
void WriteSale(db::Connection& c, const Sale& s);

// A sales return (type DV) of invoice tdoFactura-factura, as stored:
// positive amounts and quantities.
struct SaleReturn {
  std::string cia = "01", loc = "01", tdo = "DV";
  long long numero = 1;
  std::string fecha;
  std::string ven = "V01", clt = "CL1", estado = "A";
  std::string tdoFactura = "FT";
  long long factura = 1;
  double neto = -1, impuesto = 0, costo = 0;
  std::vector<SaleLine> lines{};
};
void WriteSaleReturn(db::Connection& c, const SaleReturn& r);

// A cash-register line; estado nullopt leaves the status null.
struct CashLine {
  std::string cia = "01", loc = "01", caj = "01", tdo = "FC";
  long long numero = 1;
  int item = 1;
  std::string fecha;
  std::string fpa = "EF";
  double monto = 0;
  std::optional<std::string> estado = "A";
};
void WriteCashLine(db::Connection& c, const CashLine& l);

// An instalment of a receivables document, posted ('A'), with its open
// balance; vence blank: due on its date.
struct OpenItem {
  std::string cia = "01", loc = "01", tdo = "FT";
  long long numero = 1;
  int item = 1;
  std::string fecha{}, vence{};
  std::string clt = "CL1", cob = "C01";
  double original = 0, balance = 0;
  std::string estado = "A";
};
void WriteOpenItem(db::Connection& c, const OpenItem& i);

// Receipts with late charges and credit or debit notes: ReceivableDoc of
// receivableskit.h with estado "A".

}  // namespace balemo::testkit::history
