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
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dockey.h"
#include "platform/db/connection.h"
#include "platform/db/keyedrows.h"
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
  std::optional<double> montoCuota{};  // each instalment's amount but the last; shared without it
  Rotulo rotulo = Rotulo::Ninguno;
  int primerItem = 1;  // the item of the first instalment
};

// What a customer owes: the instalments of the debit document types of the
// invoice class and of the payment agreements ('AC'), whose instalments
// take the place of the invoice they reschedule. kClasesDeuda is the list
// of classes; DeudaCliente the condition on a type's tdo_tipo and
// tdo_debito_credito, of table or view `alias` when one is given. The
// portfolio's view bi_cartera names the same classes in its own SQL.
inline constexpr const char* kClasesDeuda = "('FT','AC')";
std::string DeudaCliente(const std::string& alias = "");

// The instalments of `monto` from `desde`: the first falls due on the
// condition's first date, each later one on the day of payment of the next
// month (at most 28 in February and 30 in April, June, September and
// November), the next day when the condition is of one day, or `dias` days
// after the one before when there is no day of payment. The amounts are
// whole cents that add up to `monto` (SplitCents).
std::vector<Cuota> Schedule(const Condicion& c, double monto, const DateTime& desde);

// `total` in `n` parts of whole cents: each `cada` (the total over n when not
// given) to the cent, but the last, which takes what is left: the parts add
// up to the total to the cent, and nothing owed is gained or lost in sharing.
std::vector<double> SplitCents(double total, int n, std::optional<double> cada = std::nullopt);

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

// How a document's application lines (the _detalle rows) move the
// instalments they name.
enum class Aplica {
  Pago,  // a receipt's: the balance goes down by amount plus discount
  Nota   // a note's: by its amount, up for a debit type ('D'), down otherwise
};

// What a line did to its instalment's balance: its amount, with its discount
// when `descuento`, added (signo +1) or taken off (-1). A posting records it
// with each line (dcc_efecto, dcc_signo) and its reversal reads it back.
struct Efecto {
  bool descuento = false;
  int signo = -1;
};

// One application line of a receivables document, with the instalment it
// reached and the balance the document's lines left there.
struct Linea {
  int item = 0;                     // dcc_item
  DocKey doc{};                     // the instalment's document, in the line's company and location
  std::string cuota{};              // the code it names; blank: the document's lowest item
  double monto = 0, descuento = 0;  // dcc_monto, dcc_descuento
  int cuotaItem = 0;                // the instalment's item; 0: there is none
  std::optional<DateTime> vence{};  // its due date
  double balance = 0;
};

// How Undo gives a document's lines back.
struct Reverso {
  // The effect of lines posted before postings recorded theirs: by the
  // document's type when not given (a receipt type 'RI' paid, any other is
  // a note of its sign).
  std::optional<Efecto> sinRegistro{};
  bool pago = false;  // receivables: the amount paid goes back with it
  // The lowest balance it may leave where it lowers one; below it refuses,
  // naming the posted document that took the amount since.
  std::optional<double> piso{};
  bool exigeCuota = true;  // a line whose instalment is gone refuses; otherwise it is passed over
  std::string estado{};    // the lines' status (dcc_estado) once given back; blank: left as it is
};

class OpenItemLedger {
 public:
  OpenItemLedger(db::Connection& conn, Side side);

  // Writes the document's instalments from item `a.primerItem` on, each
  // replacing the row of its key if there is one.
  void Open(const DocKey& key, std::span<const Cuota> cuotas, const Apertura& a);
  // Locks the document's rows for what the caller reads and moves of them
  // next in its transaction (on SQLite the transaction holds the database).
  void Hold(const DocKey& key);
  // Locks the document's rows and answers them in item order.
  std::vector<Partida> Lock(const DocKey& key);
  // Takes to nothing, in one statement, every instalment of the document
  // owing more than `above`: in the transaction of a Hold, the ones read
  // owing under its locks, each down by what it owed, as Apply would take
  // them.
  void Settle(const DocKey& key, double above);
  // Locks the instalments reached in key order, then applies each in turn
  // and answers the balance it left (nullopt: no such instalment, nothing
  // written). A balance below the application's floor refuses (ERefusal)
  // with its text; the caller's transaction then rolls back.
  std::vector<std::optional<double>> Apply(std::span<const Aplicacion> aplicaciones);
  // Receivables: applies every line of document `by` to the instalment it
  // names in the document's own company and location (of its code, or the
  // document's lowest when the code is blank), in one read, one ordered
  // lock and the updates in blocks, and records with each line the effect
  // it applied. With `ultimoPago` given, each instalment reached takes it
  // as its last payment and the days from its due date to it as how late
  // that came. Refuses (ERefusal naming the line) before any balance moves
  // when a line's instalment does not exist, its amount is not above zero,
  // a receipt's line's amount and discount together are negative, or an
  // amount is beyond what the amount columns hold. Answers the lines in
  // dcc_item order with the balance their instalment was left with.
  // The lines take status `estado` (dcc_estado) in the same statement that
  // records their effect; a blank one leaves it.
  std::vector<Linea> ApplyLines(const DocKey& by, Aplica how, const std::optional<db::Value>& ultimoPago = {},
                                const std::string& estado = "");
  // Receivables: gives back what the document's lines took off the
  // instalments they name: the effect each recorded, or `r.sinRegistro`
  // for lines posted before effects were recorded.
  std::vector<Linea> Undo(const DocKey& by, const Reverso& r = {});
  // Deletes the document's instalment rows.
  void Remove(const DocKey& key);
  // The customer's balance moves by `monto`; answers it as now stored.
  double MoveCustomerBalance(const std::string& cia, const std::string& clt, double monto);

 private:
  // One balance move: `monto` off the instalment's balance (the amount
  // paid too with `pago`), and with a last payment the days it came late.
  struct Move {
    DocKey doc;
    int item = 0;
    double monto = 0;
    bool pago = false;
    std::optional<long long> dias{};
    // The balance as read inside the caller's transaction, with the row's
    // number (db::RowNumberOf) when the caller read one: taken as it is.
    std::optional<double> antes{};
    std::optional<long long> fila{};
  };
  // Locks the instalments of `moves` in key order, then moves each in turn
  // (db::KeyedRows::Shift). Answers the balance each move left (nullopt: no
  // such instalment).
  std::vector<std::optional<double>> MoveAll(const std::vector<Move>& moves, const db::Value* ultimoPago);

  db::Connection& conn_;
  Side side_;
  // The instalments by their key; it keeps the balances Lock read and
  // follows them as this ledger moves them, while the caller's transaction
  // holds them.
  db::KeyedRows rows_;
};

}  // namespace balemo::core
