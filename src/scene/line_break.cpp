// The line-break tables and their lookup.
#include "scene/line_break.h"

#include "base/utility.h"

namespace vesqua::scene {
namespace {

// clang-format off
constexpr char kCannotStart[] =
    "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』"
    "!),.:;?]}"
    "｡｣､･ｰﾞﾟ";
constexpr char kCannotEnd[] =
    "（［｛「『"
    "([{｢";
// clang-format on

// Compares character by character, so a code never matches half of a
// double-byte entry.
bool InTable(const char* table, uint32_t code) {
  const auto* p = reinterpret_cast<const unsigned char*>(table);
  while (*p) {
    if (base::IsSjisLeadByte(*p) && p[1]) {
      if (code == (uint32_t{p[0]} << 8 | p[1])) return true;
      p += 2;
    } else {
      if (code == *p) return true;
      ++p;
    }
  }
  return false;
}

}  // namespace

bool CannotStartLine(uint32_t code) {
  return InTable(kCannotStart, code);
}

bool CannotEndLine(uint32_t code) {
  return InTable(kCannotEnd, code);
}

const char* CannotStartLineTable() {
  return kCannotStart;
}

const char* CannotEndLineTable() {
  return kCannotEnd;
}

}  // namespace vesqua::scene
