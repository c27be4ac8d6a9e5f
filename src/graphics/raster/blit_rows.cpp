// The whole-pixel row copy shared by both forms of the plain copy.
#include "graphics/detail/blit_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesqua::graphics::raster_detail {
namespace {

bool Overlap(const uint8_t* a, const uint8_t* b, size_t bytes) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y + bytes && y < x + bytes;
}

// Copies one row in groups of `group` bytes left to right. Wide unrolled
// loads and stores keep clear of the library copy's string instructions,
// which some processors run slowly for rows of a page when source and
// destination share their page offset.
void CopyRow(uint8_t* dst, const uint8_t* src, size_t bytes, size_t group) {
  if (Overlap(dst, src, bytes)) {
    if (reinterpret_cast<uintptr_t>(dst) < reinterpret_cast<uintptr_t>(src)) {
      // Written behind what is read: every group is read before anything
      // lands on it, as a move gives.
      std::memmove(dst, src, bytes);
    } else {
      // Written ahead: later groups read what earlier ones wrote.
      for (size_t i = 0; i < bytes; i += group) {
        uint8_t pixels[8];
        std::memcpy(pixels, src + i, group);
        std::memcpy(dst + i, pixels, group);
      }
    }
    return;
  }
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 64 <= bytes; i += 64) {
    const __m128i* s = reinterpret_cast<const __m128i*>(src + i);
    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
    const __m128i v0 = _mm_loadu_si128(s), v1 = _mm_loadu_si128(s + 1);
    const __m128i v2 = _mm_loadu_si128(s + 2), v3 = _mm_loadu_si128(s + 3);
    _mm_storeu_si128(d, v0);
    _mm_storeu_si128(d + 1, v1);
    _mm_storeu_si128(d + 2, v2);
    _mm_storeu_si128(d + 3, v3);
  }
#endif
  std::memcpy(dst + i, src + i, bytes - i);
}

// The byte span [low, high) covered by `height` rows of `bytes` bytes.
struct Span {
  uintptr_t low, high;
};

Span RowsSpan(const uint8_t* first, ptrdiff_t pitch, int32_t height, size_t bytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(first);
  const uintptr_t last = start + static_cast<uintptr_t>(static_cast<ptrdiff_t>(height - 1) * pitch);
  return pitch < 0 ? Span{last, start + bytes} : Span{start, last + bytes};
}

bool Meet(Span a, Span b) {
  return a.low < b.high && b.low < a.high;
}

}  // namespace

RowArgs RowArgs::Ascending(bool reads_rule) const {
  if (dst_pitch >= 0 || height < 2 || width < 1) return *this;
  const size_t bytes = 4 * static_cast<size_t>(width);
  const Span written = RowsSpan(dst, dst_pitch, height, bytes);
  if (Meet(written, RowsSpan(src, src_pitch, height, bytes))) return *this;
  if (reads_rule && rule && Meet(written, RowsSpan(rule, rule_pitch, height, bytes))) return *this;
  RowArgs flipped = *this;
  flipped.dst = DstRow(height - 1);
  flipped.src = SrcRow(height - 1);
  flipped.dst_pitch = -dst_pitch;
  flipped.src_pitch = -src_pitch;
  if (reads_rule && rule) {
    flipped.rule = RuleRow(height - 1);
    flipped.rule_pitch = -rule_pitch;
  }
  return flipped;
}

void CopyRows(const RowArgs& a, int32_t step) {
  if (a.width < 1 || a.height < 1) return;
  const size_t row_bytes = 4 * static_cast<size_t>(a.width);
  const size_t group = 4 * static_cast<size_t>(step);
  const ptrdiff_t packed = static_cast<ptrdiff_t>(row_bytes);
  if (a.height > 1 && a.dst_pitch == a.src_pitch &&
      (a.dst_pitch == packed || a.dst_pitch == -packed) &&
      !Meet(RowsSpan(a.dst, a.dst_pitch, a.height, row_bytes),
            RowsSpan(a.src, a.src_pitch, a.height, row_bytes))) {
    // One block from the lowest row address.
    const ptrdiff_t last = static_cast<ptrdiff_t>(a.height - 1) * a.dst_pitch;
    const ptrdiff_t low = a.dst_pitch < 0 ? last : 0;
    CopyRow(a.dst + low, a.src + low, row_bytes * static_cast<size_t>(a.height), group);
    return;
  }
  for (int32_t y = 0; y < a.height; ++y) CopyRow(a.DstRow(y), a.SrcRow(y), row_bytes, group);
}

}  // namespace vesqua::graphics::raster_detail
