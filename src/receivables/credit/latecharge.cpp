/*
 * Reads a company's charge settings once, then prices instalments from them by whole-day
 * arithmetic; Mora itself touches no database, so one set serves many instalments.
 */
#include "receivables/credit/latecharge.h"

#include "core/parametros.h"

namespace balemo::receivables {

ParametrosMora LeerParametrosMora(db::Connection& conn, const std::string& cia) {
  const core::ParametrosCxc cxc = core::LeerParametrosCxc(conn, cia);
  return {.cargosAuto = cxc.par_cargos_auto == "S",
          .baseUltimoPago = cxc.cargo_base_ultimo_pago == "S",
          .acumulativo = cxc.cargo_acumulativo == "S",
          .cargo = cxc.par_cargos,
          .gracia = cxc.par_cargos_gracia};
}

double Mora(const CuotaMora& c, DateTime hoy, const ParametrosMora& p, bool relacionado) {
  const int64_t vence = c.vence.DayNumber();
  int64_t base = vence;
  // A payment on or before the due date leaves the base alone, so paying early never brings the
  // charge forward.
  if (p.baseUltimoPago && c.ultimoPago && c.ultimoPago->DayNumber() > vence) base = c.ultimoPago->DayNumber();
  const double pendiente = p.baseUltimoPago ? c.moraPendiente : 0;
  const int64_t dias = hoy.DayNumber() - base - p.gracia;
  // Late only strictly after the grace: the last day of grace charges nothing.
  if (relacionado || !p.cargosAuto || dias <= 0) return pendiente;
  const int64_t periodos = dias < 30 ? 0 : dias / 30;
  // With 65 days past the grace, periodos is 2 and the accumulative factor 3; days 1 to 29 give 1.
  const double factor = p.acumulativo ? static_cast<double>(periodos + 1) : 1.0;
  return c.balance * (p.cargo / 100.0) * factor + pendiente;
}

}  // namespace balemo::receivables
