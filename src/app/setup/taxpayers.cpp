#include "app/setup/taxpayers.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/util/utf8.h"

namespace balemo::app {
namespace {

// The widths of the register's columns.
constexpr size_t kNumberWidth = 20;
constexpr size_t kNameWidth = 200;
constexpr size_t kStatusWidth = 20;
// The status is the tenth field: number, name, trade name, activity, four
// fields the register leaves blank, the date of registration, the status.
constexpr size_t kStatusField = 9;
// Rows handed to the engine at a time: the server takes each block as one
// statement of one array per column.
constexpr size_t kRowsPerBlock = 20000;

// Whether the bytes have the shape of UTF-8 (a lead byte and its
// continuation bytes): a Latin-1 name with an accent almost never has.
// `strict` also refuses what no UTF-8 encoder writes: overlong forms,
// surrogates and code points past U+10FFFF.
bool Utf8Shaped(std::string_view s, bool strict) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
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
    if (strict && c == 0xE0) low = 0xA0;
    if (strict && c == 0xED) high = 0x9F;
    if (strict && c == 0xF0) low = 0x90;
    if (strict && c == 0xF4) high = 0x8F;
    if (i + more >= s.size() && more > 0) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (more > 0 &&
        (static_cast<unsigned char>(s[i + 1]) < low || static_cast<unsigned char>(s[i + 1]) > high))
      return false;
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
  std::string number, name, tradeName, status;
};

// The taxpayer of one line, or why the line cannot be taken.
std::string ReadLine(const std::string& raw, Taxpayer& t) {
  for (char ch : raw)
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
      return "tiene un carácter de control (código " + std::to_string(static_cast<int>(ch)) + ")";
  if (!Utf8Shaped(raw, true) && Utf8Shaped(raw, false)) return "tiene una secuencia UTF-8 no válida";
  const std::string line = Utf8Shaped(raw, true) ? raw : Latin1ToUtf8(raw);
  const auto fields = Fields(line);
  if (fields.size() < 2) return "no tiene el número y el nombre separados por \"|\"";
  for (char ch : fields[0])
    if (ch != '-' && ch != ' ' && ch != '\t') t.number.push_back(ch);
  t.name = Trim(fields[1]);
  if (fields.size() > 2) t.tradeName = Trim(fields[2]);
  if (fields.size() > kStatusField) t.status = Trim(fields[kStatusField]);
  if (t.number.empty()) return "no tiene número de contribuyente";
  for (char ch : t.number)
    if (ch < '0' || ch > '9')
      return "el número \"" + std::string(fields[0]) + "\" no es un RNC ni una cédula";
  if (t.number.size() > kNumberWidth)
    return "el número tiene más de " + std::to_string(kNumberWidth) + " dígitos";
  if (util::Utf8Length(t.name) > kNameWidth || util::Utf8Length(t.tradeName) > kNameWidth)
    return "el nombre tiene más de " + std::to_string(kNameWidth) + " caracteres";
  if (util::Utf8Length(t.status) > kStatusWidth)
    return "el estado tiene más de " + std::to_string(kStatusWidth) + " caracteres";
  return "";
}

}  // namespace

TaxpayerFileRefused::TaxpayerFileRefused(int64_t line, const std::string& why)
    : std::runtime_error("línea " + std::to_string(line) + ": " + why), line_(line) {}

TaxpayerFileRefused::TaxpayerFileRefused(const std::string& why) : std::runtime_error(why), line_(0) {}

TaxpayerLoad LoadTaxpayers(db::Connection& c, std::istream& file, bool replace) {
  // Read and check the whole file first: the register is replaced only by a
  // file that could be read to its end.
  TaxpayerLoad out;
  std::vector<Taxpayer> rows;
  std::unordered_map<std::string, size_t> byNumber;
  std::string raw;
  int64_t lineNo = 0, lines = 0;
  while (std::getline(file, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (Trim(raw).empty()) continue;
    ++lines;
    Taxpayer t;
    if (std::string why = ReadLine(raw, t); !why.empty()) {
      out.skipped.push_back({lineNo, std::move(why)});
      continue;
    }
    const auto [at, fresh] = byNumber.emplace(t.number, rows.size());
    if (fresh)
      rows.push_back(std::move(t));
    else
      rows[at->second] = std::move(t);
  }
  if (file.bad()) throw TaxpayerFileRefused(lineNo + 1, "no se pudo leer");
  const auto skipped = static_cast<int64_t>(out.skipped.size());
  if (skipped > kSkippedLines || skipped * 100 > lines * kSkippedPercent)
    throw TaxpayerFileRefused(out.skipped.front().line,
                              out.skipped.front().why + "; " + std::to_string(skipped) + " de " +
                                  std::to_string(lines) + " líneas no se pueden leer, y se pasan por alto " +
                                  "a lo sumo el " + std::to_string(kSkippedPercent) +
                                  " % de las líneas y no más de " + std::to_string(kSkippedLines));
  if (rows.empty()) throw TaxpayerFileRefused("el archivo no trae ningún contribuyente");

  db::Transaction tx(c);
  db::Query count(&c);
  count.SQL.Add("select count(*) from identificacion");
  count.Open();
  const int64_t before = count.Fields(0).AsInteger();
  count.Close();
  // A cut or wrong file must not empty the register of a million taxpayers.
  if (!replace && static_cast<int64_t>(rows.size()) * 2 < before)
    throw TaxpayerFileRefused("el archivo trae " + std::to_string(rows.size()) +
                              " contribuyentes y el registro tiene " + std::to_string(before) +
                              "; con menos de la mitad no se reemplaza sin --replace");
  // Registers made before the status was kept gain its column here.
  if (!db::ColumnExists(c, "identificacion", "estado"))
    c.ExecScript("alter table identificacion add column estado varchar(20)");
  c.ExecScript("delete from identificacion");
  db::Statements st(c);
  std::vector<std::vector<db::Value>> block;
  block.reserve(std::min(rows.size(), kRowsPerBlock));
  const auto text = [](const std::string& s) { return s.empty() ? db::Value() : db::Value(s); };
  for (size_t i = 0; i < rows.size(); ++i) {
    block.push_back(
        {db::Value(rows[i].number), text(rows[i].name), text(rows[i].tradeName), text(rows[i].status)});
    if (block.size() == kRowsPerBlock || i + 1 == rows.size()) {
      st.InsertRows("identificacion", {"identificacion", "descripcion", "nombre_comercial", "estado"}, block);
      block.clear();
    }
  }
  tx.Commit();
  out.taxpayers = static_cast<int64_t>(rows.size());
  return out;
}

std::optional<int> PortNumber(std::string_view text) {
  int port = 0;
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    port = port * 10 + (ch - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

void ConnectTaxpayerRegister(db::Connection& c) {
  try {
    c.Connect();
  } catch (const db::DbError&) {
    throw std::runtime_error("no se pudo abrir el registro de contribuyentes en " + c.Location() +
                             "; revise el servidor, el puerto, la base de datos, el usuario y la contraseña");
  }
}

}  // namespace balemo::app
