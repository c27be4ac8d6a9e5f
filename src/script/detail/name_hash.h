// The hash that indexes the interpreter's flat name tables. The language's
// own name hash (HashName) orders variables and is part of their keys, but
// it is too weak to index a table: generated labels share a few thousand
// of its values.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesqua::script {

// FNV-1a over the bytes, folded to 32 bits.
inline uint32_t TableHash(std::string_view name) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace vesqua::script
