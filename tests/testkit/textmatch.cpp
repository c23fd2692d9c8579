/*
 * Compiles an expression once, when a Pattern is built, and each call then runs that compiled
 * regex over its text, with matches flattened to plain strings.
 */
#include "testkit/textmatch.h"

#include <regex>

namespace balemo::testkit {

// Copies of a Pattern share one of these through a const pointer, so copying does not compile
// again.
struct Pattern::Compiled {
  std::regex re;
};

namespace {

std::vector<std::string> Groups(const std::smatch& m) {
  std::vector<std::string> out;
  // A group that took no part keeps its place as empty text: "(a)|(b)" on "b" gives "b", "", "b".
  for (const auto& g : m) out.push_back(g.matched ? g.str() : std::string());
  return out;
}

}  // namespace

Pattern::Pattern(const std::string& expression, bool ignoreCase)
    : compiled_(std::make_shared<const Compiled>(Compiled{std::regex(
          expression, ignoreCase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript)})) {}

bool Pattern::Matches(const std::string& text) const { return std::regex_match(text, compiled_->re); }

std::vector<std::string> Pattern::Search(const std::string& text) const {
  std::smatch m;
  return std::regex_search(text, m, compiled_->re) ? Groups(m) : std::vector<std::string>{};
}

std::vector<std::vector<std::string>> Pattern::FindAll(const std::string& text) const {
  std::vector<std::vector<std::string>> out;
  for (std::sregex_iterator it(text.begin(), text.end(), compiled_->re), end; it != end; ++it)
    out.push_back(Groups(*it));
  return out;
}

std::string Pattern::Replace(const std::string& text, const std::string& with) const {
  return std::regex_replace(text, compiled_->re, with);
}

}  // namespace balemo::testkit
