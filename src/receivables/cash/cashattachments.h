#pragma once
// Files attached to a cash document, kept in the attachments database
// (documento_adjunto on the session's dbDocumentos). Each statement stands on
// its own, outside any transaction; the same name may be attached twice.
//
// A stored name is only ever a name: it goes into the table and into the name
// a download is saved under, never into a path. The copy written to the
// session cache to show or send a file is named by the server.
#include <cstdint>
#include <string>

#include "core/dockey.h"

namespace balemo::db {
class Connection;
class Query;
}  // namespace balemo::db

namespace balemo::receivables {

// A file is shown as a picture when its trimmed name ends in jpg, peg, png or
// bmp, in any case.
bool IsPicture(const std::string& name);

// The name an upload is stored under: what follows the last folder separator
// of the user's machine ("C:\fakepath\recibo.pdf" gives "recibo.pdf").
std::string UploadedName(const std::string& fileName);

// Opens the attachments of the document (id_documento, nombre_archivo,
// comentario; the content stays in the table until it is asked for).
void OpenAttachments(db::Query& q, const core::DocKey& doc);

// Stores a file under a name; the comment is the name.
void StoreAttachment(db::Connection& c, const core::DocKey& doc, const std::string& name,
                     const std::string& content);

// The stored content of an attachment.
std::string AttachmentContent(db::Connection& c, int64_t id);

// Writes the attachment into the session cache under a server-made name
// (keeping the stored name's extension when it is a plain one) and returns
// the cache file's path; its URL goes into *url when asked.
std::string AttachmentToCache(db::Connection& c, int64_t id, const std::string& name,
                              std::string* url = nullptr);

void DeleteAttachment(db::Connection& c, int64_t id);

}  // namespace balemo::receivables
