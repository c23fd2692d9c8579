#pragma once
// Menu captions and option descriptions are stored as the markup the menu
// draws ("<b>Inventario</b>"); messages and option grids want their text.
#include <string>

namespace balemo::core {

// The text without markup: tags dropped, the few entities the stored texts
// use turned back into characters.
std::string PlainText(const std::string& s);

}  // namespace balemo::core
