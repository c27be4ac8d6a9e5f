// Private helpers shared by the plain and the two-pixel raster operations:
// the row arguments, unaligned pixel access and the T rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/blit_params.h"

namespace vesqua::graphics::raster_detail {

// The arguments of one BlitFunc call, gathered once.
struct RowArgs {
  uint8_t* dst;
  const uint8_t* src;
  const uint8_t* rule;
  int32_t width;
  ptrdiff_t dst_pitch;
  ptrdiff_t src_pitch;
  ptrdiff_t rule_pitch;
  int32_t height;

  // Row pointers are formed only for rows that exist, so a negative pitch
  // never steps before the image.
  uint8_t* DstRow(int32_t y) const { return dst + static_cast<ptrdiff_t>(y) * dst_pitch; }
  const uint8_t* SrcRow(int32_t y) const { return src + static_cast<ptrdiff_t>(y) * src_pitch; }
  const uint8_t* RuleRow(int32_t y) const {
    return rule ? rule + static_cast<ptrdiff_t>(y) * rule_pitch : nullptr;
  }

  // The same rows taken last to first when the destination's rows descend in
  // memory and it shares no byte with the rows read: walking memory upwards
  // is much faster on some processors, and the rows are independent. Rows
  // that overlap keep their order. `reads_rule` says whether the rule rows
  // are read.
  RowArgs Ascending(bool reads_rule) const;
};

inline uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void StorePixel(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

// Copies `width` whole pixels of every row in the raster order: rows in
// order, and in a row groups of `step` pixels (1 for the plain forms, 2 for
// the two-pixel forms; `width` a multiple of it) left to right, each read
// before it is written. So a picture moved onto itself comes out as that
// order makes it, never as a block move would. Rows that share no byte with
// what is read go by wide copies, as one block when they lie back to back.
void CopyRows(const RowArgs& a, int32_t step);

// The T byte written by rule row kRow from the source's and the old
// destination's T bytes.
template <uint32_t kRow>
inline uint32_t RowT(uint32_t ts, uint32_t td) {
  if constexpr (kRow == 0) {
    return ts;  // ALPHACOPY
  } else if constexpr (kRow == 1) {
    // ALPHASET: 255 - min(255, ad + as) = max(0, Td + Ts - 255).
    int32_t t = static_cast<int32_t>(ts + td) - 255;
    return t < 0 ? 0 : static_cast<uint32_t>(t);
  } else if constexpr (kRow == 2) {
    // ALPHARESET: 255 - max(0, ad - as) = 255 - max(0, Ts - Td).
    return ts > td ? 255 - (ts - td) : 255;
  } else {
    return td;  // ALPHAKEEP
  }
}

}  // namespace vesqua::graphics::raster_detail
