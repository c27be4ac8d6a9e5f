// The single-instance guard: an abstract Unix socket whose address is made
// from a name (the program's executable path), held for as long as the
// process lives. The system frees it when the process ends, also when it
// is killed, so a crash never leaves a stale guard behind.
#pragma once

#include <string>
#include <string_view>

namespace vesqua::platform {

enum class InstanceLockResult {
  kAcquired,       // this process holds the guard now
  kHeldElsewhere,  // another process holds it
  kFailed,         // no guard could be made (see error())
};

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the guard of `name` (any bytes). Releases one held before.
  InstanceLockResult Acquire(std::string_view name);
  // Gives the guard up; harmless when none is held.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Why the last Acquire failed (the system's text).
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// The socket's abstract address (without the leading NUL): "vesqua-" and
// 16 hexadecimal digits of a 64-bit FNV-1a hash of the name, so any name
// fits the address's room.
std::string InstanceLockAddress(std::string_view name);

}  // namespace vesqua::platform
