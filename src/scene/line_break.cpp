// The line-break tables and their lookup.
#include "scene/line_break.h"

#include "base/utility.h"

namespace vesqua::scene {
namespace {

// The CP932 bytes themselves, so that every compiler stores the same table
// (a build that keeps narrow literals in UTF-8 would not).
// clang-format off
constexpr char kCannotStart[] =
    // 、 。 ， ． ・ ？ ！ ゛ ゜ ヽ
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4A\x81\x4B\x81\x52"
    // ヾ ゝ ゞ 々 ー ） ］ ｝ 」 』
    "\x81\x53\x81\x54\x81\x55\x81\x58\x81\x5B\x81\x6A\x81\x6E\x81\x70\x81\x76\x81\x78"
    "!),.:;?]}"
    // ｡ ｣ ､ ･ ｰ ﾞ ﾟ
    "\xA1\xA3\xA4\xA5\xB0\xDE\xDF";
constexpr char kCannotEnd[] =
    // （ ［ ｛ 「 『
    "\x81\x69\x81\x6D\x81\x6F\x81\x75\x81\x77"
    "([{"
    // ｢
    "\xA2";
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
