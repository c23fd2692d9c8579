#include "platform/util/numberrule.h"

#include <cmath>

#include "platform/util/format.h"

namespace balemo::util {

double RoundCents(double v) {
  // The nudge keeps 1.005 (stored as 1.00499...) rounding up as it was typed.
  return std::round(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

double NumberRule::Limit() const { return std::pow(10.0, precision - scale); }

std::optional<std::string> NumberRule::Refusal(double v) const {
  if (!std::isfinite(v)) return "Valor numérico no válido";
  if (scale == 0 && v != std::trunc(v)) return "Número entero no válido";
  if (sign == Sign::Positive && v <= 0) return "El valor debe ser mayor que cero";
  if (sign == Sign::NotNegative && v < 0) return "El valor no puede ser negativo";
  if (max && v > *max) return "El valor no puede ser mayor que " + FormatFloat("#,0.##", *max);
  // The column rounds to its scale first: 99,999.99999 does not fit NUMERIC(9,4).
  const double unit = std::pow(10.0, -scale);
  if (std::fabs(v) >= Limit() - unit / 2)
    return "Valor fuera de rango: debe ser menor que " + FormatFloat("#,0", Limit());
  return std::nullopt;
}

}  // namespace balemo::util
