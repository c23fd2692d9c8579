#pragma once
// A printed report's text as users read it, through poppler's pdftotext with
// the layout kept: one string per page, and each page's lines with their
// runs of blanks collapsed to one, so a test can look for a whole printed
// line ("DEVOLUCIONES 100.00 3.00").
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace balemo::testkit {

inline std::vector<std::string> PdfPages(const std::string& path) {
  std::string text;
  if (FILE* p = popen(("pdftotext -enc UTF-8 -layout '" + path + "' -").c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
    pclose(p);
  }
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

inline std::vector<std::string> PdfLines(const std::string& page) {
  std::vector<std::string> out;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    std::string collapsed;
    for (char c : line) {
      if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
      collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    if (!collapsed.empty()) out.push_back(collapsed);
  }
  return out;
}

// The file behind a preview URL the print service handed over: its last
// part in the session's cache folder; empty when nothing was printed.
inline std::string PreviewFile(const std::string& cachePath, const std::string& url) {
  return url.empty() ? std::string() : cachePath + url.substr(url.rfind('/') + 1);
}

// Every printed line of a PDF, page after page; none for an empty path.
inline std::vector<std::string> PdfAllLines(const std::string& path) {
  std::vector<std::string> out;
  if (path.empty()) return out;
  for (const auto& page : PdfPages(path))
    for (auto& l : PdfLines(page)) out.push_back(std::move(l));
  return out;
}

}  // namespace balemo::testkit
