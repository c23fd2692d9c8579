// Query strings and multipart upload bodies as browsers (and hostile
// clients) send them.
#include "platform/web/form_data.h"

#include <gtest/gtest.h>

namespace {

using namespace balemo::web;

// A plus sign becomes a blank only when the flag asks for it. After a broken escape the percent
// sign is copied and decoding goes on with the next character: "%%41" gives "%A", because the
// second percent sign starts a valid escape.
TEST(UrlDecode, DecodesEscapesAndLeavesBrokenOnesAlone) {
  // The expected text is a std::string because one case contains a NUL, where a C string would
  // end.
  struct Case {
    const char* text;
    bool plus;
    std::string decoded;
  };
  for (const Case& c : {
           Case{"upadjunto", true, "upadjunto"},
           Case{"a%20b+c", true, "a b c"},
           Case{"a%20b+c", false, "a b+c"},
           Case{"%C3%B1and%c3%BA", true,
                "\xc3\xb1"
                "and\xc3\xba"},
           Case{"%00x", false, std::string("\0x", 2)},
           Case{"100%", true, "100%"},
           Case{"%4", true, "%4"},
           Case{"%zz%41", true, "%zzA"},
           Case{"%%41", true, "%A"},
       }) {
    EXPECT_EQ(UrlDecode(c.text, c.plus), c.decoded) << c.text;
  }
}

TEST(ParseQuery, NamesAndValuesDecoded) {
  // Covers an encoded dot, an empty value, a name without an equals sign, an empty piece between
  // two ampersands and a plus in a name.
  const auto q = ParseQuery("f=12&c=panel%2Eupadjunto&vacio=&solo&&f=99&n+a=x+y");
  EXPECT_EQ(q.at("f"), "12");  // the first of a repeated name
  EXPECT_EQ(q.at("c"), "panel.upadjunto");
  EXPECT_EQ(q.at("vacio"), "");
  EXPECT_EQ(q.at("solo"), "");
  EXPECT_EQ(q.at("n a"), "x y");
  // Five names remain: the second f and the empty piece add no entry.
  EXPECT_EQ(q.size(), 5u);
  EXPECT_TRUE(ParseQuery("").empty());
}

// An empty result means that there is no usable boundary. The media type and the parameter name
// match in any case, and quotes allow blanks and equals signs inside. A missing closing quote, a
// control character or a blank at the end makes the whole value unusable instead of being trimmed
// away.
TEST(MultipartBoundary, FromTheContentType) {
  struct Case {
    const char* contentType;
    const char* boundary;
  };
  for (const Case& c : {
           Case{"multipart/form-data; boundary=----WebKitFormBoundaryx7Qz", "----WebKitFormBoundaryx7Qz"},
           Case{"Multipart/Form-Data;BOUNDARY=abc", "abc"},
           Case{"multipart/form-data; charset=utf-8; boundary=\"a b=c\"", "a b=c"},
           Case{"multipart/form-data; boundary=\"a;b\"", ""},
           Case{"multipart/form-data; boundary=abc; charset=utf-8", "abc"},
           Case{"multipart/form-data", ""},
           Case{"multipart/form-data; boundary=", ""},
           Case{"multipart/form-data; boundary=\"abc", ""},
           Case{"multipart/mixed; boundary=abc", ""},
           Case{"application/json; boundary=abc", ""},
           Case{"multipart/form-data; boundary=a\rb", ""},
           Case{"multipart/form-data; boundary=\"ends in space \"", ""},
       }) {
    EXPECT_EQ(MultipartBoundary(c.contentType), c.boundary) << c.contentType;
  }
  // Seventy characters is the longest boundary accepted. One more is refused, not cut short, since
  // a shortened boundary would no longer match the body.
  EXPECT_EQ(MultipartBoundary("multipart/form-data; boundary=" + std::string(70, 'b')), std::string(70, 'b'));
  EXPECT_EQ(MultipartBoundary("multipart/form-data; boundary=" + std::string(71, 'b')), "");
}

// A field that the part doesn't send is expected as an empty string, so a plain form field has no
// filename or content type.
struct Expected {
  std::string name, filename, contentType, content;
};

// The flag defaults to true, so good cases can leave it out. A good case may still expect no
// parts, as the body holding just the closing boundary does.
struct BodyCase {
  const char* what;
  std::string body;
  std::vector<Expected> parts;  // empty with ok=false
  bool ok = true;
};

// Builds the bodies for the boundary XyZ, which the test passes to the parser. The line break
// before a boundary belongs to the boundary and not to the content: "b", two line breaks and the
// boundary give a content that ends in one line break. Content with NULs is built with an explicit
// length, because a plain literal would stop at the first one.
std::vector<BodyCase> BodyCases() {
  // Ends with the blank line that closes the headers, so whatever a case appends is the start of
  // the content.
  const std::string file =
      "Content-Disposition: form-data; name=\"file\"; filename=\"notas.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\n";
  std::vector<BodyCase> cases = {
      {"one file",
       "--XyZ\r\n" + file + "hola mundo\r\n--XyZ--\r\n",
       {{"file", "notas.txt", "text/plain", "hola mundo"}}},
      {"a field and a file; content with line breaks and a near-boundary",
       "--XyZ\r\nContent-Disposition: form-data; name=\"nota\"\r\n\r\nuno\r\n--XyZ\r\n" + file +
           "a\r\n--XyY\r\n--Xy\r\nb\r\n\r\n--XyZ--",
       {{"nota", "", "", "uno"}, {"file", "notas.txt", "text/plain", "a\r\n--XyY\r\n--Xy\r\nb\r\n"}}},
      {"binary content with NULs",
       "--XyZ\r\n" + file + std::string("\0\xff\0", 3) + "\r\n--XyZ--\r\n",
       {{"file", "notas.txt", "text/plain", std::string("\0\xff\0", 3)}}},
      {"empty content, a preamble and an epilogue",
       "preambulo\r\n--XyZ\r\n" + file + "\r\n--XyZ--\r\nepilogo",
       {{"file", "notas.txt", "text/plain", ""}}},
      {"header names in any case, a folder in the file name, a semicolon in it",
       "--XyZ\r\ncontent-disposition: FORM-DATA; filename=\"C:\\docs\\a;b.pdf\"; "
       "name=file\r\n\r\n%PDF\r\n--XyZ--",
       {{"file", "C:\\docs\\a;b.pdf", "", "%PDF"}}},
      {"a quote in the file name, as browsers send it",
       "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Factura %22a\xc3\xb1o%22 "
       "\xc3\xb1; 1.pdf\"\r\n\r\nx\r\n--XyZ--",
       {{"file", "Factura \"a\xc3\xb1o\" \xc3\xb1; 1.pdf", "", "x"}}},
      {"no parts at all", "--XyZ--\r\n", {}},
      {"missing the closing boundary", "--XyZ\r\n" + file + "hola mundo", {}, false},
      {"cut inside the closing boundary", "--XyZ\r\n" + file + "hola\r\n--Xy", {}, false},
      {"no boundary anywhere", "hola mundo", {}, false},
      {"another boundary", "--Otro\r\n" + file + "hola\r\n--Otro--", {}, false},
      {"a part without a name",
       "--XyZ\r\nContent-Disposition: form-data; filename=\"a.txt\"\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"a part without Content-Disposition",
       "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"not form-data",
       "--XyZ\r\nContent-Disposition: attachment; name=\"file\"\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"an open quote",
       "--XyZ\r\nContent-Disposition: form-data; name=\"file\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"a header line without a colon",
       "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\nbasura\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"headers that never end",
       "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\nX: " + std::string(9000, 'h') +
           "\r\n\r\nx\r\n--XyZ--",
       {},
       false},
      {"garbage after the boundary", "--XyZbasura\r\n" + file + "x\r\n--XyZ--", {}, false},
  };
  std::string many;
  // The loop includes the limit itself, so it makes kMaxFormParts + 1 parts, one more than
  // allowed. The body is well formed otherwise, which leaves the count as the reason for the
  // refusal.
  for (size_t i = 0; i <= kMaxFormParts; ++i)
    many += "--XyZ\r\nContent-Disposition: form-data; name=\"p" + std::to_string(i) + "\"\r\n\r\nx\r\n";
  cases.push_back({"too many parts", many + "--XyZ--", {}, false});
  return cases;
}

TEST(ParseMultipart, GoodAndMalformedBodies) {
  for (const BodyCase& c : BodyCases()) {
    // Both outputs are new for each case, so parts or an error from an earlier body can't hide a
    // wrong result.
    std::vector<FormPart> parts;
    std::string error;
    const bool ok = ParseMultipart(c.body, "XyZ", parts, error);
    ASSERT_EQ(ok, c.ok) << c.what << ": " << error;
    // A refused body must come with a reason. What the parser left in parts isn't checked, so
    // callers can't rely on it after a failure.
    if (!ok) {
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].name, c.parts[i].name) << c.what;
      EXPECT_EQ(parts[i].filename, c.parts[i].filename) << c.what;
      EXPECT_EQ(parts[i].contentType, c.parts[i].contentType) << c.what;
      // Comparing as std::string uses the length, so NULs inside the content are compared too.
      EXPECT_EQ(std::string(parts[i].content), c.parts[i].content) << c.what;
    }
  }
}

// With an empty boundary this body would be well formed: "--" would open the part and "----" would
// close it. The refusal therefore has to come from the empty boundary itself, since otherwise any
// line starting with two hyphens could split the content.
TEST(ParseMultipart, NeedsABoundary) {
  std::vector<FormPart> parts;
  std::string error;
  EXPECT_FALSE(
      ParseMultipart("--\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n----", "", parts, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
