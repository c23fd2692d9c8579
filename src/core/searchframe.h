#pragma once
// What the search frames of articles and customers share: a search line with
// the order choice beside it, a paged grid below with a hint, "Aceptar" and
// "Cerrar" at the bottom right, on a white frame hidden until its host shows
// it. Each frame keeps the names of its own controls, states its sizes, its
// choices and its grid columns, and runs its own search.
#include <span>

#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::core {

// One choice of the order radio group: its caption and the column it orders
// (and, where the frame searches one column, searches) by.
struct SearchOrder {
  const char* caption;
  const char* column;
  bool exact = false;  // the typed text must equal the column rather than appear in it
};

struct SearchFrameControls {
  ui::Edit& buscar;
  ui::RadioGroup& orden;
  ui::DBGrid& grid;
  ui::Button& aceptar;
  ui::Button& cerrar;
};

struct SearchFrameLook {
  int width = 0, height = 0;    // the frame's
  ui::Label* titulo = nullptr;  // a bold title above the search line
  int buscarWidth = 300;
  int ordenHeight = 40;  // the order choice takes the rest of the search line
  std::span<const SearchOrder> ordenes;
  int ordenInicial = 0;
  const char* gridHint = "";
  int gridHeight = 300;
};

void SetUpSearchFrame(ui::Frame& frame, const SearchFrameControls& c, db::Query& qry,
                      const SearchFrameLook& look);

// The choice the order radio group holds, or the initial one when it holds none.
const SearchOrder& ChosenOrder(const ui::RadioGroup& orden, std::span<const SearchOrder> ordenes,
                               int inicial);

}  // namespace balemo::core
