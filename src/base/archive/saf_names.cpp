// Entry-name matching of the ".saf" archives.
#include "base/detail/saf_names.h"

#include <cstring>

namespace vesqua::base {
namespace {

inline uint8_t Fold(uint8_t c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

inline uint32_t Mix(uint32_t h, uint8_t c) {
  return (h ^ c) * 16777619u;
}

// The bytes the comparison sees, walked as it walks them: a double-byte
// character as it stands, any other byte folded. Two names it finds equal
// are split alike, so they hash alike.
template <class ByteAt>
uint32_t FixedHash(ByteAt at, size_t width, uint32_t h) {
  for (size_t i = 0; i < width;) {
    const uint8_t c = at(i);
    if (platform::IsCp932LeadByte(c) && i + 1 < width) {
      h = Mix(Mix(h, c), at(i + 1));
      i += 2;
    } else {
      h = Mix(h, Fold(c));
      ++i;
    }
  }
  return h;
}

}  // namespace

uint32_t SafFixedNameHash(std::string_view name, size_t width, uint32_t seed) {
  return FixedHash(
      [&](size_t i) -> uint8_t { return i < name.size() ? static_cast<uint8_t>(name[i]) : ' '; },
      width, seed);
}

uint32_t SafFieldHash(const uint8_t* field, size_t width, bool clear_directory_bit, uint32_t seed) {
  return FixedHash(
      [&](size_t i) -> uint8_t {
        return i == 0 && clear_directory_bit ? field[0] & 0x7F : field[i];
      },
      width, seed);
}

uint32_t SafNameHash(std::string_view name, uint32_t seed) {
  uint32_t h = seed;
  for (size_t i = 0; i < name.size();) {
    const size_t n = platform::Cp932CharLength(name, i);
    h = n == 2 ? Mix(Mix(h, static_cast<uint8_t>(name[i])), static_cast<uint8_t>(name[i + 1]))
               : Mix(h, Fold(static_cast<uint8_t>(name[i])));
    i += n;
  }
  // The length ends the name, as the comparison's size test does.
  return Mix(h, static_cast<uint8_t>(name.size()));
}

std::string_view SafTableName(std::string_view names, uint32_t offset) {
  if (offset >= names.size()) return {};
  const char* p = names.data() + offset;
  return std::string_view(p, strnlen(p, names.size() - offset));
}

bool SafFixedNameEquals(std::string_view name, const uint8_t* field, size_t width,
                        bool clear_directory_bit) {
  auto want = [&](size_t i) -> uint8_t {
    return i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
  };
  auto have = [&](size_t i) -> uint8_t {
    return i == 0 && clear_directory_bit ? field[0] & 0x7F : field[i];
  };
  for (size_t i = 0; i < width;) {
    uint8_t c = want(i);
    if (i < name.size() && platform::IsCp932LeadByte(c) && i + 1 < width) {
      // Both bytes of a double-byte character match exactly; its trail byte
      // may look like an ASCII letter.
      if (have(i) != c || have(i + 1) != want(i + 1)) return false;
      i += 2;
    } else {
      if (Fold(have(i)) != Fold(c)) return false;
      ++i;
    }
  }
  return true;
}

bool SafNameEquals(std::string_view name, std::string_view stored) {
  return platform::Cp932EqualNoCase(name, stored);
}

}  // namespace vesqua::base
