// The Japanese line-break rules chat text is wrapped by: the characters
// that may not begin a line and those that may not end one.
#pragma once

#include <cstdint>

namespace vesqua::scene {

// A character code is its byte for a single-byte character and lead byte x
// 256 + trail byte for a double-byte one. Codes of no table character, trail
// bytes on their own included, answer false.
bool CannotStartLine(uint32_t code);
bool CannotEndLine(uint32_t code);

// The tables as stored: zero-terminated CP932 strings of 56 and 14 bytes,
// walked one character at a time.
const char* CannotStartLineTable();
const char* CannotEndLineTable();

}  // namespace vesqua::scene
