#pragma once
// The open-item ledger: the one writer of the instalment rows of receivables
// (transacciones_cxc) and payables (transacciones_cxp) and of the customer's
// balance (clientes.clt_balance). Postings hand it a schedule to open or
// applications to make, inside the caller's transaction.
//
// Balances move relative to what is stored (cxc_balance = cxc_balance - m)
// and are read back under the row's lock; the rows an application reaches
// are locked in key order first, so postings sharing instalments wait for
// one another instead of deadlocking.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dockey.h"
#include "platform/db/connection.h"
#include "platform/db/value.h"
#include "platform/util/datetime.h"

namespace balemo::core {

enum class Side { Receivables, Payables };

struct Cuota {
  std::string codigo{};  // pag_codigo; a blank one is stored as null
  std::optional<DateTime> vence{};
  double monto = 0;
  // What it owes when opened; the whole amount unless given (0: born paid).
  std::optional<double> balance{};
};

// How a schedule falls due and is labelled.
struct Condicion {
  enum class Rotulo {
    Ninguno,     // no label
    Pagare,      // 01, 02, ...; three digits once the item reaches 100
    CeroDelante  // 01 ... 09, 010, ...; none when there is a single instalment
  };
  int cuotas = 1;
  int dias = 0;     // cpa_dias of the payment condition
  int diaPago = 0;  // day of the month each later instalment falls on; below 1: every `dias` days
  std::optional<DateTime> primera{};   // the first due date; the start plus `dias` without it
  std::optional<double> montoCuota{};  // each instalment's amount; the amount shared evenly without it
  Rotulo rotulo = Rotulo::Ninguno;
  int primerItem = 1;  // the item of the first instalment
};

// The instalments of `monto` from `desde`: the first falls due on the
// condition's first date, each later one on the day of payment of the next
// month (at most 28 in February and 30 in April, June, September and
// November), the next day when the condition is of one day, or `dias` days
// after the one before when there is no day of payment.
std::vector<Cuota> Schedule(const Condicion& c, double monto, const DateTime& desde);

// How a document's rows open besides their schedule.
struct Apertura {
  int primerItem = 1;
  bool diaPago = false;  // receivables: each row keeps its due day in cxc_dia_pago
  // The rest of every row (party, dates, references, state...), by column.
  std::vector<db::ColumnValue> columnas{};
};

// An instalment's row as stored, read under its lock.
struct Partida {
  int item = 0;
  std::string codigo{};
  double balance = 0;
};

// One application to an instalment of a document of the ledger's side.
struct Aplicacion {
  DocKey doc{};
  std::string cuota{};           // its instalment code; blank: the document's lowest item
  int item = 0;                  // the instalment's item when known: the code is not looked at then
  double monto = 0;              // taken off the balance; a negative amount gives it back
  bool pago = false;             // receivables: the amount paid moves with it
  std::string parte{};           // when given, only an instalment of this customer or supplier
  std::optional<double> piso{};  // the lowest balance the caller allows it to leave
  std::string rechazo{};         // the refusal's text when it would go below that
};

class OpenItemLedger {
 public:
  OpenItemLedger(db::Connection& conn, Side side);

  // Writes the document's instalments from item `a.primerItem` on, each
  // replacing the row of its key if there is one.
  void Open(const DocKey& key, std::span<const Cuota> cuotas, const Apertura& a);
  // Locks the document's rows and answers them in item order.
  std::vector<Partida> Lock(const DocKey& key);
  // Locks the instalments reached in key order, then applies each in turn
  // and answers the balance it left (nullopt: no such instalment, nothing
  // written). A balance below the application's floor refuses (ERefusal)
  // with its text; the caller's transaction then rolls back.
  std::vector<std::optional<double>> Apply(std::span<const Aplicacion> aplicaciones);
  // Gives back what the document's application lines (the _detalle rows)
  // took off the instalments they name, found as Apply finds them.
  void Undo(const DocKey& by, bool pago);
  // Deletes the document's instalment rows.
  void Remove(const DocKey& key);
  // The customer's balance moves by `monto`; answers it as now stored.
  double MoveCustomerBalance(const std::string& cia, const std::string& clt, double monto);

 private:
  db::Connection& conn_;
  Side side_;
};

}  // namespace balemo::core
