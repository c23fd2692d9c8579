#pragma once
// Helpers for the forms whose item row takes an article either typed or
// picked with the magnifier: the pick as a user makes it, and what the item
// row shows afterwards, to compare the two ways.
#include <map>
#include <string>

#include "core/uframearticulos.h"
#include "testkit/uidriver.h"

namespace balemo::testkit {

// Opens the article search with `opener`, finds `code` by its code and
// accepts the first row found.
inline void PickArticle(UiDriver& d, ui::Button& opener, core::Tfframearticulos& frame,
                        const std::string& code) {
  d.Click(opener);
  d.Choose(frame.rgOrden, core::Tfframearticulos::Codigo);
  d.Type(frame.editbuscar, code);
  d.Leave();
  d.ChooseRow(frame.UniDBGrid1, 0);
  d.Click(frame.UniButton2);
}

// Puts `code` into the item row one way or the other: typed into `box` and
// left, or picked with `opener`'s search.
inline void EnterArticle(UiDriver& d, ui::Edit& box, ui::Button& opener, core::Tfframearticulos& frame,
                         const std::string& code, bool picked) {
  if (picked) return PickArticle(d, opener, frame, code);
  d.Type(box, code);
  d.Leave();
}

// Text and hint of every edit box directly on `root` (the item row lives
// there; the search frames' own boxes do not), by name.
inline std::map<std::string, std::string> EditBoxes(const ui::Control& root) {
  std::map<std::string, std::string> out;
  for (const ui::Control* c : root.Controls())
    if (auto* e = dynamic_cast<const ui::Edit*>(c)) out[e->Name()] = e->Text() + " | hint: " + e->Hint();
  return out;
}

}  // namespace balemo::testkit
