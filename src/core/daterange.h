#pragma once
// A filter's period as the user typed it: an end before the start is refused
// with the reason, where the search would otherwise only find nothing.
#include "platform/ui/widgets.h"

namespace balemo::core {

inline constexpr const char* kRangoFechasInvertido =
    "La fecha fin es anterior a la fecha inicio; corrija el rango de fechas.";

// Refuses, the focus on the end, an end date before the start date; a blank
// date is left to the form's own checks.
void CheckDateRange(const ui::DateEdit& desde, const ui::DateEdit& hasta);

}  // namespace balemo::core
