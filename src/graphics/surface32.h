// The 32-bit surface: blue, green, red and T = 255 - alpha per pixel, with
// the scratch buffer glyph drawing uses.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/surface.h"

namespace vesqua::graphics {

class Surface32 : public Surface {
 public:
  static constexpr uint32_t kScratchSize = 4096;

  Surface32();
  ~Surface32() override;

  int BltAt(int32_t x, int32_t y, Surface* source, const SourceArea* area, const base::Rect* clip,
            const BlitParams* params) override;
  int Blt(int32_t x, int32_t y, Surface* source, const base::Rect* source_rect,
          const base::Rect* clip, const BlitParams* params) override;
  int DrawQuad() override;
  int DrawTriangle() override;
  // Two passes over temporary surfaces: columns, then rows; growing repeats
  // the nearest pixel, shrinking takes the mean of the pixels covered, each
  // byte T included. Draws nothing when `source_rect` does not lie within
  // the source or either rectangle is empty.
  void StretchBlt(const base::Rect& dest, Surface* source, const base::Rect& source_rect) override;
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                uint32_t alpha) override;
  void Fill(const base::Rect* rect, uint32_t color, uint32_t alpha) override;
  void SetAlphaRect(const base::Rect* rect, uint32_t alpha) override;
  int DrawChar(TextStyle* style, uint32_t character) override;

  // The glyph buffer: kScratchSize bytes that never grow; a glyph that needs
  // more is not drawn.
  uint8_t* ScratchBuffer() { return scratch_.get(); }
  uint32_t ScratchSize() const { return scratch_size_; }

 private:
  std::unique_ptr<uint8_t[]> scratch_;
  uint32_t scratch_size_ = kScratchSize;
};

}  // namespace vesqua::graphics
