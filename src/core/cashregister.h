#pragma once
// The cash register lines (cuadre_caja_detalle): one line per cash movement
// of a document at a cash box. Sales and receipts at the register write them
// from other programs; here the cash documents write theirs, payables
// payments in cash write theirs, and every annulment of a document marks its
// lines. Two statuses live apart on a line: ccd_estado is the line as a cash
// movement ('A' active, 'R' annulled), trs_estado the authorisation of the
// cash document it belongs to ('A', or 'R' with its amount put to 0).
#include <string>

#include "core/dockey.h"
#include "platform/db/value.h"

namespace balemo::db {
class Connection;
}

namespace balemo::core {

// The line a document writes, always item 1.
struct CashLine {
  DocKey doc;  // trs_numero is the document's number
  std::string caj, usr;
  db::Value fecha;   // the movement's business date
  std::string hora;  // as the writer stamps it
  double monto = 0;
  std::string mon, fpa, turno, beneficiario;
};

// Whether the document already has its line (item 1) at any box.
bool CashLineExists(db::Connection& conn, const DocKey& doc);
// Adds the document's line, active; a second line of the same key is the
// database's refusal.
void InsertCashLine(db::Connection& conn, const CashLine& line);
// The document's line as it is now, active again: rewritten when it exists,
// added when not.
void WriteCashLine(db::Connection& conn, const CashLine& line);
// Every line of the document annulled as a cash movement, whatever its box
// and item.
void AnnulCashLines(db::Connection& conn, const DocKey& doc);
// The cash document's line at its box takes the document's decision: 'A'
// authorised, 'R' annulled, which also puts its amount to 0. A document
// without a line (a type with fiscal receipts) changes nothing.
void MarkCashDocument(db::Connection& conn, const DocKey& doc, const std::string& caj, char estado);

}  // namespace balemo::core
