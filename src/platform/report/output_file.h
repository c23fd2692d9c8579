#pragma once
// A report file written beside its final name and moved into place only when
// complete, so a failed print never leaves a partial file or replaces a good one.
#include <cstdio>
#include <string>

namespace balemo::report::detail {

class OutputFile {
 public:
  // ReportError when the folder cannot be written.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  FILE* stream() { return stream_; }
  const std::string& tempPath() const { return temp_; }
  // For writers that open the file by name themselves.
  void CloseStream();
  [[noreturn]] void Fail(const std::string& why);
  void Commit();

 private:
  std::string path_, temp_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace balemo::report::detail
