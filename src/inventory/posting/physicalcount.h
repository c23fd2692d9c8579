#pragma once
// Physical counts: a warehouse counted in up to three passes kept side by
// side on each line (dco_toma1..3), saved pending by the count form and
// posted by the count authorisation, which turns the chosen pass into an
// exit of the old stock and an entry of the counted quantities, both written
// already posted, and sets the stock through the ledger.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dockind.h"
#include "inventory/posting/decision.h"
#include "platform/util/datetime.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::inventory {

// One counted article; `tomas` are the three passes as loaded.
struct CountLine {
  std::string artCodigo;
  std::string descripcion;
  std::string unmCodigo;
  double cantidad = 0;  // the pass being entered
  double costo = 0;
  std::array<double, 3> tomas{};
};

struct CountDraft {
  std::string numero;  // empty for a new count
  DateTime fecha;
  std::string almCodigo;
  int toma = 1;        // 1, 2 or 3: the pass the save writes
  bool total = false;  // con_tipo 'G'; else selective 'S'
  bool sumarExistencia = false;
  std::string linCodigo, sblCodigo, marCodigo;
  std::vector<CountLine> lines;
};

struct CountSaveResult {
  bool saved = false;
  int64_t numero = 0;
  std::string message;
};

// Saves header and lines of the session's company and location in one
// transaction: a new count takes max + 1 under a lock of the location; a
// count no longer pending is refused ("stop. verifique status trs"). Lines
// keep the other passes stored for their article, not for their position.
// Quantities and costs are stored with the decimals gsFormat shows.
CountSaveResult SaveCount(core::TUniMainModule& m, const CountDraft& d);

struct LoadedCount {
  bool found = false;
  std::string message;  // "conteo no encontrado" or the bad number's refusal
  std::string estado;   // 'P', 'A' or 'R'
  CountDraft draft;     // lines carry pass `toma` in cantidad
};

// Reads a count of the session's company and location with pass `toma`
// (1..3) in each line's quantity. A count without lines is not found.
LoadedCount LoadCount(core::TUniMainModule& m, const std::string& numero, int toma);

// Counts, numbered without a type: saved again while pending, then posted or annulled.
inline const core::DocKind kCounts{
    .table = "conteo_fisico",
    .status = "con_estado",
    .number = "con_codigo",
    .transitions = {{'P', 'P'}},
    .type = "",
    .actions = {{.name = "Aprobar", .from = 'P', .to = 'A', .audit = "autorizacion"},
                {.name = "Anular", .from = 'P', .to = 'R', .audit = "anulacion"}}};

// Posts pass `toma` of a count claimed by the caller, inside the caller's
// transaction: exit, entry, stock and cost column. False with the reason in
// `message` (the caller rolls back); never commits.
struct CountPosting {
  bool posted = false;
  std::string message;
};
CountPosting PostCount(core::TUniMainModule& m, const core::DocKey& key, int toma);

// A supervisor's decision on a count in its own transaction: the count is
// claimed first ('P' to 'A' or 'R'), an approval then posts pass `toma`, the
// lines follow, the audit row is written and everything commits.
core::Outcome DecideCount(core::TUniMainModule& m, const core::DocKey& key, Decision decision, int toma);

}  // namespace balemo::inventory
