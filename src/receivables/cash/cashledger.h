#pragma once
// The cash boxes as the cash forms use them: a box looked up at a location,
// the closed boxes of a division, and the opening of a box for a user and a
// shift. The register lines the cash documents write go through the core's
// cash register (core/cashregister.h).
#include <optional>
#include <string>

#include "core/dockind.h"
#include "core/uunimainmodule.h"
#include "platform/util/datetime.h"

namespace balemo::receivables {

// A box at a location, keyed by its code: closed ('C') until it opens for a
// user and a shift; the opening writes its own audit row, once for every
// location it opens at.
inline const core::DocKind kCashBoxes{.table = "caja",
                                      .status = "caj_estado",
                                      .number = "caj_codigo",
                                      .type = "",
                                      .actions = {{.name = "Abrir", .from = 'C', .to = 'A'}}};

// A box as the cash document form keeps it.
struct CashBox {
  std::string loc, caj, descripcion, estado, turno, cuenta;
  bool Open() const { return estado == "A"; }
};

// The box `caj` of the company at location `loc`; nothing when the location
// keeps no such box.
std::optional<CashBox> FindCashBox(db::Connection& conn, const std::string& cia, const std::string& loc,
                                   const std::string& caj);

// A shift is a digit: above 9 it is 9, 0 or below it is 1.
int ClampShift(long long typed);

// An opening as the form asks for it.
struct BoxOpening {
  std::string cia, div;
  std::string loc;  // blank: the box opens at every location of the division
  std::string usr;  // the user the box is opened for
  std::string caj;
  int turno = 1;
  std::string mon;
  std::string locSesion;  // the opening row's location when none was chosen
  DateTime fecha;         // the server date and time shown on the form
  std::string hora;
};

// Opens the box in one transaction (joined when one is open): the box moves
// from closed to open at the chosen location, or at every location of the
// division that keeps it, as claims, so of two sessions opening it one wins;
// one opening row, the box assigned to the user and the audit row. Refused,
// with nothing written, when the user is not one of the company's, the box
// was not closed at every one of those locations, or any statement fails;
// the reason then goes to the server log, and the result tells apart a box
// found open already.
enum class BoxOpeningResult { Opened, AlreadyOpen, Refused };
BoxOpeningResult OpenCashBox(core::TUniMainModule& m, const BoxOpening& o);

}  // namespace balemo::receivables
