// Line ends of every form the engine's texts use ("\r\n", "\n\r", "\r",
// "\n") made one "\n" each.
#pragma once

#include <string>
#include <string_view>

namespace vesqua::platform::detail {

inline std::string UnixLineEnds(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += '\n';
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if ((next == '\r' || next == '\n') && next != c) ++i;  // a pair is one line end
  }
  return out;
}

}  // namespace vesqua::platform::detail
