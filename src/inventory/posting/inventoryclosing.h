#pragma once
// The inventory closing: a warehouse's stock rows frozen into
// articulos_almacen_historico under a closing date, once per warehouse and
// date. Stock itself is not touched.
#include <string>
#include <vector>

#include "core/outcome.h"
#include "platform/util/datetime.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::inventory {

struct ClosingOutcome : core::Outcome {
  int rows = 0;  // snapshot rows written
};

// Whether the session company's warehouse already has a snapshot at `fecha`.
bool InventoryClosed(core::TUniMainModule& m, const std::string& alm, const DateTime& fecha);

// Copies every stock row of the warehouse of the session company, with the
// web server's date, "hh:mm" time and the session user, and writes the audit
// row, in one transaction. The "already closed" check is repeated inside it
// and the snapshot's key backs it, so two sessions closing one warehouse and
// date write one snapshot.
ClosingOutcome CloseInventory(core::TUniMainModule& m, const std::string& alm, const DateTime& fecha);

}  // namespace balemo::inventory
