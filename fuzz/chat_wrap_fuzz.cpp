// Fuzz target: chat text wrapping ends for every text and width (the
// per-input time limit catches a loop) and keeps its properties.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chat_wrap_properties.h"
#include "game/chat_text_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t width = data[0] % 110 - 5;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  vesqua::game::ChatTextStore store;
  vesqua::game::ChatTextWrapLines(store, text.data(), text.size(), width);
  const std::string fault = vesqua::game::test::CheckWrapProperties(text, width, store);
  if (!fault.empty()) {
    std::fprintf(stderr, "width %d: %s\n", width, fault.c_str());
    std::abort();
  }
  return 0;
}
