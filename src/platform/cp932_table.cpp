// The CP932 code to Unicode table, built once from glibc's "CP932"
// converter (the same one the text codec uses).
#include <iconv.h>

#include <cstring>
#include <memory>

#include "platform/glyphs.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// One UTF-32 code point for `bytes`, or 0 when iconv refuses them or
// they do not make exactly one character.
char32_t Convert(iconv_t cd, const char* bytes, size_t n) {
  char in[2];
  std::memcpy(in, bytes, n);
  char32_t out[2] = {};
  char* src = in;
  char* dst = reinterpret_cast<char*>(out);
  size_t src_left = n, dst_left = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return 0;
  if (src_left != 0 || dst_left != sizeof(out) - sizeof(char32_t)) return 0;
  return out[0];
}

struct Table {
  char16_t unicode[0x10000] = {};  // every CP932 character lies in the BMP

  Table() {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int b = 0; b < 256; ++b) {
      if (IsCp932LeadByte(b)) continue;
      const char c = static_cast<char>(b);
      unicode[b] = static_cast<char16_t>(Convert(cd, &c, 1));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(lead)) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unicode[lead << 8 | trail] = static_cast<char16_t>(Convert(cd, pair, 2));
      }
    }
    iconv_close(cd);
  }
};

}  // namespace

char32_t Cp932CodeToUnicode(uint32_t code) {
  // Immutable once built; never destroyed, so text drawn at exit still works.
  static const Table* table = new Table;
  return code < 0x10000 ? table->unicode[code] : 0;
}

}  // namespace vesqua::platform
