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

}  // namespace
}  // namespace balemo::util
