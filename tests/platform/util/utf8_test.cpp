#include "platform/util/utf8.h"

#include <gtest/gtest.h>

namespace balemo::util {
namespace {

TEST(Utf8Prefix, KeepsWholeCharactersUpToTheCount) {
  const struct {
    const char* text;
    size_t chars;
    const char* expected;
  } cases[] = {
      {"Almacén", 6, "Almacé"},
      {"Almacén", 5, "Almac"},
      {"Almacén", 7, "Almacén"},
      {"Almacén", 50, "Almacén"},
      {"ñandú", 1, "ñ"},
      {"€uro", 1, "€"},
      {"", 3, ""},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.chars), c.expected) << c.text << " " << c.chars;
}

TEST(Utf8Length, CountsCharactersNotBytes) {
  const struct {
    const char* text;
    size_t chars;
  } cases[] = {
      {"", 0},
      {"Caja 12", 7},
      {"año", 3},             // ñ takes two bytes
      {"más", 3},             // so does á
      {"Almacén Ñandú", 13},  // é, Ñ and ú take two bytes each
      {"€5", 2},              // three bytes
      {"x😀y", 3},             // four bytes
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Length(c.text), c.chars) << c.text;
}

}  // namespace
}  // namespace balemo::util
