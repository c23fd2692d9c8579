#pragma once
// A filter's period as the user typed it: an end before the start is refused
// with the reason, where the search would otherwise only find nothing.
#include <string>

#include "platform/ui/widgets.h"

namespace balemo::core {

inline constexpr const char* kRangoFechasInvertido =
    "La fecha fin es anterior a la fecha inicio; corrija el rango de fechas.";

// Refuses, the focus on the end, an end date before the start date; a blank
// date is left to the form's own checks.
void CheckDateRange(const ui::DateEdit& desde, const ui::DateEdit& hasta);

inline constexpr const char* kRangoMayorDeUnAnio =
    "El rango de fechas no puede pasar de un año; acorte el rango para comparar.";

// Refuses, the focus on the end, a range of a year or more: a year compared
// with the year before would count its first days in both.
void CheckRangeUnderAYear(const ui::DateEdit& desde, const ui::DateEdit& hasta);

// Refuses, the focus on the box, a date of year 1: the calendar starts there,
// so that year has no year before it.
void CheckHasYearBefore(const ui::DateEdit& box, const std::string& refusal);

}  // namespace balemo::core
