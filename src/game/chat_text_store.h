// The lines CHATTEXT LOAD reads and the chat-text view shows, and the
// wrapping that makes them: Japanese line-break rules, forced breaks,
// labels and hanging indents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesqua::game {

// A ":NAME" line of the text: its name and the number of display lines
// before it.
struct ChatTextLabel {
  std::string name;
  uint32_t line = 0;
};

inline constexpr uint16_t kDefaultIndentChar = 0x8146;  // "："

struct ChatTextStore {
  ChatTextStore() { labels.reserve(256); }

  std::vector<std::string> lines;  // CP932, one display line each
  std::vector<ChatTextLabel> labels;
  // Continuation lines of a paragraph holding this double-byte character
  // are indented to just after it; 0: none.
  uint16_t indent_char = kDefaultIndentChar;
};

// Appends the display lines of `length` bytes of CP932 text wrapped to
// `width` units (1 a single-byte character, 2 a double-byte one; "@" none)
// and its labels. A line holds more than width + 2 units only when it is
// one character after its indent. Ends for every input and width.
void ChatTextWrapLines(ChatTextStore& store, const char* text, size_t length, int32_t width);

}  // namespace vesqua::game
