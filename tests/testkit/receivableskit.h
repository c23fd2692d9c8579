#pragma once
// Builders of what the collection programs write before a receivables
// document is decided: receipts and credit or debit notes (their one row in
// transacciones_cxc, their application lines and payment means) and payment
// agreements with their instalments. Used with the sales set-up of
// saleskit.h, which writes the RI, NC and ND types; every value is bound.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace balemo::testkit::receivables {

// One application line: the instalment it names (blank pag: the document's
// first row) and what it pays of it.
struct ApplicationLine {
  std::string tdo = "FT";
  long long cxc = 1;
  std::string pag{};
  double monto = 0, descuento = 0, cargo = 0, descuentoCargo = 0;
  std::string vence{};  // ISO date shown with the line, or blank
};

// A receipt or note as the collection program leaves it: pending ('P', or
// no status at all when estado is nullopt), not authorised, with its lines
// (items 1, 2, ... in order).
struct ReceivableDoc {
  std::string cia = "01", loc = "01", tdo = "RI";
  long long cxc = 1;
  std::string fecha = "2026-03-10";  // ISO date
  std::string clt = "CL1", cob = "C01", ven = "V01";
  std::optional<std::string> estado = "P";
  double monto = -1;  // below 0: the sum of the lines' amounts
  std::string concepto{};
  std::vector<ApplicationLine> lines{};
};
void WriteReceivableDoc(db::Connection& c, const ReceivableDoc& d);
// A receipt (type RI) and a note (NC by default; pass tdo "ND" for a debit one).
inline void WriteReceipt(db::Connection& c, ReceivableDoc d) { WriteReceivableDoc(c, d); }
inline void WriteNote(db::Connection& c, ReceivableDoc d) {
  if (d.tdo == "RI") d.tdo = "NC";
  WriteReceivableDoc(c, d);
}
// A payment mean of the document (item in order of calls from 1).
void WritePaymentMean(db::Connection& c, const ReceivableDoc& d, int item, const std::string& fpa,
                      double monto);
// A cash register line of the document in cash box caj, still standing ('A').
void WriteCashLine(db::Connection& c, const ReceivableDoc& d, const std::string& caj, int item, double monto);

// A payment agreement on an invoice, pending, with its instalments
// (numbered 1, 2, ...): each is a due date (ISO) and an amount.
struct Agreement {
  std::string cia = "01", loc = "01", tdo = "AC";
  long long fcc = 1;
  std::string fecha = "2026-03-10";
  std::string clt = "CL1", cob = "C01";
  std::string tdoReferencia = "FT";
  long long cxcReferencia = 1;
  std::string estado = "P";
  std::vector<std::pair<std::string, double>> cuotas{};
};
void WriteAgreement(db::Connection& c, const Agreement& a);
// The payment agreement type "AC" of the company as the demo sets it up: a
// debit type of its own class 'AC' that goes to receivables.
void WriteAgreementType(db::Connection& c, const std::string& cia = "01");

// A credit request as the request editor saves it: number scr of the
// company, for customer clt, in status estado ('P', 'A', 'N' or the older
// 'R'), started or not (iniciada 'S' / 'N').
struct CreditRequest {
  std::string cia = "01", scr = "1", clt = "CL1", loc = "01";
  std::string fecha = "2026-03-10";  // ISO date
  std::string estado = "P", iniciada = "N";
  double monto = 1000;
  std::string nombres = "Juan", apellidos = "Perez", usr = "DEMO", hora = "10:00:00";
};
void WriteCreditRequest(db::Connection& c, const CreditRequest& r);

// A receipt a collector handed in, as the collectors' program writes it:
// status 'P' pending, 'A' authorised or 'R' annulled, with its lines (items
// 1, 2, ... in order), each paying an invoice instalment of a customer.
struct CollectorReceiptLine {
  std::string clt = "CL1", manual = "";
  std::string tdo = "FT";
  long long cxc = 1;
  std::string pag = "1";
  double monto = 0;
};
struct CollectorReceipt {
  std::string cia = "01", loc = "01", tdo = "RC";
  long long cre = 1;
  std::string cob = "C01";
  std::string fecha = "2026-03-10";  // ISO date
  std::string estado = "P";
  std::vector<CollectorReceiptLine> lines{};
};
void WriteCollectorReceipt(db::Connection& c, const CollectorReceipt& r);

// A view taken out of the database while the object lives and put back as it
// was: a search that reads it fails meanwhile, and works again after.
class ViewAside {
 public:
  ViewAside(db::Connection& c, std::string view);
  ~ViewAside();
  ViewAside(const ViewAside&) = delete;
  ViewAside& operator=(const ViewAside&) = delete;

 private:
  db::Connection& c_;
  std::string view_, definition_;
};

}  // namespace balemo::testkit::receivables
