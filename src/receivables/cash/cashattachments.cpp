/*
 * Keeps the files attached to a document as rows of documento_adjunto, with the content in a blob
 * column. Listing and storing go by the document's key; reading and deleting go by the
 * id_documento that OpenAttachments lists. The blob helpers depend on the connection and belong
 * together: what BlobValue stores is read back through BlobColumn and BlobBytes. AttachmentToCache
 * builds on AttachmentContent to give a stored file a path and a URL.
 */
#include "receivables/cash/cashattachments.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

// The extension of a stored name when it is letters and digits only; "bin"
// otherwise.
std::string CacheExtension(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return "bin";
  const std::string ext = name.substr(dot + 1);
  // The result is used to name a cache file, so it is limited to one to five letters or digits:
  // foto.JPG gives jpg, while "nota." and a.backup give bin.
  const bool plain = !ext.empty() && ext.size() <= 5 &&
                     std::all_of(ext.begin(), ext.end(), [](unsigned char ch) { return std::isalnum(ch); });
  if (!plain) return "bin";
  std::string lower = ext;
  // The unsigned char matters: tolower is undefined for the negative values a plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  return lower;
}

}  // namespace

// Compares the last three characters in lower case, which is why foto.JPEG is recognised by "peg".
bool IsPicture(const std::string& name) {
  std::string n = util::Trim(name);
  // On a shorter name the unsigned size() - 3 would wrap around to a huge position.
  if (n.size() < 3) return false;
  n = n.substr(n.size() - 3);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return n == "jpg" || n == "peg" || n == "png" || n == "bmp";
}

// Keeps what follows the last backslash: C:\docs\a.pdf gives a.pdf, and a name without one comes
// back whole.
std::string UploadedName(const std::string& fileName) {
  const auto slash = fileName.find_last_of('\\');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The caller's query is left open on the list. The content column is not selected, so listing does
// not fetch the files themselves.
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
  // The placeholder from BlobParam and the value from BlobValue are made for the same connection
  // and have to match.
  q.SQL.SetText(std::string(R"sql(
    insert into documento_adjunto (cia_codigo, loc_codigo, tdo_codigo, trs_numero, nombre_archivo, archivo, comentario)
    values (:cia_codigo, :loc_codigo, :tdo_codigo, :trs_numero, :nombre_archivo, )sql") +
                db::BlobParam(c, "archivo") + ", :comentario)");
  core::Bind(q, doc, "trs_numero");
  q.ParamByName("nombre_archivo").SetAsString(name);
  q.ParamByName("archivo") = db::BlobValue(c, content);
  q.ParamByName("comentario").SetAsString(name);
  q.ExecSQL();
}

std::string AttachmentContent(db::Connection& c, int64_t id) {
  db::Query q(&c);
  q.SQL.SetText("select " + db::BlobColumn(c, "archivo") +
                " as archivo from documento_adjunto where id_documento = :id");
  q.ParamByName("id").SetAsInteger(id);
  q.Open();
  // An unknown id gives an empty string and no error, so AttachmentToCache writes an empty file
  // for it.
  if (q.IsEmpty()) return {};
  const std::string stored = q.FieldByName("archivo").AsString();
  return db::BlobBytes(c, stored);
}

std::string AttachmentToCache(db::Connection& c, int64_t id, const std::string& name, std::string* url) {
  std::string path;
  const std::string u = ui::NewCacheFileUrl(CacheExtension(name), &path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string content = AttachmentContent(c, id);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A stream stays failed once it fails, so this one check also catches a file that could not be
  // opened. The url is set after it and stays untouched on failure.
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
