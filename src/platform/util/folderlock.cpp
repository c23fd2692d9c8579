#include "platform/util/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace balemo::util {

int OpenLockFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open the lock file " + file + ": " + std::strerror(errno));
  return fd;
}

namespace {

fs::path Normal(const std::string& p) {
  std::error_code ec;
  fs::path n = fs::weakly_canonical(fs::absolute(p), ec);
  if (ec) n = fs::absolute(p).lexically_normal();
  if (!n.empty() && n.filename().empty()) n = n.parent_path();  // "dir/" and "dir" alike
  return n;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& dirText) {
  const fs::path dir = fs::absolute(dirText);
  fs::create_directories(dir);
  const fs::path file = dir / kDataFolderLockFile;
  fd_ = OpenLockFile(file.string());
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err != EWOULDBLOCK)
      throw std::runtime_error("cannot lock the data folder " + dir.string() + ": " + std::strerror(err));
    std::string holder;
    std::getline(std::ifstream(file), holder);
    throw std::runtime_error("another balemo server is already using the data folder " + dir.string() +
                             (holder.empty() ? "" : " (process " + holder + ")") +
                             "; stop it first or start this one with another --data folder");
  }
  // The holder's process id, for the message a second server shows; the
  // lock holds without it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool noted = ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) > 0;
  (void)noted;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataFolderHeld(const std::string& dir) {
  // Opened without creating it: a folder no server ever ran on has no lock file.
  const int fd = ::open((fs::path(dir) / kDataFolderLockFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused while a server holds the exclusive one; taken,
  // it is let go at once.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::string ForeignServedFolder(const std::string& path, const std::string& own) {
  const fs::path mine = Normal(own);
  for (fs::path dir = Normal(path).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (dir == mine) return "";
    if (DataFolderHeld(dir.string())) return dir.string();
    if (dir == dir.root_path()) break;
  }
  return "";
}

}  // namespace balemo::util
