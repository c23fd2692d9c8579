#include "receivables/cash/cashattachments.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

// The content travels as hex on PostgreSQL (bytea takes no raw bytes as
// text); SQLite stores the bytes as they come.
bool OnPostgres(const db::Connection& c) { return c.provider() == db::Provider::PostgreSQL; }

std::string ToHex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error("contenido de archivo no valido");
}

std::string FromHex(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
  return out;
}

// The extension of a stored name when it is letters and digits only; "bin"
// otherwise.
std::string CacheExtension(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return "bin";
  const std::string ext = name.substr(dot + 1);
  const bool plain = !ext.empty() && ext.size() <= 5 &&
                     std::all_of(ext.begin(), ext.end(), [](unsigned char ch) { return std::isalnum(ch); });
  if (!plain) return "bin";
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  return lower;
}

}  // namespace

bool IsPicture(const std::string& name) {
  std::string n = util::Trim(name);
  if (n.size() < 3) return false;
  n = n.substr(n.size() - 3);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return n == "jpg" || n == "peg" || n == "png" || n == "bmp";
}

std::string UploadedName(const std::string& fileName) {
  const auto slash = fileName.find_last_of('\\');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void OpenAttachments(db::Query& q, const core::DocKey& doc) {
  q.Close();
  q.SQL.SetText(R"sql(
    select id_documento, nombre_archivo, comentario
      from documento_adjunto
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and trs_numero = :trs_numero
     order by id_documento)sql");
  core::Bind(q, doc, "trs_numero");
  q.Open();
}

void StoreAttachment(db::Connection& c, const core::DocKey& doc, const std::string& name,
                     const std::string& content) {
  db::Query q(&c);
  q.SQL.SetText(std::string(R"sql(
    insert into documento_adjunto (cia_codigo, loc_codigo, tdo_codigo, trs_numero, nombre_archivo, archivo, comentario)
    values (:cia_codigo, :loc_codigo, :tdo_codigo, :trs_numero, :nombre_archivo, )sql") +
                (OnPostgres(c) ? "decode(:archivo, 'hex')" : "cast(:archivo as blob)") + ", :comentario)");
  core::Bind(q, doc, "trs_numero");
  q.ParamByName("nombre_archivo").SetAsString(name);
  q.ParamByName("archivo").SetAsString(OnPostgres(c) ? ToHex(content) : content);
  q.ParamByName("comentario").SetAsString(name);
  q.ExecSQL();
}

std::string AttachmentContent(db::Connection& c, int64_t id) {
  db::Query q(&c);
  q.SQL.SetText(std::string("select ") + (OnPostgres(c) ? "encode(archivo, 'hex')" : "archivo") +
                " as archivo from documento_adjunto where id_documento = :id");
  q.ParamByName("id").SetAsInteger(id);
  q.Open();
  if (q.IsEmpty()) return {};
  const std::string stored = q.FieldByName("archivo").AsString();
  return OnPostgres(c) ? FromHex(stored) : stored;
}

std::string AttachmentToCache(db::Connection& c, int64_t id, const std::string& name, std::string* url) {
  std::string path;
  const std::string u = ui::NewCacheFileUrl(CacheExtension(name), &path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string content = AttachmentContent(c, id);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("no se pudo escribir el archivo");
  if (url) *url = u;
  return path;
}

void DeleteAttachment(db::Connection& c, int64_t id) {
  db::Query q(&c);
  q.SQL.SetText("delete from documento_adjunto where id_documento = :id");
  q.ParamByName("id").SetAsInteger(id);
  q.ExecSQL();
}

}  // namespace balemo::receivables
