/*
 * Checks filter dates and ends in ui::Refuse when one breaks its rule; a blank date passes.
 */
#include "core/daterange.h"

#include "platform/ui/session.h"

namespace balemo::core {

void CheckDateRange(const ui::DateEdit& desde, const ui::DateEdit& hasta) {
  const auto d = desde.AsDateTime(), h = hasta.AsDateTime();
  if (d && h && *h < *d) ui::Refuse(hasta, kRangoFechasInvertido);
}

void CheckRangeUnderAYear(const ui::DateEdit& desde, const ui::DateEdit& hasta) {
  const auto d = desde.AsDateTime(), h = hasta.AsDateTime();
  // Times are dropped first: from 2023-03-01, an end of 2024-02-29 passes and 2024-03-01 is
  // refused.
  if (d && h && !(h->DatePart() < d->DatePart().AddYears(1))) ui::Refuse(hasta, kRangoMayorDeUnAnio);
}

void CheckHasYearBefore(const ui::DateEdit& box, const std::string& refusal) {
  if (const auto d = box.Date(); d && d->y < 2) ui::Refuse(box, refusal);
}

}  // namespace balemo::core
