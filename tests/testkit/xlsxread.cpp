/*
 * Pulls the XML parts of an XLSX file out of the zip with the unzip command and picks cells and
 * styles out of them with regular expressions, not an XML parser. Read goes through the styles and
 * the shared strings before the sheet, since a cell holds only indexes into those two. Row then
 * turns one stored row into plain strings.
 */
#include "testkit/xlsxread.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <regex>
#include <utility>

namespace balemo::testkit {

namespace {

// A member that isn't in the archive gives an empty string, because unzip then prints nothing to
// stdout and its error text is discarded.
std::string Unzip(const std::string& path, const std::string& member) {
  std::string out;
  FILE* p = popen(("unzip -p '" + path + "' '" + member + "' 2>/dev/null").c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

std::string Unescape(std::string s) {
  // The ampersand entity comes last so that the character it yields can't start one of the others:
  // &amp;lt; ends as &lt; and not as a bare bracket.
  const std::pair<const char*, const char*> ents[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : ents)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  return s;
}

}  // namespace

std::vector<std::string> Sheet::Row(int r) const {
  std::vector<std::string> out;
  auto it = rows.find(r);
  if (it == rows.end()) return out;
  std::vector<std::pair<std::string, Cell>> cells(it->second.begin(), it->second.end());
  // Shorter names sort first so that Z comes before AA; the map's own text order would put AA
  // before B. Columns without a cell leave no gap, so a position in the result isn't a column
  // number.
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
    return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
  });
  for (const auto& [col, c] : cells) {
    if (c.isNumber) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.10g", c.number);
      out.push_back(std::string(buf) + "|" + c.format);
    } else {
      out.push_back(c.text);
    }
  }
  return out;
}

Sheet Read(const std::string& path) {
  Sheet sheet;
  const std::string styles = Unzip(path, "xl/styles.xml");
  std::map<int, std::string> codes = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
  static const std::regex numFmt(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re");
  for (std::sregex_iterator i(styles.begin(), styles.end(), numFmt), e; i != e; ++i)
    codes[std::stoi((*i)[1])] = Unescape((*i)[2]);
  std::vector<std::string> xfFormats;
  const size_t xfs = styles.find("<cellXfs");
  static const std::regex xf(R"re(<xf numFmtId="(\d+)")re");
  // Keeps the search inside cellXfs, whose entries a cell's s attribute counts. Without that
  // element xfs is npos and substr throws std::out_of_range, which is also how an unreadable file
  // ends.
  const std::string cellXfs = styles.substr(xfs, styles.find("</cellXfs>") - xfs);
  for (std::sregex_iterator i(cellXfs.begin(), cellXfs.end(), xf), e; i != e; ++i)
    xfFormats.push_back(codes[std::stoi((*i)[1])]);

  // Bold fonts, and the bold of each cell style.
  std::vector<bool> boldFonts, xfBold;
  const size_t fonts = styles.find("<fonts");
  if (fonts != std::string::npos) {
    const std::string list = styles.substr(fonts, styles.find("</fonts>") - fonts);
    static const std::regex font(R"re(<font>(.*?)</font>)re");
    for (std::sregex_iterator i(list.begin(), list.end(), font), e; i != e; ++i)
      boldFonts.push_back((*i)[1].str().find("<b/>") != std::string::npos);
  }
  // Must match the same xf elements as the pattern above, or xfBold and xfFormats would no longer
  // share an index; it needs fontId right after numFmtId.
  static const std::regex xfFont(R"re(<xf numFmtId="\d+" fontId="(\d+)")re");
  for (std::sregex_iterator i(cellXfs.begin(), cellXfs.end(), xfFont), e; i != e; ++i) {
    const size_t f = std::stoul((*i)[1]);
    xfBold.push_back(f < boldFonts.size() && boldFonts[f]);
  }

  const std::string shared = Unzip(path, "xl/sharedStrings.xml");
  sheet.sharedStrings = !shared.empty();
  std::vector<std::string> strings;
  static const std::regex si(R"re(<si><t[^>]*>([^<]*)</t></si>)re");
  for (std::sregex_iterator i(shared.begin(), shared.end(), si), e; i != e; ++i)
    strings.push_back(Unescape((*i)[1]));

  const std::string xml = Unzip(path, "xl/worksheets/sheet1.xml");
  // One col element can cover a range: min 2 and max 4 set the width of columns 2, 3 and 4.
  static const std::regex col(R"re(<col min="(\d+)" max="(\d+)" width="([0-9.]+)")re");
  for (std::sregex_iterator i(xml.begin(), xml.end(), col), e; i != e; ++i)
    for (int c = std::stoi((*i)[1]); c <= std::stoi((*i)[2]); ++c) sheet.widths[c] = std::stod((*i)[3]);
  static const std::regex rowHeight(R"re(<row r="(\d+)"[^>]*? ht="([0-9.]+)")re");
  for (std::sregex_iterator i(xml.begin(), xml.end(), rowHeight), e; i != e; ++i)
    sheet.heights[std::stoi((*i)[1])] = std::stod((*i)[2]);
  // Groups 1 and 2 are column and row, 4 the style index, 6 the type and 7 the content. An empty
  // cell written as a self-closing tag doesn't match, so it gets no entry in rows.
  static const std::regex cell(R"re(<c r="([A-Z]+)(\d+)"( s="(\d+)")?( t="(\w+)")?>([\s\S]*?)</c>)re");
  static const std::regex inl(R"re(<t[^>]*>([^<]*)</t>)re"), val(R"re(<v>([^<]*)</v>)re");
  for (std::sregex_iterator i(xml.begin(), xml.end(), cell), e; i != e; ++i) {
    const auto& m = *i;
    Cell c;
    const std::string type = m[6], body = m[7];
    std::smatch sm;
    if (type == "inlineStr" && std::regex_search(body, sm, inl)) {
      c.text = Unescape(sm[1]);
    } else if (type == "s" && std::regex_search(body, sm, val)) {
      c.text = strings.at(std::stoul(sm[1]));
    } else if (std::regex_search(body, sm, val)) {
      c.isNumber = true;
      c.number = std::stod(sm[1]);
      c.format = m[4].matched ? xfFormats.at(std::stoul(m[4])) : "General";
    }
    if (m[4].matched && std::stoul(m[4]) < xfBold.size()) c.bold = xfBold[std::stoul(m[4])];
    sheet.rows[std::stoi(m[2])][m[1]] = c;
  }
  return sheet;
}

}  // namespace balemo::testkit
