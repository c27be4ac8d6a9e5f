// CP932 <-> UTF-8 conversion through glibc iconv ("CP932" keeps 0x5C a
// backslash and knows the NEC and IBM extensions, unlike "SHIFT_JIS").
#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace vesqua::platform {
namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  return 1;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// `skip` tells how many input bytes an unconvertible character occupies;
// `replaced` (when given) is set when one was.
template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view in, Skip skip,
                    bool* replaced = nullptr) {
  std::string out;
  if (in.empty()) return out;
  // ASCII is the same bytes in both encodings (0x5C and 0x7E included), and
  // most names are ASCII: no converter needs opening for them.
  if (IsAscii(in)) return std::string(in);
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  out.resize(in.size() * 3 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  size_t used = 0;
  while (src_left > 0) {
    char* dst = out.data() + used;
    size_t dst_left = out.size() - used;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    used = out.size() - dst_left;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: replace one character and go on.
    if (replaced) *replaced = true;
    size_t n = skip(std::string_view(src, src_left));
    if (n > src_left) n = src_left;
    src += n;
    src_left -= n;
    if (used + 1 > out.size()) out.resize(out.size() * 2);
    out[used++] = '?';
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932,
                 [](std::string_view rest) { return Cp932CharLength(rest, 0); });
}

bool Cp932ToUtf8Exact(std::string_view cp932, std::string* utf8) {
  bool replaced = false;
  std::string out = Convert(
      "UTF-8", "CP932", cp932, [](std::string_view rest) { return Cp932CharLength(rest, 0); },
      &replaced);
  if (replaced) return false;
  *utf8 = std::move(out);
  return true;
}

std::string Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, [](std::string_view rest) {
    size_t n = Utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    // A malformed sequence is replaced one byte at a time.
    for (size_t i = 1; i < n; ++i) {
      if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
        return size_t{1};
    }
    return n;
  });
}

namespace {
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string FoldAsciiCase(std::string_view cp932) {
  std::string out(cp932);
  for (size_t i = 0; i < out.size();) {
    size_t n = Cp932CharLength(out, i);
    if (n == 1) out[i] = AsciiUpper(out[i]);
    i += n;
  }
  return out;
}

bool Cp932EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t n = Cp932CharLength(a, i);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

size_t Cp932CutLength(std::string_view text, size_t max_bytes) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = Cp932CharLength(text, i);
    if (i + n > max_bytes) break;
    i += n;
  }
  return i;
}

}  // namespace vesqua::platform
