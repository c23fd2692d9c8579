/*
 * Chooses the writer for a print, builds report file names and handles the temporary file behind
 * an output. Render tells the observer first and then calls the PDF or spreadsheet writer.
 * RenderPdf writes through an OutputFile and commits it last; if an exception comes before that,
 * the destructor removes the temporary file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/report/output_file.h"
#include "platform/report/render.h"
#include "platform/util/format.h"

namespace balemo::report {
namespace detail {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // The temporary file shares the final folder because rename cannot cross file systems:
  // "out/a.pdf" is written as "out/.a.pdf." plus six generated characters.
  const size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string tmpl = folder + "/." + base + ".XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0)
    throw ReportError("No se puede escribir el reporte en la carpeta \"" + folder +
                      "\": " + std::strerror(errno));
  // mkstemp creates the file readable by its owner only, and the rename keeps those permissions.
  fchmod(fd, 0644);
  temp_ = tmpl;
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    // errno is saved before the cleanup calls can change it. The cleanup is done here because a
    // constructor that throws never reaches the destructor.
    const int err = errno;
    close(fd);
    unlink(temp_.c_str());
    throw ReportError("No se puede escribir el reporte \"" + path_ + "\": " + std::strerror(err));
  }
}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_) unlink(temp_.c_str());
}

void OutputFile::CloseStream() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void OutputFile::Fail(const std::string& why) {
  throw ReportError("No se puede escribir el reporte \"" + path_ + "\": " + why);
}

void OutputFile::Commit() {
  if (stream_) {
    // The flush brings out errors still held back by buffering, and ferror recalls a write that
    // failed earlier.
    const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int err = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!ok || !closed) Fail(std::strerror(err));
  }
  // Replaces an existing report in one step. If it fails, committed_ stays false and the
  // destructor deletes the temporary file.
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) Fail(std::strerror(errno));
  committed_ = true;
}

}  // namespace detail

namespace {
RenderObserver& Observer() {
  static RenderObserver observer;
  return observer;
}
}  // namespace

RenderObserver SetRenderObserver(RenderObserver observer) {
  // After the swap the parameter holds the previous observer, which the caller can put back later.
  std::swap(Observer(), observer);
  return observer;
}

void Render(Report& r, OutputFormat format, const std::string& path, const RenderOptions& opts) {
  if (Observer()) Observer()(r, format);
  if (format == OutputFormat::Xlsx)
    RenderXlsx(r, path, opts);
  else
    RenderPdf(r, path, opts);
}

std::string RenderToFolder(Report& r, OutputFormat format, const std::string& folder,
                           const std::string& fileName, const RenderOptions& opts) {
  // A slash would make the name point into a folder other than the one given.
  if (fileName.empty() || fileName.find('/') != std::string::npos)
    throw ReportError("Nombre de archivo de reporte no válido: \"" + fileName + "\"");
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += fileName;
  Render(r, format, path, opts);
  return path;
}

const char* Extension(OutputFormat format) { return format == OutputFormat::Xlsx ? "xlsx" : "pdf"; }

std::string ReportFileName(const std::string& user, OutputFormat format, const DateTime& now) {
  std::string safe = user;
  // Keeps the name a single path component: user "ana/caja" becomes "ana_caja".
  for (char& c : safe)
    if (c == '/' || c == '\\') c = '_';
  return safe + "_report_" + util::FormatDateTime("ddmmyy_hhmmss", now) + "." + Extension(format);
}

std::string FreeReportFileName(const std::string& folder, const std::string& user, OutputFormat format,
                               const DateTime& now) {
  const std::string name = ReportFileName(user, format, now);
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  struct stat st;
  if (stat((dir + name).c_str(), &st) != 0) return name;
  // If "ana_report_x.pdf" exists, the next names tried are "ana_report_x_2.pdf", then
  // "ana_report_x_3.pdf".
  const std::string stem = name.substr(0, name.rfind('.'));
  for (int n = 2;; ++n) {
    const std::string candidate = stem + "_" + std::to_string(n) + "." + Extension(format);
    if (stat((dir + candidate).c_str(), &st) != 0) return candidate;
  }
}

}  // namespace balemo::report
