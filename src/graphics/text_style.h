// The drawing record of characters on a surface: text area and cursor,
// fonts, colours, style flags, the event callback, and the oversampling
// font with its open drawing state.
#pragma once

#include <cstdint>
#include <functional>

#include "base/rect.h"
#include "platform/glyphs.h"

namespace vesqua::graphics {

class DeviceContext;
class DibImage;
class Surface;

// Style flags.
enum TextStyleFlag : uint32_t {
  kTextBold = 1,
  kTextShadow = 2,
  kTextOutline = 4,
  kTextOutlineOnly = 8,  // the outline without the fill
  kTextAntialiased = 0x8000,
};

// Events raised to the style's callback (the character is the code, or 0).
enum TextEvent : int {
  kTextEventBefore = 0,    // before anything; an answer of 1 means handled
  kTextEventDrawn = 1,     // after a character was drawn
  kTextEventWrapped = 2,   // the cursor wrapped before the character
  kTextEventLineFeed = 3,  // a line feed moved the cursor (character 10)
  kTextEventScroll = 4,    // the area must scroll; non-zero means the callback scrolled
  kTextEventAfter = 5,     // after each character of DrawString, when asked for
};

// A run of characters drawn by one GlyphFont, from its Begin to its End.
struct FontDrawState {
  int mode = 0;  // 0 direct, else oversampled with blend mode (mode - 1)
  DibImage* target = nullptr;
  DeviceContext* dc = nullptr;  // the target's (mode 0) or the font's scratch context
  const platform::Font* previous_font = nullptr;
};

// The oversampling font of the scene layer, as glyph drawing calls it.
class GlyphFont {
 public:
  // Draws one character with its cell's top-left corner at (x, y) through an
  // open state; *out (when given) becomes the rectangle drawn, cut to the
  // target (all 0 when nothing was).
  virtual void DrawChar(FontDrawState* state, int32_t x, int32_t y, uint32_t code, uint32_t color,
                        base::Rect* out) = 0;
  // Begin, DrawChar and End for one character.
  virtual void PutChar(DibImage* image, int32_t x, int32_t y, uint32_t code, uint32_t color,
                       int mode, base::Rect* out) = 0;

 protected:
  ~GlyphFont() = default;
};

struct TextStyle {
  // (style, surface, event, character) -> answer; see TextEvent.
  using Callback = std::function<int(TextStyle*, Surface*, int, uint32_t)>;

  const platform::Font* default_font = nullptr;   // not owned
  const platform::Font* override_font = nullptr;  // used instead when set; not owned
  base::Rect text_area;                           // surface coordinates
  int32_t cursor_x = 0;                           // from the text area's top-left corner
  int32_t cursor_y = 0;
  uint32_t text_color = 0xFFFFFF;  // colours are 0x00BBGGRR
  uint32_t shadow_color = 0;
  uint32_t outline_color = 0;
  uint32_t flags = 0;       // TextStyleFlag bits
  int32_t cell_width = 16;  // advance of a double-byte character; half for single-byte
  int32_t line_height = 16;
  int32_t event_flag = 0;               // non-zero: DrawString raises kTextEventAfter per character
  Callback callback;                    // or empty
  GlyphFont* gdi_font = nullptr;        // antialiased drawing goes through it when set
  FontDrawState* draw_state = nullptr;  // its open state, or null
};

}  // namespace vesqua::graphics
