#include "app/setup/taxpayers.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/util/utf8.h"

namespace balemo::app {
namespace {

// The widths of the register's columns.
constexpr size_t kNumberWidth = 20;
constexpr size_t kNameWidth = 200;
// Rows handed to the engine at a time: the server takes each block as one
// statement of one array per column.
constexpr size_t kRowsPerBlock = 20000;

// Whether the bytes are well-formed UTF-8 (no overlong two-byte forms): a
// Latin-1 name with an accent almost never is.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    if (c < 0x80)
      more = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      more = 1;
    else if ((c >> 4) == 0xE)
      more = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      more = 3;
    else
      return false;
    if (i + more >= s.size() && more > 0) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    out.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

struct Taxpayer {
  std::string number, name, tradeName;
};

}  // namespace

TaxpayerFileRefused::TaxpayerFileRefused(int64_t line, const std::string& why)
    : std::runtime_error("línea " + std::to_string(line) + ": " + why), line_(line) {}

int64_t LoadTaxpayers(db::Connection& c, std::istream& file) {
  // Read and check the whole file first: the register is replaced only by a
  // file that could be read to its end.
  std::vector<Taxpayer> rows;
  std::unordered_map<std::string, size_t> byNumber;
  std::string raw;
  int64_t lineNo = 0;
  while (std::getline(file, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (Trim(raw).empty()) continue;
    const std::string line = ValidUtf8(raw) ? raw : Latin1ToUtf8(raw);
    const auto fields = Fields(line);
    if (fields.size() < 2)
      throw TaxpayerFileRefused(lineNo, "no tiene el número y el nombre separados por \"|\"");
    Taxpayer t;
    for (char ch : fields[0])
      if (ch != '-' && ch != ' ' && ch != '\t') t.number.push_back(ch);
    t.name = Trim(fields[1]);
    if (fields.size() > 2) t.tradeName = Trim(fields[2]);
    if (t.number.empty()) throw TaxpayerFileRefused(lineNo, "no tiene número de contribuyente");
    for (char ch : t.number)
      if (ch < '0' || ch > '9')
        throw TaxpayerFileRefused(lineNo,
                                  "el número \"" + std::string(fields[0]) + "\" no es un RNC ni una cédula");
    if (t.number.size() > kNumberWidth)
      throw TaxpayerFileRefused(lineNo,
                                "el número tiene más de " + std::to_string(kNumberWidth) + " dígitos");
    if (util::Utf8Length(t.name) > kNameWidth || util::Utf8Length(t.tradeName) > kNameWidth)
      throw TaxpayerFileRefused(lineNo,
                                "el nombre tiene más de " + std::to_string(kNameWidth) + " caracteres");
    const auto [at, fresh] = byNumber.emplace(t.number, rows.size());
    if (fresh)
      rows.push_back(std::move(t));
    else
      rows[at->second] = std::move(t);
  }
  if (file.bad()) throw TaxpayerFileRefused(lineNo + 1, "no se pudo leer");

  db::Transaction tx(c);
  c.ExecScript("delete from identificacion");
  db::Statements st(c);
  std::vector<std::vector<db::Value>> block;
  block.reserve(std::min(rows.size(), kRowsPerBlock));
  const auto text = [](const std::string& s) { return s.empty() ? db::Value() : db::Value(s); };
  for (size_t i = 0; i < rows.size(); ++i) {
    block.push_back({db::Value(rows[i].number), text(rows[i].name), text(rows[i].tradeName)});
    if (block.size() == kRowsPerBlock || i + 1 == rows.size()) {
      st.InsertRows("identificacion", {"identificacion", "descripcion", "nombre_comercial"}, block);
      block.clear();
    }
  }
  tx.Commit();
  return static_cast<int64_t>(rows.size());
}

}  // namespace balemo::app
