#pragma once
// What a browser sends besides JSON: the query string of a URL and the
// multipart body of a file upload. Sizes are bounded and anything malformed
// is refused whole, never half read.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace balemo::web {

// %XX sequences decoded; with `plusIsSpace` (query strings) a '+' is a space.
// A '%' not followed by two hex digits stays as it is.
std::string UrlDecode(std::string_view text, bool plusIsSpace);

// "a=1&b=x%20y" as name → value, decoded; a name given twice keeps its first value.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// One part of a multipart/form-data body; the views point into the body.
struct FormPart {
  std::string name;
  std::string filename;  // as the browser sent it (it may carry a folder); empty for a plain field
  std::string contentType;
  std::string_view content;
};

constexpr size_t kMaxFormParts = 64;
constexpr size_t kMaxPartHeaderBytes = 8192;

// The boundary named by a Content-Type of multipart/form-data; empty when the
// type is another or the boundary is missing or not a valid one.
std::string MultipartBoundary(std::string_view contentType);

// Splits `body` into its parts. False, with a message in Spanish, on any
// malformed body: no opening or closing boundary, a part without the
// form-data Content-Disposition or a name, headers too long, too many parts.
bool ParseMultipart(std::string_view body, const std::string& boundary, std::vector<FormPart>& parts,
                    std::string& error);

}  // namespace balemo::web
