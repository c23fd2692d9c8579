/*
 * Reads INI text into two flat lists and answers lookups from them. Load passes a file's bytes to
 * Parse, which walks the lines, remembers the current section and stores each pair in file order.
 * Parse and the lookups lower-case names with the same helper, so stored and requested names match
 * whatever their case.
 */
#include "platform/util/ini.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace balemo::util {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return IniFile();
  std::ostringstream text;
  text << in.rdbuf();
  IniFile ini = Parse(text.str());
  // Set for any file that opened, even an empty one; a direct Parse leaves it false.
  ini.loaded_ = true;
  return ini;
}

IniFile IniFile::Parse(const std::string& raw) {
  IniFile ini;
  std::string text = raw;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::istringstream in(text);
  std::string line, section;
  // Files are read in binary, so a CRLF line still ends in '\r' here; Trim removes it.
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name.
      section = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      if (std::find(ini.sections_.begin(), ini.sections_.end(), section) == ini.sections_.end())
        ini.sections_.push_back(section);
      continue;
    }
    // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (key.empty()) continue;
    // Keys above the first header are stored under the empty section name.
    ini.entries_.push_back({section, std::move(key), std::move(value)});
  }
  return ini;
}

bool IniFile::SectionExists(const std::string& section) const {
  return std::find(sections_.begin(), sections_.end(), Lower(section)) != sections_.end();
}

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
  const std::string s = Lower(section), k = Lower(key);
  // Searched backwards so that the last of repeated keys wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->section == s && it->key == k) return it->value;
  return std::nullopt;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(section, key).has_value();
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  auto v = Find(section, key);
  return v ? *v : def;
}

std::string IniPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace balemo::util
