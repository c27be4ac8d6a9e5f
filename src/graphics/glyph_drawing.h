// Character drawing on surfaces beyond Surface::DrawChar: whole strings,
// one antialiased glyph, and the blend of 4 x 4 oversampled glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/text_style.h"

namespace vesqua::graphics {

class Surface;
class Surface32;

// Draws NUL-terminated CP932 text with the surface's DrawChar, a lead byte
// and the byte after it as one code (a lead byte just before the NUL ends
// the text), raising kTextEventAfter after each character when the style's
// event flag is set. Answers 1.
int DrawString(Surface* surface, TextStyle* style, const char* text);

// Draws one glyph with its cell's top-left corner at (x, y) in `color`
// (0x00BBGGRR) and adds what it covered to the dirty rectangle; the cursor
// does not move. Through the style's GlyphFont when it has one; otherwise
// the 65-level glyph of the font selected in the surface's context, centred
// in its cell ("、", "。", "゛" and "゜" stay at the left), blended with
// weight min(255, 4 g + 28). A glyph larger than the surface's scratch
// buffer is not drawn; pixels outside the surface are never written.
void DrawGlyphAntialiased(Surface32* surface, TextStyle* style, int32_t x, int32_t y,
                          uint32_t character, uint32_t color);

// Blends a glyph oversampled 4 x 4 (samples 0 or 15) into `columns` x `rows`
// 32-bit pixels: coverage C is the sum of a pixel's 16 samples and a pixel
// with C = 0 is left alone. Mode non-zero blends the colour by C; mode 0 by
// min(255, T + C), so a transparent pixel takes the colour outright. The
// opacity 255 - T becomes ((255 - C) x opacity + 255 C) / 255 either way.
// Glyph rows advance by 4 x `glyph_stride` bytes, pixels by 4 samples.
void BlendOversampledGlyph32(uint8_t* pixels, ptrdiff_t stride, const uint8_t* glyph,
                             ptrdiff_t glyph_stride, int32_t columns, int32_t rows, uint32_t color,
                             int mode);

// The 4 x 4 sums of an oversampled glyph (cut to 255), one byte per
// destination pixel, for blending the same glyph many times.
void SumOversampledGlyph(const uint8_t* glyph, ptrdiff_t glyph_stride, int32_t columns,
                         int32_t rows, uint8_t* coverage, ptrdiff_t coverage_stride);

// BlendOversampledGlyph32 with the sums already taken: the same pixels for
// the coverage SumOversampledGlyph gives.
void BlendCoverage32(uint8_t* pixels, ptrdiff_t stride, const uint8_t* coverage,
                     ptrdiff_t coverage_stride, int32_t columns, int32_t rows, uint32_t color,
                     int mode);

}  // namespace vesqua::graphics
