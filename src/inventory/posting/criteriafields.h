#pragma once
// Criteria fields the cost, price and suggested-order screens share: an
// article code with its description, and the sub-lines of a chosen line.
#include "platform/ui/ui.h"

namespace balemo::inventory {

// Clears the description, then fills it from the typed code; a code that is
// not found keeps its text and shows "codigo no encontrado".
void ShowArticleName(const ui::Edit& code, ui::Edit& name);
// Reopens the session's sub-line list for the chosen line.
void OpenSublines(const ui::DBLookupComboBox& linea);

}  // namespace balemo::inventory
