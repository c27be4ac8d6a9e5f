// The drawing context of an in-memory picture: what text drawing and the
// window copy draw through once a picture hands it out. It keeps the text
// state of a GDI memory context: the selected font, the text and background
// colours and the background mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/rect.h"
#include "platform/glyphs.h"

namespace vesqua::graphics {

class DibImage;

// A memory context that one picture at a time is selected into. It starts
// with nothing selected; a picture hands it out with GetDC, shared by every
// nested GetDC, and deletes it on the ReleaseDC that ends the last use.
class DeviceContext {
 public:
  enum BackgroundMode : int { kTransparent = 1, kOpaque = 2 };

  DeviceContext() = default;
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Selects `image` (null selects nothing); stores what was selected before
  // in *previous. False, with nothing changed, for a picture without pixels.
  bool SelectBitmap(DibImage* image, DibImage** previous);
  // The selected picture, or null. It is not owned.
  DibImage* Bitmap() const { return bitmap_; }

  // Selects a font (not owned; null draws no text); answers the one before.
  const platform::Font* SelectFont(const platform::Font* font);
  const platform::Font* SelectedFont() const { return font_; }
  // Colours are 0x00BBGGRR; each setter answers the value before.
  uint32_t SetTextColor(uint32_t color);
  uint32_t SetBkColor(uint32_t color);
  int SetBkMode(int mode);
  uint32_t TextColor() const { return text_color_; }

  // Draws CP932 text with the selected font in the text colour, the first
  // character's cell top-left at (x, y), each next one after the advance of
  // the one before (see the text-out contract of platform::Font). In opaque
  // mode each cell is first filled with the background colour (T = 0).
  // False without a picture or a font.
  bool TextOut(int32_t x, int32_t y, std::string_view text);
  // Draws one character at the positions and in the colours of `stamp`
  // (the text colour is not used). False without a picture or a font.
  bool DrawStamp(int32_t x, int32_t y, uint32_t code, const platform::GlyphStamp& stamp);
  // The 65-level greyscale glyph of `code` in the selected font (see
  // platform::Font::GrayGlyph); kGlyphError without a font.
  uint32_t GetGlyphOutline(uint32_t code, platform::GlyphMetrics* metrics, uint8_t* buffer,
                           uint32_t size);
  // The selected font's metrics; false without a font.
  bool GetTextMetrics(platform::TextMetrics* metrics) const;
  // Moves the pixels of `scroll` (the whole picture when null) by (dx, dy),
  // changing only pixels inside `clip` (the whole picture when null) and the
  // picture. False without a picture.
  bool ScrollDC(int32_t dx, int32_t dy, const base::Rect* scroll, const base::Rect* clip);

  // The selected picture as the text layer's drawing target.
  platform::PixelTarget Target() const;

 private:
  void FillCell(int32_t x, int32_t y, int32_t width, int32_t height);

  DibImage* bitmap_ = nullptr;
  const platform::Font* font_ = nullptr;
  uint32_t text_color_ = 0;         // black, as a new GDI context
  uint32_t background_ = 0xFFFFFF;  // white
  int background_mode_ = kOpaque;
};

}  // namespace vesqua::graphics
