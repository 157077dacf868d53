// POSIX implementation of the data directory's file helpers (Linux, Android and the web build's file system).
#include "platform/system/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace plumbelle {
namespace fs = std::filesystem;

namespace {

// Replaces small files so that the path holds either the old content or the new. AtomicWriteFile
// writes a temporary beside the target, flushes and closes it, renames it over the target and then
// syncs the directory. A rename ahead of the flush could leave the final name on incomplete data
// after a power loss. RemoveStaleTemporaryFiles finds leftovers by the pid that TemporaryNameFor
// puts in the name.
std::string Describe(const fs::path& path, const std::string& what, int error) {
  return what + " '" + path.string() + "': " + std::strerror(error);
}

FileResult Fail(std::string message) { return {false, std::move(message)}; }

// A write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
// remaining 6. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Best effort: the rename has already happened by now, so a failure here is not reported. An empty
// parent means the current directory.
void SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path TemporaryNameFor(const fs::path& path) {
  // The pid separates processes and the atomic counter separates writes within one, across threads
  // too.
  static std::atomic<unsigned> counter{0};
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temp;
}

// "<name>.tmp-<pid>-<counter>", as TemporaryNameFor makes them: the pid, or none for other names.
std::optional<long> TemporaryFileOwner(const std::string& name) {
  // Searches from the end, so a target whose own name contains ".tmp-" still parses.
  // "device_id.tmp-4242-0" gives 4242.
  const auto at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return std::nullopt;
  const std::string rest = name.substr(at + 5);
  const auto dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 12;
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
  return std::stol(rest.substr(0, dash));
}

}  // namespace

std::size_t RemoveStaleTemporaryFiles(const fs::path& directory) {
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const auto owner = TemporaryFileOwner(it->path().filename().string());
    // This process's files are skipped because another thread may be writing one. Other pids are
    // not checked for being alive, so call this only while no other process writes here.
    if (!owner || *owner == static_cast<long>(::getpid()) || !it->is_regular_file(ec)) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

FileResult EnsureDirectory(const fs::path& directory) {
  if (directory.empty()) return {true, {}};
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return Fail("Cannot create directory '" + directory.string() + "': " + ec.message());
  if (!fs::is_directory(directory, ec)) return Fail("'" + directory.string() + "' is not a directory");
  return {true, {}};
}

FileResult AtomicWriteFile(const fs::path& path, const std::string& contents) {
  const fs::path directory = path.parent_path();
  if (auto made = EnsureDirectory(directory); !made) return made;

  const fs::path temp = TemporaryNameFor(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(Describe(temp, "Cannot create", errno));

  if (!WriteAll(fd, contents)) {
    // Saved first, since close and unlink may change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(Describe(temp, "Cannot write", error));
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(Describe(temp, "Cannot flush", error));
  }
  // Close can report a late write error, so it is checked before the rename makes the file
  // visible.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Fail(Describe(temp, "Cannot close", error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Fail(Describe(path, "Cannot replace", error));
  }
  SyncDirectory(directory);
  return {true, {}};
}

FileReadResult ReadTextFile(const fs::path& path) {
  FileReadResult result;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // Missing means the lookup worked and found nothing. A failed lookup leaves it false, so
    // LoadOrCreateDeviceId does not start fresh over a file that may exist.
    result.Missing = !ec;
    result.Error =
        ec ? "Cannot look up '" + path.string() + "': " + ec.message() : "File '" + path.string() + "' does not exist";
    return result;
  }
  if (fs::is_directory(path, ec)) {
    result.Error = "'" + path.string() + "' is a directory, not a file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.Error = Describe(path, "Cannot open", errno);
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail state on `text`, not bad on `in`, so it reads as Ok with empty
  // text.
  if (in.bad()) {
    result.Error = Describe(path, "Cannot read", errno);
    return result;
  }
  result.Ok = true;
  result.Text = std::move(text).str();
  return result;
}

FileResult MoveDamagedFileAside(const fs::path& path, std::int64_t utcSeconds, fs::path* movedTo) {
  fs::path target = path;
  target += ".damaged-" + std::to_string(utcSeconds);
  std::error_code ec;
  // Rename would silently replace an earlier kept file, so a second one in the same second gets
  // "-1", and so on up to "-999".
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) {
    target = path;
    target += ".damaged-" + std::to_string(utcSeconds) + "-" + std::to_string(n);
  }
  if (fs::exists(target, ec)) return Fail("Cannot find a free name to keep '" + path.string() + "' aside");
  fs::rename(path, target, ec);
  if (ec) return Fail("Cannot move '" + path.string() + "' aside: " + ec.message());
  if (movedTo) *movedTo = target;
  return {true, {}};
}

}  // namespace plumbelle
