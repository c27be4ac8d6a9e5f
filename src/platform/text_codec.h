// CP932 (Shift-JIS) text at the edge of the engine: byte classes and the
// conversion to and from the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vesqua::platform {

// True for the first byte of a double-byte character (0x81..0x9F, 0xE0..0xFC).
inline bool IsCp932LeadByte(int c) {
  unsigned v = static_cast<unsigned>(c) & 0xFFu;
  return (v >= 0x81 && v <= 0x9F) || (v >= 0xE0 && v <= 0xFC);
}

// Length in bytes of the character starting at text[i] (1 or 2); a lead
// byte at the very end counts as one byte.
inline size_t Cp932CharLength(std::string_view text, size_t i) {
  return (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// Upper-cases ASCII letters, leaving both bytes of double-byte characters as
// they are (their trail bytes may look like ASCII letters).
std::string FoldAsciiCase(std::string_view cp932);

// Equality ignoring ASCII letter case; double-byte characters must match
// exactly, so different Japanese texts never compare equal.
bool Cp932EqualNoCase(std::string_view a, std::string_view b);

// Converts CP932 bytes to UTF-8. A byte or pair that has no Unicode mapping
// becomes "?" (a pair is never split into two replacements).
std::string Cp932ToUtf8(std::string_view cp932);

// The same when every character has a mapping: false, with nothing stored,
// when any would become "?" (a name that no host file can carry).
bool Cp932ToUtf8Exact(std::string_view cp932, std::string* utf8);

// Converts UTF-8 to CP932 bytes. A character that CP932 cannot hold, or a
// malformed UTF-8 sequence, becomes "?".
std::string Utf8ToCp932(std::string_view utf8);

// Longest prefix of `text` of at most `max_bytes` bytes that does not end in
// the middle of a double-byte character.
size_t Cp932CutLength(std::string_view text, size_t max_bytes);

}  // namespace vesqua::platform
