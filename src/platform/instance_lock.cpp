// The guard socket.
#include "platform/instance_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vesqua::platform {

// Hashes a name into a fixed-size socket address and binds a socket to it, so the kernel's refusal
// of a second bind is the test for another holder. The address depends only on the bytes of the
// name, so processes must pass the same bytes to compete for one guard. Acquire first gives up a
// guard held before and stores the descriptor only once bind has succeeded; Release closes it,
// which frees the address.
std::string InstanceLockAddress(std::string_view name) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "vesqua-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

InstanceLockResult InstanceLock::Acquire(std::string_view name) {
  Release();
  error_.clear();
  // Close-on-exec: a restarted program must be able to take the guard.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return InstanceLockResult::kFailed;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = InstanceLockAddress(name);
  // Abstract namespace: the address starts with a NUL byte and names no file.
  std::memcpy(address.sun_path + 1, text.data(), text.size());
  // An abstract name is exactly as long as this length says, so the unused zeros of sun_path are
  // left out: 1 NUL and 23 characters of text.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // Kept before close, which may overwrite errno.
    const int e = errno;
    close(fd);
    if (e == EADDRINUSE) return InstanceLockResult::kHeldElsewhere;
    error_ = std::strerror(e);
    return InstanceLockResult::kFailed;
  }
  fd_ = fd;
  return InstanceLockResult::kAcquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

}  // namespace vesqua::platform
