// Entry-name matching of the ".saf" archives.
#include "base/detail/saf_names.h"

namespace vesqua::base {
namespace {

inline uint8_t Fold(uint8_t c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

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
