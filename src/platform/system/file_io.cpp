// POSIX implementation of the data directory's file helpers (Linux, Android and the web build's file system).
#include "platform/system/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace plumbelle {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, const std::string& what, int error) {
  return what + " '" + path.string() + "': " + std::strerror(error);
}

FileResult Fail(std::string message) { return {false, std::move(message)}; }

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

void SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path TemporaryNameFor(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temp;
}

}  // namespace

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
