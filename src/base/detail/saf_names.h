// Entry-name matching of the ".saf" archives: ASCII letters match in either
// case, the bytes of double-byte characters only exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_codec.h"

namespace vesqua::base {

// Compares a requested name with a blank-padded field of `width` bytes: the
// name is padded (or cut) to the width. With `clear_directory_bit` bit 7 of
// the field's first byte is ignored.
bool SafFixedNameEquals(std::string_view name, const uint8_t* field, size_t width,
                        bool clear_directory_bit);

// Compares two whole names.
bool SafNameEquals(std::string_view name, std::string_view stored);

// Hashes that names equal under the comparisons above share, continued
// from `seed`: of a requested name padded (or cut) to `width`, of a field
// of `width` bytes (bit 7 of its first byte cleared with
// `clear_directory_bit`), and of a whole name.
uint32_t SafFixedNameHash(std::string_view name, size_t width, uint32_t seed);
uint32_t SafFieldHash(const uint8_t* field, size_t width, bool clear_directory_bit, uint32_t seed);
uint32_t SafNameHash(std::string_view name, uint32_t seed);

// The NUL-terminated name at `offset` of a version 6 name table; empty
// past its end.
std::string_view SafTableName(std::string_view names, uint32_t offset);

// Walks an entry path: a leading drive ("C:") is dropped, '\' and '/'
// outside double-byte characters end folder components (empty ones are
// skipped). Calls `folder(component)` for each folder in order; answers
// false as soon as one answers false, else true with the last component
// (the file name, possibly empty) in *file_name.
template <typename FolderFn>
bool WalkSafPath(std::string_view path, FolderFn folder, std::string_view* file_name) {
  if (path.size() >= 2 && path[1] == ':' && !platform::IsCp932LeadByte(path[0])) {
    path.remove_prefix(2);
  }
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    size_t n = platform::Cp932CharLength(path, i);
    if (n == 1 && (path[i] == '\\' || path[i] == '/')) {
      if (i > start && !folder(path.substr(start, i - start))) return false;
      start = i + 1;
    }
    i += n;
  }
  *file_name = path.substr(start);
  return true;
}

}  // namespace vesqua::base
