#pragma once
// Pieces the pick frames and the small forms share: the search line's keys,
// the accept / close pair of buttons they end with, the sign-in steps' last
// row, and amount columns.
#include <functional>
#include <initializer_list>

#include "platform/ui/ui.h"

namespace balemo::core {

// The search line of a pick frame: Enter searches, Escape hides the frame.
// With SearchOnLeave::Yes, leaving the line with text in it searches too.
enum class SearchOnLeave : bool { No, Yes };
void SearchKeys(ui::Frame& frame, ui::Edit& buscar, SearchOnLeave onLeave, std::function<void()> search);

// Where the pair of buttons stands: the accepting one at (left, top), the
// closing one `gap` to its right, both `width` wide and 32 high.
struct ButtonPairAt {
  int left = 0, top = 0, width = 100, gap = 8;
};

// The accepting button with the "ok" icon and the closing one with the
// "close" icon, each running its handler when clicked.
void OkCloseButtons(ui::Button& ok, ui::Button& close, const ButtonPairAt& at, ui::Handler onOk,
                    ui::Handler onClose);

// The last row of a sign-in step: the default button (Enter presses it),
// `width` wide at (left, top), and 10 to its right the back arrow, 50 wide;
// both 36 high.
void DefaultWithBack(ui::Button& go, ui::Button& back, int left, int top, int width);

// Writes these grid columns as amounts with the session's mask (gsFormat) as
// it stands now; a null amount is blank. Forms call it as their query opens.
void AmountColumns(ui::DBGrid& grid, std::initializer_list<const char*> columns);

}  // namespace balemo::core
