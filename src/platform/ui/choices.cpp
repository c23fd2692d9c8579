/*
 * Turns stored codes into list positions and back by a linear search of the caller's table, so
 * positions follow the table's order and the first of two equal codes wins.
 */
#include "platform/ui/choices.h"

namespace balemo::ui {

namespace {

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameCode(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != up(b[i])) return false;
  return true;
}

}  // namespace

std::vector<std::string> Captions(std::span<const CodedItem> items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const CodedItem& i : items) out.emplace_back(i.caption);
  return out;
}

int IndexOfCode(std::span<const CodedItem> items, std::string_view code) {
  // Blanks are dropped only here: a table code with blanks around it never matches.
  const std::string_view wanted = Trimmed(code);
  for (size_t i = 0; i < items.size(); ++i)
    if (SameCode(items[i].code, wanted)) return static_cast<int>(i);
  return -1;
}

std::string CodeAt(std::span<const CodedItem> items, int index) {
  // The -1 of a failed IndexOfCode ends here; cast unchecked, it would become a huge index.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return {};
  return std::string(items[static_cast<size_t>(index)].code);
}

}  // namespace balemo::ui
