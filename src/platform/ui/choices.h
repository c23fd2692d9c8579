#pragma once
// Choices whose stored code is not their caption ("A" shown as "Activo"): the
// codes stand beside the captions in one table, so neither is worked out from
// the other.
//
//   constexpr ui::CodedItem kEstados[] = {{"A", "Activo"}, {"I", "Inactivo"}};
//   rgestado.SetItems(ui::Captions(kEstados));
//   rgestado.SetItemIndex(ui::IndexOfCode(kEstados, stored));
//   stored = ui::CodeAt(kEstados, rgestado.ItemIndex());
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace balemo::ui {

struct CodedItem {
  std::string_view code;
  std::string_view caption;
};

// The captions, in order, for a radio group's or combo box's items.
std::vector<std::string> Captions(std::span<const CodedItem> items);
// The position of the item with this code, or -1. Stored codes may come back
// padded or in another case: blanks around them and the case of ASCII letters
// do not count.
int IndexOfCode(std::span<const CodedItem> items, std::string_view code);
// The code of the item at this position; empty when nothing is chosen.
std::string CodeAt(std::span<const CodedItem> items, int index);

}  // namespace balemo::ui
