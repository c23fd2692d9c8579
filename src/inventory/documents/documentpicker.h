#pragma once
// The search behind the pending-document picker that the entry forms and the
// purchase forms host: document headers of the session company in a date
// range, optionally of one division, location, supplier or type, any status,
// newest first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/doctypes.h"
#include "platform/util/datetime.h"

namespace balemo::core {
class TUniMainModule;
}
namespace balemo::db {
class Query;
}

namespace balemo::inventory {

struct PickerFilter {
  DateTime desde, hasta;
  std::string divCodigo, locCodigo, supCodigo, tdoCodigo;  // empty: any
  core::DocTypes tipos;                                    // the host's document types
  // Set by a host that fixes the location: only its documents, whatever location is chosen.
  std::optional<std::string> soloLocCodigo;
  // The member's kind; empty matches adjustments, whose kind is unset, and
  // "NORMAL" also transfers stored without one.
  std::string triTipo;
  // Set: only the documents of the locations this user works at.
  std::string usrCodigo;
};

struct PickedDocument {
  std::string locCodigo, tdoCodigo, tdoDescripcion, estado, referencia, supNombre;
  int64_t triCodigo = 0;
  DateTime fecha;
  double costoNeto = 0;
};

std::vector<PickedDocument> SearchDocuments(core::TUniMainModule& m, const PickerFilter& f);

// The same search written into q (every column of the header view, values
// bound) and left closed: the picker frame opens it under its grid.
void PrepareDocumentSearch(db::Query& q, const std::string& cia, const PickerFilter& f);

}  // namespace balemo::inventory
