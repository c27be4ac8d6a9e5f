// Opening an address with the desktop's default handler: only http, https
// and mailto addresses, started without a shell.
#pragma once

#include <string_view>

namespace vesqua::platform {

// True for an address this layer opens: "http:", "https:" or "mailto:"
// (any letter case) followed by at least one byte, with no control bytes
// or blanks anywhere.
bool IsShellOpenAddress(std::string_view cp932);

// Receives the addresses ShellOpen would start; tests install one.
class ShellOpenSink {
 public:
  virtual ~ShellOpenSink() = default;
  // The address (CP932) after its check; answers what ShellOpen answers.
  virtual bool Open(std::string_view cp932) = 0;
};

// Installs a sink (null restores the desktop handler) and answers the
// previous one. The caller keeps ownership.
ShellOpenSink* SetShellOpenSink(ShellOpenSink* sink);

// Checks the address, then starts "xdg-open ADDRESS" (UTF-8) with an
// argument vector and does not wait for it. False when the address is
// refused or the program cannot be started.
bool ShellOpen(std::string_view cp932);

}  // namespace vesqua::platform
