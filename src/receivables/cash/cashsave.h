#pragma once
// The save and the reload of a cash document (a disbursement or other
// income) without a screen: the entry form hands over what it shows, and the
// save writes the header, the register line and the distribution in one
// transaction, all or nothing.
//
// The save keeps the shape of the inventory entry form's own-tables store:
// the number drawn inside the transaction, the header written only while it
// is pending, the lines matched by their position with the surplus items of
// an earlier save deleted, the audit row, and a completing step (here the
// fiscal receipt number and the cash register line). What differs: an
// authorised document rewrites only its lines, and only while its header is
// still authorised and none of its lines carries a journal entry ('G').
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/uunimainmodule.h"
#include "platform/ui/widgets.h"
#include "platform/util/datetime.h"
#include "receivables/cash/cashrules.h"

namespace balemo::receivables {

// Cash documents: a save keeps a pending document pending and an authorised
// one authorised; a pending one is authorised or annulled.
inline const core::DocKind kCashDocuments{.table = "desembolsos_caja",
                                          .status = "dec_estado",
                                          .number = "dec_codigo",
                                          .transitions = {{'P', 'P'}, {'A', 'A'}},
                                          .actions = {{.name = "Autorizar",
                                                       .from = 'P',
                                                       .to = 'A',
                                                       .audit = "actualizacion",
                                                       .place = core::AuditPlace::DocLocation},
                                                      {.name = "Anular",
                                                       .from = 'P',
                                                       .to = 'R',
                                                       .audit = "anulacion",
                                                       .place = core::AuditPlace::DocLocation}}};

// What the form shows, as typed.
struct CashDraft {
  CashKind kind = CashKind::Disbursement;
  std::string loc, tdo;
  std::optional<int64_t> numero;  // nothing: a new document
  char estado = 0;                // the loaded document's status letter; 0 for a new one
  std::string caj;
  DateTime fecha;
  std::string beneficiario, rnc, ncf, ccg, cdc, concepto;
  double subtotal = 0, itbis = 0, otrosImpuestos = 0;
  bool itbisIncluido = false;
  std::vector<AccountLine> lines;  // the grid, empty rows included
  std::string fpa;                 // payment means of the cash parameters
};

struct CashSaveResult {
  bool saved = false;
  // The numbers as saved. A new document whose save failed gets none: its
  // next save draws them again.
  std::string numero, ncf;
  std::string rnc, concepto;       // as written (the taxpayer without dashes)
  std::vector<AccountLine> lines;  // as written (the default distribution when built)
  double subtotal = 0, total = 0;
  // "trs grabada", the refusal, or "proceso cancelado:" and the failure's text
  std::string message;
  bool error = true;  // the message is an error rather than information
};

CashSaveResult SaveCashDocument(core::TUniMainModule& m, const CashDraft& d);

// A saved document as the form shows it again.
struct LoadedCash {
  std::string message;           // "trs no encontrada"; blank when found
  std::string estado;            // the header's letter
  bool lineasGeneradas = false;  // the first line read carries 'G'
  std::string caj, beneficiario, rnc, ncf, ccg, cdc, concepto;
  DateTime fecha;
  double subtotal = 0, itbis = 0, otrosImpuestos = 0, monto = 0;
  std::vector<AccountLine> lines;
};

LoadedCash LoadCashDocument(core::TUniMainModule& m, const std::string& loc, const std::string& tdo,
                            int64_t numero);

// An amount as a user types it: blank is 0, letters are no amount.
std::optional<double> TypedAmount(const std::string& text);

// A typed amount of the header (subtotal, ITBIS, other taxes): blank is 0;
// anything else must be a number, not negative, that its column holds.
// Nothing when it may be saved; otherwise the refusal, naming `field`.
std::optional<std::string> HeaderAmountRefusal(core::TUniMainModule& m, const std::string& field,
                                               const ui::Edit& box);

// The name a taxpayer number was saved under, in the taxpayer register or on
// a cash document of one of the user's companies; blank when none.
std::string BeneficiaryOfTaxpayer(core::TUniMainModule& m, const std::string& rnc);

// Another document of the company with this taxpayer and fiscal receipt
// number, as "type-number"; blank when none.
std::string FiscalReceiptTaken(db::Connection& conn, const std::string& cia, const std::string& rnc,
                               const std::string& ncf, const std::string& loc, const std::string& tdo,
                               int64_t numero);

}  // namespace balemo::receivables
