/*
 * Sets up the controls a search form hands over, then turns the radio group's index back into a
 * search choice. Captions are filled in the order of the choices, so both functions need the same
 * list in the same order.
 */
#include "core/searchframe.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/layout.h"

namespace balemo::core {

void SetUpSearchFrame(ui::Frame& frame, const SearchFrameControls& c, db::Query& qry,
                      const SearchFrameLook& look) {
  frame.SetBounds(0, 0, look.width, look.height);
  frame.SetColor("#ffffff");
  constexpr int kLine = 30;
  ui::Layout rows({.top = 8, .right = look.width - 10, .rowHeight = kLine, .rowGap = 6});
  if (look.titulo) {
    rows.Line(*look.titulo, 500, 24);
    look.titulo->SetFontBold(true);
  } else {
    // A taller order choice, centred on the search line, stays inside the top margin.
    rows.Gap(std::max(0, (look.ordenHeight - kLine) / 2));
  }
  // With the default order height of 40 and no title, the gap before this line is (40 - 30) / 2 =
  // 5; at 30 or less it is 0.
  rows.Line(c.buscar, look.buscarWidth, kLine).Beside(c.orden, 0, look.ordenHeight);
  rows.Line(c.grid, 0, look.gridHeight);
  rows.NewRow(32).AtEnd(c.cerrar, 96, 32).AtEnd(c.aceptar, 96, 32);

  c.buscar.SetEmptyText("Buscar");
  c.buscar.SetClearButton(true);
  std::vector<std::string> captions;
  for (const SearchOrder& o : look.ordenes) captions.emplace_back(o.caption);
  c.orden.SetItems(std::move(captions));
  c.orden.SetColumns(static_cast<int>(look.ordenes.size()));
  c.orden.SetItemIndex(look.ordenInicial);
  c.grid.SetDataSource(&qry);
  c.grid.SetHint(look.gridHint);
  c.grid.SetShowHint(true);
  c.grid.SetPageSize(100);
  c.aceptar.SetIcon("ok");
  c.cerrar.SetIcon("close");
  frame.Hide();
}

const SearchOrder& ChosenOrder(const ui::RadioGroup& orden, std::span<const SearchOrder> ordenes,
                               int inicial) {
  // An index of -1 or one past the end falls back to `inicial`, which is not checked itself and
  // must be a valid position. The result refers into the caller's list, which must outlive it.
  const int i = orden.ItemIndex();
  return ordenes[i >= 0 && static_cast<size_t>(i) < ordenes.size() ? i : inicial];
}

}  // namespace balemo::core
