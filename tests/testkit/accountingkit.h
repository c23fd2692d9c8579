#pragma once
// Builders of the accounting statements' data: statement definitions with
// their lines, accounts with their class, and posted ledger lines in any of
// the five tables the system writes them to. Every value is bound.
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace balemo::testkit::accounting {

struct StatementLine {
  long long orden;
  std::string descripcion, formula, negrita = "N";
};
// A statement of kind tipo ("auxiliar", "mayor") and its lines.
void WriteStatement(db::Connection& c, long long rc, const std::string& nombre, const std::string& tipo,
                    const std::vector<StatementLine>& lines);

// An account of the chart with its class ("1" .. "9").
void WriteAccount(db::Connection& c, const std::string& cia, const std::string& cat, const std::string& clase);

// Where a ledger line is stored.
enum class Source { Inventory, Receivable, Invoice, PurchaseReturn, Cash };

struct LedgerLine {
  std::string cia = "01", loc = "01", cat;
  std::string fecha;  // ISO date
  double debito = 0, credito = 0;
  std::string estado = "A";
  Source source = Source::Inventory;
};
// One accounting line, under a document key of its own.
void WriteLedgerLine(db::Connection& c, const LedgerLine& l);

}  // namespace balemo::testkit::accounting
