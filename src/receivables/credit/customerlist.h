#pragma once
// The receivables inquiry's two statements: the customers with open
// instalments of invoices or payment agreements (plain, follow-up or
// without payment), and the open instalments one customer's summary adds
// up. Both are built from a typed filter and bind every value; the dates
// are the server's.
#include <optional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/datetime.h"
#include "receivables/credit/latecharge.h"

namespace balemo::receivables {

enum class ModoLista {
  Normal,
  // Customers nobody has dealt with: no posted receipt in the last 15 days
  // and no commitment from today on under a status that counts for follow-up.
  Seguimiento,
  // Customers without a posted receipt dated in the period.
  SinPago,
};

struct FiltroClientes {
  ModoLista modo = ModoLista::Seguimiento;
  std::string cia, div, loc, cob, cgr, clt, cedula;
  std::optional<long long> factura;
  std::string cuota;
  std::optional<DateTime> desde, hasta;
  bool filtrarPorFecha = false;
  // Lists customers whatever their balance, down to zero.
  bool balanceCero = false;
  DateTime hoy;  // the server's date
};

// Days back from today that a receipt keeps a customer off the follow-up list.
inline constexpr int kDiasSeguimiento = 15;

// The customer list's statement in the parts that a window of it is read
// from: the common tables, the list's columns over the instalments' sums, the
// instalment tables the filter reads, the filter, and the grouping and order.
struct PartesLista {
  std::string with, select, from, where, tail;
  // The statement of a window of customers: those meeting `seek` (over the
  // instalments, alias cxc), in key order, at most :bw_rows from :bw_from on.
  // The database walks the instalments in customer order and stops at the
  // window's last customer; only the window's customers are summed.
  std::string Ventana(const std::string& seek) const;
  // The list's customers and balances without their order or the columns
  // only shown, for counting and summing them all.
  std::string Cuenta() const;
};

// Rebuilds `q` as the customer list of `f` and binds it (the company, division
// and location lists of the session when none is chosen). Returns the
// smallest instalment balance the list counts, which the receivables frame
// then lists from too. `partes`, when given, gets the statement's parts.
double PrepararListaClientes(db::Query& q, const FiltroClientes& f, PartesLista* partes = nullptr);

// The customer's open instalments of debt: of every customer with identity
// card `cedula` when given, else of customer `clt`, in company `cia`.
struct FiltroResumen {
  std::string cia, clt, cedula, div, loc;
  std::optional<long long> factura;
  std::string cuota;
};
void PrepararResumen(db::Query& q, const FiltroResumen& f);

struct Resumen {
  double noVencido = 0, vencido = 0, mora = 0;
  int cuotasNoVencidas = 0, cuotasVencidas = 0;
  double BalanceSinMora() const { return noVencido + vencido; }
  double BalanceActual() const { return BalanceSinMora() + mora; }
  double MontoAPagar() const { return vencido + mora; }
  int CuotasPendientes() const { return cuotasNoVencidas + cuotasVencidas; }
};
// Adds up the open rows of `q` (opened by PrepararResumen): an instalment due
// today is not yet due; the charge runs from the customer's last payment and
// is not computed for a related-party group. `relacionado` is left holding
// the last row's related-party flag.
Resumen SumarResumen(db::Query& q, DateTime hoy, const ParametrosMora& p, bool& relacionado);

}  // namespace balemo::receivables
