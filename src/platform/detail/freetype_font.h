// The FreeType font behind CreateFont.
#pragma once

#include <memory>

#include "platform/detail/font_library.h"
#include "platform/glyphs.h"

namespace vesqua::platform::detail {

class FreeTypeFont final : public Font {
 public:
  // `face` is null for a height that draws nothing.
  FreeTypeFont(const LogFont& description, std::shared_ptr<SizedFace> face);

  const LogFont& Description() const override { return description_; }
  TextMetrics Metrics() const override { return metrics_; }
  int32_t Advance(uint32_t code) const override;
  void DrawStamp(const PixelTarget& target, int32_t x, int32_t y, uint32_t code,
                 const GlyphStamp& stamp) const override;
  uint32_t GrayGlyph(uint32_t code, GlyphMetrics* metrics, uint8_t* buffer,
                     uint32_t size) const override;

 private:
  LogFont description_;
  std::shared_ptr<SizedFace> face_;
  TextMetrics metrics_;
  GlyphKind kind_;  // for 32-bit pictures; 8-bit ones always take kMono
};

}  // namespace vesqua::platform::detail
