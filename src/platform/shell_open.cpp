// ShellOpen: the desktop opener started with posix_spawnp, never a shell.
#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/text_codec.h"

extern char** environ;

namespace vesqua::platform {
namespace {

// The one process-wide hook, set by tests only.
std::atomic<ShellOpenSink*> g_sink{nullptr};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsShellOpenAddress(std::string_view cp932) {
  size_t scheme = 0;
  for (std::string_view prefix : {"https:", "http:", "mailto:"}) {
    if (StartsWithNoCase(cp932, prefix)) {
      scheme = prefix.size();
      break;
    }
  }
  if (scheme == 0 || cp932.size() == scheme) return false;
  for (char c : cp932) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return false;
  }
  return true;
}

ShellOpenSink* SetShellOpenSink(ShellOpenSink* sink) {
  return g_sink.exchange(sink);
}

bool ShellOpen(std::string_view cp932) {
  if (!IsShellOpenAddress(cp932)) return false;
  if (ShellOpenSink* sink = g_sink.load()) return sink->Open(cp932);
  std::string program = "xdg-open";
  std::string address = Cp932ToUtf8(cp932);
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener runs on by itself; a thread collects its exit status.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace vesqua::platform
