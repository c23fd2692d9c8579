#pragma once
// UTF-8 and UTF-16 conversions of our own, independent of the machine's locale.
#include <string>

namespace balemo::util {

void AppendUtf8(std::string& out, char32_t cp);
// Invalid or cut sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& s);
// Surrogate pairs are joined; a lone surrogate is written as it is.
std::string Utf16ToUtf8(const std::u16string& s);
// Characters (code points) of s, not bytes: what a column of n characters
// measures.
size_t Utf8Length(const std::string& s);
// The first `chars` characters of s, never a character cut in two (what a
// column of that many characters holds).
std::string Utf8Prefix(const std::string& s, size_t chars);

}  // namespace balemo::util
