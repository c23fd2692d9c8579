// String-grid helpers and the clearing of a form's entry controls.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

namespace balemo::core {

using namespace detail;

void TUniMainModule::LimpiarGrid(ui::StringGrid& Grid, int fc, int fr) {
  Grid.ClearCells();
  Grid.SetRowCount(1);
  Grid.SetFixedCols(fc);
  Grid.SetFixedRows(fr);
}

void TUniMainModule::DeleteRow(ui::StringGrid& Grid, int Fila, int Columna, bool Orden) {
  // Only a row that holds something in its key column is removed.
  if (Fila < 0 || Fila >= Grid.RowCount() || IsBlank(Grid.Cell(Columna, Fila))) return;
  for (int r = Fila; r < Grid.RowCount(); ++r) {
    for (int c = 0; c < Grid.ColCount(); ++c) Grid.SetCell(c, r, Grid.Cell(c, r + 1));
    // Rows keep a running number in column 0.
    if (Orden && !Grid.Cell(0, r + 1).empty()) Grid.SetCell(0, r, std::to_string(r));
  }
  Grid.SetRowCount(Grid.RowCount() - 1);
}

namespace {

// The form's own controls: those inside panels and pages too, but not those of
// embedded frames, which belong to the frame.
void ForOwnControls(ui::Control& parent, const std::function<void(ui::Control&)>& fn) {
  for (ui::Control* c : parent.Controls()) {
    if (dynamic_cast<ui::Frame*>(c)) continue;
    fn(*c);
    ForOwnControls(*c, fn);
  }
}

}  // namespace

void TUniMainModule::LimpiarForma(ui::Form& aForma) {
  std::string hoy;
  ForOwnControls(aForma, [&](ui::Control& c) {
    if (auto* edit = dynamic_cast<ui::Edit*>(&c)) {
      edit->SetText("");
    } else if (auto* fecha = dynamic_cast<ui::DateEdit*>(&c)) {
      if (hoy.empty()) hoy = GetFechaActual();
      fecha->SetText(hoy);
    } else if (auto* grid = dynamic_cast<ui::StringGrid*>(&c)) {
      LimpiarGrid(*grid, 0, 0);
    }
  });
}

}  // namespace balemo::core
