// The executable's path through /proc, chdir and execv.
#include "platform/process.h"

#include <unistd.h>

namespace vesqua::platform {

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without telling and adds no terminator, so only a count below the
    // buffer size proves the path whole. With 256 bytes returned into 256, the loop retries with
    // 512.
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);  // no fixed limit on the path
  }
}

bool SetCurrentFolder(const std::string& host_path) {
  return chdir(host_path.c_str()) == 0;
}

bool ExecuteInPlace(const std::string& host_path, const std::vector<std::string>& argv) {
  // execv takes pointers to writable characters, so they point into these copies, which must stay
  // unchanged until the call. The null pointer pushed last ends the list.
  std::vector<std::string> copies = argv;
  std::vector<char*> pointers;
  pointers.reserve(copies.size() + 1);
  for (std::string& a : copies) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  execv(host_path.c_str(), pointers.data());
  return false;
}

}  // namespace vesqua::platform
