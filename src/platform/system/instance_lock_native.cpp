// POSIX advisory locks (flock) on the lock file (the browser's is in instance_lock_web.cpp).
#include "platform/system/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plumbelle {

InstanceLock::InstanceLock(const std::filesystem::path& dataDirectory) {
  const std::filesystem::path path = dataDirectory / kFileName;
  _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  bool writable = _fd >= 0;
  if (_fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A lock file we may not write is still a lock: a lock is taken on a file opened for reading too, and
    // another instance may be holding it.
    _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0 && errno == ENOENT) {
      // No lock file and no right to make one: a directory nobody may write to cannot be shared by two
      // writers either; the save path reports it.
      _held = true;
      return;
    }
  }
  if (_fd < 0) {
    _error = "Cannot open the lock file '" + path.string() + "': " + std::strerror(errno);
    return;
  }
  if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
    char owner[32] = {};
    const ssize_t got = ::pread(_fd, owner, sizeof owner - 1, 0);
    std::string pid = got > 0 ? std::string(owner, static_cast<std::size_t>(got)) : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    _error = "Another Plumbelle" + (pid.empty() ? std::string() : " (process " + pid + ")") + " is using " +
             dataDirectory.string() + "; close it first";
    ::close(_fd);
    _fd = -1;
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (writable && ::ftruncate(_fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(_fd, pid.data(), pid.size(), 0);
  }
  _held = true;
}

InstanceLock::~InstanceLock() {
  if (_fd >= 0) ::close(_fd);  // closing drops the lock; the file stays for the next start
}

}  // namespace plumbelle
