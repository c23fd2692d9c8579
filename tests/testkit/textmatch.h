#pragma once
// Regular expressions for the tests, compiled once here: the standard
// library's regex costs every unit that instantiates it seconds of compiling.
// The syntax is ECMAScript's, as std::regex reads it.
#include <memory>
#include <string>
#include <vector>

namespace balemo::testkit {

class Pattern {
 public:
  explicit Pattern(const std::string& expression, bool ignoreCase = false);

  // Whether the whole of `text` matches.
  bool Matches(const std::string& text) const;
  // The first match in `text`: the whole match and then each group (empty
  // where a group took no part); nothing when there is no match.
  std::vector<std::string> Search(const std::string& text) const;
  // Every match in `text`, each as Search gives it.
  std::vector<std::vector<std::string>> FindAll(const std::string& text) const;
  // `text` with every match replaced by `with` ($1 names a group).
  std::string Replace(const std::string& text, const std::string& with) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

// Whether the whole of `text` matches `expression`.
inline bool FullMatch(const std::string& text, const std::string& expression) {
  return Pattern(expression).Matches(text);
}

}  // namespace balemo::testkit
