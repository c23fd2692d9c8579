/*
 * Drops tags in one pass, then decodes entities in what is left, so a decoded angle bracket is not
 * taken for a tag.
 */
#include "core/markup.h"

#include <utility>

namespace balemo::core {

std::string PlainText(const std::string& s) {
  std::string out;
  bool inTag = false;
  for (char c : s) {
    if (c == '<')
      inTag = true;
    else if (c == '>')
      inTag = false;
    else if (!inTag)
      out.push_back(c);
  }
  // The ampersand's entity comes last; decoded earlier, it could form another entity that would be
  // decoded again.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, text] : kEntities)
    for (size_t p = out.find(entity); p != std::string::npos; p = out.find(entity, p + 1))
      out.replace(p, std::string(entity).size(), text);
  return out;
}

}  // namespace balemo::core
