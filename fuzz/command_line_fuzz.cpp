// Fuzz target: arbitrary bytes as a response file and as the settings'
// Options text; every token read moves on, holds no more bytes than the
// text, and becomes an option without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace {

template <class Reader>
void Tokens(std::string_view text, Reader read) {
  vesqua::app::StartOptions options;
  size_t pos = 0;
  std::string token;
  for (;;) {
    const size_t before = pos;
    if (!read(text, &pos, &token)) break;
    if (pos <= before || pos > text.size() || token.size() > pos - before) std::abort();
    vesqua::app::ApplyOption(token, &options);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Tokens(text, vesqua::app::ReadResponseToken);
  Tokens(text, vesqua::app::NextToken);
  return 0;
}
