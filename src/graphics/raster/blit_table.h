// The raster operation functions, plain and two-pixel (MMX) forms, in the two
// 64-entry tables the blit indexes by rule row * 16 + operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/blit_params.h"

namespace vesqua::graphics {

// One raster operation over `height` rows of `width` pixels. Row pointers
// address the first pixel of the first row; pitches are signed byte distances
// from one row to the next (negative for bottom-up images). Pixels are 32-bit
// B, G, R, T (T = 255 - opacity). The rule pointer is read by the rule
// operations only (its blue byte is the rule value) and may be null
// otherwise. Only flags, level and channel_mask of `params` are read. Rows go
// in order from the given ones, and in a row pixels (the MMX forms: pairs of
// pixels) left to right, each read before it is written, so that source and
// destination may overlap (a picture moved onto itself). A height below 1 or
// a width below 1 draws nothing. The MMX forms need an even width: an odd
// last column is left untouched, for the caller's plain form.
using BlitFunc = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
                          const BlitParams& params, ptrdiff_t dst_pitch, ptrdiff_t src_pitch,
                          ptrdiff_t rule_pitch, int32_t height);

inline constexpr uint32_t kBlitTableSize = 64;
using BlitTable = std::array<BlitFunc, kBlitTableSize>;

// Plain forms, exact to the products floor(a * x / 255) and floor(a * x / 256).
// Entries of operations 7 to 9 and 12 to 15 are null.
extern const BlitTable Blit32Table;
// Two-pixel forms in 8.8 fixed point; they may differ from the plain forms by
// a few levels in a colour channel, never in T. Null where Blit32Table is and
// for the hard-edged rule (operation 6: the blit runs its plain form in both
// modes), and null everywhere on processors without the instructions.
extern const BlitTable Blit32MmxTable;

// The table entry for an index (flags AND 0xFF); null past the table's end.
inline BlitFunc FindBlitFunc(const BlitTable& table, uint32_t index) {
  return index < kBlitTableSize ? table[index] : nullptr;
}

// Highest level an operation (0..15) reads: 512 for OFFSET, BLEND and
// BLIT_RULE, 256 for the others.
int32_t BlitLevelMax(uint32_t operation);

// The level an operation works with: the signed 16-bit low half of
// params.level, clamped into 0..BlitLevelMax of the flags' operation.
int32_t BlitLevel(const BlitParams& params);

}  // namespace vesqua::graphics
