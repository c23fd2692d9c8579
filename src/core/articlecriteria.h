#pragma once
// Criteria fields the cost, price, offer, suggested-order and stock screens
// share: a code with the name it stands for, an article's description, the
// sub-lines of a chosen line, and the amounts they apply.
#include <string>

#include "platform/ui/ui.h"

namespace balemo::ui {
class Layout;
}  // namespace balemo::ui

namespace balemo::core {

// A code the user types or picks, the name it stands for beside it (shown,
// not typed) and the button that opens the pick list: an article, a
// supplier, a warehouse or a location of a criteria panel.
struct CodeAndName {
  CodeAndName(ui::Control* parent, const std::string& code, const std::string& label, const std::string& caption,
              const std::string& name, const std::string& button);
  // On a row of its own: the caption, the code, the name and the button.
  void PlaceRow(ui::Layout& rows, int codeWidth, int nameWidth);
  ui::Captioned<ui::Edit> codigo;
  ui::Edit nombre;
  ui::Button boton;
};

// Fills the description from the typed code (the session company's
// articles), clearing it first when asked; a code that is not found keeps its
// text and shows "codigo no encontrado".
void ShowArticleName(const ui::Edit& code, ui::Edit& name, bool clearFirst = true);
// Reopens the session's sub-line list for the chosen line of a company (the
// session company when blank).
void OpenSublines(const ui::DBLookupComboBox& linea, const std::string& cia = "");

}  // namespace balemo::core
