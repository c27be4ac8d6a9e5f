// Selecting pictures and fonts into a memory context, and the text drawing
// through it.
#include "graphics/device_context.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/dib_image.h"
#include "platform/text_codec.h"

namespace vesqua::graphics {
namespace {

platform::PixelRect ToPixelRect(const base::Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

bool DeviceContext::SelectBitmap(DibImage* image, DibImage** previous) {
  if (image && !image->Bits()) return false;
  if (previous) *previous = bitmap_;
  bitmap_ = image;
  return true;
}

const platform::Font* DeviceContext::SelectFont(const platform::Font* font) {
  return std::exchange(font_, font);
}

uint32_t DeviceContext::SetTextColor(uint32_t color) {
  return std::exchange(text_color_, color);
}

uint32_t DeviceContext::SetBkColor(uint32_t color) {
  return std::exchange(background_, color);
}

int DeviceContext::SetBkMode(int mode) {
  return std::exchange(background_mode_, mode);
}

platform::PixelTarget DeviceContext::Target() const {
  platform::PixelTarget t;
  // The target is worked out anew at each call, so a picture created again while selected is drawn
  // at its new address. PixelAt reads the picture's header unchecked, so a picture without pixels
  // must be turned away first.
  if (!bitmap_ || !bitmap_->Bits() || bitmap_->Width() <= 0 || bitmap_->Height() == 0) return t;
  // Origin is the top row's first byte and the stride is signed, so row y lies at origin + y *
  // stride whichever way the rows run. A bottom-up 32-bit picture 10 wide and 5 high has 40-byte
  // rows: origin is byte 160, stride -40, and row 4 starts at byte 0.
  t.origin = bitmap_->PixelAt(0, 0);
  t.stride = bitmap_->Stride();
  t.width = bitmap_->Width();
  t.height = std::abs(bitmap_->Height());
  t.bits = static_cast<int>(bitmap_->BitCount());
  return t;
}

void DeviceContext::FillCell(int32_t x, int32_t y, int32_t width, int32_t height) {
  const platform::PixelTarget t = Target();
  // Clipped in 64 bits, so x + width cannot overflow: x = -3 with width 8 fills columns 0 to 4.
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, t.width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, t.height);
  const uint32_t c = background_;
  const uint32_t b = c >> 16 & 0xFF, g = c >> 8 & 0xFF, r = c & 0xFF;
  // An 8-bit pixel is a table index, and DibImage::Create fills the table with a grey ramp, so the
  // mean level serves as the index: 0x00FF8000 gives (0 + 128 + 255) / 3 = 127.
  const uint8_t grey = static_cast<uint8_t>((r + g + b) / 3);
  // Without this, x1 - x0 could reach memset as a negative length turned huge; an empty row range
  // simply ends the loop.
  if (x0 >= x1) return;
  const uint32_t solid = b | g << 8 | r << 16;  // T 0
  for (int64_t row = y0; row < y1; ++row) {
    uint8_t* line = t.origin + row * t.stride;
    if (t.bits == 8) {
      std::memset(line + x0, grey, static_cast<size_t>(x1 - x0));
    } else if (t.bits == 32) {
      for (int64_t col = x0; col < x1; ++col) std::memcpy(line + col * 4, &solid, 4);
    }
  }
}

bool DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (!bitmap_ || !font_) return false;
  platform::GlyphStamp stamp;
  stamp.Add(text_color_, platform::GlyphStamp::Offset(0, 0));
  const platform::PixelTarget target = Target();
  const int32_t height = font_->Metrics().height;
  int64_t pen = x;
  for (size_t i = 0; i < text.size();) {
    const size_t n = platform::Cp932CharLength(text, i);
    const auto lead = static_cast<unsigned char>(text[i]);
    // A two-byte character has its lead byte on top: 0x82 0xA0 gives 0x82A0. The unsigned casts
    // keep bytes above 0x7F from sign-extending into the code.
    const uint32_t code = n == 2 ? lead << 8 | static_cast<unsigned char>(text[i + 1]) : lead;
    const int32_t advance = font_->Advance(code);
    // The pen adds up in 64 bits; holding it to half the 32-bit range leaves room to add glyph
    // offsets to `at`.
    const auto at = static_cast<int32_t>(std::clamp<int64_t>(pen, INT32_MIN / 2, INT32_MAX / 2));
    // The fill must come before the stamp, or it would wipe out the character just drawn.
    if (background_mode_ == kOpaque) FillCell(at, y, advance, height);
    font_->DrawStamp(target, at, y, code, stamp);
    pen += advance;
    i += n;
  }
  return true;
}

bool DeviceContext::DrawStamp(int32_t x, int32_t y, uint32_t code,
                              const platform::GlyphStamp& stamp) {
  if (!bitmap_ || !font_) return false;
  font_->DrawStamp(Target(), x, y, code, stamp);
  return true;
}

uint32_t DeviceContext::GetGlyphOutline(uint32_t code, platform::GlyphMetrics* metrics,
                                        uint8_t* buffer, uint32_t size) {
  return font_ ? font_->GrayGlyph(code, metrics, buffer, size) : platform::kGlyphError;
}

bool DeviceContext::GetTextMetrics(platform::TextMetrics* metrics) const {
  if (!font_) return false;
  *metrics = font_->Metrics();
  return true;
}

bool DeviceContext::ScrollDC(int32_t dx, int32_t dy, const base::Rect* scroll,
                             const base::Rect* clip) {
  if (!bitmap_) return false;
  const platform::PixelRect s = scroll ? ToPixelRect(*scroll) : platform::PixelRect{};
  const platform::PixelRect c = clip ? ToPixelRect(*clip) : platform::PixelRect{};
  platform::ScrollPixels(Target(), dx, dy, scroll ? &s : nullptr, clip ? &c : nullptr);
  return true;
}

}  // namespace vesqua::graphics
