/*
 * Sets up controls the calling form owns: positions, icons, key and click handlers and amount
 * formats, each function working alone and keeping no state of its own.
 */
#include "core/framepieces.h"

#include <string>
#include <utility>

#include "core/uunimainmodule.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::core {

void SearchKeys(ui::Frame& frame, ui::Edit& buscar, SearchOnLeave onLeave, std::function<void()> search) {
  // The handlers hold frame and buscar by reference, so both must outlive them. This one copies
  // search, because the exit handler below moves it away.
  buscar.OnKeyDown = [&frame, search](ui::Control&, int& key) {
    if (key == ui::VK_RETURN)
      search();
    else if (key == ui::VK_ESCAPE)
      frame.Hide();
  };
  if (onLeave == SearchOnLeave::Yes)
    buscar.OnExit = [&buscar, search = std::move(search)](ui::Control&) {
      if (!util::IsBlank(buscar.Text())) search();
    };
}

void OkCloseButtons(ui::Button& ok, ui::Button& close, const ButtonPairAt& at, ui::Handler onOk,
                    ui::Handler onClose) {
  ok.SetBounds(at.left, at.top, at.width, 32);
  ok.SetIcon("ok");
  // With left 10, width 100 and gap 8 the closing button starts at 118.
  close.SetBounds(at.left + at.width + at.gap, at.top, at.width, 32);
  close.SetIcon("close");
  ok.OnClick = std::move(onOk);
  close.OnClick = std::move(onClose);
}

void DefaultWithBack(ui::Button& go, ui::Button& back, int left, int top, int width) {
  go.SetBounds(left, top, width, 36);
  go.SetDefault(true);
  back.SetBounds(left + width + 10, top, 50, 36);
  back.SetIcon("back");
}

void AmountColumns(ui::DBGrid& grid, std::initializer_list<const char*> columns) {
  // Copied into each column's formatter, which keeps this mask if gsFormat changes later.
  const std::string mascara = UniMainModule().gsFormat;
  for (const char* c : columns)
    grid.SetColumnFormat(c, [mascara](const db::Value& v) {
      return v.IsNull() ? std::string() : util::FormatFloat(mascara, v.AsFloat());
    });
}

}  // namespace balemo::core
