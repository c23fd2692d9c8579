#pragma once
// Criteria fields the cost, price, suggested-order and stock screens share: an
// article code with its description, and the sub-lines of a chosen line.
#include <string>

#include "platform/ui/ui.h"

namespace balemo::core {

// Fills the description from the typed code (the session company's
// articles), clearing it first when asked; a code that is not found keeps its
// text and shows "codigo no encontrado".
void ShowArticleName(const ui::Edit& code, ui::Edit& name, bool clearFirst = true);
// Reopens the session's sub-line list for the chosen line of a company (the
// session company when blank).
void OpenSublines(const ui::DBLookupComboBox& linea, const std::string& cia = "");

}  // namespace balemo::core
