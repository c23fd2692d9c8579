#pragma once
// INI files as the configuration of an installation is written by hand:
// sections in brackets, "key=value" lines, ';' or '#' comments. Section and
// key names compare without regard to case; values are trimmed and may be
// wrapped in double quotes. A UTF-8 byte order mark is skipped.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace balemo::util {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file; a missing or unreadable file gives an empty configuration.
  static IniFile Load(const std::string& path);
  static IniFile Parse(const std::string& text);

  bool Loaded() const { return loaded_; }
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The value, or def when the key is missing. The last of repeated keys wins.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def = "") const;
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;

 private:
  struct Entry {
    std::string section, key, value;  // section and key lower-cased
  };
  std::vector<Entry> entries_;
  std::vector<std::string> sections_;
  bool loaded_ = false;
};

// A path written in the configuration with '\' separators, as this system
// reads it.
std::string IniPath(std::string path);

}  // namespace balemo::util
