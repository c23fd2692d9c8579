#pragma once
// The receivables closing: every instalment of debt (of an invoice or a
// payment agreement) of a division still open at a closing date, frozen
// into transacciones_cxc_historico under that date, once per division and
// date. The instalments themselves are not touched.
#include <string>

#include "core/outcome.h"
#include "platform/util/datetime.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::receivables {

struct ReceivablesClosingOutcome : core::Outcome {
  int examined = 0;  // instalments of debt of the division dated on or before the closing date
  int rows = 0;      // snapshot rows written: those open above 0.5 at that date
  int progress = 0;  // rows over examined as a whole percentage: where the progress bar stops
};

// Whether some location of the session company's division already has a
// snapshot at `fecha`.
bool ReceivablesClosed(core::TUniMainModule& m, const std::string& div, const DateTime& fecha);

// Writes the snapshot of the session company's division at `fecha`: each
// invoice instalment of its locations dated on or before it, whatever its
// status, whose balance as it stood at `fecha` (the stored balance with the
// posted applications of documents dated after it taken back) is above 0.5,
// with the web server's date, "hh:mm" time and the session user; then the
// audit row. One transaction: it locks the division's row, looks again for
// a snapshot, and the snapshot's key refuses a second one, so sessions
// closing one division and date at once write one snapshot. A closing that
// keeps no instalment writes nothing and leaves the date open.
ReceivablesClosingOutcome CloseReceivables(core::TUniMainModule& m, const std::string& div,
                                           const DateTime& fecha);

}  // namespace balemo::receivables
