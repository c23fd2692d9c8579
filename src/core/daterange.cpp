#include "core/daterange.h"

#include "platform/ui/session.h"

namespace balemo::core {

void CheckDateRange(const ui::DateEdit& desde, const ui::DateEdit& hasta) {
  const auto d = desde.AsDateTime(), h = hasta.AsDateTime();
  if (d && h && *h < *d) ui::Refuse(hasta, kRangoFechasInvertido);
}

}  // namespace balemo::core
