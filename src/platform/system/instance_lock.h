// One game at a time on a data directory: the first instance holds an exclusive lock on "<dir>/plumbelle.lock"
// (with its pid written in it) for as long as it runs; a second one is refused and says who holds it, instead
// of the two overwriting each other's saves. The system drops the lock when the holder ends, even by a kill.
#pragma once

#include <filesystem>
#include <string>

namespace plumbelle {

class InstanceLock {
 public:
  static constexpr const char* kFileName = "plumbelle.lock";

  explicit InstanceLock(const std::filesystem::path& dataDirectory);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool Held() const { return _held; }
  // Why the lock is not held ("another Plumbelle (process 4242) is using /home/x/.local/share/plumbelle").
  const std::string& Error() const { return _error; }

 private:
  int _fd = -1;
  bool _held = false;
  std::string _error;
};

}  // namespace plumbelle
