// A font that marks one known pixel per drawn position (the position
// itself, in the pass colour with T = 0) and records every position, so
// that layout tests do not depend on any face's shapes. Its greyscale glyph
// is a box of one level, sized as the test says.
#pragma once

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/glyphs.h"

namespace vesqua::graphics::test {

struct Mark {
  int32_t x, y;
  uint32_t color;  // 0x00BBGGRR
  bool operator==(const Mark&) const = default;
  bool operator<(const Mark& o) const {
    return std::tie(color, y, x) < std::tie(o.color, o.y, o.x);
  }
};

class MarkingFont : public platform::Font {
 public:
  explicit MarkingFont(int32_t height = 16, int32_t ascent = 14) {
    description_.height = height;
    metrics_.height = height;
    metrics_.ascent = ascent;
    metrics_.descent = height - ascent;
  }

  const platform::LogFont& Description() const override { return description_; }
  platform::TextMetrics Metrics() const override { return metrics_; }
  int32_t Advance(uint32_t code) const override {
    return code < 256 ? description_.height / 2 : description_.height;
  }
  void DrawStamp(const platform::PixelTarget& t, int32_t x, int32_t y, uint32_t code,
                 const platform::GlyphStamp& stamp) const override {
    using platform::GlyphStamp;
    for (int p = 0; p < stamp.count; ++p) {
      for (int dy = GlyphStamp::kMinDy; dy <= GlyphStamp::kMaxDy; ++dy) {
        for (int dx = GlyphStamp::kMinDx; dx <= GlyphStamp::kMaxDx; ++dx) {
          if (!(stamp.passes[p].offsets & GlyphStamp::Offset(dx, dy))) continue;
          const Mark m{x + dx, y + dy, stamp.passes[p].color};
          marks.push_back(m);
          codes.push_back(code);
          if (m.x < 0 || m.y < 0 || m.x >= t.width || m.y >= t.height || t.bits != 32) continue;
          uint8_t* px = t.origin + m.y * t.stride + m.x * 4;
          const uint32_t c = m.color;
          px[0] = c >> 16 & 0xFF, px[1] = c >> 8 & 0xFF, px[2] = c & 0xFF, px[3] = 0;
        }
      }
    }
  }
  uint32_t GrayGlyph(uint32_t /*code*/, platform::GlyphMetrics* gm, uint8_t* buffer,
                     uint32_t size) const override {
    const uint32_t pitch = (gray_width + 3) & ~3u, needed = pitch * gray_height;
    if (gm) {
      *gm = {};
      gm->black_box_x = gray_width;
      gm->black_box_y = gray_height;
      gm->origin_y = gray_origin_y;
      gm->cell_inc_x = static_cast<int16_t>(description_.height);
    }
    if (!buffer || size < needed) return needed;
    std::memset(buffer, 0, needed);
    for (uint32_t y = 0; y < gray_height; ++y)
      std::memset(buffer + y * pitch, gray_level, gray_width);
    return needed;
  }

  // The greyscale glyph every code answers.
  uint32_t gray_width = 4, gray_height = 2;
  int32_t gray_origin_y = 10;
  uint8_t gray_level = 64;

  mutable std::vector<Mark> marks;
  mutable std::vector<uint32_t> codes;

 private:
  platform::LogFont description_;
  platform::TextMetrics metrics_;
};

}  // namespace vesqua::graphics::test
