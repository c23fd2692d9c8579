/*
 * Decodes URL text and query strings, and splits a multipart upload into its parts. For an upload,
 * MultipartBoundary first takes the boundary out of the Content-Type, and ParseMultipart then
 * walks the body from one delimiter to the next. Both read header values through ParseHeaderValue,
 * so quoting and letter case are treated alike in the request's header and in those of each part.
 * No state is kept between calls.
 */
#include "platform/web/form_data.h"

#include <algorithm>
#include <cctype>

namespace balemo::web {

namespace {

// -1 marks a character that is no hex digit; UrlDecode tests for it before combining two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// "type; a=1; b="x; y"" → the type (lower case) and its parameters (names in
// lower case, quotes taken off). False when a quote is left open.
bool ParseHeaderValue(std::string_view value, std::string& type, std::map<std::string, std::string>& params) {
  // Without a semicolon, substr takes the whole value as the type and the loop below has nothing
  // to read.
  size_t semi = value.find(';');
  type = Lower(Trim(value.substr(0, semi)));
  size_t pos = semi == std::string_view::npos ? value.size() : semi + 1;
  while (pos < value.size()) {
    size_t eq = value.find('=', pos), end = value.find(';', pos);
    if (eq == std::string_view::npos || (end != std::string_view::npos && end < eq)) {
      // A parameter without a value ("; x;"): nothing to keep.
      pos = end == std::string_view::npos ? value.size() : end + 1;
      continue;
    }
    const std::string name = Lower(Trim(value.substr(pos, eq - pos)));
    size_t v = eq + 1;
    while (v < value.size() && (value[v] == ' ' || value[v] == '\t')) ++v;
    std::string text;
    if (v < value.size() && value[v] == '"') {
      const size_t close = value.find('"', v + 1);
      if (close == std::string_view::npos) return false;
      text = value.substr(v + 1, close - v - 1);
      // The semicolon found earlier may lie inside the quotes, as in b="x; y", so the search
      // starts again after the closing quote.
      end = value.find(';', close + 1);
    } else {
      end = value.find(';', v);
      text = Trim(value.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
    }
    // emplace leaves an existing entry alone, so a parameter given twice keeps its first value.
    if (!name.empty()) params.emplace(name, std::move(text));
    pos = end == std::string_view::npos ? value.size() : end + 1;
  }
  return true;
}

// The characters a multipart boundary may hold. The space is among them, but MultipartBoundary
// refuses one at the end.
bool BoundaryChar(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("'()+_,-./:=? ").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string UrlDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Two characters must follow the '%', so one at the very end of the text is copied as it is.
    // "%41" gives 4 * 16 + 1 = 65, "A".
    if (c == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    // Decoded bytes never reach this line, so an escaped plus stays a plus: "a%2Bb+c" becomes "a+b
    // c" in a query.
    out += (plusIsSpace && c == '+') ? ' ' : c;
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Names and values are decoded only after the split, so "a=1%262" gives "1&2" and not a second
    // pair. Only the first '=' divides: "a=b=c" gives "b=c".
    std::string name = UrlDecode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? std::string() : UrlDecode(pair.substr(eq + 1), true);
    out.emplace(std::move(name), std::move(value));
  }
  return out;
}

std::string MultipartBoundary(std::string_view contentType) {
  std::string type;
  std::map<std::string, std::string> params;
  // An empty result stands for every refusal, and ParseMultipart in turn reports an empty boundary
  // as an error.
  if (!ParseHeaderValue(contentType, type, params) || type != "multipart/form-data") return {};
  auto it = params.find("boundary");
  if (it == params.end()) return {};
  const std::string& b = it->second;
  if (b.empty() || b.size() > 70 || b.back() == ' ') return {};
  if (!std::all_of(b.begin(), b.end(), [](unsigned char c) { return BoundaryChar(c); })) return {};
  return b;
}

namespace {

// Browsers send a quote, a carriage return and a line feed in a part's name
// or file name as %22, %0D and %0A, and every other character as it is.
std::string BrowserUnescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only these three codes are undone: "100%25.txt" keeps its "%25", where UrlDecode would turn
    // it into "%".
    if (s[i] == '%' && i + 2 < s.size()) {
      const std::string code = s.substr(i + 1, 2);
      const char c = code == "22"                     ? '"'
                     : (code == "0D" || code == "0d") ? '\r'
                     : (code == "0A" || code == "0a") ? '\n'
                                                      : 0;
      if (c) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

bool ParseMultipart(std::string_view body, const std::string& boundary, std::vector<FormPart>& parts,
                    std::string& error) {
  parts.clear();
  if (boundary.empty()) {
    error = "envío de archivo sin separador de partes";
    return false;
  }
  const std::string delimiter = "--" + boundary;
  // The line break before a delimiter belongs to the delimiter, not to the content of the part it
  // ends.
  const std::string between = "\r\n" + delimiter;
  size_t pos;
  if (body.substr(0, delimiter.size()) == delimiter) {
    pos = 0;
  } else {
    // Whatever comes before the first boundary is a preamble to skip.
    pos = body.find(between);
    if (pos == std::string_view::npos) {
      error = "envío de archivo sin separador de partes";
      return false;
    }
    // Steps over the line break, so that pos is at the first dash of a delimiter, as the loop
    // below expects on every turn.
    pos += 2;
  }
  for (;;) {
    pos += delimiter.size();
    if (body.substr(pos, 2) == "--") return true;  // the closing boundary; an epilogue is ignored
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    // Anything else after the boundary refuses the body, including a longer word that merely
    // begins with the boundary's text.
    if (body.substr(pos, 2) != "\r\n") {
      error = "envío de archivo mal formado: separador de partes no válido";
      return false;
    }
    pos += 2;
    // Tested once another part has been opened, so exactly kMaxFormParts parts followed by the
    // closing boundary are still accepted.
    if (parts.size() == kMaxFormParts) {
      error = "envío de archivo con demasiadas partes";
      return false;
    }
    size_t headersEnd, contentStart;
    // A blank line at once means a part without headers. It has to be seen here, because the
    // search below would look for a later blank line; the part is then refused for having no name.
    if (body.substr(pos, 2) == "\r\n") {
      headersEnd = pos;
      contentStart = pos + 2;
    } else {
      // The view is cut before searching, so a part without a blank line costs a bounded scan and
      // not one of the whole upload. The 4 leaves room for the blank line after headers of the
      // greatest length.
      headersEnd = body.substr(0, pos + kMaxPartHeaderBytes + 4).find("\r\n\r\n", pos);
      if (headersEnd == std::string_view::npos || headersEnd - pos > kMaxPartHeaderBytes) {
        error = "envío de archivo mal formado: encabezados de parte incompletos o demasiado largos";
        return false;
      }
      contentStart = headersEnd + 4;
    }
    // Starting at contentStart lets an empty part match at once, its content being zero bytes
    // long.
    const size_t next = body.find(between, contentStart);
    if (next == std::string_view::npos) {
      error = "envío de archivo incompleto: falta el separador final";
      return false;
    }
    FormPart part;
    bool disposition = false;
    std::string_view headers = body.substr(pos, headersEnd - pos);
    while (!headers.empty()) {
      const size_t eol = headers.find("\r\n");
      const std::string_view line = headers.substr(0, eol);
      headers = eol == std::string_view::npos ? std::string_view() : headers.substr(eol + 2);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos || colon == 0) {
        error = "envío de archivo mal formado: encabezado de parte no válido";
        return false;
      }
      const std::string name = Lower(Trim(line.substr(0, colon)));
      const std::string_view value = Trim(line.substr(colon + 1));
      if (name == "content-disposition") {
        std::string type;
        std::map<std::string, std::string> params;
        // Leaving the loop with disposition still false leads to the refusal below.
        if (!ParseHeaderValue(value, type, params) || type != "form-data") break;
        disposition = true;
        // A missing parameter reads as empty: the name is then refused below, while an empty file
        // name is accepted as a plain field.
        part.name = BrowserUnescape(params["name"]);
        part.filename = BrowserUnescape(params["filename"]);
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    if (!disposition || part.name.empty()) {
      error = "envío de archivo mal formado: parte sin nombre";
      return false;
    }
    // A view, not a copy: the body must outlive the parts.
    part.content = body.substr(contentStart, next - contentStart);
    parts.push_back(std::move(part));
    // Skips the line break only; the top of the loop steps over the delimiter itself.
    pos = next + 2;
  }
}

}  // namespace balemo::web
