#pragma once
// Document numbers typed into a box: digits only (blanks around them are
// dropped), so that a number is bound as an integer and never pasted into
// SQL as text.
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace balemo::sales {

// The number the text holds when it is only digits after trimming; nullopt
// for a blank text, anything else, or a number too large for the column.
std::optional<long long> DigitsNumber(const std::string& text);

// The number typed into `box`, whose row is captioned `caption`; a text that
// is not a number is refused with a message naming the caption and the
// focus goes back to the box. Callers test blankness first.
long long TypedNumber(const ui::Edit& box, const std::string& caption);

}  // namespace balemo::sales
