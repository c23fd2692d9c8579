#pragma once
// The late charge ("mora") of an open instalment: computed when shown, never
// stored and never rounded, from the receivables parameters of the
// instalment's company. The receivables frame and the customer summary both
// compute it here; the summary differs only in the arguments it passes.
#include <optional>
#include <string>

#include "platform/db/connection.h"
#include "platform/util/datetime.h"

namespace balemo::receivables {

// The late-charge keys of a company's receivables parameters; each flag is
// set only by an exact "S".
struct ParametrosMora {
  bool cargosAuto = false;      // PAR_CARGOS_AUTO: charges are computed at all
  bool baseUltimoPago = false;  // cargo_base_ultimo_pago: a later payment restarts the clock
  bool acumulativo = false;     // cargo_acumulativo: one more charge per 30-day period
  double cargo = 0;             // PAR_CARGOS: percent of the balance per period
  int gracia = 0;               // PAR_CARGOS_GRACIA: days after the base date
};

// The parameters of company `cia` (a company without its row charges nothing).
ParametrosMora LeerParametrosMora(db::Connection& conn, const std::string& cia);

// What of an instalment the charge depends on. The frame passes the
// instalment's own last payment; the summary passes the customer's.
struct CuotaMora {
  double balance = 0;
  DateTime vence;
  std::optional<DateTime> ultimoPago{};
  double moraPendiente = 0;
};

// The charge on `hoy`. A related-party customer's instalment gets no computed
// charge, only the recorded pending one where the last-payment base is on.
double Mora(const CuotaMora& c, DateTime hoy, const ParametrosMora& p, bool relacionado = false);

}  // namespace balemo::receivables
