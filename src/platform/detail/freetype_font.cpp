// Fonts over FreeType: metrics, the greyscale glyph query and text-out of
// glyph stamps into 8- and 32-bit pixel rows.
#include "platform/detail/freetype_font.h"

#include <algorithm>
#include <cstring>

#include "platform/context.h"
#include "platform/pixel_blend.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace detail {
namespace {

bool IsGreyQuality(uint8_t quality) {
  return quality == 2 || (quality >= 4 && quality <= 6);
}

// The rows and columns of the stamp's box that lie inside the picture.
struct Clip {
  int32_t x0, y0, x1, y1;  // box columns x0..x1-1 and rows y0..y1-1
};
bool ClipStamp(const StampImage& s, const PixelTarget& t, int32_t x, int32_t y, Clip* clip) {
  const int64_t left = int64_t{x} + s.left, top = int64_t{y} + s.top;
  clip->x0 = static_cast<int32_t>(std::clamp<int64_t>(-left, 0, s.width));
  clip->y0 = static_cast<int32_t>(std::clamp<int64_t>(-top, 0, s.height));
  clip->x1 = static_cast<int32_t>(std::clamp<int64_t>(t.width - left, 0, s.width));
  clip->y1 = static_cast<int32_t>(std::clamp<int64_t>(t.height - top, 0, s.height));
  return clip->x0 < clip->x1 && clip->y0 < clip->y1;
}

// The colour of a pass as the four bytes it writes at full coverage.
uint32_t Solid(uint32_t color) {
  return (color >> 16 & 0xFF) | (color & 0xFF00) | (color & 0xFF) << 16;  // blue, green, red, T 0
}

inline void Blend32(uint8_t* p, uint32_t solid, uint32_t c) {
  uint32_t old;
  std::memcpy(&old, p, 4);
  const uint32_t out = LanesToPixel(BlendLanes(PixelLanes(old), PixelLanes(solid), c));  // T 0
  std::memcpy(p, &out, 4);
}

// Draws the stamp's runs and partial items inside the clip; `values` holds
// one value per pass (the solid colour, or the 8-bit index). On 8-bit
// pictures every glyph is binary, so only runs occur there.
template <int kBytes>
void DrawStampImage(const StampImage& s, const uint32_t* values, const PixelTarget& t, int32_t x,
                    int32_t y, const Clip& clip) {
  for (int32_t row = clip.y0; row < clip.y1; ++row) {
    uint8_t* line =
        t.origin + (int64_t{y} + s.top + row) * t.stride + (int64_t{x} + s.left) * kBytes;
    for (uint32_t i = s.run_start[row]; i < s.run_start[row + 1]; ++i) {
      const StampImage::Run& run = s.runs[i];
      const int32_t begin = std::max<int32_t>(run.x, clip.x0);
      const int32_t end = std::min<int32_t>(run.x + run.length, clip.x1);
      const uint32_t v = values[run.pass];
      if (kBytes == 4) {
        for (int32_t col = begin; col < end; ++col) std::memcpy(line + col * 4, &v, 4);
      } else if (begin < end) {
        std::memset(line + begin, static_cast<int>(v), static_cast<size_t>(end - begin));
      }
    }
    if (kBytes != 4) continue;
    for (uint32_t i = s.partial_start[row]; i < s.partial_start[row + 1]; ++i) {
      const StampImage::Partial& item = s.partials[i];
      if (item.x >= clip.x0 && item.x < clip.x1)
        Blend32(line + item.x * 4, values[item.pass], item.coverage);
    }
  }
}

}  // namespace

FreeTypeFont::FreeTypeFont(const LogFont& description, std::shared_ptr<SizedFace> face)
    : description_(description),
      face_(std::move(face)),
      kind_(IsGreyQuality(description.quality) ? GlyphKind::kGrey : GlyphKind::kMono) {
  if (face_) {
    metrics_.height = face_->Ppem();
    metrics_.ascent = face_->Ascent();
    metrics_.descent = metrics_.height - metrics_.ascent;
    metrics_.max_char_width = face_->MaxAdvance();
  }
}

int32_t FreeTypeFont::Advance(uint32_t code) const {
  return face_ ? face_->Glyph(code, kind_).advance : 0;
}

void FreeTypeFont::DrawStamp(const PixelTarget& target, int32_t x, int32_t y, uint32_t code,
                             const GlyphStamp& stamp) const {
  if (!face_ || !target.origin || stamp.count <= 0 || (target.bits != 8 && target.bits != 32))
    return;
  const GlyphKind kind = target.bits == 8 ? GlyphKind::kMono : kind_;
  const StampImage& s = face_->Stamp(code, kind, stamp);
  Clip clip;
  if (!ClipStamp(s, target, x, y, &clip)) return;
  uint32_t values[GlyphStamp::kMaxPasses] = {};
  for (int p = 0; p < stamp.count; ++p) {
    const uint32_t c = stamp.passes[p].color;
    values[p] =
        target.bits == 32 ? Solid(c) : ((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)) / 3;
  }
  if (target.bits == 32) {
    DrawStampImage<4>(s, values, target, x, y, clip);
  } else {
    DrawStampImage<1>(s, values, target, x, y, clip);
  }
}

uint32_t FreeTypeFont::GrayGlyph(uint32_t code, GlyphMetrics* metrics, uint8_t* buffer,
                                 uint32_t size) const {
  if (!face_) return kGlyphError;
  const GlyphImage& g = face_->Glyph(code, GlyphKind::kGrey);
  const uint32_t pitch = (static_cast<uint32_t>(g.width) + 3) & ~3u;
  const uint32_t needed = pitch * static_cast<uint32_t>(g.height);
  if (metrics) {
    metrics->black_box_x = static_cast<uint32_t>(g.width);
    metrics->black_box_y = static_cast<uint32_t>(g.height);
    metrics->origin_x = g.left;
    metrics->origin_y = g.bearing_top;
    metrics->cell_inc_x = static_cast<int16_t>(g.advance);
    metrics->cell_inc_y = 0;
  }
  if (!buffer || size < needed) return needed;
  std::memset(buffer, 0, needed);
  for (int32_t y = 0; y < g.height; ++y) {
    const uint8_t* in = &g.coverage[static_cast<size_t>(y) * g.width];
    uint8_t* out = buffer + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < g.width; ++x) out[x] = static_cast<uint8_t>((in[x] * 64 + 127) / 255);
  }
  return needed;
}

}  // namespace detail

std::unique_ptr<Font> CreateFont(const LogFont& description, std::string* error) {
  std::shared_ptr<detail::FontLibrary> library = detail::FontLibrary::Current(error);
  if (!library) return nullptr;
  const int32_t height = description.height;
  const bool drawable = height > 0 && height <= kMaxFontHeight;
  // The face is resolved even for a size that draws nothing, so that a
  // missing Japanese font is reported the same way whatever the size.
  std::shared_ptr<detail::SizedFace> face =
      library->Face(std::string_view(description.face_name,
                                     strnlen(description.face_name, sizeof(description.face_name))),
                    drawable ? height : 1, error);
  if (!face) return nullptr;
  if (!drawable) face.reset();
  return std::make_unique<detail::FreeTypeFont>(description, std::move(face));
}

uint64_t GlyphRenders() {
  const std::shared_ptr<detail::FontLibrary>& library = Context().fonts;
  return library ? library->Renders() : 0;
}

void ClearGlyphCaches() {
  if (const std::shared_ptr<detail::FontLibrary>& library = Context().fonts) library->ClearCaches();
}

}  // namespace vesqua::platform
