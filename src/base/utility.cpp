// The shared helpers of the foundation.
#include "base/utility.h"

#include <cstdarg>
#include <cstring>

#include "base/context.h"
#include "base/exception_handle.h"
#include "platform/debug_out.h"

namespace vesqua::base {
namespace {

// Locale-free ASCII upper-casing.
char AsciiUpper(char c) {
  // Bytes outside 'a' to 'z', double-byte text included, pass through unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void SeedRandom(uint32_t seed) {
  Context().random_state = seed;
}

int Random() {
  uint32_t& state = Context().random_state;
  // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The result comes from
  // bits 16 to 30: after SeedRandom(1) the state becomes 2745024 and Random gives 41.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void DebugPrintf(const char* format, ...) {
  constexpr size_t kLimit = 127;
  va_list args;
  va_start(args, format);
  std::string text = FormatCut(std::string::npos, format, args);
  va_end(args);
  if (text.size() > kLimit) {
    // A cut line keeps its line end, so the next line starts on its own.
    size_t end = text.size();
    // Takes at most two trailing CR or LF bytes. For 200 bytes ending in "\r\n", end stops at 198,
    // leaving 125 bytes for the body so that the total stays within 127.
    while (end > 0 && text.size() - end < 2 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
      --end;
    }
    const std::string line_end = text.substr(end);
    text.resize(platform::Cp932CutLength(text.substr(0, end), kLimit - line_end.size()));
    text += line_end;
  }
  platform::DebugOut(text);
}

platform::File OpenFileRead(const char* name) {
  return platform::File::Open(name, platform::FileMode::kRead);
}

platform::File OpenFileWrite(const char* name) {
  return platform::File::Open(name, platform::FileMode::kWrite);
}

namespace {

// Shared by both LoadWholeFile forms; the ReadTarget decides whether the bytes land in a new block
// or in the caller's buffer.
bool LoadFile(const char* name, ReadTarget& into) {
  platform::File file = OpenFileRead(name);
  if (!file.IsOpen()) return false;
  uint64_t size = file.Size();
  // Checked before the cast below, which could otherwise shorten a 64-bit size where size_t is
  // narrower.
  if (size > SIZE_MAX - 1) return false;
  uint8_t* target = into.Reserve(static_cast<size_t>(size));
  if (!target) return false;
  // A short read counts as failure, so a partly filled target is dropped rather than handed on.
  if (file.ReadAt(target, size, 0) != size) {
    into.Drop();
    return false;
  }
  return true;
}

}  // namespace

Block LoadWholeFile(const char* name) {
  ReadTarget into;
  return LoadFile(name, into) ? into.TakeBlock() : Block();
}

bool LoadWholeFile(const char* name, void* buffer, size_t capacity, size_t* size_out) {
  ReadTarget into(buffer, capacity);
  if (!LoadFile(name, into)) return false;
  // Reached only after a full read, so a failed load leaves *size_out untouched.
  if (size_out) *size_out = into.size();
  return true;
}

// With "C:/a.b/pic.tga" and only ext given as "bmp", the parts are "C:", "/a.b/", "pic" and
// ".tga", and the result is "C:/a.b/pic.bmp".
std::string ReplacePathParts(const char* path, const char* drive, const char* dir, const char* name,
                             const char* ext) {
  std::string_view p = path ? path : "";
  // Split as the C run-time's path splitter does: "X:" drive, folder up to
  // the last separator, extension from the last dot of the file name.
  std::string_view own_drive;
  if (p.size() >= 2 && p[1] == ':') {
    own_drive = p.substr(0, 2);
    p.remove_prefix(2);
  }
  size_t dir_end = 0;
  // Walks whole characters because a CP932 trail byte can equal the backslash; a plain byte search
  // could split the path inside a character.
  for (size_t i = 0; i < p.size();) {
    size_t n = platform::Cp932CharLength(p, i);
    if (n == 1 && platform::IsPathSeparator(p[i])) dir_end = i + 1;
    i += n;
  }
  std::string_view own_dir = p.substr(0, dir_end);
  std::string_view file = p.substr(dir_end);
  // Searching only the file name keeps a dot in a folder from starting an extension. A byte search
  // is enough here, since '.' lies below the CP932 trail byte range.
  size_t dot = file.rfind('.');
  std::string_view own_name = dot == std::string_view::npos ? file : file.substr(0, dot);
  std::string_view own_ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);

  std::string_view d = drive ? std::string_view(drive) : own_drive;
  std::string_view f = dir ? std::string_view(dir) : own_dir;
  std::string_view n = name ? std::string_view(name) : own_name;
  std::string_view e = ext ? std::string_view(ext) : own_ext;

  std::string out;
  if (!d.empty()) {
    // Only the first character counts, so "D" and "D:" both give "D:".
    out += d[0];
    out += ':';
  }
  if (!f.empty()) {
    out += f;
    // The last byte is a separator only when it is not a trail byte.
    size_t last = 0;
    for (size_t i = 0; i < f.size(); i += platform::Cp932CharLength(f, i)) last = i;
    if (!(platform::Cp932CharLength(f, last) == 1 && platform::IsPathSeparator(f[last]))) {
      out += '/';
    }
  }
  out += n;
  if (!e.empty()) {
    if (e[0] != '.') out += '.';
    out += e;
  }
  return out;
}

int FindRectAt(const Rect* rects, int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    const Rect& r = rects[i];
    // Half-open edges mean that touching rectangles never both claim a point and an empty one
    // claims none. Where rectangles overlap, the lowest index wins.
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return i;
  }
  return -1;
}

void SwapMemory(void* a, void* b, size_t length) {
  auto* pa = static_cast<unsigned char*>(a);
  auto* pb = static_cast<unsigned char*>(b);
  size_t words = length / 4;
  for (size_t i = 0; i < words; ++i, pa += 4, pb += 4) {
    // Copying through locals with memcpy permits unaligned ranges.
    uint32_t wa, wb;
    std::memcpy(&wa, pa, 4);
    std::memcpy(&wb, pb, 4);
    std::memcpy(pa, &wb, 4);
    std::memcpy(pb, &wa, 4);
  }
  // Both pointers already stand past the whole words: a length of 10 swaps two words above and the
  // last 2 bytes here.
  for (size_t i = 0; i < length % 4; ++i) {
    unsigned char t = pa[i];
    pa[i] = pb[i];
    pb[i] = t;
  }
}

const char* FindSubstringNoCase(const char* text, const char* pattern) {
  size_t text_len = std::strlen(text);
  size_t pattern_len = std::strlen(pattern);
  if (pattern_len > text_len) return nullptr;
  // The bound keeps text[i + k] inside the text for every k below pattern_len.
  for (size_t i = 0; i + pattern_len <= text_len; ++i) {
    size_t k = 0;
    while (k < pattern_len && AsciiUpper(text[i + k]) == AsciiUpper(pattern[k])) ++k;
    if (k == pattern_len) return text + i;
  }
  return nullptr;
}

}  // namespace vesqua::base
