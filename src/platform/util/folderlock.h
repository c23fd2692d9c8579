#pragma once
// The lock a server holds on its data folder while it runs: a second server
// on the same folder is refused, and a session of another server can tell
// that a database lies in a folder someone else serves.
#include <string>

namespace balemo::util {

// The file of a data folder whose lock marks the folder as served.
inline constexpr const char* kDataFolderLockFile = "balemo.lock";

// Opens (creating it) a file whose flock says who works on a folder; the
// file itself stays behind, only the lock matters. Throws when it cannot.
int OpenLockFile(const std::string& file);

class DataFolderLock {
 public:
  // Throws std::runtime_error naming the folder and the process that holds it.
  explicit DataFolderLock(const std::string& dir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int fd_ = -1;
};

// Whether a running server holds the data folder dir. The folder of the
// asking process itself is reported held as well when this process holds it.
bool DataFolderHeld(const std::string& dir);

// The data folder, other than own, that holds the file at path and that a
// running server holds; empty when there is none. own is the asking server's
// own folder, whose lock it holds itself.
std::string ForeignServedFolder(const std::string& path, const std::string& own);

}  // namespace balemo::util
